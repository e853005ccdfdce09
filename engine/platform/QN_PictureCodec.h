// Pictures: PNG and JPEG images decoded from memory into plain pixel
// buffers, PNG encoding, and the picture handle the engine passes around.
//
// A picture handle (Picture**) is a relocatable block (QN_Memory.h) whose
// bytes are a whole PNG or JPEG file, exactly as a 'PICT' resource or a
// picture file holds it. Its frame is (0, 0, width, height).
//
// Every decoder failure is an error code: the libraries' own error exits
// are caught here, so a damaged picture can never end the program. Pictures
// wider or taller than 32767 pixels (a Rect cannot hold them), or with more
// pixels than the budget below, are refused before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// The codes the Mac's image codecs answered, kept so callers
// can tell the failures apart.
constexpr OSErr codecErr = -8960;        // the encoder failed
constexpr OSErr noCodecErr = -8961;      // neither PNG nor JPEG data
constexpr OSErr codecUnimpErr = -8962;   // a kind of image not handled (CMYK JPEG)
constexpr OSErr codecSizeErr = -8963;    // too wide, too tall, too many pixels, or empty
constexpr OSErr codecBadDataErr = -8969; // damaged or truncated data

constexpr uint32_t kMaxPictureSide = 32767;
// 4096 x 4096: far above any picture of the game, and small enough that a
// forged header cannot make the decoder claim a huge block.
constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 24;

enum class PictureFormat : uint8_t { None, PNG, JPEG };

// Which format the bytes start with (the signature only).
PictureFormat DetectPictureFormat(const uint8_t* data, size_t size);

// Pixels of a decoded picture: rows from the top, width x channels bytes
// each, no padding. One channel is grey, three are R G B, four R G B A.
struct DecodedPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t channels = 0;
    std::vector<uint8_t> pixels;
};

// The width and height from the image's header, checked against the limits.
// noErr, noCodecErr, codecBadDataErr or codecSizeErr.
OSErr ReadPictureSize(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height);

// Decodes a whole PNG or JPEG image. PNG pictures keep 8 bits per channel:
// grey stays one channel (so alpha pictures keep their values exactly),
// palettes and transparency become R G B (A), 16-bit samples are cut to
// their high byte; gamma is not applied. JPEG pictures give grey or R G B.
// A truncated image, or a JPEG the library would only warn about, is
// codecBadDataErr. On an error *out is left empty.
OSErr DecodePicture(const uint8_t* data, size_t size, DecodedPicture* out);

// Encodes width x height pixels of 1, 3 or 4 channels (as DecodedPicture
// holds them) as an 8-bit PNG appended to *out. paramErr for bad
// arguments, codecSizeErr beyond the limits, codecErr when libpng fails.
OSErr EncodePNG(const uint8_t* pixels, uint32_t width, uint32_t height, uint8_t channels,
                std::vector<uint8_t>* out);

// Encodes width x height pixels of 1 or 3 channels (rows from the top, no
// padding) as a baseline JPEG at quality 1 to 100, appended to *out.
// paramErr for bad arguments, codecSizeErr beyond the limits, codecErr when
// libjpeg fails.
OSErr EncodeJPEG(const uint8_t* pixels, uint32_t width, uint32_t height, uint8_t channels,
                 int quality, std::vector<uint8_t>* out);

// ---- Picture handles ---------------------------------------------------------

struct Picture;

// A new picture holding a copy of the bytes; null when memory runs out.
Picture** NewPicture(const uint8_t* bytes, size_t size);
// Frees a picture; null is ignored.
void DisposePicture(Picture** picture);
const uint8_t* PictureData(Picture** picture);
size_t PictureDataSize(Picture** picture);
// The picture's frame, (0, 0, width, height); all zero with the error of
// ReadPictureSize (paramErr for a null picture).
OSErr GetPictureFrame(Picture** picture, Rect* frame);
OSErr DecodePicture(Picture** picture, DecodedPicture* out);
