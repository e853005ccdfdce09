/*
 * Checks a codec that turns PNG and JPEG bytes into 8-bit pixels and back. The input is built in
 * memory in three ways: by the codec's own encoders, by libpng and libjpeg directly for layouts
 * and files made independently of them, and byte by byte for headers that claim more than they
 * hold. Raw bytes go through Decode, which hands DecodePicture a copy of exactly their size, and
 * the tests then compare size, channels and pixels, or the error code. Refused input must also
 * leave cleared results behind. The last test does the same with encoded bytes held in Picture
 * handles.
 */
#include "engine/platform/QN_PictureCodec.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "tests/support/Bytes.h"

namespace {

using Pixels = std::vector<uint8_t>;

// A picture of w x h pixels whose every byte differs from its neighbours.
Pixels Pattern(uint32_t w, uint32_t h, uint8_t channels) {
    // The cast widens the product before it is formed, so it is not computed in 32 bits.
    Pixels p(size_t(w) * h * channels);
    // Gives 11, 48, 85 and so on, wrapping from 233 to 14. As 37 is odd, the values repeat only
    // after 256 bytes, so shifted rows or swapped channels show up.
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i * 37 + 11);
    return p;
}

// A failed encode is recorded but does not stop the caller, which then works on whatever bytes
// came back.
Pixels EncodeOrFail(const Pixels& pixels, uint32_t w, uint32_t h, uint8_t channels) {
    Pixels png;
    EXPECT_EQ(EncodePNG(pixels.data(), w, h, channels, &png), noErr);
    return png;
}

// PNG layouts EncodePNG does not make, written with libpng directly.
struct PNGLayout {
    int colorType;
    // Bits per sample, or per palette index; below 8, several pixels share a byte of the stored
    // rows.
    int depth;
    int interlace;
    // Left empty, no palette chunk is written.
    std::vector<png_color> palette;
    Pixels transparency; // palette alpha values
};

// Called by libpng for each piece of output. The io pointer is the Pixels vector given to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep bytes, size_t count) {
    auto* out = static_cast<Pixels*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

// A vector has nothing to flush, but passing null instead would select libpng's stdio flush, which
// takes the io pointer for a FILE.
void NoFlush(png_structp) {}

// libpng's errors come back through setjmp: this frame holds nothing that
// changes after it, so nothing can be clobbered.
bool EncodePNG(png_structp png, png_infop info, const PNGLayout& layout, uint32_t w, uint32_t h,
               png_bytepp rows, Pixels* out) {
    // Must come before the other libpng calls: it returns 0 now, and a later libpng error jumps
    // back here with a nonzero value.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, w, h, layout.depth, layout.colorType, layout.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    // The list may be shorter than the palette, and colours past its end are opaque. {0, 255} over
    // three colours therefore makes only the first one transparent.
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, layout.transparency.data(), int(layout.transparency.size()),
                     nullptr);
    png_write_info(png, info);
    // Takes the full rows and makes the passes of an interlaced picture itself.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// Rows are packed as the layout's file stores them.
Pixels WritePNG(const PNGLayout& layout, uint32_t w, uint32_t h, const Pixels& rowsData) {
    Pixels out;
    // Derived from the data and not from width and channels, so packed rows work too: three 2-bit
    // pixels are one byte.
    const size_t rowBytes = rowsData.size() / h;
    std::vector<png_bytep> rows(h);
    for (uint32_t y = 0; y < h; ++y)
        rows[y] = const_cast<uint8_t*>(rowsData.data()) + y * rowBytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool written = EncodePNG(png, info, layout, w, h, rows.data(), &out);
    // Reached after an error as well, because EncodePNG turns libpng's jump into a plain return.
    png_destroy_write_struct(&png, &info);
    if (!written) {
        ADD_FAILURE() << "libpng could not write the test picture";
        return {};
    }
    return out;
}

// A JPEG of w x h pixels, grey (1 component) or RGB (3), at quality 100.
Pixels WriteJPEG(const Pixels& pixels, uint32_t w, uint32_t h, int components) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard handler ends the program on an error, so no failure path is needed below.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and leaves it to the caller to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // Must follow jpeg_set_defaults, which would reset the quality. TRUE keeps the tables within
    // baseline limits, so the file has the SOF0 segment that FindSOF0 looks for.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < h) {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + info.next_scanline * w * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Copied only after the finish call, which writes out the rest and sets the final buffer and
    // size.
    Pixels out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

// The CRC-32 that PNG chunks carry, computed bit by bit. No bytes at all give 0.
uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones for a set low bit and 0 otherwise, so the polynomial is mixed
        // in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320 & (0u - (c & 1)));
    }
    return ~c;
}

// A PNG signature and an IHDR chunk (8-bit RGB) for the size, with a right
// checksum, followed by the given tail.
Pixels PNGHeader(uint32_t w, uint32_t h, const Pixels& tail = {}) {
    Bytes chunk;
    chunk.Text("IHDR").U32(w).U32(h).U8(8).U8(2).U8(0).U8(0).U8(0);
    Bytes b;
    b.U8(0x89).Text("PNG").U8(0x0D).U8(0x0A).U8(0x1A).U8(0x0A).U32(13);
    b.b.insert(b.b.end(), chunk.b.begin(), chunk.b.end());
    // The checksum covers the chunk's type and its 13 data bytes, but not the length written
    // before them.
    b.U32(Crc(chunk.b.data(), chunk.b.size()));
    b.b.insert(b.b.end(), tail.begin(), tail.end());
    return b.b;
}

// The offset of the first baseline start-of-frame segment's length field.
size_t FindSOF0(const Pixels& jpeg) {
    for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
        // From the returned offset the segment holds its length (2 bytes), the precision (1), the
        // height (2) and the width (2), which puts the width at + 5.
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
            return i + 2;
    }
    // Cannot be mistaken for a hit: the search starts after the two-byte start marker, so the
    // lowest real answer is 4.
    return 0;
}

OSErr Decode(const Pixels& data, DecodedPicture* out) {
    // An exact-size copy, so that a read past the end is seen.
    auto exact = ExactCopy(data);
    return DecodePicture(exact.get(), data.size(), out);
}

} // namespace

TEST(PictureCodec, PNGRoundTripKeepsEveryPixel) {
    for (uint8_t channels : {1, 3, 4}) {
        // The cast makes the trace print a number; a uint8_t would come out as a character.
        SCOPED_TRACE(int(channels));
        // Unequal sides, so that swapped width and height are noticed.
        const Pixels pixels = Pattern(7, 5, channels);
        const Pixels png = EncodeOrFail(pixels, 7, 5, channels);
        EXPECT_EQ(DetectPictureFormat(png.data(), png.size()), PictureFormat::PNG);

        DecodedPicture decoded;
        ASSERT_EQ(Decode(png, &decoded), noErr);
        EXPECT_EQ(decoded.width, 7u);
        EXPECT_EQ(decoded.height, 5u);
        EXPECT_EQ(decoded.channels, channels);
        EXPECT_EQ(decoded.pixels, pixels);
    }
}

TEST(PictureCodec, AlphaPicturesKeepTheirValues) {
    // The values 0 to 32 fill 11 x 3 pixels and must come back as they are, not stretched to the
    // range 0 to 255.
    Pixels alpha(33);
    for (uint8_t v = 0; v <= 32; ++v)
        alpha[v] = v;
    DecodedPicture decoded;
    ASSERT_EQ(Decode(EncodeOrFail(alpha, 11, 3, 1), &decoded), noErr);
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_EQ(decoded.pixels, alpha);
}

TEST(PictureCodec, OtherPNGLayoutsBecomeEightBitGreyRGBOrRGBA) {
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    struct Case {
        const char* what;
        PNGLayout layout;
        uint32_t w, h;
        // The rows as the file packs them. The byte 0b10010000 holds the indices 2, 1 and 0 and
        // two bits of padding, hence blue, green, red.
        Pixels stored;
        // Grey with alpha has no two-channel form here and widens to RGBA: 10, 200 becomes 10, 10,
        // 10, 200.
        uint8_t channels;
        Pixels expected;
    } cases[] = {
        {"palette with transparency",
         {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, palette, {0, 255}},
         3,
         1,
         {0, 1, 2},
         4,
         {255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 255}},
        {"2-bit palette",
         {PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_NONE, palette, {}},
         3,
         1,
         {0b10010000},
         3,
         {0, 0, 255, 0, 255, 0, 255, 0, 0}},
        {"16-bit grey keeps the high byte",
         {PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE, {}, {}},
         2,
         1,
         {0x12, 0x34, 0xAB, 0xCD},
         1,
         {0x12, 0xAB}},
        {"grey and alpha",
         {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}},
         2,
         1,
         {10, 200, 20, 100},
         4,
         {10, 10, 10, 200, 20, 20, 20, 100}},
        {"interlaced RGB",
         {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, {}, {}},
         9,
         9,
         Pattern(9, 9, 3),
         3,
         Pattern(9, 9, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture decoded;
        ASSERT_EQ(Decode(WritePNG(c.layout, c.w, c.h, c.stored), &decoded), noErr);
        EXPECT_EQ(decoded.width, c.w);
        EXPECT_EQ(decoded.height, c.h);
        EXPECT_EQ(decoded.channels, c.channels);
        EXPECT_EQ(decoded.pixels, c.expected);
    }
}

TEST(PictureCodec, JPEGDecodesToGreyOrRGB) {
    for (int components : {1, 3}) {
        SCOPED_TRACE(components);
        // One even value survives lossy compression almost unchanged, which allows the narrow
        // margins below.
        const Pixels flat(size_t(16) * 8 * components, 90);
        const Pixels jpeg = WriteJPEG(flat, 16, 8, components);
        EXPECT_EQ(DetectPictureFormat(jpeg.data(), jpeg.size()), PictureFormat::JPEG);
        uint32_t w = 0;
        uint32_t h = 0;
        EXPECT_EQ(ReadPictureSize(jpeg.data(), jpeg.size(), &w, &h), noErr);
        EXPECT_EQ(w, 16u);
        EXPECT_EQ(h, 8u);

        DecodedPicture decoded;
        ASSERT_EQ(Decode(jpeg, &decoded), noErr);
        EXPECT_EQ(decoded.channels, components);
        ASSERT_EQ(decoded.pixels.size(), flat.size());
        for (uint8_t v : decoded.pixels)
            EXPECT_NEAR(v, 90, 2);

        // The codec's own encoder reads back the same way.
        Pixels encoded;
        ASSERT_EQ(EncodeJPEG(flat.data(), 16, 8, uint8_t(components), 90, &encoded), noErr);
        ASSERT_EQ(Decode(encoded, &decoded), noErr);
        EXPECT_EQ(decoded.width, 16u);
        EXPECT_EQ(decoded.channels, components);
        // Quality 90 rounds more coarsely than the 100 used above, so the margin is 3 and not 2.
        for (uint8_t v : decoded.pixels)
            EXPECT_NEAR(v, 90, 3);
    }
}

TEST(PictureCodec, TruncatedPicturesAreRefusedAtEveryLength) {
    const Pixels png = EncodeOrFail(Pattern(6, 4, 3), 6, 4, 3);
    const Pixels jpeg = WriteJPEG(Pattern(16, 16, 3), 16, 16, 3);
    for (const Pixels* whole : {&png, &jpeg}) {
        // The longest cut lacks a single byte, from PNG's closing chunk or JPEG's end marker. Even
        // that is refused, although the pixel data before it is whole.
        for (size_t n = 0; n < whole->size(); ++n) {
            const Pixels cut(whole->begin(), whole->begin() + long(n));
            DecodedPicture decoded;
            // A value no decode of these pictures gives, so the 0 expected later proves that the
            // record was cleared.
            decoded.width = 99;
            const OSErr err = Decode(cut, &decoded);
            // Which error comes depends on the length: a cut may be too short to tell its format,
            // or known but incomplete.
            ASSERT_TRUE(err == codecBadDataErr || err == noCodecErr)
                << "length " << n << " of " << whole->size() << ": " << err;
            EXPECT_EQ(decoded.width, 0u);
            EXPECT_TRUE(decoded.pixels.empty());
        }
    }
}

TEST(PictureCodec, DamagedPicturesAreErrors) {
    Pixels png = EncodeOrFail(Pattern(6, 4, 3), 6, 4, 3);
    Pixels badCrc = png;
    // The file ends with the 12-byte IEND chunk, and the 4 bytes before it are the image chunk's
    // checksum, so 20 from the end still lies in its data.
    badCrc[png.size() - 20] ^= 0x55; // inside the image data chunk
    Pixels jpeg = WriteJPEG(Pattern(16, 16, 3), 16, 16, 3);
    Pixels badSegment = jpeg;
    // The length counts its own two bytes, so 3 leaves a single byte for the fields.
    Put16(badSegment, FindSOF0(jpeg), 3); // a frame segment too short for its fields

    struct Case {
        const char* what;
        Pixels data;
        OSErr err;
    } cases[] = {
        {"unknown bytes", V("GIF89a, not a picture"), noCodecErr},
        {"empty", {}, noCodecErr},
        {"PNG checksum", badCrc, codecBadDataErr},
        {"PNG header only", PNGHeader(4, 4), codecBadDataErr},
        // 15 million pixels claimed by a file of a few bytes.
        {"PNG claiming more than its data holds",
         PNGHeader(30000, 500, Bytes().U32(0).Text("IDAT").U32(0).b), codecBadDataErr},
        {"JPEG frame segment", badSegment, codecBadDataErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture decoded;
        EXPECT_EQ(Decode(c.data, &decoded), c.err);
        EXPECT_TRUE(decoded.pixels.empty());
    }
}

TEST(PictureCodec, OversizedPicturesAreRefusedBeforeDecoding) {
    Pixels wideJPEG = WriteJPEG(Pattern(16, 16, 1), 16, 16, 1);
    Put16(wideJPEG, FindSOF0(wideJPEG) + 5, 40000); // width field of the frame
    // The cases break separate limits. 40000 x 1 is few pixels but too long a side, while 5000 x
    // 5000 has allowed sides but 25 million pixels. The 30000 x 500 picture in the test above
    // passes both and fails on its data.
    struct Case {
        const char* what;
        Pixels data;
    } cases[] = {
        {"PNG 40000 wide", PNGHeader(40000, 1)},
        {"PNG 40000 tall", PNGHeader(1, 40000)},
        {"PNG over the pixel budget", PNGHeader(5000, 5000)},
        {"JPEG 40000 wide", wideJPEG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t w = 1;
        uint32_t h = 1;
        // The PNG cases hold no image data, so a size error and not a bad-data error shows that
        // the size is judged first.
        EXPECT_EQ(ReadPictureSize(c.data.data(), c.data.size(), &w, &h), codecSizeErr);
        EXPECT_EQ(w, 0u);
        EXPECT_EQ(h, 0u);
        DecodedPicture decoded;
        EXPECT_EQ(Decode(c.data, &decoded), codecSizeErr);
    }

    Pixels out;
    const Pixels row(40000, 0);
    EXPECT_EQ(EncodePNG(row.data(), 40000, 1, 1, &out), codecSizeErr);
    // The size is fine here; two channels are not a layout the encoder takes. Below, JPEG refuses
    // four channels and a quality of 0.
    EXPECT_EQ(EncodePNG(row.data(), 4, 4, 2, &out), paramErr);
    EXPECT_EQ(EncodeJPEG(row.data(), 40000, 1, 1, 90, &out), codecSizeErr);
    EXPECT_EQ(EncodeJPEG(row.data(), 4, 4, 4, 90, &out), paramErr);
    EXPECT_EQ(EncodeJPEG(row.data(), 4, 4, 1, 0, &out), paramErr);
    // All five refused calls shared this vector, and none may leave bytes in it.
    EXPECT_TRUE(out.empty());
}

TEST(PictureCodec, PictureHandlesHoldTheEncodedBytes) {
    const Pixels png = EncodeOrFail(Pattern(100, 40, 3), 100, 40, 3);
    Picture** picture = NewPicture(png.data(), png.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Pixels(PictureData(picture), PictureData(picture) + PictureDataSize(picture)), png);

    // Starts as nonzero values, so that the zeros for top and left must have been written.
    Rect frame = {1, 1, 1, 1};
    EXPECT_EQ(GetPictureFrame(picture, &frame), noErr);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.bottom, 40);
    EXPECT_EQ(frame.right, 100);
    DecodedPicture decoded;
    EXPECT_EQ(DecodePicture(picture, &decoded), noErr);
    EXPECT_EQ(decoded.pixels, Pattern(100, 40, 3));
    DisposePicture(picture);

    // A handle is made from any bytes; that they are no picture shows only when the frame is read,
    // which also clears the rectangle.
    Picture** junk = NewPicture(reinterpret_cast<const uint8_t*>("junk"), 4);
    frame = {1, 1, 1, 1};
    EXPECT_EQ(GetPictureFrame(junk, &frame), noCodecErr);
    EXPECT_EQ(frame.bottom, 0);
    EXPECT_EQ(frame.right, 0);
    DisposePicture(junk);
    EXPECT_EQ(GetPictureFrame(nullptr, &frame), paramErr);
    EXPECT_EQ(DecodePicture(static_cast<Picture**>(nullptr), &decoded), paramErr);
}
