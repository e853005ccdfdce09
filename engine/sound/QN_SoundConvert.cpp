#include "engine/sound/QN_SoundConvert.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/sound/QN_SoundHeaders.h"
#include "engine/sound/QN_Sounds.h"

namespace {

// One converter of the family: the result's sample size and channels, how
// the source's sample bytes shrink before the rate is applied (the
// table's "B ÷ 2" and "B ÷ 4") and the multiple the result is cut to.
struct Converter {
    int16_t outSize;
    bool outStereo;
    uint32_t byteDivisor;
    uint32_t roundTo;
    ConstStringPtr name;
};

// One source sample on the result's scale: 8-bit sources are unsigned.
inline int32_t Sample(const uint8_t* p, int16_t size) {
    return size == 8 ? int32_t(p[0]) : int32_t(int16_t(GetU16(p)));
}

// The contribution of one source frame to each channel of a result frame,
// as the conversion table gives it.
void Contribution(const uint8_t* frame, int16_t inSize, bool inStereo, int16_t outSize,
                  bool outStereo, int32_t out[2]) {
    const int32_t l = Sample(frame, inSize);
    const int32_t r = inStereo ? Sample(frame + inSize / 8, inSize) : l;
    if (inSize == 8) {
        if (!outStereo)
            out[0] = inStereo ? (l + r - 256) >> 1 : l - 128;
        else
            out[0] = l - 128, out[1] = r - 128;
        if (outSize == 16)
            out[0] *= 256, out[1] *= 256;
        return;
    }
    if (outSize == 8) {
        if (!outStereo)
            out[0] = inStereo ? (l + r) >> 9 : l >> 8;
        else
            out[0] = l >> 8, out[1] = r >> 8;
        return;
    }
    if (!outStereo)
        out[0] = inStereo ? (l + r) >> 1 : l;
    else
        out[0] = l, out[1] = r;
}

Handle Convert(Handle source, const Converter& c) {
    if (!source || !*source) {
        ErrorDialog("Resource handle is \"nil.\""_p, "ConvertSound()"_p, 0, 1);
        return nullptr;
    }
    HLock(source);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(*source);
    const size_t blockSize = GetHandleSize(source);
    const int32_t offset = GetSoundDataOffset(source);
    SoundHeaderInfo in;
    if (offset < 0 ||
        ReadSoundHeader(block, blockSize, size_t(offset), &in) != SoundHeaderCheck::ok) {
        ErrorDialog("Unknown sound header format!"_p, "ConvertSound()"_p, 0, 1);
        return nullptr;
    }
    const uint8_t* samples = block + offset + in.headerSize;
    const bool inStereo = in.channels == 2;

    // Only ever down: a sound below the mixer's rate keeps its rate.
    const uint32_t rateS = in.rate;
    const uint32_t rateD = std::min(rateS, audioPREFS.sampRate);
    const uint64_t S = rateS >> 16;
    const uint64_t D = rateD >> 16;

    // B: the source's sample bytes, as far as the header declares them
    // (bytes after the declared sound are not sound); a 16-bit source's odd
    // last byte is left out.
    uint64_t bytes = uint64_t(in.frames) * in.frameBytes;
    if (in.sampleSize == 16)
        bytes &= ~uint64_t(1);
    uint64_t outBytes = bytes / c.byteDivisor * D / S;
    outBytes -= outBytes % c.roundTo;

    const uint32_t outChannels = c.outStereo ? 2 : 1;
    const uint32_t outFrameBytes = outChannels * uint32_t(c.outSize / 8);
    const bool standardOut = c.outSize == 8 && !c.outStereo;
    const size_t headerSize = standardOut ? kStdHeaderSize : kExtHeaderSize;
    Handle result = NewHandle(headerSize + size_t(outBytes));
    if (!result) {
        ReportMemoryError(c.name);
        return nullptr;
    }
    HLock(result);
    uint8_t* out = reinterpret_cast<uint8_t*>(*result);

    // Box averaging: k sub-steps per source frame, so that equal rates
    // average four equal sub-steps and a ratio of 2 averages two frames.
    const uint64_t ratio = S / D;
    const uint32_t k = ratio == 1 ? 4 : ratio == 2 ? 2 : 1;
    const uint64_t sourceFrames = bytes / in.frameBytes;
    const uint64_t outFrames = outBytes / outFrameBytes;
    uint64_t a = 0;
    uint32_t sub = 0;
    uint64_t cursor = 0;
    uint8_t* dst = out + headerSize;
    for (uint64_t f = 0; f < outFrames; ++f) {
        a += S * k;
        int32_t sums[2] = {0, 0};
        uint8_t n = 0;
        while (a >= D) {
            a -= D;
            if (cursor < sourceFrames) {
                int32_t part[2] = {0, 0};
                Contribution(samples + cursor * in.frameBytes, in.sampleSize, inStereo, c.outSize,
                             c.outStereo, part);
                for (uint32_t ch = 0; ch < outChannels; ++ch) {
                    // 8-bit sources sum in 16 bits, 16-bit ones in 32.
                    sums[ch] =
                        in.sampleSize == 8 ? int16_t(sums[ch] + part[ch]) : sums[ch] + part[ch];
                }
            }
            ++n;
            if (++sub >= k) {
                sub -= k;
                ++cursor;
            }
        }
        for (uint32_t ch = 0; ch < outChannels; ++ch) {
            const int32_t v = n ? sums[ch] / n : 0;
            if (c.outSize == 8) {
                *dst++ = uint8_t(int8_t(v));
            } else {
                PutU16(dst, uint16_t(int16_t(v)));
            }
        }
    }

    // Loop points scale with the rate and stay inside the result.
    uint64_t loopStart = uint64_t(in.loopStart) * D / S;
    uint64_t loopEnd = uint64_t(in.loopEnd) * D / S;
    const uint64_t N = standardOut ? outBytes : outFrames;
    loopStart = std::min(loopStart, N);
    loopEnd = std::min(loopEnd, N);
    if (loopEnd < loopStart)
        loopStart = loopEnd;
    if (standardOut)
        WriteStandardHeader(out, uint32_t(outBytes), rateD, uint32_t(loopStart), uint32_t(loopEnd),
                            0);
    else
        WriteExtendedHeader(out, int16_t(outChannels), rateD, uint32_t(loopStart),
                            uint32_t(loopEnd), uint32_t(outFrames), c.outSize, 0);
    return result;
}

} // namespace

Handle ConvertSound_8m_8m(Handle source) {
    return Convert(source, {8, false, 1, 1, "ConvertSound_8m_8m()"_p});
}
Handle ConvertSound_8s_8m(Handle source) {
    return Convert(source, {8, false, 2, 1, "ConvertSound_8s_8m()"_p});
}
Handle ConvertSound_8s_8s(Handle source) {
    return Convert(source, {8, true, 1, 2, "ConvertSound_8s_8s()"_p});
}
Handle ConvertSound_16m_8m(Handle source) {
    return Convert(source, {8, false, 2, 1, "ConvertSound_16m_8m()"_p});
}
Handle ConvertSound_16s_8m(Handle source) {
    return Convert(source, {8, false, 4, 1, "ConvertSound_16s_8m()"_p});
}
Handle ConvertSound_16s_8s(Handle source) {
    return Convert(source, {8, true, 2, 2, "ConvertSound_16s_8s()"_p});
}
Handle ConvertSound_16m_16m(Handle source) {
    return Convert(source, {16, false, 1, 2, "ConvertSound_16m_16m()"_p});
}
Handle ConvertSound_16s_16m(Handle source) {
    return Convert(source, {16, false, 2, 2, "ConvertSound_16s_16m()"_p});
}
Handle ConvertSound_16s_16s(Handle source) {
    return Convert(source, {16, true, 1, 4, "ConvertSound_16s_16s()"_p});
}

uint8_t CheckSound(SndCommand2* sound) {
    if (!sound) {
        ErrorDialog("Can't play a nil sound!"_p, ""_p, 0, 1);
        return 0;
    }
    if (!sound->data || !*sound->data) {
        ErrorDialog("A sound was not loaded!"_p, sound->name, 0, 1);
        return 0;
    }
    // A loaded block starts with its header.
    const uint8_t* h = reinterpret_cast<const uint8_t*>(*sound->data);
    if (GetHandleSize(sound->data) < kStdHeaderSize ||
        (h[kHeaderEncode] == extSH && GetHandleSize(sound->data) < kExtHeaderSize) ||
        (h[kHeaderEncode] != stdSH && h[kHeaderEncode] != extSH)) {
        ErrorDialog("Unknown sound header format!"_p, sound->name, 0, 1);
        return 0;
    }
    const uint32_t rate = GetU32(h + kHeaderRate);
    int32_t size = 8;
    int32_t stereo = 0;
    if (h[kHeaderEncode] == extSH) {
        size = int8_t(h[kHeaderSampleSize + 1]);
        stereo = uint8_t(GetU32(h + kHeaderLength) - 1);
    }
    if (rate <= audioPREFS.sampRate && size <= audioPREFS.sampSize && stereo <= audioPREFS.stereo)
        return 1;
    char description[64];
    std::snprintf(description, sizeof description, "%d khz, %d bits, %s", int(rate >> 16),
                  int(size), stereo ? "stereo" : "mono");
    Str255 context;
    CToPStr(description, context);
    ParamText_(sound->name, nullptr, nullptr, nullptr);
    ErrorDialog("Can't play the sound \"^0\" under the current sound/music mixer settings."_p,
                context, 0, 1);
    return 0;
}
