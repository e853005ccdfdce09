#include "game/shell/GH3_Lists.h"

#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "game/model/GH3_HeroFile.h"

HeroList heroLIST;

// ---- GH3List --------------------------------------------------------------------------------

GH3List::GH3List() = default;

GH3List::~GH3List() = default;

void GH3List::Init(int16_t n) {
    count = n < 0 ? 0 : n;
    entryStr.ManualInit(uint32_t(count));
    entryStr.SetName("entryStr"_p, -1);
    sort.ManualInit(uint32_t(count));
    sort.SetName("sort"_p, -1);
    for (int16_t i = 0; i < count; ++i)
        sort[i] = i;
    top = 0;
    selection = -1;
    cursorRow = -1;
    cursorArrow = -1;
    scrollDelta = 0;
    scrollSound = nullptr;
    drawMap = buildPMAP;
    font = genevaFONT;
    pulseDir = 1;
    arrowTint.a = 0;
    active = done = details = quickChoose = chosen = 0;
    blinkCount = 0;
}

void GH3List::Resize(int16_t n) {
    const int16_t old = count;
    count = n < 0 ? 0 : n;
    entryStr.Resize(uint32_t(count));
    for (int16_t i = old; i < count; ++i)
        entryStr[i][0] = 0;
    sort.Resize(uint32_t(count));
    for (int16_t i = 0; i < count; ++i)
        sort[i] = i;
}

void GH3List::SelectEntryString(ConstStringPtr name, uint8_t sound) {
    selection = -1;
    if (!name || name[0] == 0)
        return;
    for (int16_t p = 0; p < count; ++p) {
        const int16_t entry = sortMode ? sort[p] : p;
        if (EqualStr(entryStr[entry], name, true, true)) {
            selection = p;
            ScrollToSelection(sound);
            return;
        }
    }
}

// ---- HeroList -------------------------------------------------------------------------------

HeroList::HeroList() = default;

HeroList::~HeroList() {
    DisposeTables();
}

void HeroList::DisposeTables() {
    for (uint32_t i = 0; i < table.Size(); ++i)
        DisposeLookupTable(&table[i]);
}

void HeroList::Init(int16_t n) {
    GH3List::Init(n);
    DisposeTables();
    score.ManualInit(uint32_t(count));
    score.SetName("score"_p, -1);
    table.ManualInit(uint32_t(count));
    table.SetName("table"_p, -1);
    orbs.ManualInit(uint32_t(count));
    orbs.SetName("orbs"_p, -1);
    skill.ManualInit(uint32_t(count));
    skill.SetName("skill"_p, -1);
    time.ManualInit(uint32_t(count));
    time.SetName("time"_p, -1);
}

void HeroList::Resize(int16_t n) {
    for (uint32_t i = uint32_t(n < 0 ? 0 : n); i < table.Size(); ++i)
        DisposeLookupTable(&table[i]);
    GH3List::Resize(n);
    score.Resize(uint32_t(count));
    table.Resize(uint32_t(count));
    orbs.Resize(uint32_t(count));
    skill.Resize(uint32_t(count));
    time.Resize(uint32_t(count));
}

void HeroList::Sort(uint8_t mode) {
    sortMode = mode;
    if (!mode)
        return;
    sort.ManualInit(uint32_t(count));
    sort.SetName("this->sort"_p, -1);
    for (int16_t i = 0; i < count; ++i)
        sort[i] = i;
    // Only a pair still in folder order is swapped, so equal heroes keep it.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int16_t p = 1; p < count; ++p) {
            const short a = sort[p - 1];
            const short b = sort[p];
            if (a < b && (score[a] < score[b] ||
                          (score[a] == score[b] && CompString(entryStr[a], entryStr[b]) == 1))) {
                sort[p - 1] = b;
                sort[p] = a;
                swapped = true;
            }
        }
    }
}

void HeroList::UpdateEntry(int16_t entry, HeroFile* hero) {
    const short slot = sort[entry];
    score[slot] = hero->CalculateScore(-1, 0);
    orbs[slot] = hero->CalculateOrbs(-1, 0);
    skill[slot] = hero->SkillLevel();
    time[slot] = hero->time;
}
