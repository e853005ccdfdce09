// Feeds arbitrary bytes through the picture readers: the PNG and JPEG
// decoders, the header reader, and the picture-file reader that looks for
// the picture at the start or after the 512-byte header. A picture that
// decodes must agree with its header, hold exactly its pixels, and come
// back unchanged through the PNG encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/graphics/QN_PictureFiles.h"
#include "engine/platform/QN_PictureCodec.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Re-encoding is checked on small pictures only, to keep the runs fast.
constexpr uint64_t kRoundTripPixels = 65536;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedPicture decoded;
    const OSErr err = DecodePicture(data, size, &decoded);
    uint32_t width = 0;
    uint32_t height = 0;
    const OSErr sizeErr = ReadPictureSize(data, size, &width, &height);

    if (err == noErr) {
        Require(sizeErr == noErr && width == decoded.width && height == decoded.height);
        Require(width >= 1 && width <= kMaxPictureSide && height >= 1 && height <= kMaxPictureSide);
        Require(decoded.channels == 1 || decoded.channels == 3 || decoded.channels == 4);
        Require(decoded.pixels.size() == size_t(width) * height * decoded.channels);
        if (uint64_t(width) * height <= kRoundTripPixels) {
            std::vector<uint8_t> png;
            Require(EncodePNG(decoded.pixels.data(), width, height, decoded.channels, &png) ==
                    noErr);
            DecodedPicture again;
            Require(DecodePicture(png.data(), png.size(), &again) == noErr);
            Require(again.channels == decoded.channels && again.pixels == decoded.pixels);
        }
    } else {
        Require(decoded.width == 0 && decoded.pixels.empty());
        Require(sizeErr != noErr || err == codecBadDataErr || err == codecUnimpErr ||
                err == memFullErr);
    }

    Picture** picture = nullptr;
    const OSErr fileErr = PictureFromFileData(data, size, &picture);
    if (err == noErr)
        Require(fileErr == noErr);
    if (fileErr == noErr) {
        Rect frame = {};
        Require(GetPictureFrame(picture, &frame) == noErr);
        Require(frame.top == 0 && frame.left == 0 && frame.bottom > 0 && frame.right > 0);
        DisposePicture(picture);
    } else {
        Require(picture == nullptr);
    }
    return 0;
}
