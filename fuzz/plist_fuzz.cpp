// Feeds arbitrary bytes through the property-list reader. The tree it reads,
// or salvages from damaged text, is written in the engine's own form and read
// again: the second tree must equal the first, and writing it again must give
// the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_TextBuffer.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool SameText(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

bool SameTree(PlistTag* a, PlistTag* b) {
    const size_t aSize = a->data ? GetPtrSize(a->data) : 0;
    const size_t bSize = b->data ? GetPtrSize(b->data) : 0;
    if (!SameText(a->type, b->type) || !SameText(a->name, b->name) ||
        !SameText(a->value, b->value) || aSize != bSize ||
        (aSize && std::memcmp(a->data, b->data, aSize) != 0) ||
        a->NumChildren() != b->NumChildren())
        return false;
    for (uint16_t i = 0; i < a->NumChildren(); ++i)
        if (!SameTree(a->GetChild(i), b->GetChild(i)))
            return false;
    return true;
}

std::string Contents(const TextBuffer& buffer) {
    return std::string(buffer.Start(), static_cast<size_t>(buffer.DataSize()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20))
        return 0;
    TextBuffer input;
    input.WriteData(data, static_cast<int32_t>(size));

    PlistTag* tree = new PlistTag;
    const short result = tree->LoadBuffer(&input);
    Require(result == 0 || result == plistNoDictErr || result == plistDamagedErr);
    if (result == plistNoDictErr) {
        Require(tree->NumChildren() == 0);
        tree->Delete();
        return 0;
    }
    // What was salvaged from damaged text is a tree like any other.

    TextBuffer written;
    tree->SaveBuffer(&written);
    PlistTag* again = new PlistTag;
    Require(again->LoadBuffer(&written) == 0);
    Require(SameTree(tree, again));

    TextBuffer rewritten;
    again->SaveBuffer(&rewritten);
    Require(Contents(written) == Contents(rewritten));

    tree->Delete();
    again->Delete();
    return 0;
}
