#include "tests/support/QuickPrefs.h"

#include <filesystem>
#include <fstream>

// Preferences with "Show Intros" off, the other game options at their
// defaults and in their order: the title alone lasts about 75 s of the real
// clock, and the intro is tested in process on the fake clock.
void WriteQuickPrefs(const std::string& root) {
    const std::string folder = root + "/config/gravenhold3";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/GH3 Prefs.plist");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    const struct {
        const char* key;
        bool on;
    } options[] = {
        {"Enhanced FPS", true},       {"Skip Frames", false},      {"Show FPS", false},
        {"Smooth Scaling", true},     {"Sprite Shadows", true},    {"Sky Objects", true},
        {"Show Intros", false},       {"Grayscale Unlock", false}, {"Sepia Unlock", false},
        {"BlackWhite Unlock", false}, {"Mirror Unlock", false}};
    for (const auto& o : options)
        out << "\t<key>" << o.key << "</key>\n\t<" << (o.on ? "true" : "false") << "/>\n";
    out << "\t<key>Previous Hero</key>\n\t<string></string>\n";
    out << "\t<key>Previous Level</key>\n\t<string></string>\n</dict>\n</plist>\n";
}
