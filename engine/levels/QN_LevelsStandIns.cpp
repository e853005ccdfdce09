/*
 * Compresses grey or RGB rows into a JPEG in memory and appends it to the caller's vector.
 * EncodeJPEG checks the arguments and holds the state; RunJPEGWrite drives libjpeg on it, and a
 * library failure jumps back there and comes out as codecErr.
 */
#include "engine/levels/QN_LevelsStandIns.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "engine/platform/QN_PictureCodec.h"

namespace {

// libjpeg reports failures by calling error_exit, which must not return:
// it jumps back to the encoder with the failure noted.
struct JPEGErrors {
    // Must stay the first member: JPEGFail casts the library's pointer to it back to the whole
    // JPEGErrors.
    jpeg_error_mgr manager;
    std::jmp_buf exit;
};

void JPEGFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JPEGErrors*>(info->err)->exit, 1);
}

void JPEGQuiet(j_common_ptr, int) {}

struct JPEGWrite {
    jpeg_compress_struct info;
    JPEGErrors errors;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Separate from EncodeJPEG so that no object with a destructor lives in the
// frame that longjmp returns to.
OSErr RunJPEGWrite(JPEGWrite* state, const uint8_t* pixels, uint32_t width, uint32_t height,
                   uint8_t channels, int quality) {
    jpeg_compress_struct* info = &state->info;
    info->err = jpeg_std_error(&state->errors.manager);
    state->errors.manager.error_exit = JPEGFail;
    state->errors.manager.emit_message = JPEGQuiet;
    // Set before jpeg_create_compress, which can already fail. The first pass returns 0; a failure
    // arrives here again with 1.
    if (setjmp(state->errors.exit)) {
        jpeg_destroy_compress(info);
        return codecErr;
    }
    jpeg_create_compress(info);
    // The library allocates the output; buffer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(info, &state->buffer, &state->size);
    info->image_width = width;
    info->image_height = height;
    info->input_components = channels;
    info->in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    const size_t stride = size_t(width) * channels;
    while (info->next_scanline < info->image_height) {
        // libjpeg only reads the row, but its type is not const.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * info->next_scanline);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    jpeg_destroy_compress(info);
    return noErr;
}

} // namespace

OSErr EncodeJPEG(const uint8_t* pixels, uint32_t width, uint32_t height, uint8_t channels,
                 int quality, std::vector<uint8_t>* out) {
    if (!pixels || !out || (channels != 1 && channels != 3) || quality < 1 || quality > 100)
        return paramErr;
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        uint64_t(width) * height > kMaxPicturePixels)
        return codecSizeErr;
    JPEGWrite state;
    const OSErr err = RunJPEGWrite(&state, pixels, width, height, channels, quality);
    // Appended only on success, so a failure leaves *out as it was.
    if (err == noErr)
        out->insert(out->end(), state.buffer, state.buffer + state.size);
    std::free(state.buffer);
    return err;
}
