// qnlevels: looks into a levels file ("GH3 Levels" or a custom-levels file).
//
//   qnlevels dump FILE ROOM [OPTIONS]
//       the room's record: its sizes, layers, piece sets, sky map and the
//       length of its level-extra record
//   qnlevels render FILE ROOM --xy H,V --out VIEW.png [OPTIONS]
//       the 640 x 480 view of layers 0 to 7 at scroll position (H, V), over
//       the room's sky layer 0, without sprites
//   qnlevels check FILE [OPTIONS]
//       loads every room, piece set and sky map of the file and reports each
//       error; exits 1 when there was any
//
// ROOM is the 'levl' record's name or number. Options:
//   --key TEXT   the file's rooms and sets are scrambled with TEXT (a custom-
//                levels file; "" for none, as the game stores custom rooms),
//                its rooms' piece sets also found in the data folder's
//                "GH3 Levels", as in the game; without it the file is read as
//                the built-in levels file, with the built-in key
//   --data DIR   the data folder with "Gravenhold 3.rsrc" (default: the
//                folder holding FILE; for a custom-levels file whose folder
//                holds no "Gravenhold 3.rsrc", the game's data folder)
//
// The room is loaded as the game loads it: "Basic Assembly" is registered as
// assembly set, set pictures go into a pool of ten 640 x 480 pixel maps, the
// mask picture "• Piece Masks" is the level's information picture 0 and the
// shading tables darken to half.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Levels.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_StandardStreams.h"
#include "tools/ToolFiles.h"
#include "tools/ToolHelp.h"
#include "tools/ToolOutput.h"
#include "tools/ToolRooms.h"
#include "tools/ToolText.h"

namespace {

using tools::Pascal;
using tools::PrintReport;
using tools::reports;

constexpr int kUsage = 2;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

constexpr const char* kUsageText =
    "usage: qnlevels dump FILE ROOM [--key TEXT] [--data DIR]\n"
    "       qnlevels render FILE ROOM --xy H,V --out VIEW.png [--key TEXT] [--data DIR]\n"
    "       qnlevels check FILE [--key TEXT] [--data DIR]\n";

int Usage() {
    std::fputs(kUsageText, stderr);
    return kUsage;
}

std::string Utf8(ConstStringPtr text) {
    return MacRomanToUtf8(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
}

struct Options {
    std::string file;
    std::string room;
    std::string key;
    bool hasKey = false;
    std::string data;
    std::string out;
    short h = 0, v = 0;
    bool hasXY = false;
};

// The levels file, opened read-only as the current file, and what the
// level is drawn with.
struct Session {
    ~Session() {
        for (PixMapHandle& pm : pool)
            DestroyPixMap(&pm);
        DestroyPixMap(&masks);
    }

    FileClass file;
    // The data folder's "GH3 Levels", for a custom file's piece sets.
    FileClass builtIn;
    std::vector<PixMapHandle> pool;
    PixMapHandle masks = nullptr;
    std::vector<uint16_t> shading = std::vector<uint16_t>(32768, 0x8010);

    bool Open(const Options& o) {
        // The file named is refused for what it is before the data folder
        // is looked at.
        std::string refusal;
        if (tools::ProbeResourceFile(o.file, &refusal) != noErr) {
            std::fprintf(stderr, "qnlevels: %s\n", refusal.c_str());
            return false;
        }
        if (!tools::SetUpDataFolder("qnlevels", tools::LevelsDataFolder(o.file, o.hasKey, o.data)))
            return false;
        APPL.gameDepth = 16;
        // A custom file's rooms take their piece sets from the built-in
        // levels file too, as in the game.
        if (o.hasKey && !tools::OpenBuiltInLevels("qnlevels", &builtIn))
            return false;
        std::string message;
        if (tools::OpenResourceFile(o.file, &file, &message) != noErr) {
            std::fprintf(stderr, "qnlevels: %s\n", message.c_str());
            return false;
        }
        if (!o.hasKey)
            builtInRefNUM = file.refNum;
        tools::LoadPieceMasks(&masks, kWidth, kHeight);
        return true;
    }

    void Prepare(Level& level, const Options& o) {
        if (o.hasKey) {
            Str255 key;
            Pascal(o.key, key);
            level.SetCryptKey(key);
        }
        level.AddAssemblyPieceSet("Basic Assembly"_p);
        level.maskTransTable = reinterpret_cast<unsigned char*>(shading.data());
        level.transTable = reinterpret_cast<unsigned char*>(shading.data());
        if (level.levelPixMaps.Size() == 0)
            for (int i = 0; i < 10; ++i)
                pool.push_back(level.NewPixMap(kWidth, kHeight, 1));
    }

    // Loads the room by number or name; 0 or the loader's error.
    OSErr Load(Level& level, const Options& o, const std::string& room) {
        Prepare(level, o);
        SwitchFile(&file);
        char* end = nullptr;
        const long number = std::strtol(room.c_str(), &end, 10);
        dataPARAMS.reportErrors = 0;
        Str255 name;
        Pascal(room, name);
        const bool byNumber = !room.empty() && *end == '\0';
        const OSErr err = tools::LoadFileRoom(level, int16_t(number), byNumber ? nullptr : name);
        if (err == noErr)
            level.SetInfoPmap(0, masks);
        return err;
    }

    // Loads the room the command names; false, with a message, when it fails.
    bool LoadNamedRoom(Level& level, const Options& o) {
        const OSErr err = Load(level, o, o.room);
        if (err != noErr)
            std::fprintf(stderr, "qnlevels: room \"%s\" of %s: %s\n", o.room.c_str(),
                         o.file.c_str(), tools::RoomLoadFailure(err).c_str());
        return err == noErr;
    }
};

int Dump(const Options& o) {
    Session s;
    Level level;
    if (!s.Open(o) || !s.LoadNamedRoom(level, o))
        return 1;
    std::printf("room \"%s\" (levl %d), version %d, %s, %s\n", Utf8(level.name).c_str(),
                level.resID, level.version, level.compressed ? "compressed" : "plain",
                level.cryptKey[0]
                    ? (o.hasKey ? "scrambled (given key)" : "scrambled (built-in key)")
                    : "not scrambled");
    std::printf("size %d x %d cells of %d x %d pixels (%d x %d), %d layers\n", level.sizeX,
                level.sizeY, level.pieceWidth, level.pieceHeight, level.sizeX * level.pieceWidth,
                level.sizeY * level.pieceHeight, level.numLayers);
    for (short l = 0; l < level.numLayers; ++l) {
        long used = 0;
        std::vector<bool> seen(65536);
        long distinct = 0;
        for (long c = 0; c < level.NumPieces(); ++c) {
            const uint16_t p = level.GetPiece(char(l), c);
            if (p == 0)
                continue;
            ++used;
            if (!seen[p]) {
                seen[p] = true;
                ++distinct;
            }
        }
        std::printf("layer %d: %ld cells, %ld different pieces\n", l, used, distinct);
    }
    for (short i = 0; i < level.numPsets; ++i) {
        const PieceSet* set = level.pset[uint32_t(i)];
        if (!set)
            continue;
        std::printf(
            "set %d \"%s\": pset %d, base %u, %d x %d pieces of %d x %d, version %d%s%s%s\n", i,
            Utf8(set->name).c_str(), set->resID, set->basePiece, set->piecesH, set->piecesV,
            set->pieceWidth, set->pieceHeight, set->version, set->hidden ? ", hidden" : "",
            set->isPrivate ? ", private" : "", set->hasAlpha ? ", alpha picture" : "");
    }
    const SkyMap& sky = level.skyMap;
    if (sky.name[0] == 0) {
        std::printf("sky: none\n");
    } else {
        int layers = 0;
        for (int l = 0; l < 4; ++l)
            layers += sky.pict[l] != nullptr;
        std::printf("sky \"%s\": %d layer%s with pictures, parallax %g, %g, drift %g, %g\n",
                    Utf8(sky.name).c_str(), layers, layers == 1 ? "" : "s", sky.parallaxH,
                    sky.parallaxV, sky.driftH, sky.driftV);
    }
    std::printf("extra: %zu bytes\n", level.extraData ? GetHandleSize(level.extraData) : size_t(0));
    return reports ? 1 : 0;
}

int Render(const Options& o) {
    if (!tools::OutputSavable("qnlevels", o.out))
        return 1;
    Session s;
    Level level;
    if (!s.Open(o) || !s.LoadNamedRoom(level, o))
        return 1;
    const std::vector<uint8_t> rgb = tools::DrawRoomRGB(level, o.h, o.v, kWidth, kHeight);
    if (const OSErr err = tools::WritePNGFile(rgb, kWidth, kHeight, o.out); err != noErr) {
        std::fprintf(stderr, "qnlevels: %s\n", tools::CannotWrite(o.out, err).c_str());
        return 1;
    }
    short x = 0, y = 0;
    level.GetXY(&x, &y);
    std::printf("rendered \"%s\" at %d, %d into %s\n", Utf8(level.name).c_str(), x, y,
                o.out.c_str());
    return reports ? 1 : 0;
}

int Check(const Options& o) {
    Session s;
    if (!s.Open(o))
        return 1;
    int failed = 0;
    auto each = [&](OSType type, auto&& check) {
        SwitchFile(&s.file);
        const int16_t count = ResCount(type);
        std::vector<std::pair<int16_t, std::string>> items;
        for (int16_t i = 1; i <= count; ++i) {
            int16_t id = 0;
            Str255 name = {0};
            ResGetInfo(ResGetIndexed(type, i), &id, nullptr, name);
            items.emplace_back(id, Utf8(name));
        }
        for (const auto& [id, name] : items) {
            const int before = reports;
            const OSErr err = check(id, name);
            const bool bad = err != noErr || reports != before;
            failed += bad;
            std::printf("%s %d \"%s\": %s",
                        type == kLevelType      ? "levl"
                        : type == kPieceSetType ? "pset"
                                                : "skym",
                        id, name.c_str(), bad ? "error" : "ok");
            if (err != noErr)
                std::printf(": %s", tools::RoomLoadFailure(err).c_str());
            std::printf("\n");
        }
    };
    Level level;
    each(kLevelType, [&](int16_t id, const std::string&) {
        const OSErr err = s.Load(level, o, std::to_string(id));
        level.Dispose();
        return err;
    });
    each(kPieceSetType, [&](int16_t, const std::string& name) {
        s.Prepare(level, o);
        PieceSet* set = new PieceSet;
        CopyString(level.cryptKey, set->cryptKey);
        Str255 mac;
        Pascal(name, mac);
        level.levelPixMaps.ForEachItem([](PixMapHandle pm) { SetPixMapInUse(pm, 0); });
        OSErr err = set->Load_Resource(mac, level.levelPixMaps.FirstItem(), &level, 1);
        set->Dispose(&level);
        set->Release();
        return err;
    });
    each(kSkyMapType, [&](int16_t, const std::string& name) {
        SkyMap sky;
        Str255 mac;
        Pascal(name, mac);
        return sky.Load(mac);
    });
    std::printf("%d error%s\n", failed, failed == 1 ? "" : "s");
    return failed ? 1 : 0;
}

int RunCommand(int argc, char** argv) {
    if (tools::PrintHelp(argc, argv, kUsageText))
        return 0;
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    Options o;
    o.file = argv[2];
    int i = 3;
    if (command == "dump" || command == "render") {
        if (argc < 4)
            return Usage();
        o.room = argv[3];
        i = 4;
    } else if (command != "check") {
        return Usage();
    }
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        if (option == "--key") {
            o.key = value;
            o.hasKey = true;
        } else if (option == "--data") {
            // An empty name names no folder: refused, not taken for the
            // file's own.
            if (value.empty()) {
                std::fputs("qnlevels: --data needs a folder\n", stderr);
                return Usage();
            }
            o.data = value;
        } else if (option == "--out") {
            if (value.empty()) {
                std::fputs("qnlevels: --out needs a file\n", stderr);
                return Usage();
            }
            o.out = value;
        } else if (option == "--xy") {
            int h = 0, v = 0;
            if (std::sscanf(value.c_str(), "%d,%d", &h, &v) != 2)
                return Usage();
            o.h = short(h);
            o.v = short(v);
            o.hasXY = true;
        } else {
            return Usage();
        }
    }
    if (command == "render" && (o.out.empty() || !o.hasXY))
        return Usage();
    SetErrorReportHook(PrintReport);
    if (command == "dump")
        return Dump(o);
    if (command == "render")
        return Render(o);
    return Check(o);
}

} // namespace

int main(int argc, char** argv) {
    const StandardStreamsClosed closed = PlatformOpenStandardStreams();
    const int status = RunCommand(argc, argv);
    return PlatformStatusAfterPrinting(
        "qnlevels", status, closed.output && tools::PrintsItsResult(argc, argv, {"dump", "check"}));
}
