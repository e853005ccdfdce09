/*
 * Keeps hero profiles as plain text in one list for the whole process, so that they can be added,
 * read and replaced by name without touching the disk. A text can be stored only once
 * AddMemoryHero has made its hero. The flag for the once-a-run notice stands beside the list, and
 * ForgetMemoryHeroes resets both.
 */
#include "game/model/GH3_MemoryHeroes.h"

#include <algorithm>
#include <vector>

#include "engine/core/QN_Strings.h"

namespace {

struct MemoryHero {
    Str255 name = {0};
    // Tells a text stored empty from one never stored: for a held hero, MemoryHeroText answers
    // null only in the second case.
    bool hasData = false;
    bool hasPrefs = false;
    std::string data;
    std::string prefs;
};

std::vector<MemoryHero>& Heroes() {
    static std::vector<MemoryHero> heroes;
    return heroes;
}

bool gNoticeTaken = false;

bool Named(const MemoryHero& hero, ConstStringPtr name) {
    return EqualStr(hero.name, name, false, false);
}

MemoryHero* Find(ConstStringPtr name) {
    for (MemoryHero& hero : Heroes())
        if (Named(hero, name))
            return &hero;
    return nullptr;
}

// Any name but an exact "Hero Data" counts as the prefs tree, in reading as in writing.
bool IsDataTree(ConstStringPtr tree) {
    return EqualStr(tree, "Hero Data"_p, true, true);
}

} // namespace

bool MemoryHeroExists(ConstStringPtr name) {
    return Find(name) != nullptr;
}

void AddMemoryHero(ConstStringPtr name) {
    if (MemoryHeroExists(name))
        return;
    MemoryHero hero;
    CopyString(name, hero.name);
    Heroes().push_back(std::move(hero));
}

void RemoveMemoryHero(ConstStringPtr name) {
    auto& heroes = Heroes();
    heroes.erase(std::remove_if(heroes.begin(), heroes.end(),
                                [name](const MemoryHero& hero) { return Named(hero, name); }),
                 heroes.end());
}

int16_t MemoryHeroCount() {
    return int16_t(std::min<size_t>(Heroes().size(), 0x7FFF));
}

void MemoryHeroName(int16_t index, StringPtr name) {
    name[0] = 0;
    if (index >= 0 && index < MemoryHeroCount())
        CopyString(Heroes()[size_t(index)].name, name);
}

// The pointer leads into the list itself: adding or removing a hero can leave it dangling, and the
// next SetMemoryHeroText for that tree changes the text behind it.
const std::string* MemoryHeroText(ConstStringPtr hero, ConstStringPtr tree) {
    const MemoryHero* held = Find(hero);
    if (!held)
        return nullptr;
    if (IsDataTree(tree))
        return held->hasData ? &held->data : nullptr;
    return held->hasPrefs ? &held->prefs : nullptr;
}

void SetMemoryHeroText(ConstStringPtr hero, ConstStringPtr tree, const char* text, size_t size) {
    MemoryHero* held = Find(hero);
    if (!held)
        return;
    if (IsDataTree(tree)) {
        held->data.assign(text, size);
        held->hasData = true;
    } else {
        held->prefs.assign(text, size);
        held->hasPrefs = true;
    }
}

bool TakeMemoryHeroNotice() {
    if (gNoticeTaken)
        return false;
    gNoticeTaken = true;
    return true;
}

void ForgetMemoryHeroes() {
    Heroes().clear();
    gNoticeTaken = false;
}
