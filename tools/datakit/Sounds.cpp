// The sound effects: the AIFF and AIFF-C files of the audio bundle's
// "Sounds" folder, and the 'snd ' resources the engine loads by name, added
// to "Gravenhold 3.rsrc" (built before). Every sound is synthesised from the
// shape its line gives; see data/sounds/sounds.txt.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/sound/QN_SoundHeaders.h"
#include "engine/sound/QN_Sounds.h"
#include "tools/ToolFiles.h"
#include "tools/datakit/DataKit.h"

namespace {

constexpr const char* kSoundsFolder = "GH3 Audio.gh3data/Sounds";
constexpr int16_t kFirstSoundId = 128;
constexpr double kLevel = 0.5; // of full scale

// The settings the latest "format" line gave, which hold for each "file" line after it. A "file"
// line before any "format" line gets these defaults. The "resource" branch borrows the struct for
// its rate and channels alone. ParseForm keeps channels at 1 or 2.
struct FileForm {
    std::string container = "aiff"; // aiff, aifc-none, aifc-sowt
    uint32_t rate = 22050;
    int channels = 1;
};

// One channel of a shape, in -1 to 1; seed varies the noise.
using Wave = std::vector<double>;

// A small deterministic noise source, so the same sources give the same files.
struct Noise {
    // The caller's seed is the whole starting state, and the arithmetic wraps at 32 bits, so equal
    // seeds repeat the same sequence on every platform.
    uint32_t state;
    double Next() {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24 bits, 0 to 16777215; dividing by 2^23 gives 0 up to
        // just under 2, and the subtraction moves that to -1 up to just under 1.
        return double(state >> 8) / double(1 << 23) - 1.0;
    }
};

// The gain of sample i of n: a straight ramp up from 0, full level, then a ramp down. At 22050 Hz
// each ramp covers about 110 samples. A sound shorter than two ramps never reaches full level,
// because the smaller of the two gains wins.
double Fade(size_t i, size_t n, uint32_t rate) {
    const double edge = 0.005 * rate; // 5 ms in and out
    const double in = std::min(1.0, double(i) / edge);
    const double out = std::min(1.0, double(n - i) / edge);
    return std::min(in, out);
}

// Reads the shape name at w[at] and its numbers after it, then fills wave with seconds * rate
// samples. Words beyond the shape's own numbers are ignored here, which lets a resource line carry
// its "loop START END" behind them. On failure error holds the message, and the caller adds the
// source line.
bool Synthesise(const std::vector<std::string>& w, size_t at, uint32_t rate, uint32_t seed,
                Wave* wave, std::string* error) {
    // Accepts a word only if all of it is a number above zero. A missing word, trailing letters,
    // zero and negative values all fail, so the divisions by seconds and by a below have nonzero
    // divisors.
    auto number = [&](size_t i, double* out) {
        if (i >= w.size())
            return false;
        char* end = nullptr;
        *out = std::strtod(w[i].c_str(), &end);
        return *end == 0 && *out > 0;
    };
    const std::string& shape = at < w.size() ? w[at] : std::string();
    double a = 0, b = 0, seconds = 0;
    const bool twoArgs = shape == "chirp";
    const bool noArgs = shape == "noise" || shape == "wash";
    // The shape decides how many numbers must follow. A name not known here is read like tone,
    // with a pitch and a length, and is turned down in the sample loop instead.
    if (noArgs    ? !number(at + 1, &seconds)
        : twoArgs ? !(number(at + 1, &a) && number(at + 2, &b) && number(at + 3, &seconds))
                  : !(number(at + 1, &a) && number(at + 2, &seconds))) {
        *error = "expected a shape: tone|hum|knock|chord HERTZ SECONDS, chirp FROM TO SECONDS, "
                 "noise|wash SECONDS";
        return false;
    }
    if (seconds > 10) {
        *error = "sounds are at most 10 seconds long";
        return false;
    }
    const size_t n = size_t(seconds * rate);
    wave->assign(n, 0.0);
    Noise noise{seed};
    double phase = 0;
    double smooth = 0;
    // Loops hold whole cycles, so they join without a click.
    if (shape == "hum")
        a = std::max(1.0, std::round(a * seconds)) / seconds;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double f = Fade(i, n, rate);
        double v;
        if (shape == "tone") {
            v = std::sin(2 * M_PI * a * t) * f;
        } else if (shape == "hum") {
            // No fade here or in wash: these two run at a steady level from end to end, and a ramp
            // would be heard as a dip at each pass of a loop. The second sine is the octave above,
            // and the weights add up to 1.
            v = 0.7 * std::sin(2 * M_PI * a * t) + 0.3 * std::sin(4 * M_PI * a * t);
        } else if (shape == "chirp") {
            // The pitch glides by equal ratios: from 200 to 800 Hz it passes 400 Hz at half time.
            // Since it changes with every sample, the phase is summed step by step; sin(2 * pi * f
            // * t) with a moving f would give the wrong pitch.
            phase += 2 * M_PI * (a * std::pow(b / a, t / seconds)) / rate;
            v = std::sin(phase) * f;
        } else if (shape == "knock") {
            // The decay is scaled to the length, so a knock of any length ends at about e^-8, or
            // 0.0003 of its start. The noise is added in the first 10 ms only, as the strike.
            const double decay = std::exp(-t * 8 / seconds);
            v = (0.8 * std::sin(2 * M_PI * a * t) + (t < 0.01 ? 0.4 * noise.Next() : 0)) * decay *
                f;
        } else if (shape == "chord") {
            // A major triad on the given root, for example 440, 550 and 660 Hz. Dividing by 3
            // keeps the sum within -1 to 1.
            v = (std::sin(2 * M_PI * a * t) + std::sin(2 * M_PI * a * 1.25 * t) +
                 std::sin(2 * M_PI * a * 1.5 * t)) /
                3 * f;
        } else if (shape == "noise") {
            // Each value mixes the previous output with new noise, which dulls the high
            // frequencies. Wash keeps more of the old value, so it is duller and also weaker; its
            // factor of 2.5 makes up for that, and the clamp below catches peaks past full scale.
            smooth = 0.6 * smooth + 0.4 * noise.Next();
            v = smooth * std::exp(-t * 6 / seconds) * f;
        } else if (shape == "wash") {
            smooth = 0.8 * smooth + 0.2 * noise.Next();
            v = 2.5 * smooth;
        } else {
            *error = "unknown shape " + shape;
            return false;
        }
        (*wave)[i] = std::clamp(v, -1.0, 1.0);
    }
    return true;
}

// The frames of a sound: the shape on the left, and on the right of a
// stereo sound the same shape a little quieter and, for noise, its own.
bool MakeFrames(const std::vector<std::string>& w, size_t at, uint32_t rate, int channels,
                uint32_t seed, std::vector<Wave>* sides, std::string* error) {
    sides->resize(size_t(channels));
    for (int c = 0; c < channels; ++c) {
        // The seed offset gives the right side different noise from the left, while pitched parts
        // stay identical on both. Both sides have the same length, which the interleaving loops
        // rely on when they count frames by sides[0].
        if (!Synthesise(w, at, rate, seed + uint32_t(c) * 7919u, &(*sides)[size_t(c)], error))
            return false;
        if (c == 1)
            for (double& v : (*sides)[1])
                v *= 0.8;
    }
    return true;
}

// Expects v within -1 to 1, as Synthesise clamps it. Full scale comes out as 16384 or -16384, well
// inside the 16-bit range.
int16_t To16(double v) {
    return int16_t(std::lround(v * kLevel * 32767));
}

// Silence is 128, and full scale reaches 192 and 64.
uint8_t ToUnsigned8(double v) {
    return uint8_t(128 + std::lround(v * kLevel * 127));
}

// Writes a whole number as the 80-bit extended float that AIFF uses for its sample rate: sign and
// exponent in 16 bits, then a 64-bit mantissa whose leading 1 is stored. For 22050 the top bit is
// 14, so the exponent is 16397 and the mantissa starts with 0xAC44. hertz must not be zero, as the
// search needs a set bit to stop at.
void PutExtended80(std::vector<uint8_t>& out, uint32_t hertz) {
    int top = 31;
    while (!(hertz >> top))
        --top;
    PutU16(out, uint16_t(16383 + top));
    const uint64_t mantissa = uint64_t(hertz) << (63 - top);
    PutU32(out, uint32_t(mantissa >> 32));
    PutU32(out, uint32_t(mantissa));
}

// The id must have four characters. The size counts the body without the pad byte, which keeps the
// next chunk on an even offset as the format demands.
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    PutU32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1)
        out.push_back(0);
}

// Builds the whole file in memory from the inside out, since each chunk's size comes before its
// contents. Samples are 16-bit in every container; the AIFF-C kinds add a version chunk and a
// compression type, and "sowt" also swaps the sample bytes.
std::vector<uint8_t> AiffBytes(const FileForm& form, const std::vector<Wave>& sides) {
    const bool aifc = form.container != "aiff";
    const bool little = form.container == "aifc-sowt";
    const size_t frames = sides[0].size();
    std::vector<uint8_t> comm;
    PutU16(comm, uint16_t(form.channels));
    PutU32(comm, uint32_t(frames));
    PutU16(comm, 16);
    PutExtended80(comm, form.rate);
    if (aifc) {
        const std::string name = little ? "little-endian" : "not compressed";
        const char* type = little ? "sowt" : "NONE";
        comm.insert(comm.end(), type, type + 4);
        PutPascal(comm, name);
        // The length byte counts too: "not compressed" takes 15 bytes and gets a pad,
        // "little-endian" takes 14 and gets none.
        if ((name.size() + 1) & 1)
            comm.push_back(0);
    }
    std::vector<uint8_t> ssnd(8, 0); // data offset and block size
    for (size_t i = 0; i < frames; ++i) {
        // One sample of each side in turn makes a frame, left before right.
        for (const Wave& side : sides) {
            const uint16_t v = uint16_t(To16(side[i]));
            if (little) {
                ssnd.push_back(uint8_t(v));
                ssnd.push_back(uint8_t(v >> 8));
            } else {
                PutU16(ssnd, v);
            }
        }
    }
    std::vector<uint8_t> body = {'A', 'I', 'F', aifc ? uint8_t('C') : uint8_t('F')};
    if (aifc) {
        std::vector<uint8_t> version;
        PutU32(version, 0xA2805140); // the AIFF-C version of May 1990
        PutChunk(body, "FVER", version);
    }
    PutChunk(body, "COMM", comm);
    PutChunk(body, "SSND", ssnd);
    std::vector<uint8_t> file;
    PutChunk(file, "FORM", body);
    return file;
}

// A 'snd ' resource: format 1 through the engine's own builder, or format
// 2 around an extended header. 8-bit samples are offset binary.
bool SoundResource(const std::string& form, uint32_t rate, int channels, int bits,
                   const std::vector<Wave>& sides, uint32_t loopStart, uint32_t loopEnd,
                   std::vector<uint8_t>* out, std::string* error) {
    std::vector<uint8_t> samples;
    for (size_t i = 0; i < sides[0].size(); ++i) {
        for (const Wave& side : sides) {
            if (bits == 8)
                samples.push_back(ToUnsigned8(side[i]));
            else
                PutU16(samples, uint16_t(To16(side[i])));
        }
    }
    const uint32_t frames = uint32_t(sides[0].size());
    const bool standard = channels == 1 && bits == 8;
    // The builder below is not told the form, only channels and bits, so the form named in the
    // source has to agree with them. This also limits ext2 to sound that is stereo or 16-bit.
    if ((form == "std") != standard) {
        *error = "a standard header holds 8-bit mono sound, an extended one any other";
        return false;
    }
    if (form == "ext2") {
        PutU16(*out, 2);
        PutU16(*out, 0);
        PutU16(*out, 1);
        PutU16(*out, 0x8000 | 81); // the buffer command, its data at an offset
        PutU16(*out, 0);
        // The header starts right after the fields written here: five of 2 bytes and this one of 4
        // make 14.
        PutU32(*out, 14);
        std::vector<uint8_t> header(kExtHeaderSize);
        // The rate is 16.16 fixed point, hence the shift; 44100 still fits in the upper half of an
        // unsigned 32-bit value. 60 is the base note, middle C.
        WriteExtendedHeader(header.data(), int16_t(channels), rate << 16, loopStart, loopEnd,
                            frames, int16_t(bits), 60);
        out->insert(out->end(), header.begin(), header.end());
        out->insert(out->end(), samples.begin(), samples.end());
        return true;
    }
    if (form != "std" && form != "ext1") {
        *error = "FORM is std, ext1 or ext2";
        return false;
    }
    Handle block = nullptr;
    if (BuildSoundHandle(&block, int16_t(channels), rate << 16, int16_t(bits), 60, samples.data(),
                         uint32_t(samples.size())) != noErr) {
        *error = "the resource could not be built";
        return false;
    }
    // The builder takes no loop points, so they are written into the header of the finished block.
    uint8_t* header = reinterpret_cast<uint8_t*>(*block) + GetSoundDataOffset(block);
    uint8_t* loop = header + kHeaderLoopStart;
    PutU32(loop, loopStart);
    PutU32(loop, loopEnd);
    // The bytes have to be copied out before the handle is disposed of.
    out->assign(reinterpret_cast<uint8_t*>(*block),
                reinterpret_cast<uint8_t*>(*block) + GetHandleSize(block));
    DisposeHandle(block);
    return true;
}

// Reads container, rate and channels from three words starting at w[at]. form is changed only once
// all three have passed, so a failed parse leaves the earlier settings in place.
bool ParseForm(const std::vector<std::string>& w, size_t at, FileForm* form) {
    if (w.size() < at + 3)
        return false;
    char* end = nullptr;
    const long rate = std::strtol(w[at + 1].c_str(), &end, 10);
    if ((w[at] != "aiff" && w[at] != "aifc-none" && w[at] != "aifc-sowt") ||
        (rate != 44100 && rate != 22050 && rate != 11025) ||
        (w[at + 2] != "mono" && w[at + 2] != "stereo"))
        return false;
    form->container = w[at];
    form->rate = uint32_t(rate);
    form->channels = w[at + 2] == "stereo" ? 2 : 1;
    return true;
}

} // namespace

bool BuildSounds(const KitContext& kit) {
    const std::string source = kit.sources + "/sounds/sounds.txt";
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(source, lines))
        return false;
    const std::string folder = kit.out + "/" + kSoundsFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    // Resources are gathered here and added in one call after the last line, so a bad line
    // anywhere means none is added. Sound files, by contrast, are written as their lines are read.
    std::vector<NamedResource> resources;
    FileForm form;
    for (const SourceLine& line : lines) {
        const std::vector<std::string>& w = line.words;
        // Each line gets its own noise, fixed by its line number. Moving a noise, wash or knock
        // line to another place in the source therefore changes its samples.
        const uint32_t seed = uint32_t(line.number) * 2654435761u;
        std::string error;
        if (w[0] == "format") {
            if (w.size() != 4 || !ParseForm(w, 1, &form))
                return SourceError(source, line,
                                   "expected: format aiff|aifc-none|aifc-sowt "
                                   "44100|22050|11025 mono|stereo");
        } else if (w[0] == "file") {
            if (w.size() < 3 || w[1].empty())
                return SourceError(source, line, "expected: file \"NAME\" SHAPE");
            std::vector<Wave> sides;
            if (!MakeFrames(w, 2, form.rate, form.channels, seed, &sides, &error))
                return SourceError(source, line, error);
            const std::string path = folder + "/" + w[1] + ".aiff";
            // NAME may contain slashes, so the sound's own subfolder may have to be made first.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
            const std::vector<uint8_t> bytes = AiffBytes(form, sides);
            if (const OSErr err = WriteOutputFile(path, bytes.data(), bytes.size()); err != noErr)
                return SourceError(source, line, tools::CannotWrite(path, err));
        } else if (w[0] == "resource") {
            FileForm shape;
            char* end = nullptr;
            const long bits = w.size() > 5 ? std::strtol(w[5].c_str(), &end, 10) : 0;
            // The word count is tested first, since w[3] and w[4] are read right after it. "aiff"
            // only fills the container's place so that ParseForm can check the rate and channels.
            if (w.size() < 7 || !ParseForm({"aiff", w[3], w[4]}, 0, &shape) ||
                (bits != 8 && bits != 16))
                return SourceError(source, line,
                                   "expected: resource \"NAME\" std|ext1|ext2 RATE "
                                   "mono|stereo 8|16 SHAPE [loop START END]");
            std::vector<Wave> sides;
            if (!MakeFrames(w, 6, shape.rate, shape.channels, seed, &sides, &error))
                return SourceError(source, line, error);
            uint32_t loopStart = 0;
            uint32_t loopEnd = 0;
            // Looks for "loop" behind the shape, and only where two more words follow it. Without
            // one, both points stay 0.
            for (size_t i = 6; i + 2 < w.size(); ++i) {
                if (w[i] == "loop") {
                    loopStart = uint32_t(std::strtoul(w[i + 1].c_str(), nullptr, 10));
                    loopEnd = uint32_t(std::strtoul(w[i + 2].c_str(), nullptr, 10));
                }
            }
            // Loop points count frames, not bytes, and the end may equal the length: a sound of
            // 22050 frames accepts "loop 0 22050" but not "loop 0 22051".
            if (loopStart > loopEnd || loopEnd > sides[0].size())
                return SourceError(source, line, "the loop lies outside the sound");
            NamedResource r{w[1], {}};
            if (!SoundResource(w[2], shape.rate, shape.channels, int(bits), sides, loopStart,
                               loopEnd, &r.data, &error))
                return SourceError(source, line, error);
            resources.push_back(std::move(r));
        } else {
            return SourceError(source, line, "unknown command " + w[0]);
        }
    }

    // The application's own resources gain the sounds.
    return kit.home->AddResources(FourCC("snd "), kFirstSoundId, resources);
}
