// Feeds arbitrary bytes to the layout reader as a 'layo' resource, over a
// table of six registered frame arrays (introFRAME 2, stanceFRAME 10,
// walkFRAME 8, jumpFRAME 3, duckFRAME 1, tailFRAME 4). A layout the reader
// takes must have parsed whole and kept its counts and indexes in range; a
// refused one must have left every frame as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_LayoutRecords.h"
#include "engine/levels/QN_Layouts.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Table {
    Table() {
        APPL.frameList = heads;
        APPL.curFrame = &count;
        RegisterFrameArray(intro, "introFRAME"_p);
        RegisterFrameArray(stance, "stanceFRAME"_p);
        RegisterFrameArray(walk, "walkFRAME"_p);
        RegisterFrameArray(jump, "jumpFRAME"_p);
        RegisterFrameArray(duck, "duckFRAME"_p);
        RegisterFrameArray(tail, "tailFRAME"_p);
        SetErrorReportHook(IgnoreReports);
    }

    // Every frame back to a fresh one, the array information as registered.
    void Restore() {
        for (int16_t set = 0; set < count; ++set) {
            Frame* head = heads[set];
            const int16_t frames = head->frameCount;
            Str31 name;
            head->GetArrayName(name);
            for (int16_t i = 0; i < frames; ++i)
                head[i] = Frame();
            head->SetArrayName(name);
            head->SetArraySize(frames);
        }
    }

    bool AllFresh() const {
        for (int16_t set = 0; set < count; ++set)
            for (int16_t i = 0; i < heads[set]->frameCount; ++i) {
                const Frame& f = heads[set][i];
                if (f.name[0] != 0 || f.HotRectCount() != 1 || f.HotPointCount() != 1 ||
                    f.frameRect.right != 0 || f.frameRect.bottom != 0)
                    return false;
            }
        return true;
    }

    Frame* heads[6] = {};
    int16_t count = 0;
    Frame intro[2];
    Frame stance[10];
    Frame walk[8];
    Frame jump[3];
    Frame duck[1];
    Frame tail[4];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Table table;
    table.Restore();

    Layout header;
    std::vector<LayoutRecord> records;
    LayoutProblem problem;
    const OSErr readErr = ReadLayout(data, size, &header, &records, &problem);
    const OSErr err = ApplyLayout(data, size, "Fuzz"_p, nullptr);

    if (readErr != noErr) {
        Require(problem.fault != LayoutFault::none);
        Require(err == kLayoutDamagedErr);
    } else {
        Require(int(records.size()) == (header.numRecords > 0 ? header.numRecords : 0));
        for (const LayoutRecord& r : records) {
            Require(r.name[0] <= 31);
            Require(r.align.size() <= 127 && r.hotRects.size() <= 127 && r.hotPoints.size() <= 127);
            for (const LayoutAlign& a : r.align)
                Require(a.index >= 0 && a.index <= 7);
        }
        Require(err == noErr || err == kLayoutStartErr || err == kLayoutDamagedErr);
    }
    if (err != noErr)
        Require(table.AllFresh());
    for (Frame* head : table.heads)
        for (int16_t i = 0; i < head->frameCount; ++i)
            Require(head[i].alignPoint.Size() == 8);
    return 0;
}
