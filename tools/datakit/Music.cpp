// The music: the Ogg Vorbis tracks of the audio bundle's "Music" folder,
// each synthesised from a short tune of data/music/music.txt (a melody, a
// bass line and a harmony part on a chord sequence, and drums) and encoded
// with libvorbisenc. Tracks are rendered and encoded in parallel; the same
// sources give the same files.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/oggenc/OggEncoder.h"

namespace {

constexpr const char* kMusicFolder = "GH3 Audio.gh3data/Music";
constexpr float kQuality = 0.1f;  // low variable bit rate keeps the data set small
constexpr int kStepsPerBar = 16;  // sixteenths
constexpr double kOnceTail = 2.0; // seconds after the last bar of a piece played once

enum class Wave { square, pulse, saw, triangle, sine, organ, bell };

struct Voice {
    Wave wave;
    double attack, decay, sustain, release; // seconds; sustain is a level
    double gain;
    bool filtered; // bright waves are softened by a low-pass filter
};

bool ParseVoice(const std::string& name, Voice* voice) {
    static const struct {
        const char* name;
        Voice voice;
    } kVoices[] = {
        {"square", {Wave::square, 0.005, 0.12, 0.55, 0.06, 0.22, true}},
        {"pulse", {Wave::pulse, 0.004, 0.10, 0.50, 0.05, 0.22, true}},
        {"saw", {Wave::saw, 0.010, 0.15, 0.60, 0.08, 0.20, true}},
        {"triangle", {Wave::triangle, 0.008, 0.10, 0.80, 0.08, 0.35, false}},
        {"sine", {Wave::sine, 0.015, 0.10, 0.85, 0.10, 0.35, false}},
        {"organ", {Wave::organ, 0.020, 0.05, 0.90, 0.08, 0.22, false}},
        {"bell", {Wave::bell, 0.002, 0.00, 1.00, 0.30, 0.35, false}},
    };
    for (const auto& v : kVoices) {
        if (name == v.name) {
            *voice = v.voice;
            return true;
        }
    }
    return false;
}

struct Note {
    int step;   // start, in sixteenths from the melody's start
    int length; // sixteenths
    int pitch;  // semitones above the key's root; rests are not stored
};

// A part on the bar's chord: one letter a sixteenth.
struct Pattern {
    Voice voice;
    std::string steps;
    bool used = false;
};

// Where the bass and the harmony sit: the chord's root in the octave from
// this pitch, a level and a place between the speakers.
struct Placement {
    int lowest;
    double gain, pan;
};
enum { kBass, kHarmony };
constexpr Placement kPlacements[2] = {{36, 1.0, 0.0}, {48, 0.45, 0.35}};

struct Track {
    int line = 0;
    std::string name;
    int rate = 0;
    int channels = 0;
    int tempo = 0;
    int bars = 0;
    bool loops = true;
    int root = -1; // pitch class of the key, 0 = C
    bool minor = false;
    std::vector<int> chords; // scale degrees 0-6
    Voice lead{};
    std::vector<Note> melody;
    int melodySteps = 0;
    Pattern parts[2]; // bass, harmony
    std::vector<std::string> drums;
};

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Semitones above the key's root of a degree counted from 0; 7 is the octave.
int ScaleStep(const Track& t, int degree) {
    return degree / 7 * 12 + (t.minor ? kMinor : kMajor)[degree % 7];
}

// The chord on a degree: root, third and fifth in semitones above the key's
// root. Minor keys borrow the raised leading tone for the chord on 5.
void ChordTones(const Track& t, int degree, int tones[3]) {
    for (int i = 0; i < 3; ++i)
        tones[i] = ScaleStep(t, degree + 2 * i);
    if (t.minor && degree == 4)
        tones[1] += 1;
}

bool ParseRoot(const std::string& text, int* root) {
    static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7}; // A to G
    if (text.empty() || text.size() > 2 || text[0] < 'A' || text[0] > 'G')
        return false;
    int pc = kLetters[text[0] - 'A'];
    if (text.size() == 2) {
        if (text[1] != '+' && text[1] != 'b')
            return false;
        pc += text[1] == '+' ? 1 : -1;
    }
    *root = (pc + 12) % 12;
    return true;
}

bool ParseInt(const std::string& text, int low, int high, int* value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v < low || v > high)
        return false;
    *value = int(v);
    return true;
}

// "5", "7+", "3b'", "5,:4", "r:8": see the source's header.
bool ParseNote(const Track& t, const std::string& word, int* length, bool* rest, int* pitch) {
    const size_t colon = word.find(':');
    const std::string head = word.substr(0, colon);
    if (colon != std::string::npos && !ParseInt(word.substr(colon + 1), 1, 64, length))
        return false;
    if (head == "r") {
        *rest = true;
        return true;
    }
    if (head.empty() || head[0] < '1' || head[0] > '7')
        return false;
    *rest = false;
    int p = ScaleStep(t, head[0] - '1');
    for (size_t i = 1; i < head.size(); ++i) {
        switch (head[i]) {
        case '+':
            p += 1;
            break;
        case 'b':
            p -= 1;
            break;
        case '\'':
            p += 12;
            break;
        case ',':
            p -= 12;
            break;
        default:
            return false;
        }
    }
    *pitch = p;
    return true;
}

bool ValidSteps(const std::string& steps, const char* letters) {
    if (steps.empty() || steps.size() % kStepsPerBar != 0)
        return false;
    return steps.find_first_not_of(letters) == std::string::npos;
}

// Reads every track of the source; false after printing the first error.
bool ReadTracks(const std::string& source, std::vector<Track>* tracks) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(source, lines))
        return false;
    auto finish = [&](const SourceLine& at) {
        if (tracks->empty())
            return true;
        const Track& t = tracks->back();
        if (t.root < 0 || t.chords.empty() || t.melody.empty())
            return SourceError(source, at,
                               "track \"" + t.name + "\" needs a key, chords and a lead");
        if (t.melodySteps % kStepsPerBar != 0)
            return SourceError(source, at,
                               "the lead of \"" + t.name + "\" is not made of whole bars");
        return true;
    };
    for (const SourceLine& line : lines) {
        const std::vector<std::string>& w = line.words;
        if (w[0] == "track") {
            if (!finish(line))
                return false;
            Track t;
            t.line = line.number;
            if (w.size() != 7 || w[1].empty() || w[1].find('/') != std::string::npos ||
                !ParseInt(w[2], 8000, 48000, &t.rate) || (w[3] != "mono" && w[3] != "stereo") ||
                !ParseInt(w[4], 40, 240, &t.tempo) || !ParseInt(w[5], 1, 64, &t.bars) ||
                (w[6] != "loop" && w[6] != "once"))
                return SourceError(
                    source, line, "expected: track \"NAME\" RATE mono|stereo TEMPO BARS loop|once");
            t.name = w[1];
            t.channels = w[3] == "stereo" ? 2 : 1;
            t.loops = w[6] == "loop";
            tracks->push_back(t);
            continue;
        }
        if (tracks->empty())
            return SourceError(source, line, "expected a track line first");
        Track& t = tracks->back();
        if (w[0] == "key") {
            if (w.size() != 3 || !ParseRoot(w[1], &t.root) || (w[2] != "major" && w[2] != "minor"))
                return SourceError(source, line, "expected: key ROOT major|minor");
            t.minor = w[2] == "minor";
        } else if (w[0] == "chords") {
            for (size_t i = 1; i < w.size(); ++i) {
                int degree = 0;
                if (!ParseInt(w[i], 1, 7, &degree))
                    return SourceError(source, line, "chords are scale degrees 1-7");
                t.chords.push_back(degree - 1);
            }
        } else if (w[0] == "lead") {
            if (t.root < 0)
                return SourceError(source, line, "the key comes before the lead");
            if (w.size() < 3 || !ParseVoice(w[1], &t.lead))
                return SourceError(source, line, "expected: lead VOICE NOTE ...");
            int length = 4;
            for (size_t i = 2; i < w.size(); ++i) {
                bool rest = false;
                int pitch = 0;
                if (!ParseNote(t, w[i], &length, &rest, &pitch))
                    return SourceError(source, line, "not a note: " + w[i]);
                if (!rest)
                    t.melody.push_back({t.melodySteps, length, pitch});
                t.melodySteps += length;
            }
        } else if (w[0] == "bass" || w[0] == "harmony") {
            Pattern& p = t.parts[w[0] == "bass" ? kBass : kHarmony];
            if (w.size() != 3 || !ParseVoice(w[1], &p.voice) || !ValidSteps(w[2], "rtfoc-."))
                return SourceError(source, line,
                                   "expected: " + w[0] + " VOICE PATTERN (letters rtfoc-.)");
            p.steps = w[2];
            p.used = true;
        } else if (w[0] == "drums") {
            for (size_t i = 1; i < w.size(); ++i) {
                if (!ValidSteps(w[i], "kshx."))
                    return SourceError(source, line, "drum patterns use the letters kshx.");
                t.drums.push_back(w[i]);
            }
        } else {
            return SourceError(source, line, "unknown line: " + w[0]);
        }
    }
    return lines.empty() || finish(lines.back());
}

// ---- Rendering ------------------------------------------------------------------------------

// The track's two sides. A loop wraps: what sounds past its end is added at
// its start, so the file repeats without a seam.
struct Canvas {
    std::vector<float> left, right;
    bool wraps = false;

    void Add(int64_t frame, float l, float r) {
        const int64_t n = int64_t(left.size());
        if (frame >= n) {
            if (!wraps)
                return;
            frame %= n;
        }
        left[size_t(frame)] += l;
        right[size_t(frame)] += r;
    }
};

// Pan -1 (left) to 1 (right).
void PanGains(double pan, float* l, float* r) {
    *l = float(std::min(1.0, 1.0 - pan));
    *r = float(std::min(1.0, 1.0 + pan));
}

double Frequency(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Rounds off a wave's jumps so bright waves do not alias.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator(Wave wave, double t, double dt) {
    constexpr double kTau = 2.0 * std::numbers::pi;
    switch (wave) {
    case Wave::square:
    case Wave::pulse: {
        const double duty = wave == Wave::square ? 0.5 : 0.25;
        double v = t < duty ? 1.0 : -1.0;
        v += PolyBlep(t, dt) - PolyBlep(std::fmod(t + 1.0 - duty, 1.0), dt);
        return v + 1.0 - 2.0 * duty; // centred: the narrow pulse has no DC
    }
    case Wave::saw:
        return 2.0 * t - 1.0 - PolyBlep(t, dt);
    case Wave::triangle:
        return 4.0 * std::fabs(t - 0.5) - 1.0;
    case Wave::sine:
        return std::sin(kTau * t);
    case Wave::organ:
        return 0.6 * std::sin(kTau * t) + 0.3 * std::sin(2 * kTau * t) +
               0.15 * std::sin(3 * kTau * t) + 0.08 * std::sin(4 * kTau * t);
    case Wave::bell:
        return std::sin(kTau * t);
    }
    return 0.0;
}

struct NoteEvent {
    int64_t start; // frame
    int64_t gate;  // frames held
    double midi;
    double gain;
    double pan;
    bool vibrato;
};

void RenderNote(Canvas& canvas, int rate, const Voice& voice, const NoteEvent& e) {
    const double sr = rate;
    const double freq = Frequency(e.midi);
    const int64_t releaseFrames = int64_t(voice.release * sr);
    // A bell rings on after a short note.
    const int64_t held =
        voice.wave == Wave::bell ? std::max<int64_t>(e.gate, int64_t(0.9 * sr)) : e.gate;
    const int64_t total = held + releaseFrames;
    float l = 0, r = 0;
    PanGains(e.pan, &l, &r);
    // One-pole low-pass at about 3 kHz, below Nyquist at every rate.
    const double cutoff = std::min(3000.0, sr * 0.2);
    const double smooth =
        voice.filtered ? 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / sr) : 1.0;
    double phase = 0, phase2 = 0, filtered = 0, level = 0;
    for (int64_t i = 0; i < total; ++i) {
        const double t = double(i) / sr;
        double env;
        if (voice.wave == Wave::bell) {
            env = std::min(1.0, t / voice.attack) * std::exp(-t / 0.45);
            if (i >= held)
                env *= 1.0 - double(i - held) / double(releaseFrames);
        } else if (i < held) {
            env = t < voice.attack ? t / voice.attack
                  : t < voice.attack + voice.decay
                      ? 1.0 - (1.0 - voice.sustain) * (t - voice.attack) / voice.decay
                      : voice.sustain;
            level = env;
        } else {
            env = level * (1.0 - double(i - held) / double(releaseFrames));
        }
        double f = freq;
        if (e.vibrato && t > 0.15)
            f *= 1.0 +
                 0.004 * std::min(1.0, (t - 0.15) / 0.2) * std::sin(2 * std::numbers::pi * 5.5 * t);
        const double dt = f / sr;
        double v = Oscillator(voice.wave, phase, dt);
        if (voice.wave == Wave::bell)
            v = 0.75 * v + 0.25 * std::sin(2 * std::numbers::pi * phase2) * std::exp(-t / 0.12);
        phase += dt;
        phase -= std::floor(phase);
        phase2 += 2.76 * dt; // a bell's inharmonic partial
        phase2 -= std::floor(phase2);
        filtered += smooth * (v - filtered);
        const float s = float(filtered * env * e.gain * voice.gain);
        canvas.Add(e.start + i, s * l, s * r);
    }
}

// A small deterministic noise source, so the same sources give the same files.
struct Noise {
    uint32_t state;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 23) - 1.0;
    }
};

void RenderDrum(Canvas& canvas, int rate, char kind, int64_t start, uint32_t seed) {
    const double sr = rate;
    Noise noise{seed};
    double seconds = 0.25, pan = 0, phase = 0, previous = 0;
    switch (kind) {
    case 'k':
        seconds = 0.25;
        pan = 0.0;
        break;
    case 's':
        seconds = 0.20;
        pan = 0.1;
        break;
    case 'h':
        seconds = 0.06;
        pan = 0.45;
        break;
    case 'x':
        seconds = 1.20;
        pan = -0.2;
        break;
    }
    float l = 0, r = 0;
    PanGains(pan, &l, &r);
    const int64_t n = int64_t(seconds * sr);
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i) / sr;
        const double fade = 1.0 - double(i) / double(n); // ends at silence
        double v = 0;
        if (kind == 'k') {
            // A sine falling from 120 to 45 Hz.
            phase += (45.0 + 75.0 * std::exp(-t / 0.03)) / sr;
            v = 0.55 * std::sin(2 * std::numbers::pi * phase) * std::exp(-t / 0.08);
        } else if (kind == 's') {
            phase += 190.0 / sr;
            v = 0.16 * noise.Next() * std::exp(-t / 0.06) +
                0.14 * std::sin(2 * std::numbers::pi * phase) * std::exp(-t / 0.04);
        } else {
            // Differenced noise: high frequencies only.
            const double x = noise.Next();
            v = (x - previous) * (kind == 'h' ? 0.06 : 0.04) *
                std::exp(-t / (kind == 'h' ? 0.015 : 0.35));
            previous = x;
        }
        const float s = float(v * fade);
        canvas.Add(start + i, s * l, s * r);
    }
}

// Renders one track into interleaved 16-bit frames.
std::vector<int16_t> RenderTrack(const Track& t, uint32_t seed) {
    const int rate = t.rate;
    const double stepFrames = rate * 60.0 / t.tempo / 4.0;
    auto frameOf = [&](int64_t step) { return int64_t(std::llround(double(step) * stepFrames)); };
    const int steps = t.bars * kStepsPerBar;
    Canvas canvas;
    canvas.wraps = t.loops;
    const int64_t frames =
        t.loops ? frameOf(steps) : frameOf(steps + kStepsPerBar) + int64_t(kOnceTail * rate);
    canvas.left.assign(size_t(frames), 0.0f);
    canvas.right.assign(size_t(frames), 0.0f);

    // The key's root near middle C for the melody; bass and harmony below
    // (kPlacements).
    const int leadRoot = 55 + (t.root + 5) % 12; // G3 .. F#4
    const double leadPan = -0.25;
    auto chordAt = [&](int bar) { return t.chords[size_t(bar) % t.chords.size()]; };

    // The melody, repeated; in stereo an echo answers from the other side.
    for (int from = 0; from < steps; from += t.melodySteps) {
        for (const Note& n : t.melody) {
            if (from + n.step >= steps)
                break;
            const int64_t start = frameOf(from + n.step);
            const int64_t gate = int64_t(double(frameOf(from + n.step + n.length) - start) * 0.9);
            const bool vibrato = n.length >= 4;
            const double pitch = leadRoot + n.pitch;
            RenderNote(canvas, rate, t.lead, {start, gate, pitch, 1.0, leadPan, vibrato});
            if (t.channels == 2)
                RenderNote(canvas, rate, t.lead,
                           {frameOf(from + n.step + 3), gate, pitch, 0.3, 0.6, vibrato});
        }
    }

    // Bass and harmony: each letter sounds until the next letter that is not
    // a hold.
    for (int part : {kBass, kHarmony}) {
        const Pattern& p = t.parts[part];
        if (!p.used)
            continue;
        const Placement& place = kPlacements[part];
        const int n = int(p.steps.size());
        for (int s = 0; s < steps; ++s) {
            const char c = p.steps[size_t(s % n)];
            if (c == '-' || c == '.')
                continue;
            int length = 1;
            while (s + length < steps && p.steps[size_t((s + length) % n)] == '-')
                ++length;
            int tones[3];
            ChordTones(t, chordAt(s / kStepsPerBar), tones);
            const int root = place.lowest + (t.root + tones[0]) % 12;
            const int third = root + tones[1] - tones[0];
            const int fifth = root + tones[2] - tones[0];
            std::vector<int> pitches;
            switch (c) {
            case 'r':
                pitches = {root};
                break;
            case 't':
                pitches = {third};
                break;
            case 'f':
                pitches = {fifth};
                break;
            case 'o':
                pitches = {root + 12};
                break;
            case 'c':
                pitches = {root, third, fifth};
                break;
            }
            const int64_t start = frameOf(s);
            const int64_t gate = int64_t(double(frameOf(s + length) - start) * 0.9);
            for (int pitch : pitches)
                RenderNote(canvas, rate, p.voice,
                           {start, gate, double(pitch), place.gain, place.pan, false});
        }
    }

    for (size_t d = 0; d < t.drums.size(); ++d) {
        const std::string& pattern = t.drums[d];
        for (int s = 0; s < steps; ++s) {
            const char c = pattern[size_t(s) % pattern.size()];
            if (c != '.')
                RenderDrum(canvas, rate, c, frameOf(s), seed + uint32_t(s * 31) + uint32_t(d));
        }
    }

    // A piece played once closes on its tonic, held for a bar: the melody an
    // octave up, the bass on the root, the harmony on the chord.
    if (!t.loops) {
        const int64_t start = frameOf(steps);
        const int64_t gate = frameOf(steps + kStepsPerBar) - start;
        int tones[3];
        ChordTones(t, 0, tones);
        RenderNote(canvas, rate, t.lead, {start, gate, double(leadRoot + 12), 1.0, leadPan, true});
        for (int part : {kBass, kHarmony}) {
            if (!t.parts[part].used)
                continue;
            const Placement& place = kPlacements[part];
            for (int i = 0; i < (part == kBass ? 1 : 3); ++i)
                RenderNote(canvas, rate, t.parts[part].voice,
                           {start, gate, double(place.lowest + t.root + tones[i]), place.gain,
                            place.pan, false});
        }
        RenderDrum(canvas, rate, 'k', start, seed);
        RenderDrum(canvas, rate, 'x', start, seed + 1);
    }

    // Level: a steady loudness, with the peaks kept well below full scale
    // so the encoder's ripple cannot clip.
    double peak = 1e-9, energy = 0;
    for (size_t i = 0; i < canvas.left.size(); ++i) {
        const double l = canvas.left[i], r = canvas.right[i];
        peak = std::max({peak, std::fabs(l), std::fabs(r)});
        energy += l * l + r * r;
    }
    const double rms = std::sqrt(energy / double(2 * canvas.left.size())) + 1e-9;
    const double gain = std::min(0.2 / rms, 0.8 / peak);
    const int64_t fadeFrames = t.loops ? 0 : int64_t(0.5 * rate);
    std::vector<int16_t> out(size_t(frames) * size_t(t.channels));
    for (int64_t i = 0; i < frames; ++i) {
        double g = gain;
        if (i >= frames - fadeFrames)
            g *= double(frames - i) / double(fadeFrames);
        const double l = canvas.left[size_t(i)] * g, r = canvas.right[size_t(i)] * g;
        auto sample = [](double v) {
            return int16_t(std::clamp(std::lround(v * 32767.0), -32768L, 32767L));
        };
        if (t.channels == 2) {
            out[size_t(i) * 2] = sample(l);
            out[size_t(i) * 2 + 1] = sample(r);
        } else {
            out[size_t(i)] = sample(0.5 * (l + r));
        }
    }
    return out;
}

} // namespace

bool BuildMusic(const KitContext& kit) {
    const std::string source = kit.sources + "/music/music.txt";
    std::vector<Track> tracks;
    if (!ReadTracks(source, &tracks))
        return false;
    const std::string folder = kit.out + "/" + kMusicFolder;
    if (!MakeKitFolder(folder))
        return false;

    // Each track is independent: render and encode them on every core.
    std::vector<std::string> errors(tracks.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < tracks.size(); i = next++) {
            const Track& t = tracks[i];
            const std::vector<int16_t> samples = RenderTrack(t, uint32_t(t.line) * 2654435761u);
            const int64_t frames = int64_t(samples.size()) / t.channels;
            std::string error;
            if (!EncodeOggVorbis(samples.data(), frames, t.channels, t.rate, kQuality,
                                 folder + "/" + t.name, &error))
                errors[i] = t.name + ": " + error;
        }
    };
    const unsigned workers =
        std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(tracks.size())));
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    bool ok = true;
    for (const std::string& error : errors) {
        if (!error.empty()) {
            std::fprintf(stderr, "datakit: music %s\n", error.c_str());
            ok = false;
        }
    }
    return ok;
}
