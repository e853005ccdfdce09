/*
 * Hands out two kinds of block on top of malloc. A pointer block carries a hidden header in front
 * of the bytes the caller sees, and the calls that take such a pointer step back to that header to
 * check its mark and read its size. A handle is the address of a master record whose first field
 * is the data pointer, so the data can be reallocated while the handle itself stays the same.
 */
#include "engine/platform/QN_Memory.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every pointer block starts with this header, so its size can be asked and
// a pointer that is not a block can be told apart.
struct PtrHeader {
    uint64_t magic;
    uint64_t size;
};
constexpr uint64_t kPtrMagic = 0x514E50747242;  // "QNPtrB"
constexpr uint64_t kDeadMagic = 0x514E44656164; // "QNDead"

// Steps back by one header from the address the caller holds; p must come from AllocatePtr, since
// the 16 bytes before it are read as the header.
PtrHeader* HeaderOf(const void* p) {
    return reinterpret_cast<PtrHeader*>(const_cast<char*>(static_cast<const char*>(p))) - 1;
}

Ptr AllocatePtr(size_t size, bool clear) {
    // Without this check the sum with the header would wrap round, and a tiny block would be
    // handed out for a huge request.
    if (size > SIZE_MAX - sizeof(PtrHeader))
        return nullptr;
    void* raw =
        clear ? std::calloc(1, sizeof(PtrHeader) + size) : std::malloc(sizeof(PtrHeader) + size);
    if (!raw)
        return nullptr;
    auto* header = static_cast<PtrHeader*>(raw);
    header->magic = kPtrMagic;
    header->size = size;
    return reinterpret_cast<Ptr>(header + 1);
}

// A handle points at its master record's first field, the data pointer.
struct MasterRecord {
    char* data;
    size_t size;
    int locks;
};

// Holds because data is the record's first field; moving it would break this cast and *h for
// callers.
MasterRecord* MasterOf(Handle h) {
    return reinterpret_cast<MasterRecord*>(h);
}

Handle AllocateHandle(size_t size, bool clear) {
    auto* master = static_cast<MasterRecord*>(std::calloc(1, sizeof(MasterRecord)));
    if (!master)
        return nullptr;
    // A zero-sized handle still gets a block, so *h is never null.
    master->data =
        static_cast<char*>(clear ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1));
    if (!master->data) {
        std::free(master);
        return nullptr;
    }
    master->size = size;
    return &master->data;
}

} // namespace

Ptr NewPtr(size_t size) {
    return AllocatePtr(size, false);
}

Ptr NewPtrClear(size_t size) {
    return AllocatePtr(size, true);
}

OSErr DisposePtr(Ptr p) {
    if (!p)
        return noErr;
    PtrHeader* header = HeaderOf(p);
    if (header->magic != kPtrMagic)
        return paramErr;
    header->magic = kDeadMagic;
    std::free(header);
    return noErr;
}

size_t GetPtrSize(const void* p) {
    if (!p)
        return 0;
    const PtrHeader* header = HeaderOf(p);
    return header->magic == kPtrMagic ? size_t(header->size) : 0;
}

OSErr SetPtrSize(Ptr p, size_t size) {
    if (!p || HeaderOf(p)->magic != kPtrMagic)
        return paramErr;
    PtrHeader* header = HeaderOf(p);
    // The size recorded last is the limit: a block of 100 bytes cut to 40 cannot go back to 60.
    if (size > header->size)
        return memFullErr;
    header->size = size;
    return noErr;
}

Handle NewHandle(size_t size) {
    return AllocateHandle(size, false);
}

Handle NewHandleClear(size_t size) {
    return AllocateHandle(size, true);
}

void DisposeHandle(Handle h) {
    if (!h)
        return;
    MasterRecord* master = MasterOf(h);
    std::free(master->data);
    std::free(master);
}

size_t GetHandleSize(Handle h) {
    return h ? MasterOf(h)->size : 0;
}

OSErr SetHandleSize(Handle h, size_t size) {
    if (!h)
        return paramErr;
    MasterRecord* master = MasterOf(h);
    char* grown = static_cast<char*>(std::realloc(master->data, size ? size : 1));
    if (!grown)
        return memFullErr;
    if (size > master->size)
        std::memset(grown + master->size, 0, size - master->size);
    master->data = grown;
    master->size = size;
    return noErr;
}

OSErr PtrAndHand(const void* bytes, Handle h, size_t size) {
    if (!h)
        return paramErr;
    size_t old = GetHandleSize(h);
    if (size > SIZE_MAX - old)
        return memFullErr;
    OSErr err = SetHandleSize(h, old + size);
    if (err != noErr)
        return err;
    // *h is read after the resize, which may have moved the data; for the same reason bytes must
    // not point into h's own block.
    if (size)
        std::memcpy(*h + old, bytes, size);
    return noErr;
}

void HLock(Handle h) {
    if (h)
        ++MasterOf(h)->locks;
}

void HUnlock(Handle h) {
    if (h && MasterOf(h)->locks > 0)
        --MasterOf(h)->locks;
}

bool HIsLocked(Handle h) {
    return h && MasterOf(h)->locks > 0;
}
