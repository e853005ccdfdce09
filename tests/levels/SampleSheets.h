// The sprite sheets and layouts of the sample data set as the game meets
// them at start-up: the 358 frame arrays registered in the game's order,
// the 29 layouts loaded in the game's order onto the sheets they bind, and
// the sheet pictures read from the graphics file. The tables here are the
// game's facts, kept apart from the kit's sources so the tests check them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Layouts.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/levels/FramesTable.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/HomeFile.h"

// Lists the frame arrays, layouts, fixed rectangles and sheet pictures that the sample data set
// must supply, and builds the state in which tests check them. An array's position in the first
// table is its number, and the layout table marks runs of arrays by their first and last names, so
// both depend on that order. Pictures take a separate path: they are decoded from the graphics
// file into a cache shared by the whole program, and their pixels are compared as 16-bit colours.
// The fixture registers the arrays, creates the pixel maps and then loads the layouts, in that
// order, before each test body runs.
struct GameArray {
    const char* name;
    int count;
    // Zero in both fields marks a plain one-dimensional array. broomFRAME is {12, 3, 4}: three
    // rows of four, still stored by the fixture as one run of 12 frames.
    int rows = 0; // two-dimensional arrays: rows x columns = count
    int columns = 0;
};

// The registration order: an array's position is its frame-set number.
inline const std::vector<GameArray>& GameFrameArrays() {
    // Inserting or moving a row renumbers every array after it and can change which arrays fall
    // inside a layout's run. Numbers start at 0 with noactionFRAME, so chandelierFRAME is 1 and
    // the last of the 358 rows is 357. The counts matter as well: the fixture allocates exactly
    // that many frames for each array.
    static const std::vector<GameArray> arrays = {
        {"noactionFRAME", 1},
        {"chandelierFRAME", 1},
        {"mgsitFRAME", 1},
        {"mgfingersFRAME", 6},
        {"mgheadFRAME", 3},
        {"mgthrowrightFRAME", 1},
        {"mgreachFRAME", 2},
        {"mgdrinkFRAME", 3},
        {"mugFRAME", 2},
        {"mgreachrightFRAME", 1},
        {"mgreachdownFRAME", 1},
        {"mgthrowupFRAME", 1},
        {"mgthrowupleftFRAME", 1},
        {"mgreachdownleftFRAME", 1},
        {"mgthrowuprightFRAME", 1},
        {"mgwalkFRAME", 8},
        {"mgdefendFRAME", 5},
        {"mgthrowknifeFRAME", 8},
        {"mgknifeFRAME", 2},
        {"knifestickFRAME", 1},
        {"firefaceFRAME", 1},
        {"mghitFRAME", 1},
        {"mglungeFRAME", 3},
        {"mgshakeFRAME", 2},
        {"mgarmorFRAME", 12},
        {"candleFRAME", 4},
        {"mgalertFRAME", 1},
        {"mgjumpFRAME", 1},
        {"mgstandFRAME", 1},
        {"mglaughFRAME", 2},
        {"mgthroneTopFRAME", 1},
        {"mgthroneFRAME", 1},
        {"b_henchgrabFRAME", 4},
        {"b_henchswingFRAME", 5},
        {"b_henchblockFRAME", 1},
        {"b_henchhitFRAME", 1},
        {"b_henchhit2FRAME", 1},
        {"b_henchfallFRAME", 5},
        {"b_henchthrowFRAME", 6},
        {"canceliconFRAME", 1},
        {"handiconFRAME", 2},
        {"chopgetFRAME", 4},
        {"chopstrapFRAME", 12},
        {"choplandFRAME", 1},
        {"chopflyFRAME", 1},
        {"chopturnFRAME", 2},
        {"chopfallFRAME", 1},
        {"chopleanFRAME", 3},
        {"chopdieFRAME", 1},
        {"armleverFRAME", 2},
        {"armleanFRAME", 3},
        {"armbombFRAME", 6},
        {"choplostFRAME", 1},
        {"chopcrashFRAME", 1},
        {"bucketFRAME", 7},
        {"bulkwaterFRAME", 5},
        {"pourwaterFRAME", 4},
        {"dragonFRAME", 3},
        {"dragsleepFRAME", 2},
        {"drawbridgeFRAME", 11},
        {"tavrinstandFRAME", 1},
        {"tavrinrunFRAME", 8},
        {"mgexplodeFRAME", 1},
        {"tavrindizzyFRAME", 8},
        {"tavrinshakeFRAME", 3},
        {"tavrinturnforwFRAME", 2},
        {"tavrinturnbackFRAME", 2},
        {"tavrinrunjumpFRAME", 5},
        {"tavrinlandFRAME", 1},
        {"tavrinjumpFRAME", 6},
        {"tavrinropeclimbFRAME", 4},
        {"shipsideFRAME", 1},
        {"mgglowFRAME", 1},
        {"tavrinstanceFRAME", 2},
        {"endshipFRAME", 1},
        {"sailsFRAME", 1},
        {"hullsplashFRAME", 1},
        {"shipropesFRAME", 1},
        {"guardwalkFRAME", 8},
        {"boulderFRAME", 4},
        {"broomFRAME", 12, 3, 4},
        {"mutwalkFRAME", 8},
        {"mutwaveFRAME", 2},
        {"mutjumpFRAME", 2},
        {"mutdieFRAME", 7},
        {"mutslideFRAME", 1},
        {"mutlandFRAME", 1},
        {"mutclimbFRAME", 5},
        {"mutfallFRAME", 3},
        {"guardfallFRAME", 4},
        {"burneyeFRAME", 4},
        {"eyelookFRAME", 9, 3, 3},
        {"eyeblinkFRAME", 3},
        {"eyefireFRAME", 4},
        {"snaketwistFRAME", 4},
        {"snakefallFRAME", 1},
        {"snakeFRAME", 3},
        {"snakelandFRAME", 1},
        {"snakeclimbFRAME", 1},
        {"splatFRAME", 5},
        {"vultdiveFRAME", 4},
        {"vultflapFRAME", 6},
        {"vultsplatFRAME", 5},
        {"vultfallFRAME", 1},
        {"gargflapFRAME", 4},
        {"gargclawFRAME", 2},
        {"bathangFRAME", 2},
        {"batflapFRAME", 3},
        {"batdeadFRAME", 1},
        {"ratwalkFRAME", 4},
        {"ratfallFRAME", 2},
        {"mosquitoFRAME", 2},
        {"slaveheadFRAME", 5},
        {"barrelFRAME", 4},
        {"gargflameFRAME", 5},
        {"aciddropFRAME", 4},
        {"acidpuddleFRAME", 4},
        {"barrsplatFRAME", 5},
        {"mutthrowFRAME", 4},
        {"bigbirdFRAME", 2},
        {"bbirddeadFRAME", 3},
        {"eyeopenFRAME", 1},
        {"killbirdFRAME", 2},
        {"bookFRAME", 4},
        {"hogrunFRAME", 8},
        {"mutchuteFRAME", 3},
        {"mutchutefloatFRAME", 5},
        {"mutchuteripFRAME", 6},
        {"plantpodFRAME", 6},
        {"arrowFRAME", 1},
        {"arrowstickFRAME", 3},
        {"whitebirdFRAME", 2},
        {"medusaFRAME", 4},
        {"fbringFRAME", 4},
        {"bansheeFRAME", 4},
        {"bansharmFRAME", 2},
        {"logrollFRAME", 4},
        {"drumFRAME", 4},
        {"buckethopFRAME", 3},
        {"bottleFRAME", 4},
        {"bottleslideFRAME", 4},
        {"spiderFRAME", 2},
        {"spiderdropFRAME", 1},
        {"spiderfallFRAME", 1},
        {"spiderdeadFRAME", 1},
        {"crowfaceFRAME", 4},
        {"crowfallFRAME", 1},
        {"crowsplatFRAME", 3},
        {"crowsitFRAME", 4},
        {"crowflyFRAME", 2},
        {"grubfallFRAME", 1},
        {"grubFRAME", 4},
        {"chandcrashFRAME", 1},
        {"gianttreeFRAME", 4},
        {"standFRAME", 1},
        {"runFRAME", 8},
        {"runjumpFRAME", 5},
        {"landFRAME", 1},
        {"jumpFRAME", 6},
        {"climbFRAME", 3},
        {"endclimbFRAME", 4},
        {"downstairFRAME", 8},
        {"upstairFRAME", 8},
        {"midairFRAME", 3},
        {"fallFRAME", 4},
        {"deadFRAME", 2},
        {"dizzyFRAME", 8},
        {"shakeFRAME", 3},
        {"fallforwFRAME", 4},
        {"fallbackFRAME", 4},
        {"getupFRAME", 3},
        {"rollFRAME", 1},
        {"duckFRAME", 3},
        {"swingFRAME", 5},
        {"pickupFRAME", 2},
        {"slideFRAME", 1},
        {"pullchainFRAME", 3},
        {"pullswitchFRAME", 5},
        {"ropeclimbFRAME", 4},
        {"ropeturnFRAME", 1},
        {"ropegrabFRAME", 1},
        {"opendoorFRAME", 2},
        {"armaimFRAME", 16},
        {"crawlFRAME", 4},
        {"dturnforwFRAME", 2},
        {"dturnbackFRAME", 2},
        {"crawlenterFRAME", 3},
        {"herohangFRAME", 2},
        {"orbgetFRAME", 15},
        {"turnforwFRAME", 2},
        {"turnbackFRAME", 2},
        {"reachFRAME", 2},
        {"sidestepFRAME", 3},
        {"swingmstarFRAME", 4},
        {"putawayFRAME", 3},
        {"enterdoorFRAME", 5},
        {"liftFRAME", 2},
        {"weapstandFRAME", 1},
        {"armstillFRAME", 1},
        {"standupFRAME", 2},
        {"dustoffFRAME", 4},
        {"reachpocketFRAME", 6},
        {"giveupFRAME", 2},
        {"getweapFRAME", 3},
        {"weaprunFRAME", 8},
        {"weapswingFRAME", 5},
        {"weapduckFRAME", 2},
        {"rockFRAME", 1},
        {"throwrockFRAME", 4},
        {"throwemptyFRAME", 4},
        {"storeweapFRAME", 3},
        {"rolloffFRAME", 2},
        {"flyingFRAME", 2},
        {"duckpickupFRAME", 2},
        {"shieldstandFRAME", 1},
        {"shieldgetFRAME", 4},
        {"shieldholdFRAME", 3},
        {"hangbarFRAME", 3},
        {"legshangFRAME", 3},
        {"legsdangleFRAME", 3},
        {"bladehangFRAME", 4},
        {"weapblockFRAME", 2},
        {"weaphitFRAME", 1},
        {"hitwallFRAME", 4},
        {"bumpwallFRAME", 3},
        {"rolloff_FRAME", 2},
        {"bumpheadFRAME", 8},
        {"hitheadFRAME", 3},
        {"downclimbFRAME", 2},
        {"shieldturnFRAME", 1},
        {"usekeyFRAME", 4},
        {"placebombFRAME", 6},
        {"stanceFRAME", 10, 2, 5},
        {"runenterFRAME", 5},
        {"shielduseFRAME", 4},
        {"chainFRAME", 3},
        {"eswitchFRAME", 5},
        {"fireFRAME", 4},
        {"splashFRAME", 8},
        {"doorFRAME", 8},
        {"stalacFRAME", 2},
        {"stalcrushFRAME", 4},
        {"platformFRAME", 2},
        {"skeletonFRAME", 1},
        {"bombFRAME", 6},
        {"fizzleFRAME", 4},
        {"boltFRAME", 9},
        {"lockFRAME", 1},
        {"spikesFRAME", 8},
        {"chainliftFRAME", 1},
        {"divideFRAME", 6},
        {"puffFRAME", 8, 2, 4},
        {"shockFRAME", 1},
        {"burnFRAME", 1},
        {"bonesFRAME", 8},
        {"teleportFRAME", 12},
        {"bombfireFRAME", 5},
        {"bombexplFRAME", 3},
        {"powerFRAME", 4},
        {"trapdoorFRAME", 1},
        {"slideplatFRAME", 7},
        {"weightFRAME", 1},
        {"mstarFRAME", 8},
        {"mstarfloorFRAME", 1},
        {"bombfallFRAME", 2},
        {"mothFRAME", 2},
        {"smokepuffFRAME", 8},
        {"smokecloudFRAME", 8},
        {"halforbFRAME", 1},
        {"platcrushFRAME", 8},
        {"logfloatFRAME", 1},
        {"logfallFRAME", 10},
        {"gateFRAME", 1},
        {"treeliftFRAME", 1},
        {"weaponFRAME", 6},
        {"armorFRAME", 4},
        {"tombstoneFRAME", 1},
        {"sidegateFRAME", 1},
        {"spikewallFRAME", 1},
        {"wallclockFRAME", 1},
        {"rockliftFRAME", 1},
        {"henchstandFRAME", 2},
        {"henchfallFRAME", 5},
        {"henchgetupFRAME", 6},
        {"henchthrowFRAME", 5},
        {"henchwhipFRAME", 6},
        {"s_henchrestFRAME", 4},
        {"s_henchlookFRAME", 4},
        {"s_henchgrabFRAME", 4},
        {"s_henchblockFRAME", 1},
        {"s_henchswingFRAME", 5},
        {"s_henchhitFRAME", 1},
        {"s_henchfallFRAME", 5},
        {"s_henchhit2FRAME", 1},
        {"s_henchstandFRAME", 2},
        {"skulljawFRAME", 1},
        {"sunFRAME", 1},
        {"moonFRAME", 1},
        {"cloudFRAME", 3},
        {"lightCloudFRAME", 3},
        {"flashFRAME", 1},
        {"dragfireFRAME", 1},
        {"glowFRAME", 1},
        {"orbFRAME", 1},
        {"orbshineFRAME", 1},
        {"laserFRAME", 2},
        {"smallfireFRAME", 1},
        {"fireballFRAME", 4},
        {"stoneballFRAME", 4},
        {"horizonFRAME", 1},
        {"planetFRAME", 1},
        {"shipFRAME", 2},
        {"flagFRAME", 10},
        {"gearsFRAME", 4},
        {"boatFRAME", 1},
        {"hayFRAME", 5},
        {"whipFRAME", 16},
        {"ropewinchFRAME", 8},
        {"dropropeFRAME", 1},
        {"brickFRAME", 4},
        {"maceFRAME", 17},
        {"shovelFRAME", 17},
        {"ropeFRAME", 1},
        {"markerFRAME", 16},
        {"exitmarkFRAME", 1},
        {"hammerFRAME", 17},
        {"knifeFRAME", 2},
        {"steelballFRAME", 4},
        {"swordFRAME", 17},
        {"swingbladeFRAME", 1},
        {"catapultFRAME", 1},
        {"cogwheelFRAME", 3},
        {"catabowlFRAME", 1},
        {"stoneFRAME", 4},
        {"crossbowFRAME", 5},
        {"squaredoorFRAME", 8},
        {"moongateFRAME", 12},
        {"secretdoorFRAME", 1},
        {"breakbrickFRAME", 1},
        {"slotsFRAME", 3},
        {"treasureFRAME", 1},
        {"trophyFRAME", 2},
        {"glassFRAME", 4},
        {"woodFRAME", 4},
        {"leafFRAME", 1},
        {"pounderFRAME", 1},
        {"tentacleFRAME", 4},
        {"torchFRAME", 4},
        {"flameFRAME", 4},
        {"witchstirFRAME", 5},
        {"witchcastFRAME", 4},
        {"witchspoonFRAME", 5},
        {"wizchantFRAME", 9},
        {"wizreadFRAME", 3},
        {"wizpageFRAME", 8},
        {"wizcastFRAME", 5},
        {"wizzapFRAME", 1},
        {"wizmagicFRAME", 4},
    };
    return arrays;
}

// Searches from the front and compares whole names with case, so rolloffFRAME and rolloff_FRAME
// are two different sets. The position found is the number that the fixture's storage and the
// layout runs share.
inline int FrameSetNumber(const std::string& name) {
    const std::vector<GameArray>& arrays = GameFrameArrays();
    for (size_t i = 0; i < arrays.size(); ++i)
        if (name == arrays[i].name)
            return int(i);
    // An unknown name gives -1, which must not be used as an index: cast to size_t it becomes a
    // huge number. Callers here pass names taken from the table.
    return -1;
}

// The pixel maps layouts bind, with the sizes the game creates them at.
enum class SheetMap { None, Hero, Hero2, Enemy, Other, SkyStuff, Spec, Fore, Morgrath, Tavrin };

// One layout file, the pixel map it is loaded onto and the run of arrays it fills. The run is
// given by names rather than numbers, so it follows the registration table when rows are added
// there.
struct GameLayout {
    const char* name; // also the name of its sheet picture
    // Selects the handle passed to LoadLayout. A map is not tied to one layout: Other serves both
    // "Other Stuff" and "End Ship", and Fore serves both "Giant Tree" and "Space".
    SheetMap map;
    // Both ends belong to the run, and it covers whatever is registered between them. A layout
    // that fills one array names it twice, as "Drawbridge" does. A null first goes with a null
    // last.
    const char* first; // the run of arrays it fills; null for the empty layouts
    const char* last;
};

// The 29 layouts in loading order.
inline const std::vector<GameLayout>& GameLayouts() {
    // The fixture loads the rows from top to bottom and stores one result for each, so a row's
    // position is also its index in the results. Taken together the runs cover sets 1 to 357
    // without gap or overlap, which lets a test ask for the layout of any set but 0.
    static const std::vector<GameLayout> layouts = {
        {"Brewery Henchman", SheetMap::None, "b_henchgrabFRAME", "b_henchthrowFRAME"},
        {"Chopper Pack", SheetMap::None, "chopgetFRAME", "chopcrashFRAME"},
        {"Dragon", SheetMap::None, "bucketFRAME", "dragsleepFRAME"},
        {"Drawbridge", SheetMap::None, "drawbridgeFRAME", "drawbridgeFRAME"},
        {"Enemies", SheetMap::Enemy, "guardwalkFRAME", "chandcrashFRAME"},
        {"Hero Animations", SheetMap::Hero, "standFRAME", "duckpickupFRAME"},
        {"Hero Animations 2", SheetMap::Hero2, "shieldstandFRAME", "placebombFRAME"},
        {"Hero Animations Main", SheetMap::None, "stanceFRAME", "runenterFRAME"},
        {"Hero Shield", SheetMap::None, "shielduseFRAME", "shielduseFRAME"},
        {"Other Stuff", SheetMap::Other, "chainFRAME", "rockliftFRAME"},
        {"Rock Henchman", SheetMap::None, "henchstandFRAME", "henchwhipFRAME"},
        {"Shovel Henchman", SheetMap::None, "s_henchrestFRAME", "s_henchstandFRAME"},
        {"Skull Jaw", SheetMap::None, "skulljawFRAME", "skulljawFRAME"},
        {"Sky Stuff", SheetMap::SkyStuff, "sunFRAME", "horizonFRAME"},
        {"Special Stuff", SheetMap::Spec, "flagFRAME", "pounderFRAME"},
        {"Torches", SheetMap::None, "torchFRAME", "flameFRAME"},
        {"Giant Tree", SheetMap::Fore, "gianttreeFRAME", "gianttreeFRAME"},
        {"Tentacle", SheetMap::None, "tentacleFRAME", "tentacleFRAME"},
        {"Wizard", SheetMap::None, "wizchantFRAME", "wizmagicFRAME"},
        {"Witch", SheetMap::None, "witchstirFRAME", "witchspoonFRAME"},
        {"Status Bar", SheetMap::None, nullptr, nullptr},
        {"Buttons", SheetMap::None, "canceliconFRAME", "handiconFRAME"},
        {"Hero Config", SheetMap::None, nullptr, nullptr},
        {"Morgrath", SheetMap::Morgrath, "chandelierFRAME", "mgthroneTopFRAME"},
        {"Morgrath's Throne", SheetMap::None, "mgthroneFRAME", "mgthroneFRAME"},
        {"Tavrin", SheetMap::Tavrin, "tavrinstandFRAME", "tavrinstanceFRAME"},
        {"End Ship", SheetMap::Other, "endshipFRAME", "shipropesFRAME"},
        {"Space", SheetMap::Fore, "planetFRAME", "shipFRAME"},
        {"Fireplace", SheetMap::None, nullptr, nullptr},
    };
    return layouts;
}

// The layout that fills frame set `set`; null for noactionFRAME.
inline const GameLayout* LayoutOfSet(int set) {
    // The test for a null first must come before the name lookups, since a std::string cannot be
    // built from a null pointer. Set 2, for example, lies between chandelierFRAME (1) and
    // mgthroneTopFRAME (30), so it belongs to "Morgrath".
    for (const GameLayout& layout : GameLayouts())
        if (layout.first && set >= FrameSetNumber(layout.first) &&
            set <= FrameSetNumber(layout.last))
            return &layout;
    // Reached for set 0, which no run includes, and for numbers outside the table. Callers that
    // use the result directly therefore start at set 1.
    return nullptr;
}

// The fixed rectangles the drawing code cuts from a sheet picture (top,
// left, bottom, right), by table.
struct FixedTable {
    // The name under which GraphicsPicture finds the sheet. It need not be a layout's name: "Title
    // Animations" has rectangles here but no layout.
    const char* picture;
    const char* table;
    // The order is kept because a failed check reports the table's name with the index of the
    // rectangle.
    std::vector<Rect> rects;
};

// Builds count rectangles side by side, sharing top and bottom, each starting where the last one
// ends. RectRow(464, 304, 480, 48, 4) gives left edges 304, 352, 400 and 448 and ends at 496, just
// where the itemPICT row begins. Note that the fourth argument is a width, not a right edge.
inline std::vector<Rect> RectRow(int top, int left, int bottom, int width, int count) {
    std::vector<Rect> rects;
    // The edges are computed as int and cast back to 16 bits, so the far end of the row must stay
    // within the int16_t range. A count of zero gives an empty list.
    for (int i = 0; i < count; ++i)
        rects.push_back(Rect{int16_t(top), int16_t(left + width * i), int16_t(bottom),
                             int16_t(left + width * (i + 1))});
    return rects;
}

// The same idea downwards: left and right stay fixed while top and bottom step by height.
// RectColumn(0, 0, 56, 32, 5) gives tops 0, 32, 64, 96 and 128 and ends at row 160. Here the third
// argument is the right edge, where RectRow takes the bottom.
inline std::vector<Rect> RectColumn(int top, int left, int right, int height, int count) {
    std::vector<Rect> rects;
    for (int i = 0; i < count; ++i)
        rects.push_back(Rect{int16_t(top + height * i), int16_t(left),
                             int16_t(top + height * (i + 1)), int16_t(right)});
    return rects;
}

inline const std::vector<FixedTable>& FixedTables() {
    // Right and bottom edges are exclusive, so {0, 112, 32, 128} is 16 pixels wide and 32 tall.
    // Each rectangle must lie inside its decoded picture and have at least a twentieth of its area
    // drawn: for those 512 pixels, 26 must differ from the key colour.
    static const std::vector<FixedTable> tables = {
        {"Buttons", "buttonPICT", {{0, 112, 32, 128}, {0, 128, 32, 136}, {0, 136, 32, 152}}},
        {"Buttons", "scrollArrowPICT", {{36, 136, 48, 152}}},
        {"Buttons", "checkboxPICT", {{0, 152, 16, 168}, {16, 152, 32, 168}}},
        {"Buttons", "miniorbPICT", {{32, 152, 48, 168}}},
        {"Buttons",
         "mainSkillPICT",
         {{48, 16, 64, 72}, {0, 16, 16, 96}, {16, 16, 32, 112}, {32, 16, 48, 96}}},
        {"Buttons", "radioPICT", {{0, 96, 16, 112}, {32, 96, 48, 112}}},
        {"Buttons", "logoPICT", {{64, 0, 178, 274}}},
        {"Chopper Pack",
         "propslowPICT",
         {{96, 264, 104, 292},
          {104, 264, 112, 292},
          {112, 264, 120, 292},
          {120, 264, 128, 292},
          {96, 292, 104, 320},
          {104, 292, 112, 320},
          {112, 292, 120, 320},
          {120, 292, 128, 320}}},
        {"Chopper Pack",
         "propfastPICT",
         {{64, 264, 72, 292},
          {72, 264, 80, 292},
          {80, 264, 88, 292},
          {88, 264, 96, 292},
          {64, 292, 72, 320},
          {72, 292, 80, 320},
          {80, 292, 88, 320},
          {88, 292, 96, 320}}},
        {"End Ship", "hullMaskPICT", {{328, 340, 404, 596}, {404, 340, 480, 596}}},
        {"Hero Animations",
         "headPICT",
         {{0, 284, 12, 296},
          {12, 284, 24, 296},
          {24, 284, 36, 296},
          {36, 260, 48, 272},
          {92, 300, 104, 312}}},
        {"Hero Animations",
         "headturnPICT",
         {{0, 248, 12, 260},
          {0, 260, 12, 272},
          {12, 248, 24, 260},
          {12, 260, 24, 272},
          {24, 248, 36, 260},
          {24, 260, 36, 272}}},
        {"Hero Animations",
         "headlookPICT",
         {{0, 272, 12, 284}, {12, 272, 24, 284}, {24, 272, 36, 284}}},
        {"Hero Animations", "eggPICT", {{36, 284, 48, 296}}},
        {"Hero Animations",
         "starsPICT",
         {{92, 252, 104, 268}, {92, 268, 104, 284}, {92, 284, 104, 300}}},
        {"Hero Animations", "headrollPICT", {{36, 248, 48, 260}}},
        {"Hero Animations", "headupPICT", {{84, 56, 96, 68}}},
        {"Hero Animations", "facePICT", {{84, 68, 100, 84}}},
        {"Other Stuff", "skillPICT", RectRow(464, 304, 480, 48, 4)},
        {"Other Stuff", "itemPICT", RectRow(464, 496, 480, 16, 9)},
        {"Other Stuff", "doormaskPICT", {{134, 596, 222, 630}}},
        {"Other Stuff", "doormaskUpPICT", {{46, 596, 134, 630}}},
        {"Other Stuff", "lifePICT", {{448, 292, 464, 308}}},
        {"Other Stuff", "scorePICT", {{424, 320, 448, 344}}},
        {"Other Stuff", "sunmoonPICT", {{432, 304, 448, 320}}},
        {"Other Stuff", "pausedPICT", {{376, 112, 412, 242}}},
        {"Other Stuff", "barrierPICT", {{0, 632, 80, 640}}},
        {"Sky Stuff", "starPICT", {{0, 256, 12, 268}, {12, 256, 24, 268}, {24, 256, 36, 268}}},
        {"Special Stuff",
         "alertPICT",
         {{408, 312, 432, 632}, {432, 312, 456, 632}, {456, 312, 480, 632}}},
        {"Special Stuff", "batPICT", {{408, 276, 440, 312}}},
        {"Enemies", "guardarmPICT", RectRow(56, 128, 88, 32, 5)},
        {"Fireplace",
         "FPLACE",
         {{0, 56, 144, 112},
          {0, 0, 144, 56},
          {0, 112, 144, 168},
          {144, 0, 208, 160},
          {0, 224, 144, 280},
          {0, 168, 144, 224}}},
        {"Title Animations", "headPict", RectColumn(0, 0, 56, 32, 5)},
        {"Title Animations", "feetPict", RectColumn(0, 56, 92, 28, 5)},
        {"Title Animations", "starPict", RectRow(12, 132, 24, 12, 5)},
    };
    return tables;
}

// Every sheet picture of the graphics file with its size and companions.
struct SheetPicture {
    const char* name;
    // Zero means the size is not checked, only that the picture exists and decodes. The test looks
    // at width alone, so a height given beside a zero width would be ignored.
    int width;
    int height;
    // Set when the file also holds a picture named like this one with " (alpha)" added. It must
    // have the same size, a single channel and a highest value of exactly 32.
    bool alpha = false;
    // Set when a same-sized picture with " (overlay)" added to the name exists. The fields are
    // filled by position, so a row with an overlay but no alpha has to spell out the false before
    // it.
    bool overlay = false;
};

inline const std::vector<SheetPicture>& SheetPictures() {
    // Companions have no rows of their own; they are reached through the flags of the sheet they
    // belong to.
    static const std::vector<SheetPicture> pictures = {
        {"Hero Animations", 640, 480},
        {"Hero Animations 2", 320, 240, false, true},
        {"Hero Animations Main", 320, 240},
        {"Hero Shield", 192, 56, true},
        {"Enemies", 640, 480, true},
        {"Halloween 2", 0, 0},
        {"Special Stuff", 640, 480, true},
        {"Other Stuff", 640, 480, true},
        {"Drawbridge", 0, 0},
        {"End Ship", 0, 0, true},
        {"Chopper Pack", 320, 240, false, true},
        {"Buttons", 640, 480, true},
        {"Torches", 128, 72, true},
        {"Sky Stuff", 640, 480, true},
        {"Giant Tree", 640, 480, true},
        {"Space", 0, 0, true},
        {"Morgrath", 640, 480, true},
        {"Tavrin", 640, 480, true},
        {"Morgrath's Throne", 320, 240},
        {"Dragon", 320, 240},
        {"Tentacle", 320, 240, true},
        {"Witch", 640, 480},
        {"Wizard", 320, 240},
        {"Skull Jaw", 320, 240},
        {"Rock Henchman", 320, 240},
        {"Shovel Henchman", 320, 240},
        {"Brewery Henchman", 320, 240},
        {"Fireplace", 320, 208, true},
        {"Title Animations", 0, 0},
        {"Hero Config", 0, 0},
        {"Status Bar", 640, 40},
        {"Status Bar Back", 640, 40},
        {"TDRL", 0, 0},
        {"Mountains", 640, 320},
        {"Maze", 640, 320, true},
    };
    return pictures;
}

// A picture of the graphics file, decoded; null when it is missing or
// cannot be decoded. Pictures are read once per test program.
inline const DecodedPicture* GraphicsPicture(const std::string& name) {
    // A static in an inline function is one object for the whole program, so test files that
    // include this header share the decoded pictures. The cache owns them, and the returned
    // pointers stay valid as it grows because each picture has its own allocation.
    static std::map<std::string, std::unique_ptr<DecodedPicture>> cache;
    auto found = cache.find(name);
    // A stored null counts as found, so a picture that failed once gives null at once on later
    // calls and is not tried again.
    if (found != cache.end())
        return found->second.get();
    std::unique_ptr<DecodedPicture> picture;
    ResFileRef ref = -1;
    // If the file cannot be opened the block is skipped and the picture stays null, which is then
    // cached like any other result.
    if (ResOpenFile(SampleDataFolder() + "/GH3 Graphics", true, &ref) == noErr) {
        // Resource names are held in Mac Roman, so the UTF-8 name is converted before its length
        // is taken: the two encodings can differ in byte count.
        const std::string mac = Utf8ToMacRoman(name);
        Str255 pascal;
        // A Pascal string starts with its length, so "Dragon" becomes 6 followed by six
        // characters. The converted name must not exceed 255 bytes, which is what both the length
        // byte and the buffer can hold.
        pascal[0] = uint8_t(mac.size());
        std::memcpy(pascal + 1, mac.data(), mac.size());
        const StoredResource* pict = ResGetNamed(FourCC("PICT"), pascal, false);
        picture = std::make_unique<DecodedPicture>();
        // A missing resource is tested first, so ResData and ResSize are not called with null. A
        // failed decode drops the object as well, so callers never receive a half-filled picture.
        if (!pict || DecodePicture(ResData(pict), ResSize(pict), picture.get()) != noErr)
            picture.reset();
        // The file is closed only after decoding, while the resource's data is no longer needed.
        // This also runs when the lookup or the decode failed.
        ResCloseFile(ref);
    }
    // Ownership moves into the cache first and the pointer is taken from the stored entry, because
    // the local one is empty after the move.
    return (cache[name] = std::move(picture)).get();
}

// A pixel of a decoded picture as the 16-bit sheets hold it: five bits a
// channel, red in bits 10-14.
inline uint16_t Pixel555(const DecodedPicture& picture, int h, int v) {
    // Pixels lie row by row with their channels side by side: at h 2, v 1 in a picture 640 wide
    // with three channels, the offset is (640 + 2) * 3 = 1926. Nothing checks the range, so
    // callers keep h and v inside the picture.
    const uint8_t* p = &picture.pixels[(size_t(v) * picture.width + size_t(h)) * picture.channels];
    // With fewer than three channels the first is taken as grey. Multiplying by 0x421, which has
    // bits 0, 5 and 10 set, copies the five bits into each channel: 255 becomes 31 and then
    // 0x7FFF.
    if (picture.channels < 3)
        return uint16_t((p[0] >> 3) * 0x421);
    // The low three bits of each channel are dropped, so 255, 128, 0 becomes 31, 16, 0, or 0x7E00.
    // A fourth channel is ignored.
    return uint16_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
}

// White, with all three channels at 31, marks the pixels where nothing is drawn. As Pixel555 drops
// the low bits, a near-white with each channel at 248 or more counts as background too.
constexpr uint16_t kKey555 = 0x7FFF;

// The hue in degrees and the saturation the game's hue tables give a
// 16-bit colour: each 5-bit channel widened to 16 bits, hue in 65536ths
// of a turn with a tie going to red, then to degrees by (h * 360) >> 16.
inline void HueOf555(uint16_t pixel, int* degrees, int* saturation) {
    // Repeating the five bits down the 16-bit word makes the range reach both ends: 0 stays 0, 31
    // becomes 65535 and 16 becomes 0x8421. A plain shift by 11 would stop at 63488.
    auto widen = [](int c) { return int32_t((c << 11) | (c << 6) | (c << 1) | (c >> 4)); };
    // Shifts bind tighter than &, so each channel is moved down first and then masked; bit 15 is
    // ignored.
    const int32_t r = widen(pixel >> 10 & 31), g = widen(pixel >> 5 & 31), b = widen(pixel & 31);
    // Saturation is delta as a share of max, with black giving 0 instead of dividing by zero. The
    // product is unsigned because 65535 * 65535 fits in 32 bits only without a sign. For 0x18CC
    // the channels 6, 6, 12 widen to 12684, 12684, 25368, which gives 32767.
    const int32_t max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
    *saturation = max ? int(uint32_t(delta) * 65535u / uint32_t(max)) : 0;
    // Greys have no delta and keep hue 0, the same as pure red. A caller has to look at the
    // saturation to tell them apart, as the clothing colour check does.
    int32_t h = 0;
    if (delta) {
        // The strongest channel picks the centre of the hue range (0, 21845 or 43690, thirds of a
        // turn) and the other two move it by up to a sixth, 10922.667. Red is tested first, then
        // green, and this order settles ties.
        const double d = r == max   ? double(g - b) * 10922.667 / delta
                         : g == max ? double(b - r) * 10922.667 / delta + 21845.0
                                    : double(r - g) * 10922.667 / delta + 43690.0;
        // The fraction is cut off, and so is the later step to degrees, so pure blue at 43690
        // comes out as 239 and pure green at 21845 as 119. Colour windows compared with these
        // results have to allow for that.
        h = int32_t(d);
        // Hues on the blue side of red are negative and wrap by a full turn: magenta gives -10922,
        // then 54614, which is 300 degrees.
        h = h > 65535 ? h - 65536 : h < 0 ? h + 65536 : h;
    }
    *degrees = int((uint32_t(h) * 360u) >> 16);
}

// The game's frame table with every array registered and the 29 layouts
// loaded, as start-up leaves them; the layouts' alerts are kept.
class SampleFrameTable : public SampleHomeFileTest {
protected:
    // Each step needs the ones before it: the table must exist before arrays are registered, and
    // the arrays and maps before layouts are loaded. A fatal assertion here keeps the test body
    // from running, but TearDown still runs and must cope with a partly built fixture.
    void SetUp() override {
        SampleHomeFileTest::SetUp();
        // This is a global, so it is cleared before the sample folder is set and again in
        // TearDown; otherwise one test's folder would carry over into the next.
        layoutsFOLD = FileClass();
        ASSERT_EQ(FSSpecFromPath(SampleDataFolder() + "/Layouts", &layoutsFOLD.spec), noErr);
        table_ = std::make_unique<ScopedFrameTable>(int(GameFrameArrays().size()));
        for (const GameArray& array : GameFrameArrays()) {
            // The array is kept at the index equal to its set number, which FrameOf relies on.
            // Each block is a separate allocation, so the raw pointer registered below stays good
            // when the vector grows and moves its entries.
            storage_.emplace_back(new Frame[size_t(array.count)]);
            Str31 name;
            // The length goes in front of the characters, and a Str31 has room for 31 of them, so
            // a longer array name must not be added to the table.
            name[0] = uint8_t(std::strlen(array.name));
            std::memcpy(name + 1, array.name, name[0]);
            RegisterFrameArray(storage_.back().get(), int16_t(array.count), name);
        }
        CreateMap(SheetMap::Hero, 640, 480);
        CreateMap(SheetMap::Hero2, 320, 240);
        // Forty pixels wider than the 640-pixel "Enemies" picture, as is the map for Other below.
        // The map sizes and the picture sizes are separate facts and should not be made to match.
        CreateMap(SheetMap::Enemy, 680, 480);
        CreateMap(SheetMap::Other, 680, 480);
        CreateMap(SheetMap::SkyStuff, 640, 480);
        CreateMap(SheetMap::Spec, 640, 480);
        CreateMap(SheetMap::Fore, 640, 480);
        // The final boss's and the prince's sheets do not exist at start-up.
        maps_[SheetMap::Morgrath] = nullptr;
        maps_[SheetMap::Tavrin] = nullptr;
        // None has an entry of its own so that the loading loop can look up every layout's map in
        // the same way and pass null where there is none.
        maps_[SheetMap::None] = nullptr;
        // Declared before the loop so that reports raised by the loads are collected, and read
        // before it goes out of scope at the end of SetUp.
        ErrorCapture capture;
        // Results are stored without an assertion, so one bad layout does not stop the rest and
        // the tests can judge each code. The temporary Pascal string lives until the LoadLayout
        // call has finished, which makes passing its data pointer valid.
        for (const GameLayout& layout : GameLayouts())
            results_.push_back(LoadLayout(Pascal31(layout.name).data(), maps_[layout.map]));
        reports_ = capture.Reports();
    }
    void TearDown() override {
        // The entries are bound by reference so that DestroyPixMap receives the address of the
        // stored handle, not of a copy. Maps that were never created are null and are passed over.
        for (auto& [map, pixMap] : maps_)
            if (pixMap)
                DestroyPixMap(&pixMap);
        // The table goes while storage_ still holds the arrays registered in it. Left to the
        // destructor, members would be destroyed in reverse order and the arrays would go first.
        table_.reset();
        layoutsFOLD = FileClass();
        SampleHomeFileTest::TearDown();
    }

    // Returns the length byte and the characters without a terminator: "Morgrath's Throne" gives
    // 18 bytes, the first being 17. The length is not checked against 31, so names passed in have
    // to be short enough already.
    static std::vector<uint8_t> Pascal31(const std::string& utf8) {
        const std::string mac = Utf8ToMacRoman(utf8);
        std::vector<uint8_t> pascal(1 + mac.size());
        pascal[0] = uint8_t(mac.size());
        std::memcpy(pascal.data() + 1, mac.data(), mac.size());
        return pascal;
    }

    // Takes a set number and a flat index, also for two-dimensional arrays, and checks neither. It
    // returns the very frame that was registered, so tests see what the layouts wrote there.
    Frame& FrameOf(int set, int i) { return storage_[size_t(set)][size_t(i)]; }
    // Gives null for None, Morgrath and Tavrin, which have no pixel map in this fixture.
    PixMapHandle MapOf(SheetMap map) { return maps_[map]; }

    // One code for each layout, in the order of GameLayouts(), so the same index finds both the
    // layout and its result.
    std::vector<OSErr> results_;
    std::vector<ErrorReport> reports_;

private:
    // Bounds run top, left, bottom, right, so height is placed before width. A failed assertion
    // leaves this helper alone, not SetUp, and the handle is then not stored.
    void CreateMap(SheetMap map, int width, int height) {
        Rect bounds{0, 0, int16_t(height), int16_t(width)};
        PixMapHandle pixMap = nullptr;
        ASSERT_EQ(CreatePixMap2(16, &pixMap, &bounds, 0, 0, 1), noErr);
        maps_[map] = pixMap;
    }

    std::unique_ptr<ScopedFrameTable> table_;
    // Owns the frames, indexed by set number and then by frame. It has to outlive the table, which
    // was given pointers into it.
    std::vector<std::unique_ptr<Frame[]>> storage_;
    std::map<SheetMap, PixMapHandle> maps_;
};

// Edges that merely touch do not overlap, since right and bottom are exclusive: {0, 0, 16, 16} and
// {0, 16, 16, 32} are apart. An empty rectangle strictly inside another still counts as
// overlapping, so emptiness needs its own check.
inline bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Right and bottom may equal the size because they are exclusive: {0, 632, 80, 640} fits a sheet
// 640 wide. Empty and reversed rectangles are refused as well, so a pass also means there is
// something to draw.
inline bool InsideSize(const Rect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height &&
           r.left < r.right && r.top < r.bottom;
}
