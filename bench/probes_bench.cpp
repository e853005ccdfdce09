// The cost of the room probes every mover asks each tick: WallPixel and
// CheckFloors at every fourth pixel of the sample room "Probe Floors",
// beside five plain Level::GetMaskPixel8 reads at the same points (the
// work WallPixel cannot avoid). WallPixel should stay within 1.5 times the
// plain reads and CheckFloors under 1 microsecond a call. Times are per
// point. The sample data must have been built (it is, with the build tree).
#include <benchmark/benchmark.h>

#include "bench/SampleRoom.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Levels.h"
#include "engine/platform/QN_FileSystem.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

constexpr short kStep = 4;

// The probe room loaded as the current room, with the mask picture; built
// once.
class ProbeRoom {
public:
    static ProbeRoom& Get() {
        static ProbeRoom room;
        return room;
    }

    ~ProbeRoom() {
        bench::DisposeRoom(&level);
        DestroyPixMap(&masks);
        if (file.isOpen)
            CloseFile(&file);
    }

    Level level;
    bool ready = false;

private:
    ProbeRoom() {
        if (!bench::OpenSampleLevels(&file))
            return;
        level.AddAssemblyPieceSet("Basic Assembly"_p);
        for (int i = 0; i < 10; ++i)
            level.NewPixMap(640, 480, 1);
        SwitchFile(&file);
        if (level.Load_Resource(0, 1, 1, "Probe Floors"_p) != noErr)
            return;
        Rect screen = {0, 0, 480, 640};
        if (CreatePixMap(8, &masks, &screen, 1, 0, 1) != noErr)
            return;
        dataPARAMS.searchAllFiles = 1;
        PlacePicture_Point(FourCC("PICT"), "\xA5 Piece Masks"_p, masks, 0, 0, nullptr, nullptr);
        level.SetInfoPmap(0, masks);
        APPL.mainLevel = &level;
        ready = true;
    }

    FileClass file;
    PixMapHandle masks = nullptr;
};

// Runs probe(h, v) over every fourth pixel of the room, counting points.
template <class Probe> void OverTheRoom(benchmark::State& state, Probe probe) {
    ProbeRoom& room = ProbeRoom::Get();
    if (!room.ready) {
        state.SkipWithError("the sample levels file or its probe room is missing");
        return;
    }
    const short width = room.level.levelRect.right;
    const short height = room.level.levelRect.bottom;
    int64_t points = 0;
    for (auto _ : state) {
        unsigned sum = 0;
        for (short v = 0; v < height; v = short(v + kStep))
            for (short h = 0; h < width; h = short(h + kStep)) {
                sum += probe(room.level, h, v);
                ++points;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(points);
}

void BM_FiveMaskReads(benchmark::State& state) {
    OverTheRoom(state, [](Level& level, short h, short v) {
        unsigned sum = 0;
        for (short layer : {3, 4, 6, 7, 2})
            sum += level.GetMaskPixel8(h, v, layer, 0);
        return sum;
    });
}
BENCHMARK(BM_FiveMaskReads);

void BM_WallPixel(benchmark::State& state) {
    OverTheRoom(state, [](Level& level, short h, short v) { return WallPixel(&level, h, v); });
}
BENCHMARK(BM_WallPixel);

void BM_CheckFloors(benchmark::State& state) {
    SpriteGH sprite;
    OverTheRoom(state, [&sprite](Level&, short h, short v) {
        sprite.rect = Rect{short(v - 32), short(h - 10), v, short(h + 10)};
        return CheckFloors(&sprite, 0, 1, 1);
    });
}
BENCHMARK(BM_CheckFloors);

} // namespace
