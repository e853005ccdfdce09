// The game's global objects. Their order here is the order of the sprite
// list: keep every sprite global of the game in this file.
#include "game/model/ObjectModel.h"

// Defines the storage for the sprites, records, tables and slot cursors shared by the game's
// subsystems, and wipes what could leak from one game into the next. ResetGameObjects hands each
// object to the helper for its class; the hero and item helpers first run the plain sprite helper
// on the base part, then clear their own extras. A last pass over the engine's sprite list clears
// two fields the helpers leave alone. Most other state, such as position and kind, is left to the
// classes' own Reset when a slot is taken.
Hero HERO;
Hero heroSTART;
Hero TAVRIN;
SpriteGH MORGRATH;
ItemGH _ITEM[kItems];
Weapon _WEAP[kWeapons];
Henchman _HENCH[kHenchmen];
Boss _BOSS[kBosses];
SpriteGH _LIFT[kLifts];
SpriteGH WINCH;
SpriteGH trainMARK;
SpriteGH exitMARK;
SpriteGH statARMOR[kArmorIcons];
SpriteGH statPOW;
Generator _GENER[kGenerators];
Spark _SPARK[kSparks];
ChopInfo CHOP;
Fireplace FPLACE;
SkyInfo skyINFO[kSkyInfos];
FreeSprite CHAND;
FreeSprite swingBLADE;
FreeSprite CATAPULT;
FreeSprite cataBOWL;
FreeSprite freeCHOP;
FreeSprite _ROPE[kRopes];
SlaveGang SLAVES;
StatusBar statusBAR;
SpriteGH TREE;
SpriteGH _PEST[kPests];
SpriteGH _TRAP[kTraps];
SpriteGH _EXTRA[kExtras];
SpriteGH _CLOUD[kClouds];
SpriteGH _LASER[kLasers];
SpriteGH _BOSSPOW[kBossPows];
SpriteGH DOOR;
SpriteGH BOLT;
SpriteGH SWITCH;
SpriteGH BARRIER;
SpriteGH _MUTANT[kMutants];
SpriteGH _GUARD[kGuards];
// Sized by kGuards like _GUARD and _ARROW, so one guardNum is a valid index into all three tables.
SpriteGH _GDOOR[kGuards];
SpriteGH _ARROW[kGuards];
SpriteGH _CROW[kCrows];
SpriteGH _EYE[kEyes];
SpriteGH _BROOM[kBrooms];
SpriteGH _ENEMY[kEnemies];
SpriteGH _STALAC[kStalactites];
SpriteGH _TORCH[kTorches];
SpriteGH SPELL;
SpriteGH cameraPIN;
SpriteGH _ROCK[kRocks];
SpriteGH _SPEC[kSpecials];
SpriteGH _BOMB[kBombs];
SpriteGH _FLY[kFlies];
SpriteGH _MUG[kMugs];
SpriteGH _FIRE[kFires];
SpriteGH _BOULD[kBoulders];
SpriteGH _EXPL[kExplosions];
SpriteGH WATER;
SpriteGH ORB;
Weapon* topWEAP = nullptr;
SpriteGH SUNMOON[kSunMoon];
SpriteGH _STAR[kStars];
SpriteGH skyCLOUD[kSkyClouds];
HelpSystem helpSYST;
Str63 levelNAME = {0};
uint16_t levelNUM = 0;

LinkedList<Stopper*> stopLIST("( unnamed list )"_p);

// ResetGameObjects assigns none of these cursors, so a new game starts with whatever slots the
// last one left in them.
int8_t itemNum = 0;
int8_t weapNum = 0;
int8_t henchNum = 0;
int8_t bossNum = 0;
int8_t liftNum = 0;
int8_t generNum = 0;
// Sixteen bits because _SPARK has 1024 slots, beyond the 127 an int8_t can hold; _BOSSPOW, with
// 100 slots and a top index of 99, still fits.
int16_t sparkNum = 0;
int8_t ropeNum = 0;
int8_t pestNum = 0;
int8_t trapNum = 0;
int8_t extraNum = 0;
int8_t cloudNum = 0;
int8_t laserNum = 0;
int8_t bossPowNum = 0;
int8_t rockNum = 0;
int8_t mutantNum = 0;
int8_t guardNum = 0;
int8_t crowNum = 0;
int8_t eyeNum = 0;
int8_t broomNum = 0;
int8_t enemyNum = 0;
int8_t stalacNum = 0;
int8_t torchNum = 0;
int8_t specNum = 0;
int8_t bombNum = 0;
int8_t flyNum = 0;
int8_t mugNum = 0;
int8_t fireNum = 0;
int8_t bouldNum = 0;
int8_t explNum = 0;
int8_t starNum = 0;
int16_t grubDelay = 0;
uint8_t whichPounderSound = 0;

namespace {

// Has to match the fields marked kept in SpriteGH: one added there but not here would carry its
// value into the next game.
void ClearKeptSpriteFields(SpriteGH& s) {
    s.fadeDir = 0;
    s.fadeDelay = 0;
    s.momentum.Reset();
    s.targetV = s.targetH = 0;
    s.probeRect = Rect{0, 0, 0, 0};
    s.itemStepD = 0;
}

void ClearKeptHeroFields(Hero& hero) {
    ClearKeptSpriteFields(hero);
    hero.footH = 0;
    hero.walkDir = 0;
    hero.dizzyAlpha = 0;
    hero.ropeGrabH = 0;
}

void ClearKeptItemFields(ItemGH& item) {
    ClearKeptSpriteFields(item);
    // Zeroing the length byte is enough to empty a Pascal string; the old characters stay behind
    // it unread.
    item.noteText[0] = 0;
    item.bobSpeed = item.bobLimit = item.bobOffset = 0;
    item.bobDelay = 0;
}

void ClearKeptGeneratorFields(Generator& generator) {
    generator.area = Rect{0, 0, 0, 0};
    generator.facing = 0;
    generator.ratFlag = 0;
    generator.delayA = generator.delayB = 0;
}

// N is deduced from the array, so the loop follows the table's size. Arrays of derived classes
// such as _ITEM or _BOSS do not bind to this parameter and need loops of their own.
template <int N> void ClearTable(SpriteGH (&table)[N]) {
    for (SpriteGH& s : table)
        ClearKeptSpriteFields(s);
}

// Free sprites are placed without a reset (their placements keep what the
// last use left), so a new game starts them from a fresh sprite.
void ClearKeptFreeSpriteFields(FreeSprite& f) {
    f.Reset();
    f.hitRect = f.clipRect = f.drawClip = Rect{0, 0, 0, 0};
    f.quad = f.saveQuad = f.drawQuad = FreeRect();
}

} // namespace

void ResetGameObjects() {
    // The list holds pointers so that the globals themselves are cleared, not copies of them.
    for (Hero* hero : {&HERO, &heroSTART, &TAVRIN})
        ClearKeptHeroFields(*hero);
    ClearKeptSpriteFields(MORGRATH);
    ClearKeptSpriteFields(trainMARK);
    ClearKeptSpriteFields(exitMARK);
    ClearKeptSpriteFields(WINCH);
    for (SpriteGH& icon : statARMOR)
        ClearKeptSpriteFields(icon);
    ClearKeptSpriteFields(statPOW);
    ClearKeptSpriteFields(TREE);
    ClearKeptSpriteFields(DOOR);
    ClearKeptSpriteFields(BOLT);
    ClearKeptSpriteFields(SWITCH);
    ClearKeptSpriteFields(BARRIER);
    for (SpriteGH& torch : _TORCH)
        ClearKeptSpriteFields(torch);
    for (SpriteGH* s : {&SPELL, &cameraPIN})
        ClearKeptSpriteFields(*s);
    for (ItemGH& item : _ITEM)
        ClearKeptItemFields(item);
    for (Henchman& hench : _HENCH)
        ClearKeptSpriteFields(hench);
    for (Boss& boss : _BOSS)
        ClearKeptSpriteFields(boss);
    for (SpriteGH& lift : _LIFT)
        ClearKeptSpriteFields(lift);
    ClearTable(_PEST);
    ClearTable(_TRAP);
    ClearTable(_EXTRA);
    ClearTable(_CLOUD);
    ClearTable(_LASER);
    ClearTable(_BOSSPOW);
    ClearTable(_ROCK);
    ClearTable(_MUTANT);
    ClearTable(_GUARD);
    ClearTable(_GDOOR);
    ClearTable(_ARROW);
    ClearTable(_CROW);
    ClearTable(_EYE);
    ClearTable(_BROOM);
    ClearTable(_ENEMY);
    ClearTable(_STALAC);
    ClearTable(_TORCH);
    ClearTable(_SPEC);
    ClearTable(_BOMB);
    ClearTable(_FLY);
    ClearTable(_MUG);
    ClearTable(_FIRE);
    ClearTable(_BOULD);
    ClearTable(_EXPL);
    ClearKeptSpriteFields(WATER);
    ClearKeptSpriteFields(ORB);
    topWEAP = nullptr;
    // The sky's objects start off: the first clock call of the game places
    // them, whatever the screen before left.
    for (SpriteGH& s : SUNMOON) {
        ClearKeptSpriteFields(s);
        // The helper leaves `on` alone, which is why the three sky tables have their own loops
        // instead of using ClearTable.
        s.on = 0;
    }
    for (SpriteGH& s : _STAR) {
        ClearKeptSpriteFields(s);
        s.on = 0;
    }
    for (SpriteGH& s : skyCLOUD) {
        ClearKeptSpriteFields(s);
        s.on = 0;
    }
    grubDelay = 0;
    whichPounderSound = 0;
    for (Generator& generator : _GENER)
        ClearKeptGeneratorFields(generator);
    // The ropes are named one by one, matching kRopes = 2; a larger kRopes needs its new slots
    // added here.
    for (FreeSprite* f :
         {&CHAND, &swingBLADE, &CATAPULT, &cataBOWL, &freeCHOP, &_ROPE[0], &_ROPE[1]})
        ClearKeptFreeSpriteFields(*f);
    // Walks with the global curSPRITE, which ends up null, so this must not be called from inside
    // another walk that uses it. _WEAP is not named in any step above; its slots are reached only
    // through this list.
    for (curSPRITE = firstSPRITE; curSPRITE; curSPRITE = curSPRITE->next) {
        curSPRITE->nextAction = 0;
        curSPRITE->stateWord10 = 0;
    }
}
