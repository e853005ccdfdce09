// The test heroes (data/heroes/heroes.txt): profile files of the folder
// "Test Heroes" beside the data folder, for the tests and gh3hero. Each
// resource is a readable property-list text of data/heroes with CR line
// ends, scrambled with the options key as the game scrambles it.
#include <cstdio>

#include "engine/core/QN_Crypt.h"
#include "engine/levels/QN_Level.h"
#include "tools/datakit/DataKit.h"

namespace {

constexpr int16_t kFirstDataId = 128;

bool ReadText(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string text;
    if (!ReadSourceText(path, text))
        return false;
    bytes.clear();
    for (char c : text)
        bytes.push_back(uint8_t(c == '\n' ? '\r' : c));
    // The game's writer leaves no line end after the last line.
    while (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    return true;
}

bool AddHeroResource(KitResourceFile& file, const std::string& folder, const std::string& source,
                     int16_t id, const char* name) {
    if (source == "-")
        return true;
    std::vector<uint8_t> bytes;
    if (!ReadText(folder + "/" + source, bytes))
        return false;
    CryptData(reinterpret_cast<char*>(bytes.data()), long(bytes.size()), optionsCryptKEY);
    return file.Add(FourCC("data"), id, name, bytes);
}

} // namespace

bool BuildTestHeroes(const KitContext& kit) {
    const std::string folder = kit.sources + "/heroes";
    const std::string list = folder + "/heroes.txt";
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(list, lines))
        return false;
    const std::string out = kit.out + "/../Test Heroes";
    if (!MakeKitFolder(out))
        return false;
    for (const SourceLine& line : lines) {
        OSType type;
        if (line.words.size() != 5 || line.words[0] != "hero" || !ParseFourCC(line.words[2], type))
            return SourceError(list, line, "expected: hero \"NAME\" TYPE DATA PREFS");
        KitResourceFile file(out + "/" + line.words[1], type, kGameCreator);
        if (!file.ok() ||
            !AddHeroResource(file, folder, line.words[3], kFirstDataId, "Hero Data") ||
            !AddHeroResource(file, folder, line.words[4], kFirstDataId + 1, "Hero Prefs") ||
            !file.Close())
            return false;
    }
    return true;
}
