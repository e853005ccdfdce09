// Memory blocks as the engine's stored-data code uses them: pointers that
// know their size, and relocatable blocks (handles) that can grow. Both
// stand in for the Mac's Memory Manager; blocks never move
// here, so locking a handle only counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/platform/QN_MacTypes.h"

using Ptr = char*;
using Handle = char**;

// A block of size bytes (zero-filled with the Clear form); null when memory
// runs out.
Ptr NewPtr(size_t size);
Ptr NewPtrClear(size_t size);
// Frees a block from NewPtr; null is ignored. Answers noErr, or paramErr for
// a pointer that is not a live block.
OSErr DisposePtr(Ptr p);
// The size of a block from NewPtr; 0 for null.
size_t GetPtrSize(const void* p);
// Changes a block's size in place, keeping its leading bytes. Blocks never
// move, so only shrinking works: growing answers memFullErr and leaves the
// block as it was. paramErr for a pointer that is not a live block.
OSErr SetPtrSize(Ptr p, size_t size);

// A relocatable block; null when memory runs out.
Handle NewHandle(size_t size);
Handle NewHandleClear(size_t size);
void DisposeHandle(Handle h);
size_t GetHandleSize(Handle h);
// Grows or shrinks the block keeping its leading bytes; grown bytes are
// zero. memFullErr when memory runs out (the block is unchanged then).
OSErr SetHandleSize(Handle h, size_t size);
// Appends bytes to the end of a handle.
OSErr PtrAndHand(const void* bytes, Handle h, size_t size);
void HLock(Handle h);
void HUnlock(Handle h);
// Blocks never move here: a lock is only counted, and this answers whether
// the block holds one (false for null).
bool HIsLocked(Handle h);

// Handles of the platform's own typed records (colour tables, regions,
// cursors): a master pointer to a value-initialised record; null when
// memory runs out. Freed only with DisposeRecordHandle.
template <class T> T** NewRecordHandle() {
    T** handle = new (std::nothrow) T*;
    if (!handle)
        return nullptr;
    *handle = new (std::nothrow) T{};
    if (!*handle) {
        delete handle;
        return nullptr;
    }
    return handle;
}

template <class T> void DisposeRecordHandle(T** handle) {
    if (!handle)
        return;
    delete *handle;
    delete handle;
}
