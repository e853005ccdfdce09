/*
 * Defines the sound effects as globals and fills them in one pass. LoadSounds takes the shield's
 * hum from a resource, walks kSoundFiles, where a row pairs the address of a global with a path,
 * and reads the blade's sound last. After each load it looks at the sound itself to see whether
 * data arrived, and adds that to the count it returns. Other code, such as the status bar, names
 * the globals directly, so LoadSounds has to run before they can be heard.
 */
#include "game/model/GH3_SoundList.h"

#include "engine/core/QN_ResourceData.h"
#include "game/model/GH3_Sound.h"

// Filled from a "snd " resource in LoadSounds instead of from the table, which is one of the two
// sounds the static_assert adds to the table's size.
SndCommand2 shieldSND;
// The index picks the surface: 0 floor, 1 stair, 2 wood, 3 slime, 4 dirt. A row of kSoundFiles
// carries its own index, so moving a row changes the loading order alone, while changing the index
// inside it changes what callers hear.
SndCommand2 stepSND[5];
SndCommand2 crawlSND;
SndCommand2 dbridgeSND[2];
SndCommand2 rungSND;
// What was hit picks the index: 0 stone, 1 wood.
SndCommand2 rockSND[2];
// Loaded from "Hero/Jump"; the name of the global and the name of the file differ.
SndCommand2 oughSND;
SndCommand2 whoopsSND;
SndCommand2 whoaSND[2];
SndCommand2 deathSND[2];
SndCommand2 dizzySND;
SndCommand2 shakeSND;
SndCommand2 throwSND;
SndCommand2 climbSND;
SndCommand2 yeahSND;
SndCommand2 yuckSND;
SndCommand2 groanSND;
SndCommand2 tripSND;
SndCommand2 yellSND;
SndCommand2 owSND;
SndCommand2 healthSND;
// 0 is the hit, 1 the multiplying.
SndCommand2 broomSND[2];
SndCommand2 hiteyeSND;
SndCommand2 podOpenSND;
SndCommand2 acidSND;
SndCommand2 bigbirdSND;
SndCommand2 wizspellSND;
SndCommand2 dragonSND;
SndCommand2 gargoyleSND[2];
SndCommand2 bansheeSND;
// 0 is the run, 1 the snort.
SndCommand2 warthogSND[2];
SndCommand2 tentacleSND[2];
SndCommand2 arrowSND;
SndCommand2 vibrateSND;
SndCommand2 guardhitSND;
SndCommand2 guardfallSND;
SndCommand2 blastSND;
// 0 is the swoop, 1 the snap. The swoop's file is read a second time for bladeSND, so replacing
// that file changes both sounds.
SndCommand2 whipSND[2];
SndCommand2 slavesSND;
SndCommand2 hthrowSND;
SndCommand2 hgroanSND;
SndCommand2 hkillSND;
SndCommand2 hlandSND;
SndCommand2 mosquitoSND;
SndCommand2 snakeSND;
SndCommand2 batSND[2];
SndCommand2 ratSND[2];
SndCommand2 birdSND[3];
SndCommand2 splatSND;
// 0 run, 1 die, 2 squeak. The bat, rat, bird and crow arrays keep the kill in their last entry,
// but here the last entry is the squeak, so code shared between pests can't take the last index
// for the death.
SndCommand2 spiderSND[3];
SndCommand2 crowSND[2];
SndCommand2 mutantSND[2];
SndCommand2 chuteOpenSND;
SndCommand2 ripSND;
SndCommand2 elixirSND;
SndCommand2 keySND;
SndCommand2 fuzeSND;
SndCommand2 bombSND;
SndCommand2 whistleSND;
SndCommand2 goldSND;
SndCommand2 switchSND;
SndCommand2 chainSND;
// 0 is the failed attempt, 1 the opening. The doors and gates below have the opening at 0, so an
// index can't be carried over from one to the other.
SndCommand2 barrierSND[2];
// 0 is the plate going down, 1 coming up.
SndCommand2 plateSND[2];
SndCommand2 winchSND;
SndCommand2 bucketSND[2];
SndCommand2 cogwheelSND;
// 0 opens and 1 closes, as for gateSND.
SndCommand2 doorSND[2];
SndCommand2 slideSND[2];
SndCommand2 gateSND[2];
SndCommand2 handleSND;
SndCommand2 bigdoorSND;
SndCommand2 spikewallSND;
SndCommand2 creakSND;
SndCommand2 splashSND[3];
SndCommand2 bloopSND;
SndCommand2 waterHissSND;
// Loaded from "Screens/DB Slam".
SndCommand2 weightSND;
SndCommand2 bouldSND;
SndCommand2 logrollSND;
SndCommand2 spikesSND;
// Loaded from "Misc/Tree Crash".
SndCommand2 leavesSND;
SndCommand2 lightningSND;
SndCommand2 sparkSND;
// The file is "Misc/Sparks"; the similar "Misc/Spark Pop" belongs to sparkSND.
SndCommand2 electricSND;
SndCommand2 pummelSND;
SndCommand2 stalacSND;
SndCommand2 gustSND;
SndCommand2 laserSND;
// Loaded from "Misc/Metal Tub".
SndCommand2 drumSND;
SndCommand2 fballSND;
SndCommand2 stoneballSND;
SndCommand2 freezeSND;
SndCommand2 chargeSND;
SndCommand2 fballgetSND;
SndCommand2 shieldgetSND;
SndCommand2 teleportSND[2];
SndCommand2 orbSND[2];
// 0 draws the weapon, 1 puts it away.
SndCommand2 weaponSND[2];
SndCommand2 swingSND;
SndCommand2 weapgetSND;
SndCommand2 weaphangSND;
SndCommand2 weapdropSND[2];
// 0 pickup, 1 clunk, 2 put away.
SndCommand2 woodClunkSND[3];
SndCommand2 secretSND;
SndCommand2 gameoverSND;
SndCommand2 cricketSND[2];
SndCommand2 roosterSND;
SndCommand2 owlSND;
SndCommand2 buckleSND[2];
SndCommand2 chopperSND[2];
SndCommand2 checkpointSND;
SndCommand2 chopperBreakSND;
SndCommand2 logSND;
SndCommand2 dustSND;
SndCommand2 flameSND;
SndCommand2 dripSND;
// Loaded from "Misc/Wall Blast".
SndCommand2 crumbleSND;
SndCommand2 crackingSND;
SndCommand2 mudSND;
SndCommand2 boardsSND;
SndCommand2 platformSND;
// Has no row in the table, because it takes a part of a file and the table's loader reads files
// whole.
SndCommand2 bladeSND;
SndCommand2 headSND;
SndCommand2 tubeSND[2];
SndCommand2 alertSND;
SndCommand2 buttonSND;
SndCommand2 checkboxSND;
SndCommand2 keyboardSND;
SndCommand2 toggleSND;
SndCommand2 pageSND;
SndCommand2 bookSlideSND;
SndCommand2 bookSND[2];
SndCommand2 toneSND;
SndCommand2 pauseSND;
SndCommand2 steelBallSND;
// 0 is the plain sound, 1 the shake, 2 the crash.
SndCommand2 chandelierSND[3];
SndCommand2 bottleSND[2];
SndCommand2 lifeSND;
SndCommand2 bonusSND;
// StatusArmor plays entry 1, "Armor Use", when a piece of armour appears in the bar.
SndCommand2 armorSND[2];
SndCommand2 slotsSND[2];
SndCommand2 coinSND;
SndCommand2 arcadeSND;
namespace {

// One row of the loading table. It holds the address of a global and not a sound, so the load
// writes straight into the variable that callers play.
struct SoundFile {
    // Points at one element for an array, such as &stepSND[3], so an array of five needs five
    // rows.
    SndCommand2* sound;
    const char* path; // relative to "Sounds", without ".aiff"
};

// In loading order.
const SoundFile kSoundFiles[] = {
    {&stepSND[0], "Floors/Step Floor"},
    {&stepSND[1], "Floors/Stair"},
    {&stepSND[2], "Floors/Step Wood"},
    {&stepSND[3], "Floors/Step Slime"},
    {&stepSND[4], "Floors/Step Dirt"},
    {&crawlSND, "Floors/Crawl"},
    {&rungSND, "Floors/Rung"},
    {&rockSND[0], "Floors/Hit Stone"},
    {&rockSND[1], "Floors/Hit Wood"},
    {&oughSND, "Hero/Jump"},
    {&whoopsSND, "Hero/Whoops"},
    {&whoaSND[0], "Hero/Whoa 1"},
    {&whoaSND[1], "Hero/Whoa 2"},
    {&deathSND[0], "Hero/Death 1"},
    {&deathSND[1], "Hero/Death 2"},
    {&dizzySND, "Hero/Dizzy"},
    {&shakeSND, "Hero/Shake"},
    {&throwSND, "Hero/Throw"},
    {&climbSND, "Hero/Climb"},
    {&yeahSND, "Hero/Yeah"},
    {&yuckSND, "Hero/Yuck"},
    {&groanSND, "Hero/Groan"},
    {&tripSND, "Hero/Trip"},
    {&yellSND, "Hero/Yell"},
    {&owSND, "Hero/Ow"},
    {&healthSND, "Hero Extras/Low Health"},
    {&broomSND[0], "Enemies/Broom Hit"},
    {&broomSND[1], "Enemies/Broom Multiply"},
    {&hiteyeSND, "Enemies/Eye Hit"},
    {&podOpenSND, "Enemies/Pod Open"},
    {&acidSND, "Enemies/Acid Hiss"},
    {&bigbirdSND, "Bosses/Big Bird"},
    {&wizspellSND, "Bosses/Wizard Spell"},
    {&dragonSND, "Bosses/Dragon"},
    {&gargoyleSND[0], "Bosses/Gargoyle"},
    {&gargoyleSND[1], "Bosses/Gargoyle Flap"},
    {&bansheeSND, "Bosses/Banshee"},
    {&warthogSND[0], "Bosses/Hog Run"},
    {&warthogSND[1], "Bosses/Hog Snort"},
    {&tentacleSND[0], "Bosses/Tentacle Hit"},
    {&tentacleSND[1], "Bosses/Tentacle Kill"},
    {&arrowSND, "Guards/Arrow"},
    {&vibrateSND, "Guards/Arrow Stick"},
    {&guardhitSND, "Guards/Guard Hit"},
    {&guardfallSND, "Guards/Guard Fall"},
    {&blastSND, "Guards/Guard Blast"},
    {&whipSND[0], "Henchmen/Whip Swoop"},
    {&whipSND[1], "Henchmen/Whip Snap"},
    {&slavesSND, "Henchmen/Slave Yell"},
    {&hthrowSND, "Henchmen/Hench Throw"},
    {&hgroanSND, "Henchmen/Hench Groan"},
    {&hkillSND, "Henchmen/Hench Kill"},
    {&hlandSND, "Henchmen/Hench Land"},
    {&mosquitoSND, "Pests/Mosquito"},
    {&snakeSND, "Pests/Snake"},
    {&batSND[0], "Pests/Bat Flap"},
    {&batSND[1], "Pests/Bat Kill"},
    {&ratSND[0], "Pests/Rat Squeak"},
    {&ratSND[1], "Pests/Rat Kill"},
    {&birdSND[0], "Pests/Bird Call"},
    {&birdSND[1], "Pests/Bird Dive"},
    {&birdSND[2], "Pests/Bird Kill"},
    {&splatSND, "Pests/Splat"},
    {&spiderSND[0], "Pests/Spider Run"},
    {&spiderSND[1], "Pests/Spider Die"},
    {&spiderSND[2], "Pests/Spider Squeak"},
    {&crowSND[0], "Pests/Crow Call"},
    {&crowSND[1], "Pests/Crow Kill"},
    {&mutantSND[0], "Mutants/Nea Nea"},
    {&mutantSND[1], "Mutants/Yow"},
    {&chuteOpenSND, "Mutants/Chute Open"},
    {&ripSND, "Mutants/Rip"},
    {&elixirSND, "Items/Elixir"},
    {&keySND, "Items/Key"},
    {&fuzeSND, "Items/Fuze"},
    {&bombSND, "Items/Bomb"},
    {&whistleSND, "Items/Whistle"},
    {&goldSND, "Items/Gold"},
    {&switchSND, "Switches/Switch"},
    {&chainSND, "Switches/Chain Pull"},
    {&barrierSND[0], "Switches/Barrier Fail"},
    {&barrierSND[1], "Switches/Barrier Open"},
    {&plateSND[0], "Switches/Plate Down"},
    {&plateSND[1], "Switches/Plate Up"},
    {&winchSND, "Switches/Winch"},
    {&bucketSND[0], "Switches/Bucket 0"},
    {&bucketSND[1], "Switches/Bucket 1"},
    {&cogwheelSND, "Switches/Cogwheel"},
    {&doorSND[0], "Doors/Door Open"},
    {&doorSND[1], "Doors/Door Close"},
    {&slideSND[0], "Doors/Stone Slide 1"},
    {&slideSND[1], "Doors/Stone Slide 2"},
    {&gateSND[0], "Doors/Gate Open"},
    {&gateSND[1], "Doors/Gate Close"},
    {&handleSND, "Doors/Handle"},
    {&bigdoorSND, "Doors/Big Door"},
    {&spikewallSND, "Doors/Spike Wall"},
    {&creakSND, "Doors/Creak"},
    {&splashSND[0], "Water/Splash 0"},
    {&splashSND[1], "Water/Splash 1"},
    {&splashSND[2], "Water/Splash 2"},
    {&bloopSND, "Water/Bloop"},
    {&waterHissSND, "Water/Water Hiss"},
    {&weightSND, "Screens/DB Slam"},
    {&bouldSND, "Misc/Boulder"},
    {&logrollSND, "Misc/Log Roll"},
    {&spikesSND, "Misc/Spikes"},
    {&leavesSND, "Misc/Tree Crash"},
    {&lightningSND, "Misc/Lightning"},
    {&sparkSND, "Misc/Spark Pop"},
    {&electricSND, "Misc/Sparks"},
    {&pummelSND, "Misc/Pummel"},
    {&stalacSND, "Misc/Stalactite"},
    {&gustSND, "Misc/Wind Gust"},
    {&laserSND, "Misc/Laser"},
    {&drumSND, "Misc/Metal Tub"},
    {&fballSND, "Powers/Fireball"},
    {&stoneballSND, "Powers/Stoneball"},
    {&freezeSND, "Powers/Freeze"},
    {&chargeSND, "Powers/Stoneball Charge"},
    {&fballgetSND, "Powers/Fireball Get"},
    {&shieldgetSND, "Powers/Shield Get"},
    {&teleportSND[0], "Powers/Teleport"},
    {&teleportSND[1], "Powers/Teleport In"},
    {&orbSND[0], "Powers/Orb Buzz"},
    {&orbSND[1], "Powers/Orb Place"},
    {&weaponSND[0], "Weapons/Weapon Out"},
    {&weaponSND[1], "Weapons/Weapon Away"},
    {&swingSND, "Weapons/Swing"},
    {&weapgetSND, "Weapons/Weapon Get"},
    {&weaphangSND, "Weapons/Weapon Hang"},
    {&weapdropSND[0], "Weapons/Weapon Drop"},
    {&weapdropSND[1], "Weapons/Weapon Drop 2"},
    {&woodClunkSND[0], "Weapons/Wood Pickup"},
    {&woodClunkSND[1], "Weapons/Wood Clunk"},
    {&woodClunkSND[2], "Weapons/Wood Put Away"},
    {&secretSND, "Secret"},
    {&gameoverSND, "Game Over"},
    {&cricketSND[0], "Animals/Cricket"},
    {&cricketSND[1], "Animals/Cricket 2"},
    {&roosterSND, "Animals/Rooster"},
    {&owlSND, "Animals/Owl"},
    {&buckleSND[0], "Chopper/Buckle 0"},
    {&buckleSND[1], "Chopper/Buckle 1"},
    {&chopperSND[0], "Chopper/Chopper Low"},
    {&chopperSND[1], "Chopper/Chopper High"},
    {&checkpointSND, "Chopper/Checkpoint"},
    {&chopperBreakSND, "Chopper/Chopper Break"},
    {&logSND, "Misc/Log Bump"},
    {&dustSND, "Misc/Dust"},
    {&flameSND, "Misc/Flame Up"},
    {&dripSND, "Misc/Drip"},
    {&crumbleSND, "Misc/Wall Blast"},
    {&crackingSND, "Misc/Cracking 2"},
    {&mudSND, "Misc/Mud"},
    {&boardsSND, "Misc/Boards"},
    {&platformSND, "Traps/Platform Slide"},
    {&headSND, "Hero Extras/Head Bump"},
    {&tubeSND[0], "Misc/Tube Suck"},
    {&tubeSND[1], "Misc/Tube Pop"},
    {&alertSND, "Interface/Alert"},
    {&buttonSND, "Interface/Button"},
    {&checkboxSND, "Interface/CheckBox"},
    {&keyboardSND, "Interface/Keyboard"},
    {&toggleSND, "Interface/Toggle"},
    {&pageSND, "Interface/Page"},
    {&bookSlideSND, "Interface/Book Slide"},
    {&bookSND[0], "Interface/Book Open"},
    {&bookSND[1], "Interface/Book Close"},
    {&toneSND, "Interface/Xylophone"},
    {&pauseSND, "Interface/Pause"},
    {&steelBallSND, "Objects/Iron Ball"},
    {&chandelierSND[0], "Objects/Chandelier"},
    {&chandelierSND[1], "Objects/Chandelier Shake"},
    {&chandelierSND[2], "Objects/Chandelier Crash"},
    {&bottleSND[0], "Objects/Bottle Slide"},
    {&bottleSND[1], "Objects/Bottle Break"},
    {&lifeSND, "Extra Life"},
    {&bonusSND, "Bonus"},
    {&armorSND[0], "Armor"},
    {&armorSND[1], "Armor Use"},
    {&slotsSND[0], "Special/Slots"},
    {&slotsSND[1], "Special/Slots Win"},
    {&coinSND, "Special/Coin"},
    {&arcadeSND, "Special/Arcade"},
};

// The shield, the blade and the files of the table.
static_assert(std::size(kSoundFiles) + 2 == kGameSounds);

// Judges a load by the data pointer and not by an error code, so one test serves the three loaders
// used below. The result is an int so that it can be added to the count.
int Loaded(const SndCommand2& sound) {
    return sound.data ? 1 : 0;
}

} // namespace

// Returns how many sounds hold data. The sum can reach the table's size plus 2, which the
// static_assert ties to kGameSounds: a result equal to kGameSounds means that everything loaded,
// and each failure lowers it by one. A new row in the table therefore needs kGameSounds raised
// too, or the build stops.
int LoadSounds() {
    // The shield's hum is a resource of the application's own file; a
    // missing one is an alert, not the end of the program.
    dataPARAMS.Reset();
    // Set after the Reset, which would otherwise undo it, and before LoadSound, which it is meant
    // for.
    dataPARAMS.reportErrors = 0;
    LoadSound(&shieldSND, FourCC("snd "), "Shield"_p, 0, 1);
    // Resets the shared parameters again, so that the setting made for the shield does not stay
    // behind for later loads.
    dataPARAMS.Reset();
    int loaded = Loaded(shieldSND);
    for (const SoundFile& f : kSoundFiles) {
        // The error code is dropped on purpose: one bad file must not stop the rows after it, and
        // the count below shows the failure.
        LoadGHSound(f.sound, f.path);
        loaded += Loaded(*f.sound);
    }
    // The blade's swoop is the first half of the whip's.
    LoadSoundFile(&bladeSND, "Henchmen/Whip Swoop.aiff", 2);
    // The blade is counted here because it is loaded after the loop. Its path above is written
    // with ".aiff", which the table's paths leave out.
    return loaded + Loaded(bladeSND);
}
