// A frame table of the test's own, installed in the application record for
// the test's length; the table the record held before is put back at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Frames.h"

class ScopedFrameTable {
public:
    explicit ScopedFrameTable(int capacity)
        : slots(size_t(capacity), nullptr), savedList_(APPL.frameList), savedCount_(APPL.curFrame) {
        APPL.frameList = slots.data();
        APPL.curFrame = &count;
    }
    ~ScopedFrameTable() {
        APPL.frameList = savedList_;
        APPL.curFrame = savedCount_;
    }
    ScopedFrameTable(const ScopedFrameTable&) = delete;
    ScopedFrameTable& operator=(const ScopedFrameTable&) = delete;

    std::vector<Frame*> slots;
    int16_t count = 0;

private:
    Frame** savedList_;
    int16_t* savedCount_;
};
