/*
 * Turns a text script for the mixer into a MixScript: settings, sounds and timed events. Each line
 * is cut into words, and the first word picks the branch that checks the rest and stores it.
 * Parsing stops at the first bad line, with the path and line number in the error, and what
 * earlier lines stored stays in the script. A sound must be declared above the events that use it,
 * while events may come in any time order because they are sorted at the end.
 */
#include "tools/qnmix/MixScript.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tools/ToolFiles.h"

namespace {

// Splits a line into words; a "quoted text" is one word, '#' outside quotes
// ends the line.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // Carriage returns count as blanks, so lines ending in CR LF read the same as those ending
        // in LF.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            // Without a closing quote the word runs to the end of the line, and i then lands past
            // the end, which stops the loop. An empty pair of quotes still gives a word, an empty
            // one.
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string::npos ? line.size() : close;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // Only a blank ends a bare word, so a '#' or a quote in its middle belongs to it: a#1
            // is one word.
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                ++end;
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

// True when the whole text is one number; *out is written even when the answer is false.
bool Number(const std::string& text, double* out) {
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod stops at once on the terminating zero, which would
    // otherwise pass as a full match.
    return !text.empty() && end && *end == 0;
}

// Goes through Number, so 4.0 and 1e2 pass as 4 and 100, while 2.5 fails because int cuts it to 2.
// On failure *out keeps its value.
bool Integer(const std::string& text, int* out) {
    double v;
    if (!Number(text, &v) || v != double(int(v)))
        return false;
    *out = int(v);
    return true;
}

// For a file directly under the root this gives an empty string, which Relative still turns into a
// path starting with '/'.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string Relative(const std::string& base, const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : base + "/" + path;
}

} // namespace

bool ReadMixScript(const std::string& path, MixScript* script, std::string* error) {
    // A script is text of a few kilobytes: a file past the limit is not one.
    constexpr uintmax_t kScriptLimit = 16 << 20;
    std::string text, why;
    if (!tools::ReadTextFile(path, kScriptLimit, &text, &why)) {
        *error = tools::ShownPath(path) + ": cannot be read: " + why;
        return false;
    }
    std::istringstream in(text);
    const std::string base = FolderOf(path);
    std::string line;
    int number = 0;
    // Returns false so that a branch can report and leave in one statement; number is captured by
    // reference and so names the line being read.
    auto fail = [&](const std::string& message) {
        *error = path + ":" + std::to_string(number) + ": " + message;
        return false;
    };
    auto onOff = [](const std::string& word, bool* out) {
        if (word != "on" && word != "off")
            return false;
        *out = word == "on";
        return true;
    };
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that errors give the line an
        // editor shows.
        ++number;
        const std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        const std::string& command = w[0];
        if (command == "format") {
            int rate = 0, bits = 0;
            // The word count is tested first, since the tests after it index up to w[3].
            if (w.size() != 4 || !Integer(w[1], &rate) || !Integer(w[2], &bits) ||
                (rate != 44100 && rate != 22050 && rate != 11025) || (bits != 8 && bits != 16) ||
                (w[3] != "stereo" && w[3] != "mono"))
                return fail("expected: format 44100|22050|11025 8|16 stereo|mono");
            script->rate = uint32_t(rate);
            script->bits = uint8_t(bits);
            script->stereo = w[3] == "stereo";
        } else if (command == "set") {
            // A wrong word count makes each branch below fail its test and ends in the last else,
            // so one message serves all mistakes.
            bool ok = w.size() == 3;
            if (ok && w[1] == "interpolation")
                ok = onOff(w[2], &script->interpolation);
            else if (ok && w[1] == "smoothing")
                ok = onOff(w[2], &script->smoothing);
            else if (ok && w[1] == "fakestereo")
                ok = onOff(w[2], &script->fakeStereo);
            else if (ok && w[1] == "volume")
                ok = Integer(w[2], &script->volume) && script->volume >= 0 && script->volume <= 256;
            else
                ok = false;
            if (!ok)
                return fail(
                    "expected: set interpolation|smoothing|fakestereo on|off, or set volume 0-256");
        } else if (command == "sounds" || command == "resources") {
            if (w.size() != 2)
                return fail("expected: " + command + " PATH");
            (command == "sounds" ? script->soundsFolder : script->resourceFile) =
                Relative(base, w[1]);
        } else if (command == "echo") {
            if (w.size() != 5)
                return fail("expected: echo DELAY1 POWER1 DELAY2 POWER2");
            // The values keep the script's order, which puts the two powers at indexes 1 and 3,
            // the ones limited to 100 below.
            for (int i = 0; i < 4; ++i) {
                if (!Integer(w[i + 1], &script->echoParams[i]) || script->echoParams[i] < 0)
                    return fail("echo values are whole numbers of 0 or more");
            }
            if (script->echoParams[1] > 100 || script->echoParams[3] > 100)
                return fail("echo powers are 0 to 100");
            script->echo = true;
        } else if (command == "sound") {
            MixSound s;
            if (w.size() < 4)
                return fail("expected: sound NAME file|resource|tone ...");
            s.name = w[1];
            s.kind = w[2];
            if (s.kind == "file" && (w.size() == 4 || w.size() == 5)) {
                // Kept as written, unlike the sounds folder and resource file, which are resolved
                // against the script's folder here.
                s.path = w[3];
                if (w.size() == 5 &&
                    (!Integer(w[4], &s.divisor) || s.divisor < 1 || s.divisor > 127))
                    return fail("a divisor is 1 to 127");
            } else if (s.kind == "resource" && w.size() == 4) {
                s.path = w[3];
            } else if (s.kind == "tone" && (w.size() == 5 || w.size() == 6)) {
                int rate = 44100;
                if (!Number(w[3], &s.hertz) || !Number(w[4], &s.seconds) || s.hertz <= 0 ||
                    s.seconds <= 0 || s.seconds > 60 ||
                    (w.size() == 6 && (!Integer(w[5], &rate) || rate < 1000 || rate > 65535)))
                    return fail("expected: sound NAME tone HERTZ SECONDS [RATE]");
                s.rate = uint32_t(rate);
            } else {
                return fail("expected: sound NAME file PATH [DIVISOR], resource RESNAME, or tone "
                            "HERTZ SECONDS [RATE]");
            }
            script->sounds.push_back(s);
        } else if (command == "at") {
            // For "at 2 loop NAME 1" the sound is w[3] and the numbers start at w[4]; for "at 2
            // levels 0 128 128" there is no sound and they start at w[3].
            MixEvent e;
            if (w.size() < 3 || !Number(w[1], &e.time) || e.time < 0)
                return fail("expected: at TIME ACTION ...");
            e.action = w[2];
            const bool named = e.action == "play" || e.action == "locate" || e.action == "loop";
            size_t first = 3;
            if (named) {
                if (w.size() < 4)
                    return fail(e.action + " needs a sound");
                e.sound = w[3];
                first = 4;
                // Looks only at sounds read so far, so the declaring line must come first whatever
                // the event's time.
                if (std::none_of(script->sounds.begin(), script->sounds.end(),
                                 [&](const MixSound& s) { return s.name == e.sound; }))
                    return fail("no sound named " + e.sound);
            } else if (e.action != "levels" && e.action != "fade" && e.action != "quiet") {
                return fail("unknown action " + e.action);
            }
            for (size_t i = first; i < w.size(); ++i) {
                // The count is tested before Integer writes, so a fifth number is refused instead
                // of being stored past index 3.
                if (e.count == 4 || !Integer(w[i], &e.values[e.count]))
                    return fail("expected whole numbers after " + e.action);
                ++e.count;
            }
            // The last case, 1, covers loop and quiet, which take just a channel.
            const int need = e.action == "play"     ? 0
                             : e.action == "locate" ? 2
                             : e.action == "levels" ? 3
                             : e.action == "fade"   ? 2
                                                    : 1;
            // Play takes 0 or 1 values and locate 2 to 4; the others need their exact number.
            const int most = e.action == "play" ? 1 : e.action == "locate" ? 4 : need;
            if (e.count < need || e.count > most)
                return fail("wrong number of values for " + e.action);
            // Loop counts here although it also names a sound. These actions need at least one
            // value, so values[0] has been read; it stays there too, and the other values are not
            // shifted down.
            const bool onChannel = e.action != "play" && e.action != "locate";
            if (onChannel) {
                e.channel = e.values[0];
                if (e.channel < 0 || e.channel > 3)
                    return fail("own channels are 0 to 3");
            }
            script->events.push_back(e);
        } else if (command == "end") {
            if (w.size() != 2 || !Number(w[1], &script->end) || script->end < 0)
                return fail("expected: end TIME");
        } else {
            return fail("unknown command " + command);
        }
    }
    // Stable, so events at the same time keep their script order: a levels line written above a
    // fade at 1.5 stays ahead of it.
    std::stable_sort(script->events.begin(), script->events.end(),
                     [](const MixEvent& a, const MixEvent& b) { return a.time < b.time; });
    return true;
}
