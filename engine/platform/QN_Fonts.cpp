#include "engine/platform/QN_Fonts.h"

#include <sys/stat.h>

#include "engine/platform/QN_FileSystem.h"

namespace {

struct FontDesign {
    const char* regular;
    const char* bold;
};

// The system font is a heavy sans, so its regular face is the bold file.
constexpr FontDesign kSystem = {"DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf"};
constexpr FontDesign kSans = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr FontDesign kSerif = {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"};
constexpr FontDesign kMono = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"};

struct FamilyEntry {
    int16_t family;
    const FontDesign* design;
};

constexpr FamilyEntry kFamilies[] = {
    {kChicagoFamily, &kSystem}, {kNewYorkFamily, &kSerif}, {kGenevaFamily, &kSans},
    {kMonacoFamily, &kMono},    {kTimesFamily, &kSerif},   {kHelveticaFamily, &kSans},
    {kCourierFamily, &kMono},
};

std::vector<std::string>& Folders() {
    static std::vector<std::string> folders;
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        const std::string data = PlatformDataFolder();
        if (!data.empty())
            folders.push_back(data + "/Fonts");
        folders.push_back("/usr/share/fonts/truetype/dejavu");
    }
    return folders;
}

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

} // namespace

void PlatformSetFontFolders(const std::vector<std::string>& folders) {
    Folders() = folders;
}

std::vector<std::string> PlatformFontFolders() {
    return Folders();
}

std::string PlatformFontFile(int16_t family, bool bold) {
    for (const FontDesign* design : {&DesignOf(family), &kSans}) {
        std::string path = Find(bold ? design->bold : design->regular);
        if (path.empty() && bold)
            path = Find(design->regular);
        if (!path.empty())
            return path;
    }
    return {};
}
