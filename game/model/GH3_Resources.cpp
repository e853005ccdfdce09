/*
 * Builds the game's shared graphics and sound resources at start-up and holds them in globals.
 * SetRectsRgns has to run before LoadResources, because one pixel map takes its height from
 * viewRECT. LoadResources then goes through palette, channels, lookup tables, pixel maps, shadow
 * table, sounds, fonts and, last, the layouts, which bind to sheets made earlier.
 * BuildComputedTables can run again at the same depth and refills its tables where they stand,
 * while DisposeResources gives back pixel maps only.
 */
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_StatusBar.h"

#include <cstring>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_StyledText.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/levels/QN_Layouts.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Memory.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_ShadowTable.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"

Rect viewRECT;
Rect viewWaterRECT;
RgnHandle viewRGN = nullptr;
RgnHandle viewWaterRGN = nullptr;
RgnHandle mainRGN = nullptr;
Rect guardarmPICT[5];
Rect barrierPICT;
Rect bossRECT;

// LoadHomeTables makes otherTABLE and transTABLE two names for one block, so a change through one
// shows in the other, and the block must be disposed of only once.
uint16_t* otherTABLE = nullptr;
uint16_t* transTABLE = nullptr;
int32_t* COS = nullptr;
int32_t* SIN = nullptr;
int32_t* cos360 = nullptr;
int32_t* sin360 = nullptr;
uint16_t* noheroTABLE = nullptr;
uint16_t* swampTABLE = nullptr;
uint16_t* henchTABLE[4] = {};
// Stored in place, with one entry for each 8-bit value, so it needs no allocation and no Renew.
uint16_t maskTABLE[256];
uint32_t maskLAYERS = 0;
uint16_t* alertTABLE = nullptr;
uint16_t* splatTABLE = nullptr;
uint16_t* glowTABLE = nullptr;
uint16_t* wineTABLE = nullptr;
uint16_t* eggTable = nullptr;
uint16_t* shockTABLE[2] = {};
uint16_t* fireTABLE = nullptr;
uint16_t* shieldTABLE = nullptr;
uint16_t* purpleTABLE = nullptr;
uint16_t* laserTABLE = nullptr;
uint16_t* stoneTABLE = nullptr;
uint16_t* teleportTABLE = nullptr;
uint16_t* dirtTABLE = nullptr;
uint16_t* medusaTABLE = nullptr;
uint16_t* mgguardTABLE = nullptr;
uint16_t* sepiaTABLE = nullptr;
uint16_t* grayscaleTABLE = nullptr;
uint16_t* slimeTABLE[2] = {};
uint16_t* bossEyeTABLE[2] = {};
uint16_t* waterTABLE = nullptr;
uint16_t* bombMutantTABLE = nullptr;
uint16_t* shadTABLE = nullptr;
CTabHandle shadowsCLUT = nullptr;

PixMapHandle backPMAP = nullptr;
PixMapHandle scenePMAP = nullptr;
PixMapHandle heroPMAP = nullptr;
PixMapHandle heroPMAP2 = nullptr;
PixMapHandle overlayPMAP = nullptr;
PixMapHandle forePMAP = nullptr;
PixMapHandle guiPMAP = nullptr;
PixMapHandle savePMAP = nullptr;
PixMapHandle fxStuffPMAP = nullptr;
PixMapHandle fxBuildPMAP = nullptr;
PixMapHandle build32PMAP = nullptr;
PixMapHandle enemyPMAP = nullptr;
PixMapHandle otherPMAP = nullptr;
PixMapHandle specPMAP = nullptr;
PixMapHandle masksPMAP = nullptr;
PixMapHandle blackBMAP = nullptr;
PixMapHandle bossPMAP[2] = {};
PixMapHandle scrollPMAP = nullptr;
PixMapHandle backStripPMAP = nullptr;
PixMapHandle skyTempPMAP = nullptr;
PixMapHandle alphaPMAP = nullptr;
PixMapHandle alpha2PMAP = nullptr;
PixMapHandle shieldPMAP = nullptr;
PixMapHandle skyStuffPMAP = nullptr;
PixMapHandle torchPMAP = nullptr;
PixMapHandle chopperPMAP = nullptr;
PixMapHandle chopOverlayPMAP = nullptr;
PixMapHandle morgrathPMAP = nullptr;
PixMapHandle tempPMAP = nullptr;
PixMapHandle tavrinPMAP = nullptr;
PixMapHandle statusPMAP = nullptr;

MixerChannel* loopCHAN[2] = {};
MixerChannel* heroCHAN = nullptr;
MixerChannel* heroLoopCHAN = nullptr;
CCrsrHandle handCURS = nullptr;
RGBColor otherRGB = {0, 0, 0};
RGBColor floorRGB = {0, 0, 0};
int16_t castleFONT = 0;
int16_t chanceryFONT = 0;
int16_t berlinFONT = 0;
int16_t hoboFONT = 0;
int16_t newyorkFONT = 0;
int16_t appleChanceryFONT = 0;
int16_t blackmoorFONT = 0;

// A layout's position here is the index LayoutSheet switches on, so inserting or reordering names
// means renumbering its cases: "Drawbridge" is 3, "Enemies" 4 and "Space" 27.
const char* const kLayoutNames[kLayoutCount] = {
    "Brewery Henchman",
    "Chopper Pack",
    "Dragon",
    "Drawbridge",
    "Enemies",
    "Hero Animations",
    "Hero Animations 2",
    "Hero Animations Main",
    "Hero Shield",
    "Other Stuff",
    "Rock Henchman",
    "Shovel Henchman",
    "Skull Jaw",
    "Sky Stuff",
    "Special Stuff",
    "Torches",
    "Giant Tree",
    "Tentacle",
    "Wizard",
    "Witch",
    "Status Bar",
    "Buttons",
    "Hero Config",
    "Morgrath",
    "Morgrath's Throne",
    "Tavrin",
    "End Ship",
    "Space",
    "Fireplace",
};

namespace {

// Rect stores top, left, bottom, right, hence the height ahead of the width: Bounds(640, 480)
// gives {0, 0, 480, 640}.
constexpr Rect Bounds(int16_t width, int16_t height) {
    return Rect{0, 0, height, width};
}

// Takes the edges in Rect's own field order, unlike QuickDraw's SetRect, which wants left, top,
// right, bottom.
void SetRect_(Rect* r, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    *r = Rect{top, left, bottom, right};
}

RgnHandle RegionOf(const Rect& r) {
    RgnHandle region = NewRgn();
    RectRgn(region, &r);
    return region;
}

// ---- Lookup tables ----

uint16_t* NewTable() {
    uint16_t* table = nullptr;
    NewLookupTable(&table);
    return table;
}

uint16_t* HueTable(uint16_t hue, long saturation, long value) {
    uint16_t* table = NewTable();
    MakeHueTable3(table, hue, saturation, value, 100);
    return table;
}

// Identity except the listed entries.
uint16_t* ChangedTable(std::initializer_list<std::pair<uint16_t, uint16_t>> changes) {
    uint16_t* table = NewTable();
    for (const auto& [from, to] : changes)
        table[from] = to;
    return table;
}

uint16_t* NoHeroTable() {
    uint16_t* table = NewTable();
    // Flattens all 32768 fifteen-bit colours to grayRGBINDEX[14]; only grayRGBINDEX[15] is passed
    // over and keeps the entry the new table gave it.
    for (uint32_t i = 0; i < 32768; ++i)
        if (i != grayRGBINDEX[15])
            table[i] = grayRGBINDEX[14];
    return table;
}

// The henchman's three cloth shades, recoloured per table.
uint16_t* HenchTable(uint16_t a, uint16_t b, uint16_t c) {
    // The values are 5-5-5 colours. The source 0x18CC is red 6, green 6, blue 12; henchTABLE[0]
    // turns it into 0x30C6, red 12, green 6, blue 6, so the blue cloth becomes red at the same
    // strength. A replacement should keep the order from dark to light, or the folds of the cloth
    // invert.
    return ChangedTable({{0x0006, a}, {0x18CC, b}, {0x3193, c}});
}

void BuildMaskTable() {
    // The filler is the highest value of the depth, 0x7FFF for 15-bit colour, except at depth 8,
    // where it is 0. There the whole table ends up 0, and the seven exceptions below make a
    // difference only at the other depths.
    const uint16_t key = APPL.gameDepth == 8 ? 0 : APPL.gameDepth == 16 ? 0x7FFF : 0xFFFF;
    for (uint16_t& entry : maskTABLE)
        entry = key;
    for (int value : {255, 140, 141, 142, 1, 2, 32})
        maskTABLE[value] = 0;
    // Bits are added and not assigned, so layers already switched on elsewhere stay on. 0x5C is 64
    // + 16 + 8 + 4, one bit for each layer number.
    maskLAYERS |= 0x5C; // layers 2, 3, 4 and 6
}

void LoadHomeTables() {
    // There is no push and pop here, on purpose for what follows: homeFILE stays the current file
    // after the return, and the later loads in LoadResources start from it.
    SwitchFile(&homeFILE);
    LoadLookupTable16(&otherTABLE, "Trans 25%"_p);
    transTABLE = otherTABLE;
    LoadTable_Long(&COS, FourCC("math"), "COS Table"_p);
    LoadTable_Long(&SIN, FourCC("math"), "SIN Table"_p);
    // \xA1 is the degree sign in Mac Roman. Typed as a UTF-8 character it would be two other
    // bytes, and the resource name would not match.
    LoadTable_Long(&cos360, FourCC("math"), "COS Table 360\xA1"_p);
    LoadTable_Long(&sin360, FourCC("math"), "SIN Table 360\xA1"_p);
}

void LoadGraphicsTables() {
    PushFile();
    SwitchFile(&grafxFILE);
    LoadLookupTable16(&fireTABLE, "Fire"_p);
    LoadLookupTable16(&shieldTABLE, "Shield"_p);
    LoadLookupTable16(&purpleTABLE, "Armor"_p);
    LoadLookupTable16(&laserTABLE, "Laser"_p);
    LoadLookupTable16(&stoneTABLE, "Stone"_p);
    LoadLookupTable16(&teleportTABLE, "Teleport"_p);
    LoadLookupTable16(&dirtTABLE, "Dirt"_p);
    LoadLookupTable16(&medusaTABLE, "Snakes"_p);
    LoadLookupTable16(&mgguardTABLE, "MG Guards"_p);
    LoadLookupTable16(&sepiaTABLE, "Sepia"_p);
    LoadLookupTable16(&grayscaleTABLE, "Grayscale"_p);
    PopFile();
}

void BuildMoreHueTables() {
    slimeTABLE[0] = HueTable(20000, 45000, 65535);
    slimeTABLE[1] = HueTable(30000, 25000, 65535);
    bossEyeTABLE[0] = HueTable(60000, 45000, 65535);
    bossEyeTABLE[1] = HueTable(57000, 25000, 65535);
    waterTABLE = HueTable(43690, 25000, 65535);
    bombMutantTABLE = NewTable();
    // Read from the file LoadHomeTables left current, since LoadGraphicsTables has popped the
    // graphics file by now. Calling this inside that push and pop would search from the wrong
    // file.
    LoadLookupTable16(&bombMutantTABLE, "Bomb Mutant"_p);
}

// ---- Pixel maps ----

PixMapHandle Map(int8_t depth, int16_t width, int16_t height) {
    PixMapHandle map = nullptr;
    Rect bounds = Bounds(width, height);
    CreatePixMap(depth, &map, &bounds, 1, 1, 1);
    return map;
}

PixMapHandle MapWithAlpha(int8_t depth, int16_t width, int16_t height) {
    PixMapHandle map = nullptr;
    Rect bounds = Bounds(width, height);
    CreatePixMap2(depth, &map, &bounds, 1, 1, 1);
    return map;
}

// An indexed map takes the colours of 'clut' id in place of the game's.
void SetMapColors(PixMapHandle map, int16_t id) {
    if (!map || !(**map).pmTable)
        return;
    // The colours are copied into the map's own table, so the loaded one can be disposed of at
    // once. When the 'clut' is missing, the map keeps the colours it has.
    if (CTabHandle table = GetCTable(id)) {
        CopyCTable(table, (**map).pmTable);
        DisposeCTable(table);
    }
}

void CreatePixMaps() {
    const int8_t d = APPL.gameDepth;
    // Room for oceanRipplePad extra pixels on the left and on the right of a 640-pixel screen, the
    // same width as viewWaterRECT.
    const int16_t wide = int16_t(640 + 2 * oceanRipplePad);
    backPMAP = Map(d, 640, 480);
    scenePMAP = MapWithAlpha(d, 640, 480);
    heroPMAP = Map(d, 640, 480);
    heroPMAP2 = Map(d, 320, 240);
    overlayPMAP = Map(d, 320, 240);
    forePMAP = MapWithAlpha(d, 640, 480);
    guiPMAP = MapWithAlpha(d, 640, 480);
    savePMAP = Map(d, 640, 480);
    fxStuffPMAP = Map(d, 640, 480);
    fxBuildPMAP = Map(d, 640, 480);
    build32PMAP = Map(32, 640, 480);
    enemyPMAP = MapWithAlpha(d, wide, 480);
    otherPMAP = MapWithAlpha(d, wide, 480);
    specPMAP = MapWithAlpha(d, 640, 480);
    masksPMAP = Map(8, 640, 480);
    // The height comes from SetRectsRgns, which sets viewRECT.bottom to 440; before that call it
    // is 0 and the map would have no rows.
    blackBMAP = Map(1, 640, viewRECT.bottom);
    bossPMAP[0] = MapWithAlpha(d, 320, 240);
    bossPMAP[1] = MapWithAlpha(d, 320, 240);
    scrollPMAP = Map(d, 640, 64);
    backStripPMAP = MapWithAlpha(d, 640, 320);
    skyTempPMAP = Map(d, 640, 480);
    alphaPMAP = Map(8, 640, 480);
    alpha2PMAP = Map(8, 640, 480);
    SetMapColors(alphaPMAP, 129);
    SetMapColors(alpha2PMAP, 129);
    // This map and the next two are 16 bits deep whatever the game's depth is, so code that copies
    // from them cannot assume APPL.gameDepth.
    shieldPMAP = MapWithAlpha(16, 192, 56);
    skyStuffPMAP = MapWithAlpha(16, 640, 480);
    torchPMAP = MapWithAlpha(16, 128, 72);
    chopperPMAP = Map(d, 320, 240);
    chopOverlayPMAP = Map(d, 320, 240);
}

void LoadFonts() {
    castleFONT = GetFontNum("GH Dialog Font"_p);
    chanceryFONT = GetFontNum("BlackChancery"_p);
    berlinFONT = GetFontNum("Berlin"_p);
    hoboFONT = GetFontNum("Hobo"_p);
    newyorkFONT = GetFontNum("New York"_p);
    appleChanceryFONT = GetFontNum("Apple Chancery"_p);
    blackmoorFONT = GetFontNum("Blackmoor LET"_p);
}

// The sheet each layout binds its frames to; null keeps the frames' own.
PixMapHandle LayoutSheet(int index) {
    // The handle is returned as it stands at the time of the call, so the sheets have to exist
    // first. CreatePixMaps makes neither morgrathPMAP nor tavrinPMAP; cases 23 and 25 give null
    // for as long as those are unset.
    switch (index) {
    case 3:
        return otherPMAP; // the drawbridge, placed there by the main screen
    case 4:
        return enemyPMAP;
    case 5:
        return heroPMAP;
    case 6:
    case 7: // the main screen's hero shares the sheet of the game's second one
        return heroPMAP2;
    case 9:
    case 26:
        return otherPMAP;
    case 13:
        return skyStuffPMAP;
    case 14:
        return specPMAP;
    case 15:
        return torchPMAP;
    case 16:
    case 27:
        return forePMAP;
    case 23:
        return morgrathPMAP;
    case 25:
        return tavrinPMAP;
    default:
        return nullptr;
    }
}

} // namespace

void SetRectsRgns() {
    SetRect_(&viewRECT, 0, 0, 440, 640);
    viewRGN = RegionOf(viewRECT);
    SetRect_(&viewWaterRECT, 0, 0, 440, int16_t(640 + 2 * oceanRipplePad));
    viewWaterRGN = RegionOf(viewWaterRECT);
    mainRGN = RegionOf(mainRECT);
    SetupStatusBar();
    // Five squares of 32 x 32 side by side: the first spans 128 to 160 across, the last 256 to
    // 288, all from row 56 to row 88.
    for (int16_t i = 0; i < 5; ++i)
        SetRect_(&guardarmPICT[i], 56, int16_t(128 + 32 * i), 88, int16_t(160 + 32 * i));
    SetRect_(&barrierPICT, 0, 632, 80, 640);
    SetRect_(&bossRECT, 0, 0, 240, 320);
}

// Puts a table made afresh in its place. A table an earlier start-up made
// in this process is filled again where it stands, since sprites may still
// point at it; only a table of another size (another depth) is replaced.
void Renew(uint16_t*& slot, uint16_t* table) {
    // Sizes are compared in bytes, which is also what memcpy needs. Renew takes over the new table
    // either way: its contents are copied and the block disposed of, or the block itself becomes
    // the slot's. The caller must not use its pointer afterwards.
    if (slot && table && GetPtrSize(slot) == GetPtrSize(table)) {
        std::memcpy(slot, table, GetPtrSize(table));
        DisposeLookupTable(&table);
        return;
    }
    slot = table;
}

// Reads grayRGBINDEX and APPL.gameDepth, so both must be set before the call, and the tables have
// to be built again when either changes.
void BuildComputedTables() {
    Renew(noheroTABLE, NoHeroTable());
    Renew(swampTABLE, HueTable(12000, 35000, 40000));
    Renew(henchTABLE[0], HenchTable(0x1800, 0x30C6, 0x4D8C));
    Renew(henchTABLE[1], HenchTable(0x0842, 0x18C6, 0x294A));
    Renew(henchTABLE[2], HenchTable(grayRGBINDEX[12], grayRGBINDEX[8], grayRGBINDEX[2]));
    Renew(henchTABLE[3], HenchTable(0x0CC0, 0x2586, 0x426C));
    BuildMaskTable();
    Renew(alertTABLE, ChangedTable({{103, 99}}));
    Renew(splatTABLE, HueTable(20000, 45000, 50000));
    Renew(glowTABLE, HueTable(15000, 65535, 65535));
    Renew(wineTABLE, ChangedTable({{1, 245}, {2, 213}, {4, 215}}));
    Renew(eggTable, HueTable(8000, 65535, 65535));
    Renew(shockTABLE[0], NewTable());
    // Swaps 32 and 255 and sends 31 to 107. The new values are constants and are not read from the
    // table, so the swap needs no temporary.
    Renew(shockTABLE[1], ChangedTable({{32, 255}, {255, 32}, {31, 107}}));
}

void LoadResources() {
    // The palette is the graphics file's; the resource search does not
    // reach files opened after the current one.
    PushFile();
    SwitchFile(&grafxFILE);
    mainCLUT = GetCTable(128);
    PopFile();
    chanRSRV[0] = 1;
    SndNewChannel2(&loopCHAN[0], 5, 0, nullptr);
    SndNewChannel2(&loopCHAN[1], 5, 0, nullptr);
    SndNewChannel2(&heroCHAN, 5, 0, nullptr);
    SndNewChannel2(&heroLoopCHAN, 5, 0, nullptr);
    LoadHomeTables();
    BuildComputedTables();
    LoadGraphicsTables();
    BuildMoreHueTables();
    CreatePixMaps();
    shadowsCLUT = GetCTable(131);
    // Takes backPMAP and shadowsCLUT as input, which is why it waits for CreatePixMaps and does
    // not run with the other tables.
    BuildShadowTable(&shadTABLE, backPMAP, shadowsCLUT);
    SetMapColors(masksPMAP, -128);
    LoadSounds();
    handCURS = GetCCursor(129);
    if (handCURS)
        SetCCursor2(handCURS, 0);
    otherRGB = RGBColor{0xC000, 0xC000, 0xC000};
    floorRGB = RGBColor{0x4000, 0x4000, 0x4000};
    LoadFonts();
    SetupLayoutsFolder();
    // Comes after CreatePixMaps, whose sheets it hands to the layouts, and after
    // SetupLayoutsFolder, whose result decides whether it reads any.
    LoadLayouts();
}

void SetupLayoutsFolder() {
    FileClass folder;
    FSSpec spec;
    // An empty path counts as a file not found, so the lookup is skipped and the alert below names
    // this function where it has no path to show.
    OSErr err = layoutsFoldURL.empty() ? OSErr(fnfErr) : FSSpecFromPath(layoutsFoldURL, &spec);
    if (err == noErr)
        err = FindFile(&folder, spec.name, kAnyTypeCreator, kAnyTypeCreator, spec.vRefNum,
                       spec.parID, 2);
    if (err != noErr || !folder.isFolder) {
        // One alert, naming where the folder was looked for; the layouts are
        // then not read one by one.
        layoutsFOLD.Init();
        Str255 where;
        Utf8ToPascal(layoutsFoldURL.empty() ? "SetupLayoutsFolder()" : layoutsFoldURL, 255, where);
        AlertDialog("Couldn't find the Layouts folder."_p, where, "OK"_p);
        return;
    }
    // Reached only with a real folder in hand, so layoutsFOLD.isFolder alone tells LoadLayouts
    // whether to go ahead.
    layoutsFOLD = folder;
}

// The lookup tables stay allocated, because sprites may still point at them and a later start-up
// refills the computed ones through Renew.
void DisposeResources() {
    for (PixMapHandle* map :
         {&backPMAP,    &scenePMAP,   &heroPMAP,        &heroPMAP2,   &overlayPMAP,
          &forePMAP,    &guiPMAP,     &savePMAP,        &fxStuffPMAP, &fxBuildPMAP,
          &build32PMAP, &enemyPMAP,   &otherPMAP,       &specPMAP,    &masksPMAP,
          &blackBMAP,   &bossPMAP[0], &bossPMAP[1],     &scrollPMAP,  &backStripPMAP,
          &skyTempPMAP, &alphaPMAP,   &alpha2PMAP,      &shieldPMAP,  &skyStuffPMAP,
          &torchPMAP,   &chopperPMAP, &chopOverlayPMAP, &statusPMAP,  &morgrathPMAP,
          &tempPMAP})
        DestroyPixMap(map);
}

void LoadLayouts() {
    if (!layoutsFOLD.isFolder)
        return;
    for (int i = 0; i < kLayoutCount; ++i)
        LoadLayout(PStr(kLayoutNames[i]), LayoutSheet(i));
}

// Fills the tables between the first and the last of the list with a fade from tables[0] towards
// target. The first is only read and the last is not touched, so a list of two has nothing to
// fill. The step is a tenth for each position whatever the count: 11 tables give 10% to 90%, while
// 6 stop at 40%.
void FadeTableList(uint8_t** tables, const uint8_t* target, int16_t count) {
    if (!tables || !target || count < 2 || !tables[0])
        return;
    const uint8_t* first = tables[0];
    for (int16_t t = 1; t <= count - 2; ++t) {
        uint8_t* table = tables[t];
        if (!table)
            continue;
        // The two end indexes map to themselves at every step and take no part in the mixing.
        table[0] = 0;
        table[255] = 255;
        // At t = 3, a red of 65535 in both colours gives 45874 + 19660 = 65534, one below the
        // source, because both products round down. Adding before dividing would give 65535 and
        // could pick another index.
        for (int i = 1; i <= 254; ++i) {
            RGBColor a, b;
            Index2Color(first[i], &a);
            Index2Color(target[i], &b);
            // Each product is divided by 10 on its own, as the stored tables were made.
            const RGBColor mixed = {uint16_t(a.red * (10 - t) / 10 + b.red * t / 10),
                                    uint16_t(a.green * (10 - t) / 10 + b.green * t / 10),
                                    uint16_t(a.blue * (10 - t) / 10 + b.blue * t / 10)};
            table[i] = uint8_t(Color2Index(&mixed));
        }
    }
}
