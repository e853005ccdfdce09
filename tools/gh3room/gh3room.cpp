// gh3room: builds a room as room entry does and shows what the build made.
//
//   gh3room FILE ROOM [--skill N] [--seed N] [--custom] [--png FILE]
//
// FILE is a levels file ("GH3 Levels", or with --custom a custom-levels
// file read without the built-in key, its piece sets found in the data
// folder's "GH3 Levels" as the game finds them); the data folder is the
// folder holding it (for a custom file whose folder holds no
// "Gravenhold 3.rsrc", the game's data folder). ROOM is the 'levl'
// record's name or number. The room is loaded with its level extra and
// its piece-set check, its blasted-wall record is cleared and the stairs'
// table of piece pairs filled; then BuildLevelObjects and
// UnbuildLevelObjects run for a new hero of skill N (default 1) with the
// generator's seed N (default 1). Printed: the exits read from the extra,
// the built exit rectangles with their secret flags, the arrival doors,
// the stair pieces, the stoppers, the jump puzzle's platform cells in cell
// order, and a hash of layers 3, 4, 6, 7 and 8 before and after building.
// --png writes the built room's 640 x 480 view from its top-left corner.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Levels.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_StandardStreams.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelExtraIO.h"
#include "game/world/GH3_RoomBuild.h"
#include "game/world/GH3_Stoppers.h"
#include "tools/ToolFiles.h"
#include "tools/ToolHelp.h"
#include "tools/ToolRooms.h"
#include "tools/ToolText.h"

namespace {

using tools::Pascal;
using tools::PrintReport;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

constexpr const char* kUsage =
    "usage: gh3room FILE ROOM [--skill N] [--seed N] [--custom] [--png FILE]\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

struct Options {
    std::string file;
    std::string room;
    int skill = 1;
    uint32_t seed = 1;
    bool custom = false;
    std::string png;
};

bool ParseNumber(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (!*text || *end || n < low || n > high)
        return false;
    *out = n;
    return true;
}

// An empty name names no file: said before the usage, not taken for the
// option left out.
bool NeedsAFile(const std::string& option) {
    std::fprintf(stderr, "gh3room: %s needs a file\n", option.c_str());
    return false;
}

bool Parse(int argc, char** argv, Options* o) {
    if (argc < 3)
        return false;
    o->file = argv[1];
    o->room = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--custom") {
            o->custom = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        long n = 0;
        if (option == "--skill" && ParseNumber(value, 0, 3, &n))
            o->skill = int(n);
        else if (option == "--seed" && ParseNumber(value, 0, 4294967295L, &n))
            o->seed = uint32_t(n);
        else if (option == "--png" && *value)
            o->png = value;
        else if (option == "--png")
            return NeedsAFile(option);
        else
            return false;
    }
    return true;
}

// The levels file, open read-only and current, the mask picture, and the
// pool of set pictures, as the game keeps them.
struct Session {
    ~Session() {
        for (PixMapHandle& pm : pool)
            DestroyPixMap(&pm);
        DestroyPixMap(&masks);
    }

    bool Open(const Options& o) {
        // The file named is refused for what it is before the data folder
        // is looked at.
        std::string refusal;
        if (tools::ProbeResourceFile(o.file, &refusal) != noErr) {
            std::fprintf(stderr, "gh3room: %s\n", refusal.c_str());
            return false;
        }
        if (!tools::SetUpDataFolder("gh3room", tools::LevelsDataFolder(o.file, o.custom, "")))
            return false;
        APPL.gameDepth = 16;
        // A custom room's piece sets come from the built-in levels file, as
        // in the game.
        if (o.custom && !tools::OpenBuiltInLevels("gh3room", &gh3LevelsFILE))
            return false;
        FileClass& file = o.custom ? levelsFILE : gh3LevelsFILE;
        std::string message;
        if (tools::OpenResourceFile(o.file, &file, &message) != noErr) {
            std::fprintf(stderr, "gh3room: %s\n", message.c_str());
            return false;
        }
        if (!o.custom)
            builtInRefNUM = file.refNum;
        tools::LoadPieceMasks(&masks, kWidth, kHeight);
        return true;
    }

    OSErr Load(Level& level, const Options& o) {
        level.AddAssemblyPieceSet("Basic Assembly"_p);
        level.maskTransTable = reinterpret_cast<unsigned char*>(shading.data());
        level.transTable = reinterpret_cast<unsigned char*>(shading.data());
        for (int i = 0; i < 10; ++i)
            pool.push_back(level.NewPixMap(kWidth, kHeight, 1));
        SwitchFile(o.custom ? &levelsFILE : &gh3LevelsFILE);
        long number = 0;
        Str255 name;
        Pascal(o.room, name);
        const bool byNumber = ParseNumber(o.room.c_str(), -32768, 32767, &number);
        const OSErr err = tools::LoadFileRoom(level, int16_t(number), byNumber ? nullptr : name);
        if (err == noErr)
            level.SetInfoPmap(0, masks);
        return err;
    }

    std::vector<PixMapHandle> pool;
    PixMapHandle masks = nullptr;
    std::vector<uint16_t> shading = std::vector<uint16_t>(32768, 0x8010);
};

// FNV-1a over the cells of the build's layers.
uint32_t BuildHash(Level& level) {
    uint32_t hash = 2166136261u;
    for (char layer : {3, 4, 6, 7, 8})
        for (long cell = 0; cell < level.NumPieces(); ++cell) {
            const uint16_t p = level.GetPiece(layer, cell);
            for (uint8_t byte : {uint8_t(p >> 8), uint8_t(p)}) {
                hash ^= byte;
                hash *= 16777619u;
            }
        }
    return hash;
}

std::string RectText(const Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", r.top, r.left, r.bottom, r.right);
    return text;
}

void PrintExits(const LevelExtra& extra) {
    static const char* const kSides[4] = {"left", "right", "top", "bottom"};
    std::printf("exits:");
    for (uint32_t i = 0; i < 4; ++i)
        std::printf(" %s %d", kSides[i], extra.sideExit[i]);
    for (uint32_t i = 0; i < 4; ++i)
        std::printf(" %s2 %d", kSides[i], extra.sideExit2[i]);
    for (uint32_t i = 0; i < 8; ++i)
        std::printf(" door%u %d", i, extra.doorExit[i]);
    std::printf("\norigin: %d, %d\n", extra.OriginH, extra.OriginV);
}

void PrintBuild(Level& level, const LevelExtra& extra) {
    const struct {
        const char* name;
        const ExitRect* exit;
    } exits[] = {{"leftEXIT", &leftEXIT},
                 {"rightEXIT", &rightEXIT},
                 {"upEXIT", &upEXIT},
                 {"downEXIT", &downEXIT},
                 {"left2EXIT", &left2EXIT},
                 {"right2EXIT", &right2EXIT},
                 {"up2EXIT", &up2EXIT},
                 {"down2EXIT", &down2EXIT},
                 {"chopLeftEXIT", &chopLeftEXIT},
                 {"chopRightEXIT", &chopRightEXIT}};
    for (const auto& e : exits) {
        const Rect& r = *e.exit;
        if (r.bottom <= r.top || r.right <= r.left)
            continue;
        std::printf("%s %s secret %d\n", e.name, RectText(r).c_str(), e.exit->secret);
    }
    std::printf("doorChoices %d doorChoice %d\n", extra.doorChoices, extra.doorChoice);
    std::printf("stair pieces: %u %u\n", extra.stairPieceL, extra.stairPieceR);
    for (stopLIST.StartLoop(); stopLIST.Looping(); stopLIST.NextLoop()) {
        const Stopper* s = stopLIST.CurItem();
        std::printf("stopper: left %s right %s\n", RectText(s->leftStop).c_str(),
                    RectText(s->rightStop).c_str());
    }
    std::printf("jump puzzle:");
    for (long cell = 0; cell < level.NumPieces(); ++cell)
        if (level.GetPiece(3, cell) == 2600)
            std::printf(" %ld", cell);
    std::printf("\n");
}

OSErr WritePNG(Level& level, const std::string& path) {
    return tools::WritePNGFile(tools::DrawRoomRGB(level, 0, 0, kWidth, kHeight), kWidth, kHeight,
                               path);
}

int Run(const Options& o) {
    if (!o.png.empty() && !tools::OutputSavable("gh3room", o.png))
        return 1;
    Session s;
    Level level;
    if (!s.Open(o))
        return 1;
    const OSErr err = s.Load(level, o);
    if (err != noErr) {
        std::fprintf(stderr, "gh3room: room \"%s\" of %s: %s\n", o.room.c_str(), o.file.c_str(),
                     tools::RoomLoadFailure(err).c_str());
        return 1;
    }
    APPL.mainLevel = &level;
    pieceROW = level.sizeX;
    CopyString(level.name, levelNAME);
    levelNUM = uint16_t(level.resID);
    heroFILE.New(int8_t(o.skill));
    SetupPieceHash();
    GH3_LoadLevelExtra(&level, &levelEXTRA);
    GH3_CheckPieceSets(&level, &levelEXTRA);
    levelEXTRA.bombWall.Resize(uint32_t(level.NumPieces()));
    for (uint32_t i = 0; i < levelEXTRA.bombWall.Size(); ++i)
        levelEXTRA.bombWall[i] = 0;
    for (uint32_t i = 0; i < levelEXTRA.startSwitch.Size(); ++i)
        levelEXTRA.startSwitch[i] = 0;
    for (uint32_t i = 0; i < levelEXTRA.switchReady.Size(); ++i)
        levelEXTRA.switchReady[i] = 1;
    PrintExits(levelEXTRA);
    std::printf("hash before: %08x\n", BuildHash(level));
    mainSEED = o.seed;
    BuildLevelObjects(&level, &levelEXTRA);
    UnbuildLevelObjects(&level, &levelEXTRA);
    PrintBuild(level, levelEXTRA);
    std::printf("hash after: %08x\n", BuildHash(level));
    const OSErr written = o.png.empty() ? noErr : WritePNG(level, o.png);
    APPL.mainLevel = nullptr;
    if (written != noErr) {
        std::fprintf(stderr, "gh3room: %s\n", tools::CannotWrite(o.png, written).c_str());
        return 1;
    }
    return 0;
}

int RunCommand(int argc, char** argv) {
    if (tools::PrintHelp(argc, argv, kUsage))
        return 0;
    Options o;
    if (!Parse(argc, argv, &o))
        return Usage();
    PlatformSelectBackend(PlatformBackend::Headless);
    SetErrorReportHook(PrintReport);
    const int result = Run(o);
    DisposeStoppers();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const StandardStreamsClosed closed = PlatformOpenStandardStreams();
    // The room's build is run for what it prints (--png adds a picture).
    return PlatformStatusAfterPrinting("gh3room", RunCommand(argc, argv), closed.output);
}
