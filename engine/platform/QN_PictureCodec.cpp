/*
 * Reads the size of PNG and JPEG data, decodes it to 8-bit interleaved pixels, encodes pixels to
 * either format, and keeps undecoded picture bytes in handles. Size queries and decodes share one
 * path: Run picks the decoder from the leading bytes, and a null output makes that decoder stop
 * once the size is known. Sizes are checked before pixel memory is claimed. The decoders report
 * through OSErr codes, and their wrappers free the library's structures after a normal return and
 * after a jump alike. The encoders append to the caller's vector. The handle functions pass their
 * stored bytes to the same decoders on each call, so nothing decoded is cached.
 */
#include "engine/platform/QN_PictureCodec.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE without including its header
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <png.h>

#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Memory.h"

// libpng and libjpeg report errors by jumping out of the library. Each
// decoder below keeps everything it owns in a state record made by its
// caller, so the frame holding setjmp has nothing to lose when the jump
// lands, and the caller frees the library's structures whatever happened.

namespace {

constexpr uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Deflate cannot expand data by more than 1032 to 1.
constexpr uint64_t kMaxInflateRatio = 1032;
// A progressive JPEG may hold any number of scans; real ones hold a dozen.
constexpr int kMaxJPEGScans = 256;
// What libjpeg may claim for a progressive image's coefficients.
constexpr long kMaxJPEGMemory = 256L * 1024 * 1024;

// Callers pass 32-bit sides, so the 64-bit product below cannot wrap. The side limit alone is not
// enough, because two permitted sides may still multiply to more than kMaxPicturePixels.
OSErr CheckSize(uint64_t width, uint64_t height) {
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return codecSizeErr;
    return width * height > kMaxPicturePixels ? codecSizeErr : noErr;
}

// Turns a failed allocation into false, so that the decoders can answer memFullErr.
bool Resize(std::vector<uint8_t>* bytes, size_t size) {
    try {
        bytes->resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// ---- PNG ----------------------------------------------------------------------------

struct PNGRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Bytes handed to libpng so far; it never exceeds size.
    size_t pos = 0;
    // One pointer per row into the output's pixels, valid only as long as that vector is not
    // resized again.
    std::vector<png_bytep> rows;
};

// Serves reading and writing. libpng requires that an error handler never return, so this jumps to
// the setjmp of RunPNGRead or RunPNGWrite, which picks the error code; the message is dropped.
[[noreturn]] void PNGError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Warnings neither print nor fail the picture, unlike those of the JPEG decoder.
void PNGWarning(png_structp, png_const_charp) {}

void PNGReadBytes(png_structp png, png_bytep dest, size_t count) {
    auto* state = static_cast<PNGRead*>(png_get_io_ptr(png));
    // Comparing with what is left, rather than adding count to pos, cannot overflow. With size 100
    // and pos 90, a request for 11 bytes ends in png_error, which does not return, so the copy is
    // never reached.
    if (count > state->size - state->pos)
        png_error(png, "truncated");
    std::memcpy(dest, state->data + state->pos, count);
    state->pos += count;
}

// The size in the header chunk, which must come first, is checked before
// libpng sees anything, so that an oversized picture is refused by its size
// whatever follows the header.
OSErr CheckPNGHeaderSize(const uint8_t* data, size_t size) {
    // The 24 bytes are the 8-byte signature, the chunk's length (4) and type (4, at offset 12),
    // then width at 16 and height at 20.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return noErr; // libpng refuses it
    return CheckSize(GetU32(data + 16), GetU32(data + 20));
}

// Reads the header, and with out the whole image.
OSErr RunPNGRead(PNGRead* state, uint32_t* width, uint32_t* height, DecodedPicture* out) {
    if (OSErr err = CheckPNGHeaderSize(state->data, state->size))
        return err;
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, PNGError, PNGWarning);
    if (!state->png)
        return memFullErr;
    state->info = png_create_info_struct(state->png);
    if (!state->info)
        return memFullErr;
    // A libpng error in any call below lands here. The structures stay in state for PNGRun to
    // free, and out may already hold some rows, which DecodePicture clears.
    if (setjmp(png_jmpbuf(state->png)))
        return codecBadDataErr;

    png_structp png = state->png;
    png_infop info = state->info;
    png_set_read_fn(png, state, PNGReadBytes);
    // The limits are checked below, so that every oversized picture gets one code.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);

    png_uint_32 w = 0;
    png_uint_32 h = 0;
    int depth = 0;
    int color = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &color, nullptr, nullptr, nullptr);
    if (OSErr err = CheckSize(w, h))
        return err;
    *width = w;
    *height = h;
    if (!out)
        return noErr;

    // The image data cannot inflate to more than this, so a header claiming
    // more than the file can hold is refused before the pixels are allocated.
    const uint64_t minimumBytes =
        uint64_t(w) * h * png_get_channels(png, info) * uint64_t(depth) / 8;
    // The channels and depth used here are still those stored in the file, before any conversion.
    // For example, 1000 by 1000 RGBA at 8 bits needs 4,000,000 bytes; divided by 1032 that is
    // 3875, so a file shorter than 3875 bytes is refused.
    if (minimumBytes / kMaxInflateRatio > state->size)
        return codecBadDataErr;

    // From here the conversions bring every colour type to 8-bit samples in 1, 3 or 4 channels.
    // Opaque grey stays at 1, palettes and colour become 3, and anything with transparency becomes
    // 4.
    if (depth == 16)
        png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    bool alpha = (color & PNG_COLOR_MASK_ALPHA) != 0;
    // A tRNS chunk gives transparency to a picture whose colour type has no alpha channel, so the
    // colour type alone does not settle the channel count.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        alpha = true;
    }
    // Grey with alpha would come out as 2 channels, which the check below does not accept, so it
    // is widened to RGBA. A palette's colour type includes the colour bit, so it skips this step,
    // being RGB already.
    if (alpha && !(color & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    // Applies the conversions to info. The channel count and row length read next describe the
    // output only because this call comes first.
    png_read_update_info(png, info);

    const uint8_t channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Confirms one byte per sample and no padding, which the row pointers and the users of
    // out->pixels depend on.
    if ((channels != 1 && channels != 3 && channels != 4) || rowBytes != size_t(w) * channels)
        return codecBadDataErr;
    if (!Resize(&out->pixels, rowBytes * h))
        return memFullErr;
    // The pointers are taken after the pixels have their final size, since a later resize could
    // move them.
    state->rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        state->rows[y] = out->pixels.data() + y * rowBytes;
    png_read_image(png, state->rows.data());
    // The chunks after the image must be whole too, up to the end chunk.
    png_read_end(png, nullptr);
    out->width = w;
    out->height = h;
    out->channels = channels;
    return noErr;
}

// Frees the read structures on every path. Both pointers start null and the destroy call accepts
// that, which covers a picture refused before libpng was set up.
OSErr PNGRun(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height,
             DecodedPicture* out) {
    PNGRead state;
    state.data = data;
    state.size = size;
    const OSErr err = RunPNGRead(&state, width, height, out);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    return err;
}

// ---- JPEG ---------------------------------------------------------------------------

struct JPEGErrors {
    jpeg_error_mgr manager; // first, so the library's pointer is ours
    std::jmp_buf jump;
    // The code RunJPEGRead returns after a jump. It lives here rather than in a local, whose value
    // might not survive longjmp.
    OSErr failure;
};

struct JPEGRead {
    jpeg_decompress_struct info;
    JPEGErrors errors;
    jpeg_progress_mgr progress;
};

// Replaces libjpeg's default handler, which would exit the program. The cast holds because
// info->err points at the manager, the first member of JPEGErrors.
[[noreturn]] void JPEGErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JPEGErrors*>(info->err);
    std::longjmp(errors->jump, 1);
}

// Warnings (level -1) mark damaged data that libjpeg would paper over, such
// as a truncated file filled out with grey: they fail the decode. Trace
// messages are dropped.
void JPEGMessage(j_common_ptr info, int level) {
    if (level < 0)
        JPEGErrorExit(info);
}

// libjpeg calls this while it works. Each scan can cost a pass over the whole image however few
// bytes it takes, so the count is limited here. The cast is valid only because the monitor is
// installed on decompressors alone.
void JPEGProgress(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxJPEGScans)
        JPEGErrorExit(info);
}

OSErr RunJPEGRead(JPEGRead* state, const uint8_t* data, size_t size, uint32_t* width,
                  uint32_t* height, DecodedPicture* out) {
    j_decompress_ptr info = &state->info;
    // The error manager and the jump target must be in place before jpeg_create_decompress, which
    // can itself report an error.
    info->err = jpeg_std_error(&state->errors.manager);
    state->errors.manager.error_exit = JPEGErrorExit;
    state->errors.manager.emit_message = JPEGMessage;
    state->errors.failure = codecBadDataErr;
    if (setjmp(state->errors.jump))
        return state->errors.failure;

    jpeg_create_decompress(info);
    // Set after creation, which clears the structure apart from its error manager and client data;
    // set earlier, the memory limit and the progress monitor would be lost.
    info->mem->max_memory_to_use = kMaxJPEGMemory;
    state->progress.progress_monitor = JPEGProgress;
    info->progress = &state->progress;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return codecBadDataErr;
    if (OSErr err = CheckSize(info->image_width, info->image_height))
        return err;
    *width = info->image_width;
    *height = info->image_height;
    if (!out)
        return noErr;

    uint8_t channels = 0;
    // Chosen by the file's own colour space. Others, such as CMYK, are refused only here, after
    // the size-only return, so ReadPictureSize can succeed on a picture that DecodePicture
    // refuses.
    switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE:
        channels = 1;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        info->out_color_space = JCS_RGB;
        channels = 3;
        break;
    default:
        return codecUnimpErr;
    }
    jpeg_start_decompress(info);
    if (info->output_components != channels || info->output_width != *width ||
        info->output_height != *height)
        return codecBadDataErr;

    // Rows are added as they are decoded, so a damaged file never costs
    // more memory than the rows it really holds.
    const size_t rowBytes = size_t(info->output_width) * channels;
    // jpeg_read_scanlines advances output_scanline. For a 640-pixel RGB picture a row is 1920
    // bytes, so row 2 starts at 3840 and the vector grows to 5760.
    while (info->output_scanline < info->output_height) {
        const size_t at = size_t(info->output_scanline) * rowBytes;
        if (!Resize(&out->pixels, at + rowBytes))
            return memFullErr;
        // Taken anew for each row, because the resize may have moved the pixels.
        JSAMPROW row = out->pixels.data() + at;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return codecBadDataErr;
    }
    jpeg_finish_decompress(info);
    out->width = *width;
    out->height = *height;
    out->channels = channels;
    return noErr;
}

// The zeroed state matters: the destroy call skips a structure whose memory manager is null, as it
// is when creation failed early.
OSErr JPEGRun(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height,
              DecodedPicture* out) {
    JPEGRead state{};
    const OSErr err = RunJPEGRead(&state, data, size, width, height, out);
    jpeg_destroy_decompress(&state.info);
    return err;
}

// A null out asks for the size only. Null or unrecognised data gives noCodecErr.
OSErr Run(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height,
          DecodedPicture* out) {
    switch (DetectPictureFormat(data, size)) {
    case PictureFormat::PNG:
        return PNGRun(data, size, width, height, out);
    case PictureFormat::JPEG:
        return JPEGRun(data, size, width, height, out);
    case PictureFormat::None:
        break;
    }
    return noCodecErr;
}

// ---- PNG encoding -------------------------------------------------------------------

struct PNGWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t>* out = nullptr;
    std::vector<png_bytep> rows;
};

// Appends, so bytes already in the caller's vector are kept. A C++ exception must not travel
// through libpng's C frames, hence the catch.
void PNGWriteBytes(png_structp png, png_bytep bytes, size_t count) {
    auto* state = static_cast<PNGWrite*>(png_get_io_ptr(png));
    try {
        state->out->insert(state->out->end(), bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// There is nothing to flush, but a function must be given: with null, libpng would fall back to
// its stdio flush and treat the state pointer as a FILE.
void PNGFlush(png_structp) {}

OSErr RunPNGWrite(PNGWrite* state, uint32_t width, uint32_t height, int colorType) {
    state->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, PNGError, PNGWarning);
    if (!state->png)
        return memFullErr;
    state->info = png_create_info_struct(state->png);
    if (!state->info)
        return memFullErr;
    // Errors while writing land here; EncodePNG then frees the structures and removes the partial
    // output.
    if (setjmp(png_jmpbuf(state->png)))
        return codecErr;
    png_set_write_fn(state->png, state, PNGWriteBytes, PNGFlush);
    png_set_IHDR(state->png, state->info, width, height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state->png, state->info);
    png_write_image(state->png, state->rows.data());
    png_write_end(state->png, nullptr);
    return noErr;
}

// ---- JPEG encoding ------------------------------------------------------------------

struct JPEGWrite {
    jpeg_compress_struct info;
    JPEGErrors errors;
    // Allocated by libjpeg with malloc, so EncodeJPEG releases it with free. The buffer and size
    // are final only after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Encoding ignores warnings, where decoding fails on them.
void JPEGQuiet(j_common_ptr, int) {}

// Separate from EncodeJPEG so that no object with a destructor lives in the
// frame that longjmp returns to.
OSErr RunJPEGWrite(JPEGWrite* state, const uint8_t* pixels, uint32_t width, uint32_t height,
                   uint8_t channels, int quality) {
    jpeg_compress_struct* info = &state->info;
    info->err = jpeg_std_error(&state->errors.manager);
    state->errors.manager.error_exit = JPEGErrorExit;
    state->errors.manager.emit_message = JPEGQuiet;
    if (setjmp(state->errors.jump)) {
        jpeg_destroy_compress(info);
        return codecErr;
    }
    jpeg_create_compress(info);
    jpeg_mem_dest(info, &state->buffer, &state->size);
    info->image_width = width;
    info->image_height = height;
    info->input_components = channels;
    info->in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so it is set first; the quality comes after, since
    // the defaults would overwrite it.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    const size_t stride = size_t(width) * channels;
    // jpeg_write_scanlines advances next_scanline, which also locates the row: at 100 pixels of 3
    // channels, row 2 starts at byte 600. The cast drops const only for the library's signature;
    // the pixels are just read.
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * info->next_scanline);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    jpeg_destroy_compress(info);
    return noErr;
}

} // namespace

PictureFormat DetectPictureFormat(const uint8_t* data, size_t size) {
    if (!data)
        return PictureFormat::None;
    if (size >= sizeof kPNGSignature && std::memcmp(data, kPNGSignature, sizeof kPNGSignature) == 0)
        return PictureFormat::PNG;
    // The start-of-image marker FF D8, followed by the FF that opens the next marker. The size
    // test comes first, so short data is never read past its end.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return PictureFormat::JPEG;
    return PictureFormat::None;
}

// Either result pointer may be null; on failure both sizes are 0. For a PNG this reads all chunks
// ahead of the image data, so damage there fails the query too.
OSErr ReadPictureSize(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
    uint32_t w = 0;
    uint32_t h = 0;
    const OSErr err = Run(data, size, &w, &h, nullptr);
    if (width)
        *width = err == noErr ? w : 0;
    if (height)
        *height = err == noErr ? h : 0;
    return err;
}

OSErr DecodePicture(const uint8_t* data, size_t size, DecodedPicture* out) {
    if (!out)
        return paramErr;
    *out = DecodedPicture();
    uint32_t w = 0;
    uint32_t h = 0;
    const OSErr err = Run(data, size, &w, &h, out);
    // A failed decode may leave rows or a sized buffer behind; the caller sees an empty picture
    // instead.
    if (err != noErr)
        *out = DecodedPicture();
    return err;
}

// Rows must be packed without padding. Four channels are refused, since the output has no alpha;
// EncodePNG takes them. The result is added to out only on success.
OSErr EncodeJPEG(const uint8_t* pixels, uint32_t width, uint32_t height, uint8_t channels,
                 int quality, std::vector<uint8_t>* out) {
    if (!pixels || !out || (channels != 1 && channels != 3) || quality < 1 || quality > 100)
        return paramErr;
    if (OSErr err = CheckSize(width, height))
        return err;
    JPEGWrite state;
    const OSErr err = RunJPEGWrite(&state, pixels, width, height, channels, quality);
    if (err == noErr)
        out->insert(out->end(), state.buffer, state.buffer + state.size);
    std::free(state.buffer);
    return err;
}

OSErr EncodePNG(const uint8_t* pixels, uint32_t width, uint32_t height, uint8_t channels,
                std::vector<uint8_t>* out) {
    int colorType = 0;
    switch (channels) {
    case 1:
        colorType = PNG_COLOR_TYPE_GRAY;
        break;
    case 3:
        colorType = PNG_COLOR_TYPE_RGB;
        break;
    case 4:
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        break;
    default:
        return paramErr;
    }
    if (!pixels || !out)
        return paramErr;
    if (OSErr err = CheckSize(width, height))
        return err;
    PNGWrite state;
    state.out = out;
    // libpng writes straight into out, so its starting length is kept to undo a failure: if out
    // held 100 bytes and writing fails after 40 more, it is cut back to 100.
    const size_t startSize = out->size();
    const size_t rowBytes = size_t(width) * channels;
    try {
        state.rows.resize(height);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    // libpng's row pointers are not const, but it only reads them.
    auto* base = const_cast<uint8_t*>(pixels);
    for (uint32_t y = 0; y < height; ++y)
        state.rows[y] = base + y * rowBytes;
    const OSErr err = RunPNGWrite(&state, width, height, colorType);
    png_destroy_write_struct(&state.png, &state.info);
    if (err != noErr)
        out->resize(startSize);
    return err;
}

// ---- Picture handles ------------------------------------------------------------------

namespace {

Handle AsHandle(Picture** picture) {
    return reinterpret_cast<Handle>(picture);
}

} // namespace

// Copies the bytes as they are, without checking their format; unsuitable data shows up only when
// the picture is measured or decoded. With size 0, bytes may be null. Null when the handle cannot
// be made.
Picture** NewPicture(const uint8_t* bytes, size_t size) {
    Handle h = NewHandle(size);
    if (!h)
        return nullptr;
    if (size)
        std::memcpy(*h, bytes, size);
    return reinterpret_cast<Picture**>(h);
}

void DisposePicture(Picture** picture) {
    if (picture)
        DisposeHandle(AsHandle(picture));
}

// The pointer belongs to the handle and must not be used after DisposePicture.
const uint8_t* PictureData(Picture** picture) {
    return picture ? reinterpret_cast<const uint8_t*>(*AsHandle(picture)) : nullptr;
}

size_t PictureDataSize(Picture** picture) {
    return picture ? GetHandleSize(AsHandle(picture)) : 0;
}

OSErr GetPictureFrame(Picture** picture, Rect* frame) {
    uint32_t w = 0;
    uint32_t h = 0;
    const OSErr err = picture
                          ? ReadPictureSize(PictureData(picture), PictureDataSize(picture), &w, &h)
                          : paramErr;
    // The order is top, left, bottom, right, so a picture 640 wide and 480 high gives {0, 0, 480,
    // 640}, and a failure gives an empty frame. The casts hold sides only up to 32767, so
    // kMaxPictureSide must not go beyond that.
    if (frame)
        *frame = Rect{0, 0, int16_t(h), int16_t(w)};
    return err;
}

// A null picture still clears out, as any other failure does; a null out with a valid picture is
// refused by the overload called below.
OSErr DecodePicture(Picture** picture, DecodedPicture* out) {
    if (!picture) {
        if (out)
            *out = DecodedPicture();
        return paramErr;
    }
    return DecodePicture(PictureData(picture), PictureDataSize(picture), out);
}
