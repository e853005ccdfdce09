// Feeds arbitrary bytes through the property-list reader. The tree it reads,
// or salvages from damaged text, is written in the engine's own form and read
// again: the second tree must equal the first, and writing it again must give
// the same text. The tree is also read as a room's level-extra list: every
// per-object option reader is asked about the cells it names, on every skill.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_TextBuffer.h"
#include "fuzz/FuzzSupport.h"
#include "game/model/GH3_HeroFile.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_OptionTags.h"

namespace {

bool SameText(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

bool SameTree(PlistTag* a, PlistTag* b) {
    const size_t aSize = a->data ? GetPtrSize(a->data) : 0;
    const size_t bSize = b->data ? GetPtrSize(b->data) : 0;
    if (!SameText(a->type, b->type) || !SameText(a->name, b->name) ||
        !SameText(a->value, b->value) || aSize != bSize ||
        (aSize && std::memcmp(a->data, b->data, aSize) != 0) ||
        a->NumChildren() != b->NumChildren())
        return false;
    for (uint16_t i = 0; i < a->NumChildren(); ++i)
        if (!SameTree(a->GetChild(i), b->GetChild(i)))
            return false;
    return true;
}

std::string Contents(const TextBuffer& buffer) {
    return std::string(buffer.Start(), static_cast<size_t>(buffer.DataSize()));
}

// Asks every option reader about the cell; they must only read.
void ReadCellOptions(int32_t cell) {
    uint8_t flag = 0, count = 0;
    CheckBasicOptionTags(cell, "Henchman", "Lob Boulders", &flag);
    CheckGeneratorTags(cell, &count, &flag);
    int8_t bytes[5] = {};
    int16_t words[5] = {};
    CheckMultiGeneratorTags(cell, &bytes[0], &words[0], &words[1], &bytes[1], &bytes[2], &flag);
    CheckTiming3Tags(cell, &words[0], &words[1], &words[2], &flag);
    CheckTiming2Tags(cell, &words[0], &words[1]);
    CheckTimingTags(cell, &words[0]);
    CheckPlatformTags(cell, &bytes[0], &bytes[1], &bytes[2], &flag);
    CheckOptionTags(cell, "Stopper", "Enabled", &flag);
    Str255 note = {0};
    GetNoteText(cell, note);
}

// The tree as a room's level extra: the cells named under "Pieces" (and a
// few others) on every skill, one beyond Advanced and one below Novice.
void ReadAsLevelExtra(PlistTag* tree) {
    levelEXTRA.piecesTag = tree->FindDictionary("Pieces", 0);
    const int8_t savedSkill = heroFILE.skill;
    for (int8_t skill = -1; skill <= 4; ++skill) {
        heroFILE.skill = skill;
        for (int32_t cell : {-1, 0, 1, 7})
            ReadCellOptions(cell);
        if (levelEXTRA.piecesTag)
            for (uint16_t i = 0; i < levelEXTRA.piecesTag->NumChildren() && i < 64; ++i) {
                Str255 key = {0};
                levelEXTRA.piecesTag->GetChild(i)->GetName(key);
                char text[256] = {};
                std::memcpy(text, key + 1, key[0]);
                ReadCellOptions(int32_t(std::strtol(text, nullptr, 10)));
            }
    }
    heroFILE.skill = savedSkill;
    levelEXTRA.piecesTag = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20))
        return 0;
    TextBuffer input;
    input.WriteData(data, static_cast<int32_t>(size));

    PlistTag* tree = new PlistTag;
    const short result = tree->LoadBuffer(&input);
    Require(result == 0 || result == plistNoDictErr || result == plistDamagedErr);
    if (result == plistNoDictErr) {
        Require(tree->NumChildren() == 0);
        tree->Delete();
        return 0;
    }
    // What was salvaged from damaged text is a tree like any other.
    ReadAsLevelExtra(tree);

    TextBuffer written;
    tree->SaveBuffer(&written);
    PlistTag* again = new PlistTag;
    Require(again->LoadBuffer(&written) == 0);
    Require(SameTree(tree, again));

    TextBuffer rewritten;
    again->SaveBuffer(&rewritten);
    Require(Contents(written) == Contents(rewritten));

    tree->Delete();
    again->Delete();
    return 0;
}
