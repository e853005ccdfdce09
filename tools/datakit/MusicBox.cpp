// The music box's song: a 'song' resource with its 'trac' resources and
// the 'snd ' instruments its tracks name, added to "Gravenhold 3.rsrc"
// (built before) from data/musicbox/song.txt. Instruments are synthesised
// at middle C, the pitch they play at their own rate.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/sound/QN_MusicBoxSongs.h"
#include "engine/sound/QN_SoundHeaders.h"
#include "engine/sound/QN_Sounds.h"
#include "tools/datakit/DataKit.h"

namespace {

// Clear of the sound effects' numbers, which count up from 128.
constexpr int16_t kFirstInstrumentId = 1000;
constexpr int16_t kSongId = 128;
constexpr int16_t kFirstTrackId = 128;

constexpr uint32_t kInstrumentRate = 22050;
constexpr double kMiddleC = 261.63;
// Target lengths only: Synthesise rounds both down to whole cycles.
constexpr double kSeconds = 1.5;
constexpr double kLoopSeconds = 0.5;

// A finished resource held in memory. BuildMusicBox gathers these and hands them to AddAll at the
// end, so an error in the source returns before the home file is touched.
struct Resource {
    OSType type;
    int16_t id;
    std::string name;
    std::vector<uint8_t> data;
};

// One of the song's four track slots, filled from both the track line and the notes lines, which
// may come in either order. A slot that is never named keeps these defaults and still takes its
// place in the song resource.
struct Track {
    std::string instrument = "( none )";
    int voices = 1;
    int transpose = 0;
    int release = 0;
    bool enabled = false;
    std::vector<uint16_t> events;
    // Indexes into events, both inclusive, with -1 for no loop. SongBytes stores them as signed
    // 16-bit values, so -1 is written as 0xFFFF.
    int loopStart = -1;
    int loopEnd = -1;
    // Set by a track line, so that notes without one can be reported.
    bool used = false;
};

// The whole text must be a number within low to high. Empty text needs its own test because strtol
// stops at once on the terminator, which looks like a full match. Numbers too big for a long come
// back as its limits and fail the range test. *out is written only on success.
bool ParseInt(const std::string& text, long low, long high, int* out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || value < low || value > high)
        return false;
    *out = int(value);
    return true;
}

// One whole number of samples per cycle, so the loop of whole cycles joins
// without a click; a few cents off middle C.
double CyclePeriod() {
    // 22050 / 261.63 is 84.28, rounded to 84 samples a cycle. That sounds at 262.5 Hz, about 6
    // cents sharp.
    return std::round(kInstrumentRate / kMiddleC);
}

// Fills samples with one note of the named shape and sets the loop to its last whole cycles, with
// loopEnd one past the last sample. Overtones must be whole multiples of the fundamental: then
// each repeats within the 84-sample period and the loop's ends meet.
bool Synthesise(const std::string& shape, std::vector<int16_t>* samples, uint32_t* loopStart,
                uint32_t* loopEnd) {
    const double period = CyclePeriod();
    // With a period of 84, 33075 samples hold 393 whole cycles, so n is 33012. The loop gets 131
    // cycles, or 11004 samples, and starts at 22008.
    const size_t cycles = size_t(kSeconds * kInstrumentRate / period);
    const size_t loopCycles = size_t(kLoopSeconds * kInstrumentRate / period);
    const size_t n = size_t(cycles * period);
    samples->resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double phase = 2 * std::numbers::pi * double(i) / period;
        const double t = double(i) / kInstrumentRate;
        // Each shape settles before the loop starts, so the loop is steady.
        const double settle = std::min(t, kSeconds - kLoopSeconds);
        // A 4 ms rise from zero, about 88 samples, so the note does not start with a click.
        const double attack = std::min(1.0, t / 0.004);
        double v;
        if (shape == "pluck") {
            // Falls from 1 to about 0.002 as settle goes from 0 to its limit of 1 second. The
            // overtones fade with it, leaving nearly a plain sine at 0.6.
            const double bright = std::exp(-settle * 6);
            v = (0.6 + 0.4 * bright) * std::sin(phase) + 0.3 * bright * std::sin(2 * phase) +
                0.15 * bright * std::sin(3 * phase);
            // The overall level falls as well, from 1 to about 0.52, and then holds because settle
            // stops growing.
            v *= 0.5 + 0.5 * std::exp(-settle * 3);
        } else if (shape == "organ") {
            v = 0.6 * std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
        } else if (shape == "bell") {
            // Ends at about 0.14 rather than near zero, so some of the fourth and sixth harmonics
            // stay in the held sound.
            const double ring = std::exp(-settle * 2);
            v = 0.5 * std::sin(phase) + 0.3 * ring * std::sin(4 * phase) +
                0.2 * ring * std::sin(6 * phase);
            v *= 0.4 + 0.6 * ring;
        } else {
            // An unknown shape is found on the first sample. The caller turns this into its syntax
            // error.
            return false;
        }
        (*samples)[i] = int16_t(std::lround(std::clamp(v * attack, -1.0, 1.0) * 0.5 * 32767));
    }
    *loopEnd = uint32_t(n);
    *loopStart = uint32_t(n - size_t(loopCycles * period));
    return true;
}

// Builds the bytes of one 'snd ' resource: synthesise, wrap in a sound header, then set the loop
// in that header. False for an unknown shape or when the sound handle cannot be built.
bool InstrumentResource(const std::string& shape, std::vector<uint8_t>* out) {
    std::vector<int16_t> samples;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    if (!Synthesise(shape, &samples, &loopStart, &loopEnd))
        return false;
    std::vector<uint8_t> bytes;
    for (int16_t s : samples)
        PutU16(bytes, uint16_t(s));
    Handle block = nullptr;
    // One channel of 16-bit samples. The rate is 16.16 fixed point, hence the shift, and 60 is
    // middle C as a note number, matching the pitch Synthesise renders.
    if (BuildSoundHandle(&block, 1, kInstrumentRate << 16, 16, 60, bytes.data(),
                         uint32_t(bytes.size())) != noErr)
        return false;
    // The call above is given no loop points, so they are written into the header afterwards,
    // counted in samples and not in bytes.
    uint8_t* loop =
        reinterpret_cast<uint8_t*>(*block) + GetSoundDataOffset(block) + kHeaderLoopStart;
    PutU32(loop, loopStart);
    PutU32(loop, loopEnd);
    // The bytes are copied out before the handle is disposed of, so the result does not depend on
    // the block.
    out->assign(reinterpret_cast<uint8_t*>(*block),
                reinterpret_cast<uint8_t*>(*block) + GetHandleSize(block));
    DisposeHandle(block);
    return true;
}

// "C4" is 60; "C#4" and "Db4" are 61.
bool ParseNoteName(const std::string& text, int* note) {
    static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7}; // A to G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
        return false;
    int value = kSteps[text[0] - 'A'];
    size_t at = 1;
    if (text[at] == '#' || text[at] == 'b') {
        // The accidental is applied before the octave and may cross it: "Cb4" gives 60 - 1 = 59,
        // the same note as "B3".
        value += text[at] == '#' ? 1 : -1;
        ++at;
    }
    int octave;
    if (!ParseInt(text.substr(at), -1, 9, &octave))
        return false;
    *note = (octave + 1) * 12 + value;
    return true;
}

// NOTE/STEPS[@LEVEL] as an event: the note code is the written note less 2.
bool ParseEvent(const std::string& word, uint16_t* event, std::string* error) {
    const size_t slash = word.find('/');
    if (slash == std::string::npos) {
        *error = "expected NOTE/STEPS[@LEVEL], -/STEPS or ~/STEPS: " + word;
        return false;
    }
    // The head is the note, rest or hold mark; the tail is the step count with an optional level,
    // which is cut off below so that the rest parses as a plain number.
    const std::string head = word.substr(0, slash);
    std::string tail = word.substr(slash + 1);
    int level = 0;
    const size_t at = tail.find('@');
    if (at != std::string::npos) {
        int amplitude;
        if (!ParseInt(tail.substr(at + 1), 64, 320, &amplitude) || amplitude % 64 != 0) {
            *error = "a level is 64, 128, 192, 256 or 320: " + word;
            return false;
        }
        level = amplitude / 64;
        tail.resize(at);
    }
    int steps;
    // Steps and level share one byte, steps + 47 * level. Plain steps take 1 to 48, level 1 takes
    // 49 to 95, level 2 takes 96 to 142, and so on. One step with a level is refused because 1 +
    // 47 would equal a plain 48. At level 5 the byte's limit leaves 255 - 235 = 20 steps.
    if (!ParseInt(tail, level ? 2 : 1, 48, &steps) || steps + 47 * level > 255) {
        *error = "steps are 1 to 48, or 2 to 48 with a level (2 to 20 at 320): " + word;
        return false;
    }
    int code;
    if (head == "-") {
        code = 0;
    } else if (head == "~") {
        code = 1;
    } else {
        int note;
        // Codes 0 and 1 are taken by "-" and "~", so a note must come out at 2 or more.
        if (!ParseNoteName(head, &note) || note - 2 < 2 || note - 2 > 255) {
            *error = "expected a note from C0 to B9, - or ~: " + word;
            return false;
        }
        // "C4/4@128" has note 60 and level 2, so the code is 58, the length byte is 4 + 94 = 98
        // and the event is 0x623A.
        code = note - 2;
    }
    *event = uint16_t((steps + 47 * level) << 8 | code);
    return true;
}

// Lays out the 'song' resource by fixed offsets: four 256-byte slots for Pascal instrument names,
// then arrays with one entry per track. The last byte written is at 1059, so kSongResourceSize
// must be at least 1060, and tracks must hold at least four entries. Bytes not set here stay zero.
std::vector<uint8_t> SongBytes(const std::vector<Track>& tracks, int tempo, int transpose) {
    std::vector<uint8_t> out(kSongResourceSize, 0);
    for (size_t t = 0; t < 4; ++t) {
        const std::string name = Utf8ToMacRoman(tracks[t].instrument);
        std::vector<uint8_t> pascal;
        PutPascal(pascal, name);
        std::copy(pascal.begin(), pascal.end(), out.begin() + long(256 * t));
        out[1024 + t] = uint8_t(tracks[t].voices);
        out[1028 + t] = uint8_t(int8_t(tracks[t].transpose));
        out[1032 + t] = uint8_t(tracks[t].release);
        uint8_t* start = out.data() + 1036 + 2 * t;
        uint8_t* end = out.data() + 1044 + 2 * t;
        PutU16(start, uint16_t(int16_t(tracks[t].loopStart)));
        PutU16(end, uint16_t(int16_t(tracks[t].loopEnd)));
        out[1056 + t] = tracks[t].enabled ? 1 : 0;
    }
    // Both are signed bytes, which is why the song line accepts nothing below -128.
    out[1052] = uint8_t(int8_t(tempo));
    out[1053] = uint8_t(int8_t(transpose));
    return out;
}

// Adds the resources to the home file, each type's in the order given from
// its first resource's ID on.
bool AddAll(KitResourceFile& home, const std::vector<Resource>& resources) {
    // Each type is gathered into one list, because AddResources takes a first ID and a run of
    // resources. A type with no entries is skipped.
    for (OSType type : {FourCC("snd "), FourCC("song"), FourCC("trac")}) {
        std::vector<NamedResource> named;
        int16_t firstId = 0;
        for (const Resource& r : resources) {
            if (r.type != type)
                continue;
            if (named.empty())
                firstId = r.id;
            named.push_back({r.name, r.data});
        }
        if (!named.empty() && !home.AddResources(type, firstId, named))
            return false;
    }
    return true;
}

} // namespace

// Parses every line first, then makes the checks that need the whole source, and only then builds
// the song and track resources and adds them all. A repeated song line replaces the earlier one.
bool BuildMusicBox(const KitContext& kit) {
    const std::string source = kit.sources + "/musicbox/song.txt";
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(source, lines))
        return false;
    std::vector<Resource> resources;
    std::vector<std::string> instruments;
    std::vector<Track> tracks(4);
    std::string songName;
    int tempo = 0;
    int transpose = 0;
    for (const SourceLine& line : lines) {
        const std::vector<std::string>& w = line.words;
        std::string error;
        if (w[0] == "instrument") {
            // Built before the word count is checked, so w[1] is read only when it exists.
            Resource r{FourCC("snd "),
                       int16_t(kFirstInstrumentId + int(instruments.size())),
                       w.size() == 3 ? w[1] : "",
                       {}};
            if (w.size() != 3 || w[1].empty() || !InstrumentResource(w[2], &r.data))
                return SourceError(source, line, "expected: instrument \"NAME\" pluck|organ|bell");
            instruments.push_back(w[1]);
            resources.push_back(std::move(r));
        } else if (w[0] == "song") {
            if (w.size() != 4 || w[1].empty() || !ParseInt(w[2], -128, kFastestTempo, &tempo) ||
                !ParseInt(w[3], -128, 127, &transpose))
                return SourceError(source, line,
                                   "expected: song \"NAME\" TEMPO (up to 113) TRANSPOSE");
            songName = w[1];
        } else if (w[0] == "track") {
            int t;
            Track track;
            if (w.size() != 7 || !ParseInt(w[1], 0, 3, &t) ||
                !ParseInt(w[3], 1, 4, &track.voices) ||
                !ParseInt(w[4], -128, 127, &track.transpose) ||
                !ParseInt(w[5], 0, 255, &track.release) || (w[6] != "on" && w[6] != "off"))
                return SourceError(source, line,
                                   "expected: track 0-3 \"INSTRUMENT\"|none VOICES(1-4) "
                                   "TRANSPOSE RELEASE on|off");
            if (w[2] != "none") {
                // Instruments must be defined above the tracks that name them. "none" skips this
                // and keeps the default name.
                if (std::find(instruments.begin(), instruments.end(), w[2]) == instruments.end())
                    return SourceError(source, line, "no instrument \"" + w[2] + "\" above");
                track.instrument = w[2];
            }
            track.enabled = w[6] == "on";
            // A track line replaces the slot's settings but carries over the notes and loop
            // already read.
            track.events = std::move(tracks[size_t(t)].events);
            track.loopStart = tracks[size_t(t)].loopStart;
            track.loopEnd = tracks[size_t(t)].loopEnd;
            track.used = true;
            tracks[size_t(t)] = std::move(track);
        } else if (w[0] == "notes") {
            int t;
            if (w.size() < 3 || !ParseInt(w[1], 0, 3, &t))
                return SourceError(source, line, "expected: notes 0-3 EVENT ...");
            Track& track = tracks[size_t(t)];
            for (size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "[") {
                    // The loop starts at the next event to be read and ends at the last one read.
                    // "C4/4 [ E4/4 G4/4 ]" gives 1 and 2. Events add up over several notes lines,
                    // so the two brackets may stand on different lines.
                    track.loopStart = int(track.events.size());
                } else if (w[i] == "]") {
                    track.loopEnd = int(track.events.size()) - 1;
                } else {
                    uint16_t event;
                    if (!ParseEvent(w[i], &event, &error))
                        return SourceError(source, line, error);
                    track.events.push_back(event);
                }
            }
            // Keeps the loop indexes within the signed 16-bit fields of the song resource.
            if (track.events.size() > size_t(kMaxTrackEvents))
                return SourceError(source, line, "a track holds at most 32767 events");
        } else {
            return SourceError(source, line, "unknown command " + w[0]);
        }
    }
    if (songName.empty()) {
        std::fprintf(stderr, "%s: no song line\n", source.c_str());
        return false;
    }
    for (size_t t = 0; t < 4; ++t) {
        const Track& track = tracks[t];
        // Tested after the last line, since a later notes line may still close the loop. Exactly
        // one end set is an error; an empty loop such as "C4/4 [ ]" gives 1 and 0 and fails the
        // order test. No loop, -1 and -1, passes both.
        const bool halfLoop = (track.loopStart < 0) != (track.loopEnd < 0);
        if (halfLoop || track.loopStart > track.loopEnd) {
            std::fprintf(stderr, "%s: track %zu: a loop needs \"[\" before \"]\"\n", source.c_str(),
                         t);
            return false;
        }
        // Without a track line the slot would be written with no instrument and switched off.
        if (!track.events.empty() && !track.used) {
            std::fprintf(stderr, "%s: track %zu has notes but no track line\n", source.c_str(), t);
            return false;
        }
    }
    resources.push_back({FourCC("song"), kSongId, songName, SongBytes(tracks, tempo, transpose)});
    for (size_t t = 0; t < 4; ++t) {
        if (tracks[t].events.empty())
            continue;
        // The name ends in the slot number, 0 to 3, even when earlier slots are empty and get no
        // resource.
        Resource r{
            FourCC("trac"), int16_t(kFirstTrackId + int(t)), songName + std::to_string(t), {}};
        for (uint16_t event : tracks[t].events)
            PutU16(r.data, event);
        resources.push_back(std::move(r));
    }
    return AddAll(*kit.home, resources);
}
