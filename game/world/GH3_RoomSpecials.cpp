/*
 * Loads the sounds, pictures and maps that a room needs beyond its pieces, and releases those it
 * does not. LoadSpecialObjects scans the cells once, and the loaders then act on what the scan saw
 * or on the room's name or number. Loops meet in loopSND, where the last one loaded takes slot 0.
 * SetupDefaultSkyMap builds the four-picture sky in mainLEVEL.skyMap and keeps a copy in keptSKY,
 * so that a later setup of the same kind can copy bytes instead of drawing.
 */
#include "game/world/GH3_RoomSpecials.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_Sounds.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ScrollLayer.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_SkyBackProc.h"

extern Level mainLEVEL;

SndCommand2 engineSND;
SndCommand2 riverSND;
SndCommand2 ambientSND;
SndCommand2 fireplaceSND;
SndCommand2 backgroundSND;
SndCommand2 witchSND[2];
SndCommand2 stirSND;
SndCommand2 witchTeleSND;
SndCommand2 pounderSND[2];
SndCommand2 firejetSND;
SndCommand2 doorRumbleSND;
SndCommand2 bigGateSND;
SndCommand2 deepSlamSND;
// These point at the sound objects above and own nothing. Release empties a slot before its sound
// is disposed of, so sounds that may be in a slot should go through it.
SndCommand2* loopSND[2] = {nullptr, nullptr};
uint8_t spaceLevel = 0;

namespace {

constexpr char kMarkerLayer = 8;
constexpr uint16_t kHorizonStamp = 5575;
constexpr short kGameWidth = 640;
constexpr short kGameHeight = 480;
constexpr short kHorizonRise = 64;
constexpr const char* kSkyNames[4] = {"Day Sky", "Sunset Sky", "Night Sky", "Sunrise Sky"};

// The result is the caller's own buffer, so it is valid only as long as that buffer and until the
// next conversion into it.
ConstStringPtr Pascal(const char* text, Str255 out) {
    CToPStr(text, out);
    return out;
}

bool HasHorizonStamp() {
    for (long cell = mainLEVEL.NumPieces() - 1; cell >= 0; --cell)
        if (mainLEVEL.GetPiece(kMarkerLayer, cell) == kHorizonStamp)
            return true;
    return false;
}

// The bottom rows of a sky drawn 64 pixels higher repeat the rows above them.
void RepeatBottomRows(PixMapHandle map) {
    // Rows 352 to 415 are copied onto rows 416 to 479. The two bands touch but do not overlap, so
    // copying within one map is well defined.
    const Rect src = {int16_t(kGameHeight - 2 * kHorizonRise), 0,
                      int16_t(kGameHeight - kHorizonRise), kGameWidth};
    const Rect dst = {int16_t(kGameHeight - kHorizonRise), 0, kGameHeight, kGameWidth};
    CopyBits(map, map, &src, &dst, srcCopy, nullptr);
}

void PaintAlphaBlack(PixMapHandle map) {
    PixMapHandle alpha = GetPixMapAlpha(map);
    if (!alpha)
        return;
    const Rect area = {0, 0, kGameHeight, kGameWidth};
    PushPort();
    SetPort_(alpha, nullptr);
    RGBForeColor(&blackRGB);
    PaintRect(&area);
    PopPort();
}

// What one scan of the room found. Flags are only ever turned on, so neither the order of the
// cells nor how often a piece occurs matters.
struct SkyPieces {
    bool river = false, waterfall = false, engine = false, fountain = false;
    bool rain = false, casino = false, witch = false;
    bool chandelier = false;
};

bool InRange(uint16_t p, uint16_t a, uint16_t b) {
    return p >= a && p <= b;
}

// Besides filling in the flags, this changes the room: rain pieces are drawn anew and forestFore
// is set, so it is not a pure query.
void NoteCell(long cell, SkyPieces* seen) {
    const uint16_t p4 = mainLEVEL.GetPiece(4, cell);
    const uint16_t p6 = mainLEVEL.GetPiece(6, cell);
    const uint16_t p7 = mainLEVEL.GetPiece(7, cell);
    const uint16_t p8 = mainLEVEL.GetPiece(kMarkerLayer, cell);
    seen->casino |= p4 == 1759;
    seen->river |= InRange(p6, 15676, 15695) || InRange(p6, 15420, 15439);
    seen->waterfall |= InRange(p6, 16956, 16975) || InRange(p6, 16444, 16463);
    seen->engine |= InRange(p6, 2424, 2435) || InRange(p6, 2680, 2691);
    seen->fountain |= p6 == 10178 || p6 == 10946 || p6 == 10182 || p6 == 10950;
    if (InRange(p7, 5346, 5349)) {
        seen->rain = true;
        // The new piece is one of 5346 to 5349, the same range that is tested for, so a later scan
        // still recognises the rain. Each rain cell uses one random draw.
        SetUpdatePiece(7, cell, uint16_t(5346 + (SubRandom() & 3)));
    }
    if (p8 == 3335)
        levelEXTRA.forestFore = 1;
    seen->witch |= p8 == 15243;
    seen->chandelier |= p8 == 0x342E;
}

// Slot 0 is overwritten without a check, so when several loops are loaded for a room, the order of
// the calls decides which one is heard.
void LoadLoop(SndCommand2* sound, const char* path) {
    LoadGHSound(sound, path);
    loopSND[0] = sound;
}

// Only slots holding this very sound are emptied, so releasing an unneeded sound leaves another
// sound's loop in place. Callers do not check first whether the sound was loaded.
void Release(SndCommand2* sound) {
    if (loopSND[0] == sound)
        loopSND[0] = nullptr;
    if (loopSND[1] == sound)
        loopSND[1] = nullptr;
    DisposeSound(sound);
}

// Relies on forestFore from the scan. Without it the scroller and its map are left as they were;
// with it, a strip of 64 rows is set up for rows 376 to 439 of the view.
void SetupForegroundScroller() {
    if (!levelEXTRA.forestFore)
        return;
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePicture_Smart(FourCC("PICT"), "Forest Foreground"_p, scrollPMAP, nullptr, nullptr);
    PopFile();
    foreSCROLL.source = {0, 0, 64, 640};
    foreSCROLL.dest = {376, 0, 440, 640};
    foreSCROLL.Init(0);
}

void LoadWitch(bool witch) {
    if (witch) {
        LoadGHSound(&witchSND[0], "Bosses/Witch Laugh");
        LoadGHSound(&witchSND[1], "Bosses/Witch Oh");
        LoadGHSound(&stirSND, "Bosses/Stir");
        LoadGHSound(&witchTeleSND, "Bosses/Witch Teleport");
    } else {
        for (SndCommand2* s : {&witchSND[0], &witchSND[1], &stirSND, &witchTeleSND})
            Release(s);
    }
}

// Chosen by room number rather than by pieces, so pounders placed in another room would have no
// sounds loaded here.
void LoadPounders() {
    if (IsLevel(int16_t(179))) {
        LoadGHSound(&pounderSND[0], "Objects/Pounder A");
        LoadGHSound(&pounderSND[1], "Objects/Pounder B");
        LoadGHSound(&firejetSND, "Objects/Fire Jet");
    } else {
        for (SndCommand2* s : {&pounderSND[0], &pounderSND[1], &firejetSND})
            Release(s);
    }
}

// Searches from the highest slot down and returns -1 when every boss is on.
int8_t LastIdleBoss() {
    for (int8_t b = kBosses - 1; b >= 0; --b)
        if (!_BOSS[b].on)
            return b;
    return -1;
}

// FPLACE.on has to be set for the new room before this runs, since it alone decides between
// loading and releasing.
void LoadFireplace() {
    if (!FPLACE.on) {
        // The null test further down relies on tempPMAP being null again after this.
        DestroyPixMap(&tempPMAP);
        for (SndCommand2* s : {&fireplaceSND, &doorRumbleSND, &bigGateSND, &deepSlamSND})
            Release(s);
        return;
    }
    bossNum = LastIdleBoss();
    // Made once while the hero stays in fireplace rooms: entering again
    // keeps the map rather than leaking the last one.
    if (!tempPMAP) {
        Rect bounds = {0, 0, 208, 320};
        CreatePixMap2(APPL.gameDepth, &tempPMAP, &bounds, 1, 1, 1);
    }
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePicture_Point(FourCC("PICT"), "Fireplace"_p, tempPMAP, 0, 0, nullptr, nullptr);
    PlacePicture_Point(FourCC("PICT"), "Fireplace (alpha)"_p, GetPixMapAlpha(tempPMAP), 0, 0,
                       nullptr, nullptr);
    PopFile();
    // This comes after the engine, water and ambient loops in LoadSpecialObjects, so the fireplace
    // takes slot 0 from any of them.
    LoadLoop(&fireplaceSND, "Loops/Fireplace");
    LoadGHSound(&doorRumbleSND, "Doors/Door Rumble");
    LoadGHSound(&bigGateSND, "Doors/Big Gate");
    LoadGHSound(&deepSlamSND, "Big Boom");
    // 144 x 56 centred on (320, 388), kept as the fireplace's rectangle.
    FPLACE.rect = {360, 248, 416, 392};
    // The rippled areas are erased after the pictures are placed; done earlier, the picture would
    // fill them again.
    PushPort();
    SetPort_(tempPMAP, nullptr);
    for (const Rect& r : FPLACE.rippled)
        EraseRect(&r);
    PopPort();
    // A limit that is already set is kept, while the scale returns to 64 on each entry.
    if (FPLACE.ripple.limit == 0)
        FPLACE.ripple.limit = 4;
    FPLACE.ripple.scale = 64;
}

bool IsFinalBossRoom() {
    return IsLevel("Morgrath's Throne Room"_p) || IsLevel("The End"_p) || IsLevel("The End 2"_p);
}

void LoadMorgrathSheet() {
    // The map is created once and reused, but both pictures are drawn into it on each call.
    if (!morgrathPMAP) {
        Rect bounds = {0, 0, kGameHeight, kGameWidth};
        CreatePixMap2(APPL.gameDepth, &morgrathPMAP, &bounds, 1, 1, 1);
    }
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePicture_Point(FourCC("PICT"), "Morgrath"_p, morgrathPMAP, 0, 0, nullptr, nullptr);
    PlacePicture_Point(FourCC("PICT"), "Morgrath (alpha)"_p, GetPixMapAlpha(morgrathPMAP), 0, 0,
                       nullptr, nullptr);
    PopFile();
}

// The final boss's sheet, sounds and music in his rooms. A chandelier in
// any other room is drawn from his sheet too, so that room keeps the sheet
// (only): without it the hero would catch and ride a chandelier no one sees.
void LoadFinalBoss(bool chandelier) {
    if (!IsFinalBossRoom()) {
        if (chandelier)
            LoadMorgrathSheet();
        else
            DestroyPixMap(&morgrathPMAP);
        DisposeMorgrath();
        return;
    }
    LoadMorgrathSheet();
    // This is a second name for forePMAP, not a map of its own: drawing here replaces what
    // forePMAP held, and the two must not be destroyed separately.
    tavrinPMAP = forePMAP;
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePicture_Point(FourCC("PICT"), "Tavrin"_p, tavrinPMAP, 0, 0, nullptr, nullptr);
    PlacePicture_Point(FourCC("PICT"), "Tavrin (alpha)"_p, GetPixMapAlpha(tavrinPMAP), 0, 0,
                       nullptr, nullptr);
    PopFile();
    LoadMorgrath();
    // Both volumes are set before playing, because the throne room plays mainMUSIC and the two
    // ending rooms play altMUSIC.
    SetMusicVolume(&mainMUSIC, 256);
    SetMusicVolume(&altMUSIC, 256);
    PlayMusic(IsLevel("Morgrath's Throne Room"_p) ? &mainMUSIC : &altMUSIC, 1);
}

} // namespace

// Maps that already exist are kept with their contents, so repeated calls create only what is
// absent.
void EnsureSkyPixMaps() {
    SkyMap& sky = mainLEVEL.skyMap;
    Rect bounds = {0, 0, kGameHeight, kGameWidth};
    for (PixMapHandle& map : sky.skyPmap)
        if (!map)
            CreatePixMap2(APPL.gameDepth, &map, &bounds, 1, 1, 1);
}

namespace {

// The default sky's four pictures and their alpha planes as the last setup
// left them, for a setup of the same kind (horizon, horizon offset) to copy
// back rather than decode and convert again. Kept only when the pictures
// covered their maps whole, so that what the maps held before does not
// show through.
struct KeptSky {
    bool valid = false;
    bool horizon = false;
    int16_t skyOffset = 0;
    std::vector<uint8_t> pixels[4];
    std::vector<uint8_t> alphas[4];
};
KeptSky keptSKY;

// The bytes of a map's rows; 0 without a map or pixels.
size_t MapSize(PixMapHandle map) {
    if (!map || !(**map).baseAddr)
        return 0;
    const Rect& b = (**map).bounds;
    return size_t(PixMapRowBytes(*map)) * size_t(std::max(0, b.bottom - b.top));
}

// A map's rows, or an alpha map's (empty without one).
std::vector<uint8_t> MapBytes(PixMapHandle map) {
    const size_t size = MapSize(map);
    if (size == 0)
        return {};
    const uint8_t* base = PixMapBaseOf(map);
    return std::vector<uint8_t>(base, base + size);
}

// Copies bytes kept by MapBytes back; false when the map's size changed.
bool RestoreMapBytes(PixMapHandle map, const std::vector<uint8_t>& bytes) {
    const size_t size = MapSize(map);
    if (size != bytes.size())
        return false;
    // Two empty sizes count as a match, so a map that had no alpha plane when kept is accepted
    // without one. The copy is skipped then, as the pointers may be null.
    if (size != 0)
        std::memcpy(PixMapBaseOf(map), bytes.data(), size);
    return true;
}

// A picture larger than the 640 by 480 view also counts, since each edge only has to reach the
// view's edge or pass it.
bool CoversGame(const Rect& r) {
    return r.top <= 0 && r.left <= 0 && r.bottom >= kGameHeight && r.right >= kGameWidth;
}

// The kept sky copied into the maps, as the placements would draw it; false
// (nothing copied) when it is not of this kind or the maps cannot take it.
bool RestoreKeptSky(bool horizon, int16_t skyOffset) {
    SkyMap& sky = mainLEVEL.skyMap;
    if (!keptSKY.valid || keptSKY.horizon != horizon || keptSKY.skyOffset != skyOffset)
        return false;
    for (PixMapHandle map : sky.skyPmap) {
        // A map in use keeps its picture (PlacePicture_Smart draws nothing).
        if (!horizon && GetPixMapInUse(map))
            return false;
        // The four maps are created with the same bounds, so the first kept size serves to check
        // each of them.
        if (MapSize(map) != keptSKY.pixels[0].size())
            return false;
    }
    for (int l = 0; l < 4; ++l) {
        // Alpha sizes are first compared here. A mismatch drops the kept sky, and the false result
        // makes the caller draw all four pictures again over anything already copied.
        if (!RestoreMapBytes(sky.skyPmap[l], keptSKY.pixels[l]) ||
            !RestoreMapBytes(GetPixMapAlpha(sky.skyPmap[l]), keptSKY.alphas[l])) {
            keptSKY.valid = false;
            return false;
        }
        // Leaves the maps marked as a drawn sky leaves them: no picture name, and in use for the
        // kind without a horizon.
        SetPixMapPictName(sky.skyPmap[l], ""_p);
        if (!horizon)
            SetPixMapInUse(sky.skyPmap[l], 1);
    }
    return true;
}

// Must run after the horizon's alpha has been placed, because that plane belongs to the first map
// and is kept with it.
void KeepSky(bool horizon, int16_t skyOffset) {
    SkyMap& sky = mainLEVEL.skyMap;
    keptSKY.valid = true;
    keptSKY.horizon = horizon;
    keptSKY.skyOffset = skyOffset;
    for (int l = 0; l < 4; ++l) {
        keptSKY.pixels[l] = MapBytes(sky.skyPmap[l]);
        keptSKY.alphas[l] = MapBytes(GetPixMapAlpha(sky.skyPmap[l]));
    }
}

// The picture placers' options as a reset leaves them: only then are the
// pictures placed as the kept sky was.
bool PlainPlacement() {
    const DataParams reset;
    const DataParams& now = dataPARAMS;
    return now.searchAllFiles == reset.searchAllFiles && now.reportErrors == reset.reportErrors &&
           now.centerPict == reset.centerPict && now.pictH == reset.pictH &&
           now.pictV == reset.pictV;
}

// The default sky's four pictures and the horizon's alpha, drawn; kept when
// keep is set and they covered their maps.
void PlaceDefaultSky(bool horizon, int16_t skyOffset, bool keep) {
    SkyMap& sky = mainLEVEL.skyMap;
    Str255 name;
    bool drawn = true;
    // Whether the pictures covered their maps (and the alpha plane): only
    // then is the result kept.
    bool covered = true;
    for (int l = 0; l < 4; ++l) {
        if (horizon) {
            Rect placed = PlacePicture_Point(FourCC("PICT"), Pascal(kSkyNames[l], name),
                                             sky.skyPmap[l], 0, -kHorizonRise, nullptr, nullptr);
            // The rows below the picture repeat its bottom rows.
            placed.bottom = int16_t(placed.bottom + kHorizonRise);
            covered = covered && CoversGame(placed);
        } else {
            // The offsets are read before the call, so that the coverage test uses the ones the
            // placement started with.
            const int16_t left = dataPARAMS.pictH;
            const int16_t top = dataPARAMS.pictV;
            Rect frame = {0, 0, 0, 0};
            const uint8_t placed = PlacePicture_Smart(FourCC("PICT"), Pascal(kSkyNames[l], name),
                                                      sky.skyPmap[l], nullptr, &frame);
            const Rect at = {int16_t(frame.top + top), int16_t(frame.left + left),
                             int16_t(frame.bottom + top), int16_t(frame.right + left)};
            covered = covered && placed != 0 && CoversGame(at);
            // The first picture alone decides whether the maps count as freshly drawn; a failure
            // of a later one only prevents the sky from being kept.
            if (l == 0)
                drawn = placed != 0;
        }
    }
    // 416 is the view height less the 64-pixel rise, so an offset of 10 gives 426. Without a
    // horizon the value is fixed at 440.
    sky.horizon = int16_t(horizon ? 416 + skyOffset : 440);
    // Each alpha plane is blackened before the horizon's alpha is placed; the other way round, the
    // first map would lose it.
    if (drawn) {
        for (PixMapHandle map : sky.skyPmap) {
            PaintAlphaBlack(map);
            SetPixMapPictName(map, ""_p);
            if (horizon)
                RepeatBottomRows(map);
        }
    }
    const Rect alpha =
        PlacePicture_Point(FourCC("PICT"), "Horizon (alpha)"_p, GetPixMapAlpha(sky.skyPmap[0]), 0,
                           skyOffset, nullptr, nullptr);
    // Above the horizon's alpha the plane stays as PaintAlphaBlack left it.
    const bool alphaCovered = alpha.left <= 0 && alpha.right >= kGameWidth &&
                              alpha.bottom >= kGameHeight && alpha.top < alpha.bottom;
    // If any condition fails, an older kept sky is dropped too, so a later setup draws instead of
    // copying.
    if (keep && drawn && covered && alphaCovered)
        KeepSky(horizon, skyOffset);
    else
        keptSKY.valid = false;
}

} // namespace

// Drops the kept pixels and alphas together with the valid flag, so the next default sky is drawn
// from its pictures.
void ForgetDefaultSky() {
    keptSKY = KeptSky{};
}

void SetupDefaultSkyMap(uint8_t force) {
    SkyMap& sky = mainLEVEL.skyMap;
    // A nonzero force selects the horizon kind without scanning the room.
    const bool horizon = force || HasHorizonStamp();
    const int16_t skyOffset = horizon && !IsLevel("Hedge Maze"_p) ? 10 : 0;
    EnsureSkyPixMaps();
    PushFile();
    SwitchFile(&grafxFILE);
    for (uint8_t& flag : sky.hasAlpha)
        flag = 0;
    // Without a horizon the alpha picture is placed at row 96. With one it goes to row 10, or row
    // 0 in the Hedge Maze.
    const int16_t placedOffset = horizon ? skyOffset : 96;
    // Tested before any picture is placed, since the answer also decides whether a newly drawn sky
    // may be kept.
    const bool plain = PlainPlacement();
    if (plain && RestoreKeptSky(horizon, placedOffset)) {
        // Has to match the formula in PlaceDefaultSky, or a restored sky would have a different
        // horizon from a drawn one.
        sky.horizon = int16_t(horizon ? 416 + skyOffset : 440);
        dataPARAMS.Reset();
    } else {
        PlaceDefaultSky(horizon, placedOffset, plain);
    }
    // Only the first layer is marked as having alpha, as it is the one given the horizon's plane.
    sky.hasAlpha[0] = 1;
    sky.skyRect = {0, 0, kGameHeight, kGameWidth};
    sky.fourLayers = 1;
    sky.parallaxH = sky.parallaxV = 0.0;
    sky.driftH = -0.5;
    sky.driftV = 0.0;
    sky.driftAccH = sky.driftAccV = 0;
    PopFile();
    SetPixMapPictName(scenePMAP, ""_p);
    sky.skyWidth = kGameWidth;
    sky.skyHeight = kGameHeight;
    mainLEVEL.SetBackProc_Clip(BackProc_Clip);
    mainLEVEL.SetBackProc_NoClip(BackProc_NoClip);
    skyShown = 1;
    // A caller that needs inLABY set has to set it after this call.
    inLABY = 0;
    CalcSkyColors();
    UpdateSkyColors(1);
}

void LoadSpecialObjects() {
    spaceLevel = IsLevel("Invaders"_p);
    // Cleared before the scan because NoteCell only ever sets it; otherwise the last room's
    // foreground would carry over.
    levelEXTRA.forestFore = 0;
    SkyPieces seen;
    for (long cell = mainLEVEL.NumPieces() - 1; cell >= 0; --cell)
        NoteCell(cell, &seen);
    if (seen.engine)
        LoadLoop(&engineSND, "Loops/Engine");
    else
        Release(&engineSND);
    FPLACE.on = IsLevel(int16_t(129)) ? 1 : 0;
    SetupForegroundScroller();
    // One sound object serves both kinds of water, so a room with a waterfall and a river gets the
    // waterfall.
    if (seen.waterfall)
        LoadLoop(&riverSND, "loops/Waterfall");
    else if (seen.river)
        LoadLoop(&riverSND, "loops/River");
    else
        Release(&riverSND);
    // The ambient sound goes to the first match: fountain, casino, rain, then the ending room. A
    // room with a fountain and rain therefore plays only the fountain.
    if (seen.fountain)
        LoadLoop(&ambientSND, "loops/Fountain");
    else if (seen.casino)
        LoadLoop(&ambientSND, "loops/Casino");
    else if (seen.rain)
        LoadLoop(&ambientSND, "loops/Rain");
    else if (IsLevel("The End 2"_p))
        LoadLoop(&ambientSND, "loops/Ocean");
    else
        Release(&ambientSND);
    LoadWitch(seen.witch);
    LoadPounders();
    LoadFireplace();
    LoadFinalBoss(seen.chandelier);
    if (IsLevel("Morgrath 3"_p))
        LoadMGThrone();
    else
        DisposeMGThrone();
}

// Asking for the path already loaded returns at once, leaving the loop playing and slot 0
// untouched.
void LoadBackgroundSound(const char* path) {
    if (backgroundSND.data) {
        if (EqualStr(path, backgroundSND.name))
            return;
        // The channel is stopped before the release, so that it is not still playing data that is
        // being disposed of.
        StopLoopChannel(loopCHAN[0]);
        Release(&backgroundSND);
    }
    LoadSoundFile(&backgroundSND, path, 1);
    loopSND[0] = &backgroundSND;
}

// Compares the name with the room's piece sets in turn and stops at the first match; a room
// without sets gives 0.
uint8_t CheckPieceSet(ConstStringPtr name) {
    for (uint32_t i = 0; i < mainLEVEL.psetName.Size(); ++i)
        if (EqualStr(name, mainLEVEL.psetName[i], true, true))
            return 1;
    return 0;
}
