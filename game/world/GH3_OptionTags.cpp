/*
 * Walks the current room's option tree one named child at a time and copies what it finds into
 * variables the caller has preset. The readers start from the cell's dictionary, step to a kind of
 * object, and then differ in how they treat skill: some look in the current skill's dictionary
 * alone, while those built on GetSkillNumber fall back to easier skills. They share
 * levelEXTRA.piecesTag and the skill in heroFILE, so both must be set for the room and hero in
 * play before a call.
 */
#include "game/world/GH3_OptionTags.h"

#include <cmath>
#include <cstdio>

#include "engine/core/QN_PLISTs.h"
#include "game/model/GH3_HeroFile.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_LevelExtra.h"

namespace {

// The cell's dictionary under "Pieces", or null.
PlistTag* CellDictionary(int32_t cell) {
    if (!levelEXTRA.piecesTag)
        return nullptr;
    char key[16];
    std::snprintf(key, sizeof key, "%d", int(cell));
    return levelEXTRA.piecesTag->FindDictionary(key, 0);
}

PlistTag* KindDictionary(int32_t cell, const char* kind) {
    PlistTag* d = CellDictionary(cell);
    return d ? d->FindDictionary(kind, 0) : nullptr;
}

// The dictionary name of a skill; null outside 0 to 3.
const char* SkillName(int skill) {
    switch (skill) {
    case 0:
    case 1:
        return "Beginner";
    case 2:
        return "Intermediate";
    case 3:
        return "Advanced";
    default:
        return nullptr;
    }
}

// Looks at one skill only, with no fall back to an easier one; GetSkillNumber is the reader that
// descends. kind must not be null.
PlistTag* CurrentSkillDictionary(PlistTag* kind) {
    const char* name = SkillName(heroFILE.SkillLevel());
    return name ? kind->FindDictionary(name, 0) : nullptr;
}

// Truncated toward zero, held within 32 bits (a room can store any real).
int32_t TruncatedInt32(double x) {
    // Casting a double outside the 32-bit range is undefined in C++, so both ends are cut off
    // before the cast: 3e9 gives INT32_MAX and -3.9 gives -3. NaN would pass both tests, so it has
    // to be filtered out earlier, as GetSkillNumber does.
    if (x >= 2147483647.0)
        return INT32_MAX;
    if (x <= -2147483648.0)
        return INT32_MIN;
    return int32_t(x);
}

int16_t SecondsToTicks(double seconds) {
    // Far beyond what 16 bits of ticks hold; keeps the float conversion exact
    // in range, and GameSecs saturates.
    constexpr double kLongest = 1e6;
    if (seconds > kLongest)
        seconds = kLongest;
    if (seconds < -kLongest)
        seconds = -kLongest;
    return GameSecs(float(seconds));
}

void ReadSkillDelay(PlistTag* kind, const char* key, int16_t* out, PlistTag* fallback) {
    double seconds = 0;
    // A null out skips the search, which lets CheckTiming2Tags and CheckTimingTags pass nullptr
    // for delays they do not want.
    if (out && GetSkillNumber(kind, key, &seconds, fallback))
        *out = SecondsToTicks(seconds);
}

void ReadLowByte(PlistTag* dict, const char* key, int8_t* out) {
    int32_t n = 0;
    // The step through unsigned types keeps the low 8 bits whatever the sign: 255 is stored as -1
    // and 300 as 44.
    if (out && dict->GetNumber(key, &n, 0))
        *out = int8_t(uint8_t(uint32_t(n)));
}

// Writes *out = the value of the first text of names that equals the
// string key; nothing when the key is missing or matches none.
template <size_t N>
void ReadChoice(PlistTag* dict, const char* key, const char* const (&names)[N],
                const int8_t (&values)[N], int8_t* out) {
    Str255 text = {0};
    if (!out || !dict->GetString(key, text, 0))
        return;
    for (size_t i = 0; i < N; ++i)
        if (EqualStr(text, names[i])) {
            *out = values[i];
            return;
        }
}

} // namespace

uint8_t CheckBasicOptionTags(int32_t cell, const char* dictionary, const char* key, uint8_t* out) {
    PlistTag* d = KindDictionary(cell, dictionary);
    return d && d->GetBoolean(key, out, 0) ? 1 : 0;
}

uint8_t CheckGeneratorTags(int32_t cell, uint8_t* count, uint8_t* option) {
    if (!count)
        return 0;
    PlistTag* generator = KindDictionary(cell, "Generator");
    if (!generator)
        return 0;
    if (option)
        generator->GetBoolean("Option", option, 0);
    PlistTag* skill = CurrentSkillDictionary(generator);
    if (!skill)
        return 0;
    int32_t n = 0;
    if (skill->GetNumber("Count", &n, 0))
        *count = uint8_t(uint32_t(n));
    return 1;
}

uint8_t GetSkillNumber(PlistTag* dict, const char* key, double* out, PlistTag* fallback) {
    if (!out || !dict)
        return 0;
    // Skill 3 searches Advanced, Intermediate, then Beginner twice, because skills 1 and 0 share
    // that name. Above 3 the fallback comes first and the descent goes on into Advanced; a
    // negative skill searches nothing.
    for (int s = heroFILE.SkillLevel(); s >= 0; --s) {
        const char* name = SkillName(s);
        PlistTag* sub = name ? dict->FindDictionary(name, 0) : fallback;
        if (!sub)
            continue;
        double real = 0;
        // A NaN real counts as missing, so the integer form and then the easier skills still get
        // their turn.
        if (sub->GetRealNumber(key, &real, 0) && !std::isnan(real)) {
            *out = real;
            return 1;
        }
        int32_t n = 0;
        if (sub->GetNumber(key, &n, 0)) {
            *out = double(n);
            return 1;
        }
    }
    return 0;
}

uint8_t CheckMultiGeneratorTags(int32_t cell, int8_t* count, int16_t* minDelay, int16_t* maxDelay,
                                int8_t* direction, int8_t* ropes, uint8_t* option) {
    PlistTag* generator = KindDictionary(cell, "Generator");
    if (!generator)
        return 0;
    ReadLowByte(generator, "Direction", direction);
    ReadLowByte(generator, "Ropes", ropes);
    if (option)
        generator->GetBoolean("Option", option, 0);
    double n = 0;
    // Held within 32 bits first, then cut to the low byte: 300.7 becomes 300 and then 44, while
    // 1e12 becomes INT32_MAX and then -1.
    if (count && GetSkillNumber(generator, "Count", &n, nullptr))
        *count = int8_t(uint8_t(uint32_t(TruncatedInt32(n))));
    // Each delay is searched separately, so at skill 3 the minimum can come from Advanced and the
    // maximum from Beginner.
    ReadSkillDelay(generator, "Min Delay", minDelay, nullptr);
    ReadSkillDelay(generator, "Max Delay", maxDelay, nullptr);
    return 1;
}

void CheckTiming3Tags(int32_t cell, int16_t* delay, int16_t* delay2, int16_t* delay3,
                      uint8_t* option) {
    // Kept apart from timing because it is also the fallback: above skill 3 a delay is first
    // looked up directly in the cell's dictionary.
    PlistTag* d = CellDictionary(cell);
    PlistTag* timing = d ? d->FindDictionary("Timing", 0) : nullptr;
    if (!timing)
        return;
    if (option)
        timing->GetBoolean("Option", option, 0);
    ReadSkillDelay(timing, "Delay", delay, d);
    ReadSkillDelay(timing, "Delay2", delay2, d);
    ReadSkillDelay(timing, "Delay3", delay3, d);
}

void CheckTiming2Tags(int32_t cell, int16_t* delay, int16_t* delay2) {
    CheckTiming3Tags(cell, delay, delay2, nullptr, nullptr);
}

uint8_t CheckTimingTags(int32_t cell, int16_t* delay) {
    // CheckTiming3Tags reports nothing back, so presence is tested here; the answer is 1 even when
    // no delay was found.
    if (!KindDictionary(cell, "Timing"))
        return 0;
    CheckTiming3Tags(cell, delay, nullptr, nullptr, nullptr);
    return 1;
}

uint8_t CheckPlatformTags(int32_t cell, int8_t* type, int8_t* speed, int8_t* breakHits,
                          uint8_t* stop) {
    PlistTag* platform = KindDictionary(cell, "Platform");
    PlistTag* skill = platform ? CurrentSkillDictionary(platform) : nullptr;
    if (!skill)
        return 0;
    // The inner dictionary replaces the outer one entirely; keys that stand beside it are no
    // longer read.
    if (PlistTag* inner = skill->FindDictionary("Platform", 0))
        skill = inner;
    // Texts and values pair up by index, and ReadChoice accepts only arrays of equal length.
    static constexpr const char* kTypes[] = {"Small", "Large", "Inactive"};
    static constexpr int8_t kTypeValues[] = {0, 1, -1};
    static constexpr const char* kSpeeds[] = {"Slow", "Medium", "Fast"};
    static constexpr int8_t kSpeedValues[] = {2, 3, 4};
    static constexpr const char* kBreaks[] = {"Never", "1 Hit", "2 Hits"};
    static constexpr int8_t kBreakValues[] = {-1, 1, 2};
    ReadChoice(skill, "Type", kTypes, kTypeValues, type);
    ReadChoice(skill, "Speed", kSpeeds, kSpeedValues, speed);
    ReadChoice(skill, "Break", kBreaks, kBreakValues, breakHits);
    skill->GetBoolean("Stop", stop, 0);
    return 1;
}

uint8_t CheckOptionTags(int32_t cell, const char* kind, const char* key, uint8_t* out) {
    PlistTag* kindTag = KindDictionary(cell, kind);
    PlistTag* skill = kindTag ? CurrentSkillDictionary(kindTag) : nullptr;
    if (!skill)
        return 0;
    if (PlistTag* inner = skill->FindDictionary(kind, 0))
        skill = inner;
    return skill->GetBoolean(key, out, 0) ? 1 : 0;
}

uint8_t GetNoteText(int32_t cell, StringPtr text) {
    PlistTag* d = CellDictionary(cell);
    return d && text && d->GetString("Note", text, 0) ? 1 : 0;
}
