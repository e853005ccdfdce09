#include "game/world/GH3_RoomSpecials.h"

#include <cstring>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Random.h"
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
SndCommand2* loopSND[2] = {nullptr, nullptr};
uint8_t spaceLevel = 0;

namespace {

constexpr char kMarkerLayer = 8;
constexpr uint16_t kHorizonStamp = 5575;
constexpr short kGameWidth = 640;
constexpr short kGameHeight = 480;
constexpr short kHorizonRise = 64;
constexpr const char* kSkyNames[4] = {"Day Sky", "Sunset Sky", "Night Sky", "Sunrise Sky"};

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

struct SkyPieces {
    bool river = false, waterfall = false, engine = false, fountain = false;
    bool rain = false, casino = false, witch = false;
};

bool InRange(uint16_t p, uint16_t a, uint16_t b) {
    return p >= a && p <= b;
}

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
        SetUpdatePiece(7, cell, uint16_t(5346 + (SubRandom() & 3)));
    }
    if (p8 == 3335)
        levelEXTRA.forestFore = 1;
    seen->witch |= p8 == 15243;
}

void LoadLoop(SndCommand2* sound, const char* path) {
    LoadGHSound(sound, path);
    loopSND[0] = sound;
}

void Release(SndCommand2* sound) {
    if (loopSND[0] == sound)
        loopSND[0] = nullptr;
    if (loopSND[1] == sound)
        loopSND[1] = nullptr;
    DisposeSound(sound);
}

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

int8_t LastIdleBoss() {
    for (int8_t b = kBosses - 1; b >= 0; --b)
        if (!_BOSS[b].on)
            return b;
    return -1;
}

void LoadFireplace() {
    if (!FPLACE.on) {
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
    LoadLoop(&fireplaceSND, "Loops/Fireplace");
    LoadGHSound(&doorRumbleSND, "Doors/Door Rumble");
    LoadGHSound(&bigGateSND, "Doors/Big Gate");
    LoadGHSound(&deepSlamSND, "Big Boom");
    // 144 x 56 centred on (320, 388), kept as the fireplace's rectangle.
    FPLACE.rect = {360, 248, 416, 392};
    PushPort();
    SetPort_(tempPMAP, nullptr);
    for (const Rect& r : FPLACE.rippled)
        EraseRect(&r);
    PopPort();
    if (FPLACE.ripple.limit == 0)
        FPLACE.ripple.limit = 4;
    FPLACE.ripple.scale = 64;
}

bool IsFinalBossRoom() {
    return IsLevel("Morgrath's Throne Room"_p) || IsLevel("The End"_p) || IsLevel("The End 2"_p);
}

void LoadFinalBoss() {
    if (!IsFinalBossRoom()) {
        DestroyPixMap(&morgrathPMAP);
        DisposeMorgrath();
        return;
    }
    if (!morgrathPMAP) {
        Rect bounds = {0, 0, kGameHeight, kGameWidth};
        CreatePixMap2(APPL.gameDepth, &morgrathPMAP, &bounds, 1, 1, 1);
    }
    tavrinPMAP = forePMAP;
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePicture_Point(FourCC("PICT"), "Morgrath"_p, morgrathPMAP, 0, 0, nullptr, nullptr);
    PlacePicture_Point(FourCC("PICT"), "Morgrath (alpha)"_p, GetPixMapAlpha(morgrathPMAP), 0, 0,
                       nullptr, nullptr);
    PlacePicture_Point(FourCC("PICT"), "Tavrin"_p, tavrinPMAP, 0, 0, nullptr, nullptr);
    PlacePicture_Point(FourCC("PICT"), "Tavrin (alpha)"_p, GetPixMapAlpha(tavrinPMAP), 0, 0,
                       nullptr, nullptr);
    PopFile();
    LoadMorgrath();
    SetMusicVolume(&mainMUSIC, 256);
    SetMusicVolume(&altMUSIC, 256);
    PlayMusic(IsLevel("Morgrath's Throne Room"_p) ? &mainMUSIC : &altMUSIC, 1);
}

} // namespace

void EnsureSkyPixMaps() {
    SkyMap& sky = mainLEVEL.skyMap;
    Rect bounds = {0, 0, kGameHeight, kGameWidth};
    for (PixMapHandle& map : sky.skyPmap)
        if (!map)
            CreatePixMap2(APPL.gameDepth, &map, &bounds, 1, 1, 1);
}

void SetupDefaultSkyMap(uint8_t force) {
    SkyMap& sky = mainLEVEL.skyMap;
    const bool horizon = force || HasHorizonStamp();
    int16_t skyOffset = horizon && !IsLevel("Hedge Maze"_p) ? 10 : 0;
    EnsureSkyPixMaps();
    PushFile();
    SwitchFile(&grafxFILE);
    for (uint8_t& flag : sky.hasAlpha)
        flag = 0;
    Str255 name;
    bool drawn = true;
    for (int l = 0; l < 4; ++l) {
        if (horizon) {
            PlacePicture_Point(FourCC("PICT"), Pascal(kSkyNames[l], name), sky.skyPmap[l], 0,
                               -kHorizonRise, nullptr, nullptr);
        } else {
            const uint8_t placed = PlacePicture_Smart(FourCC("PICT"), Pascal(kSkyNames[l], name),
                                                      sky.skyPmap[l], nullptr, nullptr);
            if (l == 0)
                drawn = placed != 0;
        }
    }
    sky.horizon = int16_t(horizon ? 416 + skyOffset : 440);
    if (drawn) {
        for (PixMapHandle map : sky.skyPmap) {
            PaintAlphaBlack(map);
            SetPixMapPictName(map, ""_p);
            if (horizon)
                RepeatBottomRows(map);
        }
    }
    if (!horizon)
        skyOffset = 96;
    PlacePicture_Point(FourCC("PICT"), "Horizon (alpha)"_p, GetPixMapAlpha(sky.skyPmap[0]), 0,
                       skyOffset, nullptr, nullptr);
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
    inLABY = 0;
    CalcSkyColors();
    UpdateSkyColors(1);
}

void LoadSpecialObjects() {
    spaceLevel = IsLevel("Invaders"_p);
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
    if (seen.waterfall)
        LoadLoop(&riverSND, "loops/Waterfall");
    else if (seen.river)
        LoadLoop(&riverSND, "loops/River");
    else
        Release(&riverSND);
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
    LoadFinalBoss();
    if (IsLevel("Morgrath 3"_p))
        LoadMGThrone();
    else
        DisposeMGThrone();
}

void LoadBackgroundSound(const char* path) {
    if (backgroundSND.data) {
        if (EqualStr(path, backgroundSND.name))
            return;
        StopLoopChannel(loopCHAN[0]);
        Release(&backgroundSND);
    }
    LoadSoundFile(&backgroundSND, path, 1);
    loopSND[0] = &backgroundSND;
}

uint8_t CheckPieceSet(ConstStringPtr name) {
    for (uint32_t i = 0; i < mainLEVEL.psetName.Size(); ++i)
        if (EqualStr(name, mainLEVEL.psetName[i], true, true))
            return 1;
    return 0;
}
