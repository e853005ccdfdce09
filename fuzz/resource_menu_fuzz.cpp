// Builds the menus that list resources by name from arbitrary names: the
// input is a run of names, each a length byte and its characters, given to
// resources of one type (the first few also to a second type, the mirror).
// The menus list each resource once, within their bounds, whatever the
// names hold; duplicates are reported (fatally, as the game's own data may
// be: the report returns here).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/app/QN_Menus.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr OSType kListed = FourCC("LVLS");
constexpr OSType kMirror = FourCC("MIRR");
constexpr int16_t kMaxNames = 64;

void RemoveAll(OSType type) {
    while (ResCount(type) > 0)
        Require(ResRemove(ResGetIndexed(type, 1)) == noErr);
}

int16_t AddNames(const uint8_t* data, size_t size) {
    int16_t count = 0;
    size_t at = 0;
    while (at < size && count < kMaxNames) {
        Str255 name = {0};
        name[0] = uint8_t(std::min<size_t>(data[at], size - at - 1));
        std::memcpy(name + 1, data + at + 1, name[0]);
        at += 1 + name[0];
        const uint8_t byte = uint8_t(count);
        Require(ResAdd(kListed, int16_t(128 + count), name, &byte, 1, nullptr) == noErr);
        if (count % 3 == 0)
            Require(ResAdd(kMirror, int16_t(128 + count), name, &byte, 1, nullptr) == noErr);
        ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ForgetFatalReports();
    SetErrorReportHook(IgnoreReports);
    UseFuzzResourceFile();
    RemoveAll(kListed);
    RemoveAll(kMirror);
    const int16_t count = AddNames(data, size);

    MenuRef sorted = NewMenu(200, "Levels"_p);
    AddResourceMenu2(sorted, kListed, 1);
    Require(CountMenuItems(sorted) == 0 || CountMenuItems(sorted) == count);
    DisposeMenu(sorted);

    MenuRef plain = NewMenu(201, "Levels"_p);
    AddResourceMenu(plain, kListed);
    Require(CountMenuItems(plain) == count);
    DisposeMenu(plain);

    MenuRef mirrored = NewMenu(202, "Levels"_p);
    const int16_t enabled = AddResourceMenu_Mirror(mirrored, kListed, kMirror);
    Require(enabled >= 0 && enabled <= CountMenuItems(mirrored));
    Require(CountMenuItems(mirrored) == 0 || CountMenuItems(mirrored) == count);
    DisposeMenu(mirrored);
    return 0;
}
