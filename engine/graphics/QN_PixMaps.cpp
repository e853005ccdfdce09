/*
 * Keeps a registry of offscreen pixel maps, found by handle through pixmapLIST. CreatePixMap
 * builds the world and adds a record, CreatePixMap2 hangs an 8-bit alpha map on that record, and
 * DestroyPixMap takes both down. The accessors look the record up through RequireInfo, which
 * reports an unregistered handle as fatal; if the report returns, they answer null or 0 or do
 * nothing. UpdatePixMaps walks the list and refreshes from mainCLUT the indexed maps that opted
 * in.
 */
#include "engine/graphics/QN_PixMaps.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Memory.h"

HashTableTemplate<PixMapInfo> pixmapLIST(PixMapHashProc, nullptr, PixMapCompProc, nullptr, 257, 0,
                                         "pixmapLIST"_p);

namespace {

// Pixels in main memory, in native byte order.
constexpr GWorldFlags kWorldFlags = 0x108;
constexpr uintptr_t kRowAlignment = 32;
constexpr short kAlphaRampID = 129;

ConstStringPtr NotInList() {
    return "Pixmap was not located in the list!"_p;
}

ConstStringPtr NotInListGetter() {
    return "That pixmap was not in the list."_p;
}

void ReportCreateFailure() {
    ErrorDialog("Oops.  An error has resulted from a call to NewPixMap()."_p, "CreatePixMap()"_p, 0,
                1);
}

// The record of a handle; a missing one is reported as fatal with the
// message and function line.
PixMapInfo* RequireInfo(PixMapHandle pixMap, ConstStringPtr message, ConstStringPtr line) {
    PixMapInfo* info = FindPixMapInfo(pixMap);
    if (!info)
        ErrorDialog(message, line, 0, 1);
    return info;
}

// A failed world creation: fatal with the fatal flag, else the caller's
// handle stays null. Never answers 0.
OSErr CreateFailed(OSErr err, uint8_t fatal) {
    if (fatal)
        ReportCreateFailure();
    // A null world with no error code becomes memFullErr, so a caller testing against noErr still
    // sees the failure.
    return err != noErr ? err : memFullErr;
}

} // namespace

// Handles alike in their low 32 bits share a hash; PixMapCompProc tells them apart by the whole
// handle. Both read pixMap alone, which is why FindPixMapInfo can search with a record that has
// just that field set.
uint32_t PixMapHashProc(const PixMapInfo* info, void* /*refCon*/) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info->pixMap));
}

uint8_t PixMapCompProc(const PixMapInfo* a, const PixMapInfo* b, void* /*refCon*/) {
    return a->pixMap == b->pixMap ? 1 : 0;
}

PixMapInfo* FindPixMapInfo(PixMapHandle pixMap) {
    PixMapInfo key{};
    key.pixMap = pixMap;
    return pixmapLIST.Find(&key);
}

// With align32 a plain world is tried first and kept if its base and row length are multiples of
// 32; otherwise it is rebuilt over a block allocated here. On failure *out stays null and no
// record is added, since registration comes last.
OSErr CreatePixMap(signed char depth, PixMapHandle* out, Rect* bounds, uint8_t fatal,
                   uint8_t align32, uint8_t erase) {
    if (!out)
        return paramErr;
    *out = nullptr;
    int8_t alignOffset = 0;
    uint8_t ownBuffer = 0;

    GWorldPtr world = nullptr;
    OSErr err = NewGWorld(&world, depth, bounds, mainCLUT, nullptr, kWorldFlags);
    if (err != noErr || !world)
        return CreateFailed(err, fatal);
    PixMapHandle pixMap = GetGWorldPixMap(world);

    const auto base = reinterpret_cast<uintptr_t>((**pixMap).baseAddr);
    if (align32 && (base % kRowAlignment != 0 || PixMapRowBytes(*pixMap) % kRowAlignment != 0)) {
        const int32_t width = std::max<int32_t>(int32_t(bounds->right) - bounds->left, 0);
        const int32_t height = int32_t(bounds->bottom) - bounds->top;
        // Rounds the width up to 32 pixels and counts 4 bytes per bit of depth: 100 pixels at 8
        // bits give 8 * 4 * 4 = 128 bytes.
        const int32_t rowBytes = (**pixMap).pixelSize * ((width + 31) / 32) * 4;
        const int64_t blockSize =
            std::max<int64_t>(int64_t(height) * rowBytes + int64_t(kRowAlignment), 0);
        // Read before DisposeGWorld, which takes the pixel map with it. A format of 0 falls back
        // to the depth.
        const OSType format =
            (**pixMap).pixelFormat != 0 ? (**pixMap).pixelFormat : OSType((**pixMap).pixelSize);
        DisposeGWorld(world);
        world = nullptr;
        // At 32 bits, a width of 8160 gives 32640 and passes, while 8192 gives 32768 and is
        // refused.
        if (rowBytes > 0x7FFF)
            return CreateFailed(paramErr, fatal);

        // Cleared, so that a picture never shows what the block held before.
        Ptr block = NewPtrClear(size_t(blockSize));
        if (!block)
            return CreateFailed(memFullErr, fatal);
        const uintptr_t start = reinterpret_cast<uintptr_t>(block);
        // A block at address 4112 is 16 past a multiple of 32, so the pixels begin 16 bytes
        // further on, within the 32 spare bytes of blockSize. At most 31, the offset fits int8_t.
        if (start % kRowAlignment != 0)
            alignOffset = int8_t(kRowAlignment - start % kRowAlignment);
        err = NewGWorldFromPtr(&world, format, bounds, mainCLUT, nullptr, kWorldFlags,
                               block + alignOffset, rowBytes);
        if (err != noErr || !world) {
            DisposePtr(block);
            return CreateFailed(err, fatal);
        }
        pixMap = GetGWorldPixMap(world);
        // Tells DestroyPixMap to free the block itself, apart from the world.
        ownBuffer = 1;
    }

    if (erase) {
        PushPort();
        SetGWorld(world, nullptr);
        EraseRect(bounds);
        PopPort();
    }

    auto* info = new PixMapInfo{};
    info->pixMap = pixMap;
    info->world = world;
    info->ownBuffer = ownBuffer;
    info->alignOffset = alignOffset;
    CopyString("(unnamed pixmap)"_p, info->name);
    pixmapLIST.Add(info);
    *out = pixMap;
    return noErr;
}

OSErr CreatePixMap2(signed char depth, PixMapHandle* out, Rect* bounds, uint8_t fatal,
                    uint8_t align32, uint8_t erase) {
    OSErr err = CreatePixMap(depth, out, bounds, fatal, align32, erase);
    if (err != noErr)
        return err;
    PixMapInfo* info = RequireInfo(*out, NotInList(), "CreatePixMap2()"_p);
    if (!info)
        return resNotFound;
    // Created straight into the record's field, so destroying the main map also destroys the alpha
    // map, which has a registry entry of its own.
    err = CreatePixMap(8, &info->alphaMap, bounds, fatal, align32, erase);
    if (err != noErr) {
        DestroyPixMap(out);
        return err;
    }

    // The ramp is loaded from homeFILE. PopFile restores the caller's file before the failure
    // check, so that path is covered too.
    PushFile();
    SwitchFile(&homeFILE);
    CTabHandle ramp = GetCTable(kAlphaRampID);
    PopFile();
    if (!ramp) {
        ErrorDialog("Unable to load the alpha gray ramp colors!"_p, "CreatePixMap2()"_p, 0, 1);
        DestroyPixMap(out);
        return resNotFound;
    }
    **(**info->alphaMap).pmTable = **ramp;
    DisposeCTable(ramp);
    return noErr;
}

void DestroyPixMap(PixMapHandle* pixMap) {
    if (!pixMap || !*pixMap)
        return;
    PixMapInfo* info = RequireInfo(*pixMap, NotInList(), "DestroyPixMap()"_p);
    if (!info)
        return;
    // Treats the alpha map as a registered map in its own right; a null field ends the recursion
    // at the first check.
    DestroyPixMap(&info->alphaMap);

    Ptr block = nullptr;
    // Has to be worked out while the pixel map still exists: subtracting the offset recovers the
    // pointer that was allocated. The block is freed after the world that draws into it.
    if (info->ownBuffer)
        block = (**info->pixMap).baseAddr - info->alignOffset;
    DisposeGWorld(info->world);
    // Removed before delete, because the list's procs read the record.
    pixmapLIST.Remove(info);
    delete info;
    *pixMap = nullptr;
    if (block && DisposePtr(block) != noErr)
        ErrorDialog(
            "DisposePtr():  Couldn't dispose the pointer!  File:  engine/graphics/QN_PixMaps"_p,
            ""_p, 0, 1);
}

PixMapHandle GetPixMapAlpha(PixMapHandle pixMap) {
    PixMapInfo* info = RequireInfo(pixMap, NotInList(), "GetPixMapAlpha()"_p);
    return info ? info->alphaMap : nullptr;
}

GWorldPtr GetPixMapGWorld(PixMapHandle pixMap) {
    // Windows have no pixel maps of their own here (the game window shows
    // the build pixel map through OpenGL), and the build pixel map is
    // registered, so the registry is the one place to look.
    PixMapInfo* info = RequireInfo(pixMap, "GetPixMapGWorld() failed."_p, ""_p);
    return info ? info->world : nullptr;
}

void SetPixMapName(PixMapHandle pixMap, ConstStringPtr name) {
    if (PixMapInfo* info = RequireInfo(pixMap, NotInList(), "SetPixMapName()"_p))
        CopyString(name, info->name);
}

void GetPixMapName(PixMapHandle pixMap, StringPtr name) {
    if (PixMapInfo* info = RequireInfo(pixMap, NotInListGetter(), "GetPixMapName()"_p))
        CopyString(info->name, name);
}

void SetPixMapPictName(PixMapHandle pixMap, ConstStringPtr name) {
    if (PixMapInfo* info = RequireInfo(pixMap, NotInList(), "SetPixMapPictName()"_p))
        CopyString(name, info->pictName);
}

void GetPixMapPictName(PixMapHandle pixMap, StringPtr name) {
    if (PixMapInfo* info = RequireInfo(pixMap, NotInListGetter(), "GetPixMapPictName()"_p))
        CopyString(info->pictName, name);
}

// PlacePicture_Smart honours this claim; the other placements draw without looking at it.
void SetPixMapInUse(PixMapHandle pixMap, uint8_t inUse) {
    if (PixMapInfo* info = RequireInfo(pixMap, NotInList(), "SetPixMapInUse()"_p))
        info->inUse = inUse;
}

uint8_t GetPixMapInUse(PixMapHandle pixMap) {
    PixMapInfo* info = RequireInfo(pixMap, NotInListGetter(), "GetInUse()"_p);
    return info ? info->inUse : 0;
}

// UpdatePixMaps tests for exactly 1, so another nonzero value does not opt the map in.
void SetClutUpdate(PixMapHandle pixMap, uint8_t update) {
    if (PixMapInfo* info = RequireInfo(pixMap, NotInList(), "SetClutUpdate()"_p))
        info->clutUpdate = update;
}

uint8_t GetClutUpdate(PixMapHandle pixMap) {
    PixMapInfo* info = RequireInfo(pixMap, NotInList(), "GetClutUpdate()"_p);
    return info ? info->clutUpdate : 0;
}

void ResetPmapClut(PixMapHandle pixMap) {
    if (!pixMap || !*pixMap || (**pixMap).pixelSize > 8)
        return;
    if (!mainCLUT || !*mainCLUT || !(**pixMap).pmTable)
        return;
    PushPort();
    SetPort_PixMap(pixMap, nullptr);
    ColorTable& table = **(**pixMap).pmTable;
    const ColorTable& main = **mainCLUT;
    // ctSize is the last index, not the count, so the loop includes it. A map with ctSize 15
    // against a main table of 255 takes entries 0 to 15 and a fresh seed.
    const int last = std::min<int>(table.ctSize, main.ctSize);
    for (int i = 0; i <= last; ++i)
        table.ctTable[i].rgb = main.ctTable[i].rgb;
    // The same colours are the same seed, so copies between this map and
    // the game's other indexed maps keep their indexes.
    table.ctSeed = table.ctSize == main.ctSize ? main.ctSeed : GetCTSeed();
    table.ctFlags |= kDeviceTableFlag;
    PopPort();
}

void UpdatePixMaps() {
    // ResetPmapClut changes colours and not the list, so stepping with Next stays valid.
    for (PixMapInfo* info = pixmapLIST.First(); info; info = pixmapLIST.Next(info)) {
        if (info->clutUpdate == 1)
            ResetPmapClut(info->pixMap);
    }
}

void LockPixMaps() {
    APPL.LockLocalPixMaps();
}

void UnlockPixMaps() {
    APPL.UnlockLocalPixMaps();
}
