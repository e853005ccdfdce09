// What the room tools share besides text: the piece masks, and a room drawn
// as the game draws its layers, as RGB rows for a PNG file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Levels.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tools/ToolFiles.h"
#include "tools/ToolText.h"

namespace tools {

// The data set of the build a tool was built in: a tool runs from the build
// tree's "tools" folder, the data folder beside it one folder up, where the
// game finds it beside itself. Empty for a program elsewhere.
inline std::string BuildTreeDataFolder() {
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (ignored || program.parent_path().filename() != "tools")
        return {};
    return (program.parent_path().parent_path() / "data").string();
}

// The data folder for a levels file named on the command line, as the game
// finds its data: given (folder not empty), else the folder holding the
// file. A custom levels file (custom) lives in the player's folder, not
// beside the data: its own folder serves when it holds the data folder's
// "Gravenhold 3.rsrc", else the game's data folder does (beside the
// program, else the installed one), else the build tree's when the tool
// runs from there.
inline std::string LevelsDataFolder(const std::string& file, bool custom,
                                    const std::string& folder) {
    std::error_code ignored;
    if (!folder.empty())
        return std::filesystem::absolute(folder, ignored).string();
    const std::string own = std::filesystem::absolute(file, ignored).parent_path().string();
    if (!custom || std::filesystem::exists(own + "/" + kHomeFileName, ignored))
        return own;
    PlatformSetDataFolder("");
    const std::string game = PlatformDataFolder();
    if (std::filesystem::exists(game + "/" + kHomeFileName, ignored))
        return game;
    const std::string built = BuildTreeDataFolder();
    return !built.empty() && std::filesystem::exists(built + "/" + kHomeFileName, ignored) ? built
                                                                                           : game;
}

// Makes the folder the data folder and opens its "Gravenhold 3.rsrc" (the
// piece masks, the assembly set) as the home file: false, said as
// "TOOL: cannot open PATH, the data folder's resources: why", when it
// cannot be opened, before anything is read that would fail for its lack.
inline bool SetUpDataFolder(const char* tool, const std::string& folder) {
    PlatformSetDataFolder(folder);
    const std::string home = PlatformDataFolder() + "/" + kHomeFileName;
    ResFileRef ref = kNoResFile;
    if (const OSErr err = ResOpenFile(home, true, &ref); err != noErr) {
        std::fprintf(stderr, "%s: cannot open %s, the data folder's resources: %s\n", tool,
                     home.c_str(), ResourceFileFailure(home, err).c_str());
        return false;
    }
    ResCloseFile(ref);
    SetUpHomeFile();
    return true;
}

// Opens the data folder's "GH3 Levels" as the built-in levels file, as the
// game keeps it open while a custom room is played: a custom room's piece
// sets are found there, in the files opened before its own. Called before
// the custom file is opened. False, with why, when it cannot be opened.
inline bool OpenBuiltInLevels(const char* tool, FileClass* file) {
    std::string message;
    if (OpenResourceFile(PlatformDataFolder() + "/GH3 Levels", file, &message) != noErr) {
        std::fprintf(stderr, "%s: %s (custom rooms take their piece sets from it)\n", tool,
                     message.c_str());
        return false;
    }
    builtInRefNUM = file->refNum;
    return true;
}

// The 8-bit picture "• Piece Masks", looked for in every open file, placed
// at the top left of a screen-sized pixmap.
inline void LoadPieceMasks(PixMapHandle* masks, short width, short height) {
    Rect screen = {0, 0, height, width};
    CreatePixMap(8, masks, &screen, 1, 0, 1);
    dataPARAMS.searchAllFiles = 1;
    dataPARAMS.reportErrors = 0;
    Str255 maskName;
    Pascal("\xE2\x80\xA2 Piece Masks", maskName);
    PlacePicture_Point(FourCC("PICT"), maskName, *masks, 0, 0, nullptr, nullptr);
}

// Layers 0-7 of the room scrolled to (h, v), over the sky's first layer or
// night blue without one, as 8-bit RGB rows.
inline std::vector<uint8_t> DrawRoomRGB(Level& level, short h, short v, short width, short height) {
    Rect view = {0, 0, height, width};
    PixMapHandle picture = nullptr, back = nullptr;
    CreatePixMap(16, &picture, &view, 1, 0, 1);
    CreatePixMap(16, &back, &view, 1, 0, 1);
    PushPort();
    SetPort_(back, nullptr);
    const RGBColor night = {0x1000, 0x1800, 0x4000};
    RGBForeColor(&night);
    PaintRect(&view);
    if (level.skyMap.pict[0])
        DrawPicture(level.skyMap.pict[0], &view);
    PopPort();

    level.SetDestRect(&view);
    level.SetDestPmap(picture);
    level.SetBackPmap(back);
    level.tempLayer = 4;
    level.SetXY(h, v);
    level.PrepareTempPmap(1);
    for (short l = 0; l <= 7; ++l)
        level.Draw(l);

    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = GetPixelValue(*picture, x, y);
            for (int shift : {10, 5, 0}) {
                const uint32_t c = (p >> shift) & 31;
                rgb.push_back(uint8_t(c << 3 | c >> 2));
            }
        }
    DestroyPixMap(&picture);
    DestroyPixMap(&back);
    return rgb;
}

// Loads the room of the current resource file by number (name null) or by
// name: resNotFound for a room the file does not hold, asked before
// loading so that it is told as such, not as a room that cannot be read;
// else the loader's answer.
inline OSErr LoadFileRoom(Level& level, int16_t number, ConstStringPtr name) {
    const bool held = name ? ResGetNamed(kLevelType, name, false) != nullptr
                           : ResGet(kLevelType, number, false) != nullptr;
    if (!held)
        return resNotFound;
    return level.Load_Resource(name ? 0 : number, 1, 1, name);
}

// Why a room was not loaded, in words, for the line after the engine's own
// reports: resNotFound for a room the file does not hold (the tools ask
// before loading), the loader's -1 for a record, or a piece set it names,
// that could not be read, kLevelDamagedErr for a damaged one.
inline std::string RoomLoadFailure(OSErr err) {
    switch (err) {
    case resNotFound:
        return "the file has no room of that name";
    case -1:
        return "it, or a piece set it uses, could not be read";
    case kLevelDamagedErr:
    case kPieceSetDamagedErr:
        return "it is damaged";
    default:
        return FileErrorReason(err);
    }
}

} // namespace tools
