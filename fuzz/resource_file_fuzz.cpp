// Feeds arbitrary bytes to the resource-file readers: the AppleSingle and
// AppleDouble container parser and the resource-fork parser, each on the
// whole input and the fork on a container's resource-fork entry. Whatever
// parses is written out, read again and written again: the two writes must
// be the same bytes and the two reads the same model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/QN_AppleSingle.h"
#include "engine/platform/QN_ResourceFork.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool SameModel(const ResourceFork& a, const ResourceFork& b) {
    if (a.fileAttributes != b.fileAttributes || a.types.size() != b.types.size())
        return false;
    for (size_t t = 0; t < a.types.size(); ++t) {
        const auto& x = a.types[t].resources;
        const auto& y = b.types[t].resources;
        if (a.types[t].type != b.types[t].type || x.size() != y.size())
            return false;
        for (size_t r = 0; r < x.size(); ++r)
            if (x[r]->id != y[r]->id || x[r]->attributes != y[r]->attributes ||
                x[r]->name != y[r]->name || x[r]->data != y[r]->data)
                return false;
    }
    return true;
}

void CheckFork(const uint8_t* bytes, size_t size) {
    ResourceFork fork;
    const OSErr err = ParseResourceFork(bytes, size, &fork);
    Require(err == noErr || err == mapReadErr);
    if (err != noErr) {
        Require(fork.types.empty());
        return;
    }
    // A fork that was read fits the layout, so it can always be written.
    std::vector<uint8_t> written;
    Require(WriteResourceFork(fork, &written) == noErr);
    ResourceFork again;
    Require(ParseResourceFork(written.data(), written.size(), &again) == noErr);
    Require(SameModel(fork, again));
    std::vector<uint8_t> rewritten;
    Require(WriteResourceFork(again, &rewritten) == noErr);
    Require(rewritten == written);
}

void CheckContainer(const uint8_t* bytes, size_t size) {
    AppleContainer kind;
    AppleFileParts parts;
    const OSErr err = ParseAppleContainer(bytes, size, &kind, &parts);
    Require(err == noErr || err == paramErr || err == mapReadErr);
    Require((err == paramErr) == !LooksLikeAppleContainer(bytes, size));
    if (err != noErr)
        return;
    if (parts.hasResourceFork)
        CheckFork(parts.resourceFork.data(), parts.resourceFork.size());
    const std::vector<uint8_t> written = WriteAppleContainer(kind, parts);
    AppleContainer kindAgain;
    AppleFileParts again;
    Require(ParseAppleContainer(written.data(), written.size(), &kindAgain, &again) == noErr);
    Require(kindAgain == kind && again.resourceFork == parts.resourceFork &&
            again.dataFork == parts.dataFork && again.type == parts.type &&
            again.creator == parts.creator &&
            again.otherEntries.size() == parts.otherEntries.size());
    Require(WriteAppleContainer(kindAgain, again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckContainer(data, size);
    CheckFork(data, size);
    return 0;
}
