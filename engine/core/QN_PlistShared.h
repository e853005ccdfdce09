// Small helpers the property-list tree and its text reader share.
#pragma once

#include <cstring>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_Memory.h"

namespace plist_shared {

// Frees a block the tree owns (a null block is nothing to free); a block
// the allocator does not know is a fault of the tree.
inline void ReleaseBlock(Ptr block) {
    if (DisposePtr(block) != noErr)
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_PLISTs"_p, ""_p, 0, 1);
}

// Exact, case-sensitive equality of two length-prefixed texts.
inline bool Same(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

inline bool Same(ConstStringPtr a, const char* b) {
    return EqualStr(a, b);
}

} // namespace plist_shared
