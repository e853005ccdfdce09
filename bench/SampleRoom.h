// A room of the sample data set for the benchmarks that draw one: 80 x 30
// cells over the sample piece sets, nine layers, its view bound to a
// 640 x 480 picture, the background filled; built once. The sample data
// must have been built (it is, with the rest of the build tree).
#pragma once

#include <filesystem>
#include <random>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Levels.h"
#include "engine/platform/QN_FileSystem.h"

namespace bench {

// Points the data folder at the build tree's (beside the benchmark's
// folder), sets up the engine's home file at 16 bits and opens "GH3 Levels"
// as the built-in levels file; false when it cannot.
inline bool OpenSampleLevels(FileClass* file) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    PlatformSetDataFolder((exe.parent_path().parent_path() / "data").string());
    SetUpHomeFile();
    APPL.gameDepth = 16;
    if (FSSpecFromPath(PlatformDataFolder() + "/GH3 Levels", &file->spec) != noErr ||
        OpenFile(file, 0, 0, 1) != noErr)
        return false;
    builtInRefNUM = file->refNum;
    return true;
}

// Releases a room with the pixel maps it made.
inline void DisposeRoom(Level* level) {
    level->Dispose();
    while (PixMapHandle pm = level->levelPixMaps.FirstItem()) {
        level->levelPixMaps.RemoveItem(pm);
        DestroyPixMap(&pm);
    }
}

constexpr short kWidth = 640;
constexpr short kHeight = 480;
constexpr short kColumns = 80;
constexpr short kRows = 30;

class SampleRoom {
public:
    static SampleRoom& Get() {
        static SampleRoom room;
        return room;
    }

    ~SampleRoom() {
        DisposeRoom(&level);
        DestroyPixMap(&picture);
        DestroyPixMap(&back);
        if (file.isOpen)
            CloseFile(&file);
    }

    Level level;
    bool ready = false;

    // The picture the view draws into.
    PixMapHandle picture = nullptr;

private:
    SampleRoom() {
        if (!OpenSampleLevels(&file))
            return;
        // As the game registers it at start-up.
        level.AddAssemblyPieceSet("Basic Assembly"_p);
        for (ConstStringPtr set : {"Castle Basic"_p, "Water"_p, "Basic Assembly"_p})
            level.AddPieceSet(set);
        level.Init(kColumns, kRows, 9, level.numPsets);
        level.InitPsets();
        for (int i = 0; i < 10; ++i)
            level.NewPixMap(kWidth, kHeight, 1);
        if (level.LoadPieceSets() != noErr)
            return;
        level.maskTransTable = reinterpret_cast<unsigned char*>(shading.data());
        level.transTable = reinterpret_cast<unsigned char*>(shading.data());
        Fill();
        Rect view = {0, 0, kHeight, kWidth};
        CreatePixMap(16, &picture, &view, 1, 1, 1);
        CreatePixMap(16, &back, &view, 1, 1, 1);
        level.SetDestRect(&view);
        level.SetDestPmap(picture);
        level.SetBackPmap(back);
        level.tempLayer = 4;
        level.SetXY(0, 0);
        ready = true;
    }

    // Back walls everywhere, then pieces of every kind on the layers above:
    // solid and keyed blocks, shadows, windows, moss, water, torches, banners
    // and markers, at fixed random places.
    void Fill() {
        std::mt19937 rng(11);
        const uint16_t back[] = {2935, 3440};
        const uint16_t pieces[8][4] = {{0, 0, 0, 0},
                                       {3190, 3190, 0, 0},
                                       {3189, 3189, 3189, 0},
                                       {2928, 2929, 2933, 2930},
                                       {2932, 3192, 2936, 1},
                                       {2934, 2934, 0, 0},
                                       {15420, 15932, 3188, 0},
                                       {3184, 3185, 0, 0}};
        const long cells = long(kColumns) * kRows;
        for (long c = 0; c < cells; ++c) {
            level.SetPiece(0, c, back[rng() % 2]);
            for (char l = 1; l < 8; ++l)
                if (rng() % 4 == 0)
                    level.SetPiece(l, c, pieces[size_t(l)][rng() % 4]);
            if (rng() % 10 == 0)
                level.SetPiece(8, c, uint16_t(1792 + rng() % 8));
        }
    }

    FileClass file;
    PixMapHandle back = nullptr;
    std::vector<uint16_t> shading = std::vector<uint16_t>(32768, 0x8010);
};

} // namespace bench
