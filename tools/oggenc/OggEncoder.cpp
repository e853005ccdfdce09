#include "tools/oggenc/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <vector>

#include "engine/core/QN_SaveFailures.h"
#include "engine/platform/QN_FileIO.h"

namespace {

// The library's encoder state, cleared in the reverse order of set-up.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool analysing = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// Where the pages go: the file they are saved in, and the first error its
// save answered; or, when bytes is set, memory.
struct PageOutput {
    FileSave save;
    OSErr err = noErr;
    std::vector<uint8_t>* bytes = nullptr;
};

bool WritePage(PageOutput& out, const ogg_page& page) {
    if (out.bytes) {
        out.bytes->insert(out.bytes->end(), page.header, page.header + page.header_len);
        out.bytes->insert(out.bytes->end(), page.body, page.body + page.body_len);
        return true;
    }
    if (out.err == noErr)
        out.err = out.save.Write(page.header, size_t(page.header_len));
    if (out.err == noErr)
        out.err = out.save.Write(page.body, size_t(page.body_len));
    return out.err == noErr;
}

// Writes every page the stream holds; flush forces out a partial page.
bool WritePages(Encoder& enc, PageOutput& file, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&enc.stream, &page) : ogg_stream_pageout(&enc.stream, &page))
        if (!WritePage(file, page))
            return false;
    return true;
}

// Moves the analysed blocks into pages.
bool DrainBlocks(Encoder& enc, PageOutput& file) {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
        vorbis_analysis(&enc.block, nullptr);
        vorbis_bitrate_addblock(&enc.block);
        while (vorbis_bitrate_flushpacket(&enc.dsp, &packet)) {
            ogg_stream_packetin(&enc.stream, &packet);
            if (!WritePages(enc, file, false))
                return false;
        }
    }
    return true;
}

bool WriteHeaders(Encoder& enc, PageOutput& file) {
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&enc.stream, &id);
    ogg_stream_packetin(&enc.stream, &comments);
    ogg_stream_packetin(&enc.stream, &codebooks);
    return WritePages(enc, file, true);
}

bool EncodeInto(Encoder& enc, PageOutput& file, const int16_t* samples, int64_t frames,
                int channels) {
    constexpr int64_t kChunk = 4096;
    for (int64_t done = 0; done < frames; done += kChunk) {
        const int64_t count = frames - done < kChunk ? frames - done : kChunk;
        float** buffer = vorbis_analysis_buffer(&enc.dsp, int(count));
        const int16_t* in = samples + done * channels;
        for (int64_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = float(in[i * channels + c]) / 32768.0f;
        vorbis_analysis_wrote(&enc.dsp, int(count));
        if (!DrainBlocks(enc, file))
            return false;
    }
    vorbis_analysis_wrote(&enc.dsp, 0); // the end of the stream
    return DrainBlocks(enc, file) && WritePages(enc, file, true);
}

// Sets the encoder up for the format: false, with why in error, for a
// format it refuses. Nothing is written yet.
bool StartEncoder(Encoder& enc, const int16_t* samples, int64_t frames, int channels, int32_t rate,
                  float quality, std::string* error) {
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if ((channels != 1 && channels != 2) || rate <= 0 || frames < 0 || (frames > 0 && !samples))
        return fail("unsupported format");
    if (vorbis_encode_init_vbr(&enc.info, channels, rate, quality) != 0)
        return fail("the encoder refuses this format");
    vorbis_comment_add_tag(&enc.comment, "ENCODER", "qn datakit");
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    // A fixed serial number keeps the kit's output the same from run to run.
    ogg_stream_init(&enc.stream, 0x51'4E'00'01);
    enc.analysing = true;
    return true;
}

} // namespace

bool EncodeOggVorbis(const int16_t* samples, int64_t frames, int channels, int32_t rate,
                     float quality, const std::string& path, std::string* error) {
    Encoder enc;
    if (!StartEncoder(enc, samples, frames, channels, rate, quality, error))
        return false;
    // Saved as the engine saves a file: a temporary renamed over the path
    // once whole, so a failed encoding leaves no file, and never into or
    // over a pipe, a device or a folder; or written into the descriptor the
    // path names (/dev/stdout), as a tool's output is.
    PageOutput file;
    file.err = file.save.BeginOutput(path);
    if (file.err == noErr && WriteHeaders(enc, file) &&
        EncodeInto(enc, file, samples, frames, channels))
        file.err = file.save.Finish();
    if (file.err != noErr) {
        if (error)
            *error = "cannot write " + path + ": " + SaveFailureReason(path, file.err);
        return false;
    }
    return true;
}

bool EncodeOggVorbis(const int16_t* samples, int64_t frames, int channels, int32_t rate,
                     float quality, std::vector<uint8_t>* bytes, std::string* error) {
    bytes->clear();
    Encoder enc;
    if (!StartEncoder(enc, samples, frames, channels, rate, quality, error))
        return false;
    PageOutput memory;
    memory.bytes = bytes;
    WriteHeaders(enc, memory);
    EncodeInto(enc, memory, samples, frames, channels);
    return true;
}
