/*
 * Turns a family number into the path of a font file, and a font name into a family number, both
 * by searching one constant table. A path lookup starts at the family's design, follows its
 * fallbacks, and tests each file name in the search folders until one exists. Answers are kept in
 * a map shared by later calls, and setting the folders empties it, so a font file added or removed
 * in between is not noticed for a family already looked up.
 */
#include "engine/platform/QN_Fonts.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <utility>

#include "engine/platform/QN_FileSystem.h"

namespace {

struct FontDesign {
    const char* regular;
    const char* bold;
    const FontDesign* fallback; // used when this design's files are missing
};

// Every fallback chain ends here: the null fallback stops the loops that walk the chains, so a
// design must never lead back to itself.
constexpr FontDesign kSans = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", nullptr};
constexpr FontDesign kSerif = {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", &kSans};
constexpr FontDesign kMono = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", &kSans};
// The system font is a heavy sans, so its regular face is the bold file;
// the game's dialog and number fonts are heavy too.
constexpr FontDesign kHeavySans = {"DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf", &kSans};
constexpr FontDesign kCondensedSans = {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf",
                                       &kSans};
// The script and chancery fonts.
constexpr FontDesign kItalicSerif = {"DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf",
                                     &kSerif};
// The narrow chancery of titles and names: names are fitted to boxes sized
// for it, such as the status bar's room name.
constexpr FontDesign kNarrowItalicSerif = {"DejaVuSerifCondensed-Italic.ttf",
                                           "DejaVuSerifCondensed-BoldItalic.ttf", &kItalicSerif};
// The blackletter font.
constexpr FontDesign kHeavySerif = {"DejaVuSerif-Bold.ttf", "DejaVuSerif-Bold.ttf", &kSerif};

struct FamilyEntry {
    int16_t family;
    const char* name; // Mac Roman
    const FontDesign* design;
};

// Searches by number and by name take the first match, so an entry repeating an earlier number or
// name would not be reached by that search.
constexpr FamilyEntry kFamilies[] = {
    {kChicagoFamily, "Chicago", &kHeavySans},
    {kNewYorkFamily, "New York", &kSerif},
    {kGenevaFamily, "Geneva", &kSans},
    {kMonacoFamily, "Monaco", &kMono},
    {kTimesFamily, "Times", &kSerif},
    {kHelveticaFamily, "Helvetica", &kSans},
    {kCourierFamily, "Courier", &kMono},
    {kDialogFontFamily, "GH Dialog Font", &kHeavySans},
    {kBlackChanceryFamily, "BlackChancery", &kNarrowItalicSerif},
    {kBerlinFamily, "Berlin", &kCondensedSans},
    {kHoboFamily, "Hobo", &kHeavySans},
    {kAppleChanceryFamily, "Apple Chancery", &kItalicSerif},
    {kBlackmoorFamily, "Blackmoor LET", &kHeavySerif},
    {kParkAvenueFamily, "\xA5Park Avenue", &kItalicSerif},
};

std::vector<std::string>& Folders() {
    static std::vector<std::string> folders;
    // A flag, not a test for an empty list, marks the defaults as filled in, so an empty list set
    // by PlatformSetFontFolders stays empty.
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        const std::string data = PlatformDataFolder();
        // With an empty data folder the path would become "/Fonts", at the root of the disk.
        if (!data.empty())
            folders.push_back(data + "/Fonts");
        folders.push_back("/usr/share/fonts/truetype/dejavu");
    }
    return folders;
}

// The file found for each (family, bold) pair: text is measured and drawn
// many times a frame, and the folders change only when they are set again.
std::map<std::pair<int16_t, bool>, std::string>& FoundFiles() {
    static std::map<std::pair<int16_t, bool>, std::string> found;
    return found;
}

// stat follows symbolic links, so a link to a regular file counts, while a folder of that name
// does not.
bool IsFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Find(const char* name) {
    for (const std::string& folder : Folders()) {
        std::string path = folder + "/" + name;
        if (IsFile(path))
            return path;
    }
    return {};
}

const FontDesign& DesignOf(int16_t family) {
    for (const FamilyEntry& entry : kFamilies)
        if (entry.family == family)
            return *entry.design;
    return kSans;
}

// Changes ASCII letters only and ignores the locale; bytes from 0x80 up, such as the 0xA5 that
// begins one name, must match exactly.
unsigned char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

int16_t PlatformFontFamilyOfName(const unsigned char* name, size_t length) {
    if (!name)
        return -1;
    for (const FamilyEntry& entry : kFamilies) {
        const size_t known = std::strlen(entry.name);
        // Equal lengths keep the loop below inside both strings, and the caller's name needs no
        // terminating zero.
        if (known != length)
            continue;
        size_t i = 0;
        while (i < length && Lower(name[i]) == Lower(static_cast<unsigned char>(entry.name[i])))
            ++i;
        if (i == length)
            return entry.family;
    }
    return -1;
}

void PlatformSetFontFolders(const std::vector<std::string>& folders) {
    Folders() = folders;
    // Paths found in the old folders would otherwise still be returned. This also destroys the
    // strings that PlatformFontFile has handed out by reference.
    FoundFiles().clear();
}

std::vector<std::string> PlatformFontFolders() {
    return Folders();
}

namespace {

// Keeps the design before the weight: with only DejaVuSerif.ttf and DejaVuSans-Bold.ttf present,
// bold New York gets the regular serif file, not the bold sans.
std::string FindFontFile(int16_t family, bool bold) {
    for (const FontDesign* design = &DesignOf(family); design; design = design->fallback) {
        std::string path = Find(bold ? design->bold : design->regular);
        if (path.empty() && bold)
            path = Find(design->regular);
        if (!path.empty())
            return path;
    }
    return {};
}

} // namespace

const std::string& PlatformFontFile(int16_t family, bool bold) {
    const auto key = std::make_pair(family, bold);
    auto found = FoundFiles().find(key);
    // An empty result is stored too, so a missing font is searched for once. Map entries do not
    // move on insertion, so references returned earlier stay valid.
    if (found == FoundFiles().end())
        found = FoundFiles().emplace(key, FindFontFile(family, bold)).first;
    return found->second;
}

std::vector<std::string> PlatformFontFileNames() {
    std::vector<std::string> names;
    auto add = [&names](const char* name) {
        // Compares the text, since designs share files: kHeavySans names one file for both faces,
        // and kSans is reached through several chains.
        for (const std::string& known : names)
            if (known == name)
                return;
        names.emplace_back(name);
    };
    for (const FamilyEntry& entry : kFamilies)
        for (const FontDesign* design = entry.design; design; design = design->fallback) {
            add(design->regular);
            add(design->bold);
        }
    return names;
}
