/*
 * Reads the kit's source texts and writes its folders, files and resource files. A text passes
 * from ReadSourceText through ReadTextLines to ReadSourceLines, which hands the builders numbered
 * lines already split into words. Reading and writing failures are printed to stderr where they
 * occur and returned as false, so a caller need only pass the false on; ParseFourCC and ParseId
 * return false without a message. A KitResourceFile is opened by its constructor, filled, and kept
 * only if Close succeeds: after a failed add it refuses further work, and its destructor discards
 * what was not closed.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

#include "engine/core/QN_SaveFailures.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_ResourceDiscard.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tools/ToolFiles.h"
#include "tools/datakit/DataKit.h"

namespace {

// Splits at blanks and tabs, while quotes hold a word together and are removed: hero "Old Tom" -
// gives hero, Old Tom and -. An empty pair of quotes still yields an empty word, so the words
// after it keep their positions.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
        } else if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            // An unclosed quote takes the rest of the line.
            if (end == std::string::npos)
                end = text.size();
            words.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A quote inside a bare word has no special meaning: a"b c splits into a"b and c.
            size_t end = text.find_first_of(" \t", i);
            if (end == std::string::npos)
                end = text.size();
            words.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

// Why a resource could not be added to a file, in words.
std::string AddFailure(OSErr err) {
    // AddResources also uses this code itself for a resource without bytes.
    if (err == paramErr)
        return "it holds no data";
    if (err == addResFailed)
        return "more than a resource file can hold";
    return FileErrorReason(err);
}

} // namespace

bool MakeKitFolder(const std::string& path) {
    const auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "datakit: cannot create the folder %s: %s\n",
                     tools::ShownPath(path).c_str(), why.c_str());
        return false;
    };
    if (path.empty())
        return refuse("its name cannot be used for a folder");
    // Creating first and asking afterwards lets one call settle the usual case; a folder that
    // already exists counts as success below.
    if (mkdir(path.c_str(), 0777) == 0)
        return true;
    // Saved at once, since later calls may change errno.
    const int error = errno;
    struct stat there;
    if (error == EEXIST) {
        // mkdir reports EEXIST for a link even when its target is missing. stat follows the link,
        // so its failure here tells that case apart, and a link to a folder passes the next test.
        if (stat(path.c_str(), &there) != 0)
            return refuse("it is a link to an item that does not exist");
        if (S_ISDIR(there.st_mode))
            return true;
        return refuse(S_ISREG(there.st_mode) ? "it is a file, not a folder" : "it is not a folder");
    }
    // In the words of the save, as for a file of that name: a missing folder
    // above it, a file in its way, a folder that refused it.
    return refuse(
        SaveFailureReason(path.substr(0, path.find_last_not_of('/') + 1), ErrnoToOSErr(error)));
}

bool ReadSourceText(const std::string& path, std::string& text) {
    // The sources are a few kilobytes; a larger file is no source.
    constexpr uintmax_t kSourceLimit = 16 << 20;
    std::string why;
    if (tools::ReadTextFile(path, kSourceLimit, &text, &why))
        return true;
    std::fprintf(stderr, "datakit: cannot read %s: %s\n", tools::ShownPath(path).c_str(),
                 why.c_str());
    return false;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    if (!ReadSourceText(path, text))
        return false;
    // A line end at the close of the text adds no empty line, and a last line without one is still
    // read.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(std::move(line));
    return true;
}

bool ReadSourceLines(const std::string& path, std::vector<SourceLine>& lines) {
    std::vector<std::string> texts;
    if (!ReadTextLines(path, texts))
        return false;
    int number = 0;
    for (std::string& text : texts) {
        // Blank and comment lines are counted too, so that SourceError names the line an editor
        // shows.
        ++number;
        size_t hash = text.find('#');
        // A '#' starts a comment only if no quote comes before it; without any quote, find returns
        // npos, which is greater than any position. STR 128 "Door #2" thus stays whole, but a line
        // with a quoted word cannot end in a comment.
        if (hash != std::string::npos && text.find('"') > hash)
            text.resize(hash);
        std::vector<std::string> words = SplitWords(text);
        // Lines left without words are dropped, so callers may read words[0] unchecked.
        if (!words.empty())
            lines.push_back({number, std::move(words)});
    }
    return true;
}

// Returns false so that a parser can report and fail in one return statement.
bool SourceError(const std::string& path, const SourceLine& line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line.number, message.c_str());
    return false;
}

KitResourceFile::KitResourceFile(const std::string& path, OSType type, OSType creator)
    : path_(path) {
    // A constructor has no result to return, so the caller must ask ok() or rely on Add and Close
    // refusing.
    if (const OSErr err = ResOpenReplacingFile(path, type, creator, &ref_); err != noErr) {
        std::fprintf(stderr, "datakit: %s\n", tools::CannotWrite(path, err).c_str());
        return;
    }
    ok_ = true;
}

KitResourceFile::~KitResourceFile() {
    // ref_ is still set unless Close succeeded, so leaving a builder early discards the unfinished
    // file.
    if (ref_ != kNoResFile)
        ResDiscardFile(ref_);
}

bool KitResourceFile::Add(OSType type, int16_t id, const std::string& utf8Name,
                          const std::vector<uint8_t>& data) {
    if (!ok_)
        return false;
    Str255 name;
    Utf8ToPascal(utf8Name, 255, name);
    // ResAdd takes no file argument and adds to the current file. Several files can be open at
    // once, so this one is selected each time.
    ResUseFile(ref_);
    OSErr err = ResAdd(type, id, name, data.data(), data.size(), nullptr);
    if (err != noErr) {
        std::fprintf(stderr, "datakit: cannot add resource %d \"%s\" to %s: %s\n", id,
                     utf8Name.c_str(), path_.c_str(), AddFailure(err).c_str());
        // The failure sticks: later adds and Close refuse, and the file is discarded as a whole.
        ok_ = false;
    }
    return ok_;
}

bool KitResourceFile::AddResources(OSType type, int16_t firstId,
                                   const std::vector<NamedResource>& resources) {
    if (!ok_)
        return false;
    ResUseFile(ref_);
    // The type code as text for the message, its high byte first.
    const char typeText[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
    int16_t id = firstId;
    for (const NamedResource& r : resources) {
        // Passes over IDs in use. With firstId 128 and 129 taken, two resources get 128 and 130.
        // id is not stepped after an add: the next round finds the resource just added and moves
        // past it.
        while (ResGet(type, id, false))
            ++id;
        Str255 name;
        Utf8ToPascal(r.utf8Name, 255, name);
        // Empty data is refused before ResAdd is called, with the code that AddFailure words as
        // "it holds no data".
        const OSErr err = r.data.empty()
                              ? OSErr(paramErr)
                              : ResAdd(type, id, name, r.data.data(), r.data.size(), nullptr);
        if (err != noErr) {
            std::fprintf(stderr, "datakit: cannot add '%s' \"%s\" to %s: %s\n", typeText,
                         r.utf8Name.c_str(), path_.c_str(), AddFailure(err).c_str());
            ok_ = false;
            return false;
        }
    }
    return true;
}

// For callers that use the resource calls directly and need this file to be the current one.
void KitResourceFile::Use() {
    ResUseFile(ref_);
}

bool KitResourceFile::Close() {
    // After a failed add the file is not closed normally but left to the destructor.
    if (!ok_)
        return false;
    if (const OSErr err = ResCloseFile(ref_); err != noErr) {
        std::fprintf(stderr, "datakit: %s\n", tools::CannotWrite(path_, err).c_str());
        ok_ = false;
        return false;
    }
    // Tells the destructor that nothing is left to discard. If closing failed, ref_ keeps its
    // value and the discard still happens.
    ref_ = kNoResFile;
    return true;
}

void PutPascal(std::vector<uint8_t>& out, const std::string& macRoman) {
    // The length is a single byte, so text beyond 255 bytes is cut.
    size_t n = macRoman.size() > 255 ? 255 : macRoman.size();
    out.push_back(uint8_t(n));
    out.insert(out.end(), macRoman.begin(), macRoman.begin() + long(n));
}

bool ParseFourCC(const std::string& text, OSType& code) {
    std::string mac = Utf8ToMacRoman(text);
    // Counted after conversion, because a character outside ASCII takes several bytes in UTF-8 but
    // one in Mac Roman. Blanks count as well: a type such as "STR " must be quoted in a source
    // line. The first character lands in the high byte, so "vers" gives 0x76657273.
    if (mac.size() != 4)
        return false;
    code = GetU32(reinterpret_cast<const uint8_t*>(mac.data()));
    return true;
}

bool ParseId(const std::string& text, int16_t& id) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "128x" stops at the x and is refused. Empty text needs its
    // own test, since strtol would give 0 with end at the terminator. id is set only on success.
    if (text.empty() || *end != '\0' || value < -32768 || value > 32767)
        return false;
    id = int16_t(value);
    return true;
}

bool WriteKitFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const OSErr err = WriteOutputFile(path, bytes.data(), bytes.size());
    if (err != noErr)
        std::fprintf(stderr, "datakit: %s\n", tools::CannotWrite(path, err).c_str());
    return err == noErr;
}
