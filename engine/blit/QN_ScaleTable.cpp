/*
 * Owns the one scale step table that scaled blits share, and fills the run masks during static
 * initialisation. Initialising and growing both go through one allocation helper that drops the
 * old table first, so entries do not survive a change of size. BuildScaleTable converts its Rects
 * for FillScaleTable and writes to the table its caller passes.
 */
#include "engine/blit/QN_ScaleTable.h"

#include <algorithm>

#include "engine/blit/QN_BlitGeometry.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_Memory.h"

int32_t* scaleTABLE = nullptr;
int32_t scaleTableEntries = 0;

namespace {

constexpr int32_t kStartEntries = 1024;

// The old table goes before the new one is requested, so after a failed allocation scaleTABLE
// stays null and the count 0.
bool AllocateScaleTable(int32_t entries, ConstStringPtr context) {
    DisposeScaleTable();
    scaleTABLE = reinterpret_cast<int32_t*>(NewPtrClear(static_cast<size_t>(entries) * 4));
    if (!scaleTABLE) {
        ReportMemoryError(context);
        return false;
    }
    scaleTableEntries = entries;
    return true;
}

} // namespace

void InitScaleTable() {
    AllocateScaleTable(kStartEntries, "InitScaleTable()"_p);
}

void DisposeScaleTable() {
    if (!scaleTABLE)
        return;
    const OSErr err = DisposePtr(reinterpret_cast<Ptr>(scaleTABLE));
    // Cleared whatever DisposePtr returned, so a later call cannot dispose the same pointer twice.
    scaleTABLE = nullptr;
    scaleTableEntries = 0;
    if (err != noErr)
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_GraphicUtils"_p, ""_p,
                    0, 1);
}

bool GrowScaleTable(int32_t entries) {
    if (scaleTABLE && scaleTableEntries >= entries)
        return true;
    return AllocateScaleTable(std::max(entries, kStartEntries), "GrowScaleTable()"_p);
}

void BuildScaleTable(const Rect* srcRect, const Rect* dstRect, const Rect* drawRect,
                     int32_t rotation, int32_t step, int32_t* table, int32_t* yError) {
    const BlitRect src = ToBlitRect(*srcRect);
    const bool turned = rotation == 1 || rotation == 3;
    const BlitRect dst = ToBlitRect(*dstRect);
    FillScaleTable(turned ? src.Height() : src.Width(), turned ? src.Width() : src.Height(), dst,
                   drawRect ? ToBlitRect(*drawRect) : dst, step, table, yError);
}

uint32_t rlMask[32][32];

MaskTableConstructor::MaskTableConstructor() {
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            const uint32_t from = 0xFFFFFFFFu >> a;
            const uint32_t to = 0xFFFFFFFFu << (31 - b);
            // For a = 2, b = 4 the masks intersect in 0x38000000; for a = 30, b = 1 they join into
            // 0xC0000003.
            rlMask[a][b] = a <= b ? (from & to) : (from | to);
        }
    }
}

MaskTableConstructor maskTableConstructor;
