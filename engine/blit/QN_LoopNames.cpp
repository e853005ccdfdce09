/*
 * Builds the readable name of a blit loop from its slot number: a family prefix, then each stage's
 * name in table order, marked _X_ when its bit is set and ___ when clear. RGBLoopName("COPY16",
 * kRGBMask) thus starts COPY16___bright___mapping and ends ___trans_X_mask.
 */
#include "engine/blit/QN_BlitArgs.h"

namespace {

struct Field {
    int32_t bit;
    const char* name;
};

std::string SpellSlot(const char* family, int32_t slot, const Field* fields, int count, bool stub) {
    std::string name = family;
    for (int i = 0; i < count; ++i) {
        name += (slot & fields[i].bit) ? "_X_" : "___";
        name += fields[i].name;
    }
    if (stub)
        name += "_UNUSED";
    return name;
}

} // namespace

std::string PlainLoopName(const char* family, int32_t slot) {
    static constexpr Field kFields[] = {
        {kBlitLookup, "lookup"}, {kBlitColor, "color"}, {kBlitTrans, "trans"}, {kBlitMask, "mask"}};
    // Both bits must be set: a slot with the table alone or the colour alone gets no _UNUSED
    // ending.
    const bool stub = (slot & (kBlitLookup | kBlitColor)) == (kBlitLookup | kBlitColor);
    return SpellSlot(family, slot, kFields, 4, stub);
}

std::string RGBLoopName(const char* family, int32_t slot) {
    static constexpr Field kFields[] = {{kRGBBright, "bright"}, {kRGBMapping, "mapping"},
                                        {kRGBAlpha, "alpha"},   {kRGBLookup, "lookup"},
                                        {kRGBColor, "color"},   {kRGBTrans, "trans"},
                                        {kRGBMask, "mask"}};
    return SpellSlot(family, slot, kFields, 7, IsRGBStubSlot(slot));
}
