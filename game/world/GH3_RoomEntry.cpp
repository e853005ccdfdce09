#include "game/world/GH3_RoomEntry.h"

#include <algorithm>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_LevelsLink.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/ending/GH3_Story.h"
#include "game/hero/GH3_HeroState.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Camera.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_CustomLevelFiles.h"
#include "game/world/GH3_HedgeMaze.h"
#include "game/world/GH3_HeroEntry.h"
#include "game/world/GH3_Labyrinth.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelExtraIO.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomBuild.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_RoomSpecials.h"
#include "game/world/GH3_SkyBackProc.h"

extern Level mainLEVEL;

uint8_t christmasMODE = 0;
uint8_t skyShown = 0;
int16_t mountainsLOC = 0;

namespace {

constexpr int16_t kFallForwFrame = 168;
constexpr int16_t kTeleportFrame = 255;
constexpr int16_t kTubeMode = 9;
constexpr int16_t kGameOverMode = 200;
constexpr int kSwitchActions = 8;
constexpr int kSwitchTargets = 9;
constexpr uint8_t kFullVolume = 255;

// Falling, falling forward or back, rolling off, falling or flying with the
// pack, or in bones: such a hero arrives on the room's first slide.
bool ArrivesFalling(int16_t set) {
    switch (set) {
    case 164:
    case 168:
    case 169:
    case 211:
    case 46:
    case 44:
    case 254:
        return true;
    default:
        return false;
    }
}

// Looks the room up by name (when given) or by id in the current file.
// 0, with id and name filled in, or the resource error.
OSErr FindRoom(Str255 name, short* id) {
    void* block = nullptr;
    dataPARAMS.reportErrors = 0;
    const OSErr err = LoadData(&block, kLevelType, name, id);
    DisposeData(&block);
    return err;
}

// The view scrolls over the room; a room smaller than the view on either
// axis cannot be shown.
bool FitsTheView(const Level& room) {
    return int32_t(room.sizeX) * room.pieceWidth >= viewRECT.right - viewRECT.left &&
           int32_t(room.sizeY) * room.pieceHeight >= viewRECT.bottom - viewRECT.top;
}

// Reads a custom room into a scratch level before anything of the current
// room is touched; false (after the alert) when its name is longer than the
// game enters, or it cannot be read or is smaller than the view.
bool CustomRoomReadable(ConstStringPtr name, int16_t id) {
    Str255 lookup = {0};
    if (name)
        CopyString(name, lookup);
    PushFile();
    OSErr err = SwitchFile(&levelsFILE);
    short foundID = id;
    if (err == noErr)
        err = FindRoom(lookup, &foundID);
    // The room found (by its number too) may have a name longer than the
    // game enters: refused before it is read, with no question asked.
    const char* nameRefusal = err == noErr ? RoomNameRefusal(lookup) : nullptr;
    bool fits = false;
    if (err == noErr && !nameRefusal) {
        // Probed as the real load reads it, with its piece sets and the
        // assembly sets the game lends every room, without their pictures:
        // a set it lacks (the player is asked here) or a cell that holds a
        // piece of none of them fails here, not in the real load.
        Level probe;
        probe.loadPicts = 0;
        for (uint32_t a = 0; a < mainLEVEL.assemblyPset.Size(); ++a) {
            if (mainLEVEL.assemblyPset[a][0])
                probe.AddAssemblyPieceSet(mainLEVEL.assemblyPset[a]);
        }
        probe.SetCryptKey(""_p);
        err = probe.Load_Resource(foundID, 1, 1, nullptr);
        fits = err == noErr && FitsTheView(probe);
        probe.Dispose();
    }
    PopFile();
    if (fits)
        return true;
    // The loader has already said why a damaged room cannot be read, naming
    // the room and its file (one alert for one failure).
    if (err == kLevelDamagedErr)
        return false;
    Str255 message = {0};
    if (lookup[0] == 0 && err != noErr) {
        // No name (the level editor's test run gave none) and no room of
        // the number.
        CopyString("The custom levels file \xD2"_p, message);
        AddString(levelsFILE.spec.name, message);
        AddString("\xD3 has no room to start in."_p, message);
        ErrorDialog(message, "No room was named."_p, 0, 0);
        return false;
    }
    Str255 shown;
    ShownRoomName(lookup, shown);
    CopyString("The room \xD2"_p, message);
    AddString(shown, message);
    AddString("\xD3 of the custom levels file \xD2"_p, message);
    AddString(levelsFILE.spec.name, message);
    if (nameRefusal) {
        AddString("\xD3 cannot be entered."_p, message);
        ErrorDialog(message, PStr(nameRefusal), 0, 0);
    } else if (err == noErr) {
        AddString("\xD3 is smaller than the game\xD5s view."_p, message);
        ErrorDialog(message, "go to custom level"_p, 0, 0);
    } else {
        AddString("\xD3 could not be read."_p, message);
        Str255 why;
        // -1: a piece set of the room is missing, and the player kept it.
        if (err == resNotFound)
            RefusalLine(levelsFILE.spec, "it has no room of that name", why);
        else if (err == -1)
            RefusalLine(levelsFILE.spec, "a piece set the room uses could not be found", why);
        else
            RefusalLine(levelsFILE.spec, err, why);
        ErrorDialog(message, why, 0, 0);
    }
    return false;
}

// The custom levels file of that name in the custom levels folder, opened
// as levelsFILE: 0, or why not, with item naming what is at fault.
OSErr OpenCustomLevels(ConstStringPtr fileName, FSSpec* item) {
    OSErr err = FindCustomLevelsFile(fileName, item);
    if (err != noErr)
        return err;
    CloseFile(&levelsFILE);
    levelsFILE.Init();
    levelsFILE.spec = *item;
    err = OpenFile(&levelsFILE, 0, 0, 0);
    // A resource fork that cannot be read answers -1: damaged.
    return err == -1 ? OSErr(mapReadErr) : err;
}

// The id of the open levelsFILE's first room (the lowest 'levl' id), or
// false when it holds none.
bool FirstCustomRoom(int16_t* id) {
    PushFile();
    SwitchFile(&levelsFILE);
    bool any = false;
    ForEachRoomRecord([&](int16_t roomID, ConstStringPtr) {
        if (!any || roomID < *id)
            *id = roomID;
        any = true;
    });
    PopFile();
    return any;
}

void WaitSecretDelay() {
    StartTicks();
    WaitTicks(secretDelay);
}

void SilenceRoom() {
    QuietAllChans();
    PushPort();
    SetPort_(buildPMAP, nullptr);
    RGBForeColor(&blackRGB);
    PaintRect(&mainRECT);
    PopPort();
    StopLoopChannel(loopCHAN[0]);
    StopLoopChannel(loopCHAN[1]);
    loopSND[0] = loopSND[1] = nullptr;
    StopLoopChannel(heroLoopCHAN);
    ClearSprites(0);
}

void ResetHeroForEntry() {
    HERO.struckFlag = HERO.staring = 0;
    heroSTART.entryFlag = HERO.entryFlag = 0;
    HERO.tint.Reset();
    heroSTART.tint.Reset();
    HERO.colorTable = heroSTART.colorTable = heroFILE.colorTable;
}

void EndStoryMode() {
    allORBS = 0;
    ClearStoryText();
    mgStartStory = mgEndStory = 0;
    if (!storyMODE || morgrathDEFEAT)
        return;
    storyMODE = letterboxOn = 0;
    // The profile goes on at the next skill, read from its file and saved
    // there. One that can no longer be read is told and not written over;
    // the hero plays on at his skill. A temporary hero (a demo's) has no
    // file of his own to read or write.
    const int8_t skill = heroFILE.SkillLevel();
    if (skill < 3 && !heroFILE.temporary && heroFILE.ReloadForSave(int8_t(skill + 1)) == noErr)
        heroFILE.Save();
}

void DrawChristmasPicture() {
    if (!christmasMODE || !IsLevel("Great Hall"_p))
        return;
    PushFile();
    SwitchFile(&grafxFILE);
    for (uint32_t s = 0; s < mainLEVEL.pset.Size(); ++s) {
        PieceSet* set = mainLEVEL.pset[s];
        if (set && set->pict && EqualStr(set->name, "Great Hall"_p, true, true))
            PlacePicture_Point(FourCC("PICT"), "Christmas"_p, set->pict, 192, 128, nullptr,
                               nullptr);
    }
    PopFile();
}

void SetupRoomSky() {
    SkyMap& sky = mainLEVEL.skyMap;
    EnsureSkyPixMaps();
    for (PixMapHandle map : sky.skyPmap)
        SetPixMapInUse(map, 0);
    if (!sky.name[0] || !sky.pict[0]) {
        SetupDefaultSkyMap(0);
        return;
    }
    SetupSkyMap(&mainLEVEL, BackProc_Clip, BackProc_NoClip);
    sky.horizon = 440;
    CalcSkyColors();
    UpdateSkyColors(1);
}

// Steps 14 to 17: the room looked up, then built or loaded. A room missing
// from the built-in file ends the program.
void LoadRoom(FileClass* file, uint8_t custom, int16_t requestedID, bool fromFar) {
    PushFile();
    SwitchFile(file);
    Str255 lookup = {0};
    CopyString(levelNAME, lookup);
    short id = requestedID;
    if (FindRoom(lookup, &id) != noErr)
        ReportResError("GoToLevel()"_p);
    levelNUM = uint16_t(id);
    CopyString(lookup, levelNAME);
    mainLEVEL.resID = id;
    mainLEVEL.builtIn = file == &gh3LevelsFILE ? 1 : 0;
    dataPARAMS.Reset();
    if (IsLevel("Hedge Maze"_p)) {
        PopFile();
        GoToHedgeMaze(fromFar);
        return;
    }
    if (IsLevel("East Labyrinth"_p) || IsLevel("West Labyrinth"_p)) {
        PopFile();
        LoadLabyrinth(IsLevel("West Labyrinth"_p));
        return;
    }
    mainLEVEL.SetCryptKey(custom ? ""_p : builtInCryptKEY);
    // A custom room was read once already, before the current room was let
    // go: the player has answered there for every piece set it lacks.
    const LevelsLink asked = levelsLINK;
    if (custom)
        levelsLINK.ConfirmCaution = [](ConstStringPtr, ConstStringPtr) -> uint8_t { return 1; };
    const OSErr err = mainLEVEL.Load_Resource(short(levelNUM), 1, 1, nullptr);
    levelsLINK = asked;
    mainLEVEL.builtIn = file == &gh3LevelsFILE ? 1 : 0;
    PopFile();
    if (err != noErr) {
        ErrorDialog("The room could not be read."_p, levelNAME, 0, 1);
        return;
    }
    // A stored room ends a stay in a labyrinth, whether or not it has a sky
    // map of its own (the room reset then reverts its pieces after a death).
    inLABY = 0;
    GH3_LoadLevelExtra(&mainLEVEL, &levelEXTRA);
    GH3_CheckPieceSets(&mainLEVEL, &levelEXTRA);
    SetupRoomSky();
    DrawChristmasPicture();
}

void PrepareRoomDrawing() {
    CheckScrolling();
    pieceROW = mainLEVEL.sizeX;
    Rect view = viewRECT;
    mainLEVEL.SetDestRect(&view);
    mainLEVEL.SetDestPmap(buildPMAP);
    mainLEVEL.SetInfoPmap(0, masksPMAP);
    mainLEVEL.SetBackPmap(scenePMAP);
    mainLEVEL.maskTransTable = reinterpret_cast<unsigned char*>(shadTABLE);
    mainLEVEL.PrepareTempPmap(1);
    mainLEVEL.SetActionHV(64, 64);
}

void SizeBombWall() {
    levelEXTRA.bombWall.Init(uint32_t(std::max<long>(mainLEVEL.NumPieces(), 0)));
    levelEXTRA.bombWall.SetName("levelEXTRA.bombWall"_p, -1);
}

void ReadySwitches() {
    for (uint32_t i = 0; i < kSwitchActions && i < levelEXTRA.startSwitch.Size(); ++i)
        levelEXTRA.startSwitch[i] = 0;
    for (uint32_t i = 0; i < kSwitchTargets && i < levelEXTRA.switchReady.Size(); ++i)
        levelEXTRA.switchReady[i] = 1;
}

// Step 24: a game ending in the room shows the hero falling forward.
void PoseGameOver() {
    if (!gameOVER)
        return;
    heroSTART.prevAction = heroSTART.action;
    heroSTART.SetFrame(FrameSetHead(kFallForwFrame));
    heroSTART.action = kFallForwFrame;
    heroSTART.frameIndex = 3;
    heroSTART.animCount = 0;
    heroSTART.DisableParts();
    if (const Frame* f = heroSTART.GetFrame(3)) {
        const short h = short((heroSTART.rect.left + heroSTART.rect.right) / 2);
        const short height = short(f->frameRect.bottom - f->frameRect.top);
        CenterRectToFrame(&heroSTART.rect, h, short(heroSTART.rect.bottom - height / 2), *f);
    }
    heroSTART.animCount = GameSecs(2.0f);
    heroSTART.mode = kGameOverMode;
    gameOVER = 0;
}

void PoseArrival(bool petrified) {
    if (ArrivesFalling(HERO.action) || petrified) {
        for (long c = 0; c < mainLEVEL.NumPieces(); ++c) {
            const uint16_t p = mainLEVEL.GetPiece(7, c);
            if (p == 6344 || p == 6345) {
                HeroSlide(int32_t(c));
                return;
            }
        }
    } else if (HERO.action == kTeleportFrame) {
        HeroTeleportIn();
    } else {
        HeroMatchExit();
    }
}

void FullVolumes() {
    for (MixerChannel* chan : sndCHAN)
        if (chan)
            SetChanVolume(chan, kFullVolume, kFullVolume);
    if (heroCHAN)
        SetChanVolume(heroCHAN, kFullVolume, kFullVolume);
}

void CopyStatusBarOut() {
    const Rect& bar = statusBAR.barRect;
    CopyBits(statusPMAP, backPMAP, &bar, &bar, 0, nullptr);
    CopyBits(backPMAP, buildPMAP, &bar, &bar, 0, nullptr);
}

// The room entry proper, once a custom room is known to be readable.
void EnterRoom(ConstStringPtr name, int16_t id, uint8_t custom) {
    const bool petrified = HERO.colorTable == stoneTABLE;
    Str255 leaving = {0};
    mainLEVEL.GetName(leaving);
    const bool fromFar = !EqualStr(leaving, "Giant Tree"_p, true, true);
    FileClass* file = custom ? &levelsFILE : &gh3LevelsFILE;
    if (!inMAZE) {
        levelNAME[0] = 0;
        if (name && name[0])
            CopyString(name, levelNAME);
    }
    if (levelNUM != 0) {
        heroFILE.info.prevRoom = int16_t(levelNUM);
        ZoomFadeOut();
    }
    WaitSecretDelay();
    SilenceRoom();
    ResetHeroForEntry();
    EndStoryMode();
    if (HERO.mode == kTubeMode)
        HeroStand();
    if (levelEXTRA.heroCarried) {
        HERO.alive = 1;
        levelEXTRA.heroCarried = 0;
    }
    levelEXTRA.bigBirdSet = 0;
    SetPixMapInUse(scenePMAP, 0);
    skyShown = 1;
    if (inMAZE)
        GoToHedgeMaze(fromFar);
    else
        LoadRoom(file, custom, id, fromFar);
    PrepareRoomDrawing();
    SizeBombWall();
    heroFILE.SaveLevelName(levelNAME);
    SwitchFile(&homeFILE);
    MoveSunMoon();
    ReadySwitches();
    BuildLevelObjects(&mainLEVEL, &levelEXTRA);
    SetLevelMusic();
    if (!HERO.viaDoor || !HeroFindDoor())
        HeroFindStart();
    PoseGameOver();
    PoseArrival(petrified);
    SetHeroReal();
    FullVolumes();
    LoadSpecialObjects();
    CopyStatusBarOut();
    SetCameraView();
    ResetLevel(0, 0);
    DrawStatusBar();
    ZoomFadeIn();
    ResetFPSTimer();
    AutoSwitchActions();
}

} // namespace

int16_t GoToLevel(ConstStringPtr name, int16_t id, uint8_t custom) {
    // A name longer than levelNAME holds is never entered by its first
    // characters, which may name another room (a custom room is checked
    // with its file, found by its name or number).
    if (const char* why = custom ? nullptr : RoomNameRefusal(name)) {
        Str255 message, shown;
        ShownRoomName(name, shown);
        CopyString("The room \xD2"_p, message);
        AddString(shown, message);
        AddString("\xD3 cannot be entered."_p, message);
        ErrorDialog(message, PStr(why), 0, 0);
        gameOVER = 1;
        return 0;
    }
    if (custom && !CustomRoomReadable(name, id)) {
        gameOVER = 1;
        return 0;
    }
    EnterRoom(name, id, custom);
    return 1;
}

void ForEachRoomRecord(const std::function<void(int16_t id, ConstStringPtr name)>& visit) {
    const int16_t rooms = ResCount(kLevelType);
    for (int16_t i = 1; i <= rooms; ++i) {
        const StoredResource* room = ResGetIndexed(kLevelType, i);
        if (!room)
            continue;
        int16_t id = 0;
        OSType type = 0;
        Str255 name = {0};
        ResGetInfo(room, &id, &type, name);
        visit(id, name);
    }
}

int16_t GoToCustomLevels(ConstStringPtr fileName) {
    FSSpec item;
    int16_t id = 0;
    const OSErr err = OpenCustomLevels(fileName, &item);
    if (err == noErr && FirstCustomRoom(&id)) {
        // A room that cannot be read has been told of; the hero stays.
        if (!CustomRoomReadable(nullptr, id))
            return 0;
        heroFILE.info.exitCode = 0;
        heroFILE.info.exitPiece = 0;
        HERO.viaDoor = 0;
        EnterRoom(nullptr, id, 1);
        return 1;
    }
    Str255 message = {0};
    Str255 why = {0};
    CopyString("The custom levels file \xD2"_p, message);
    AddString(fileName, message);
    if (err == noErr) {
        AddString("\xD3 has no room to start in."_p, message);
        RefusalLine(item, "it holds no room", why);
    } else {
        AddString("\xD3 could not be opened."_p, message);
        CustomLevelsRefusalLine(item, err, why);
        NoteCustomLevelsTold(fileName, item, err);
    }
    ErrorDialog(message, why, 0, 0);
    return 0;
}

void CheckScrolling() {
    mountainsLOC = 344;
}
