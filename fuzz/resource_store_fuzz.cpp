// Opens arbitrary bytes from disk as a resource file, once as the file
// itself and once as the AppleDouble companion ("._NAME") of a plain file.
// A file that opens lists resources whose data lies within what was read; a
// resource added to it is written back and found again when the file is
// reopened, beside every resource it held. A file that does not open is
// left as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/QN_FileIO.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr OSType kAddedType = FourCC("fuzZ");

// Every resource of every type, counted, with its data read through.
int32_t WalkResources() {
    int32_t total = 0;
    for (int16_t t = 1; t <= ResCountTypes(); ++t) {
        const OSType type = ResGetIndexedType(t);
        for (int16_t i = 1; i <= ResCount(type); ++i) {
            const StoredResource* res = ResGetIndexed(type, i);
            Require(res != nullptr);
            const uint8_t* data = ResData(res);
            uint8_t sum = 0;
            for (size_t b = 0; b < ResSize(res); ++b)
                sum = uint8_t(sum + data[b]);
            (void)sum;
            ++total;
        }
    }
    return total;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    Require(WriteFileAtomically(path, data, size) == noErr);
}

std::vector<uint8_t> Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

void CheckOpen(const std::string& path, const std::string& written) {
    const std::vector<uint8_t> before = Read(written);
    ResFileRef ref = kNoResFile;
    if (ResOpenFile(path, false, &ref) != noErr) {
        Require(Read(written) == before);
        return;
    }
    const int32_t held = WalkResources();
    const uint8_t marker = 0x5A;
    const bool added = ResAdd(kAddedType, 128, "added"_p, &marker, 1, nullptr) == noErr;
    // Inputs are far below what the layout can hold: the write succeeds.
    Require(ResCloseFile(ref) == noErr);
    Require(ResOpenFile(path, true, &ref) == noErr);
    Require(WalkResources() == held + (added ? 1 : 0));
    if (added) {
        const StoredResource* res = ResGet(kAddedType, 128, false);
        Require(res && ResSize(res) == 1 && ResData(res)[0] == marker);
    }
    Require(ResCloseFile(ref) == noErr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveWithoutFlushing();
    SetErrorReportHook(RefuseFatalReports);
    const std::string folder = FuzzScratchFolder();
    const std::string file = folder + "/Disk File";
    Write(file, data, size);
    CheckOpen(file, file);

    const std::string plain = folder + "/Plain";
    const std::string companion = folder + "/._Plain";
    const uint8_t text[] = {'d', 'a', 't', 'a'};
    Write(plain, text, sizeof text);
    Write(companion, data, size);
    CheckOpen(plain, companion);
    Require(Read(plain) == std::vector<uint8_t>(text, text + sizeof text));
    return 0;
}
