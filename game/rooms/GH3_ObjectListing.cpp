/*
 * Turns the live objects of the room into text lines without changing them. ListRoomObjects walks
 * kListedTables first, then the generators, then the free sprites, and skips whatever is off, so
 * the order of the lines is fixed by those tables. A table entry carries a function made for its
 * own array or single object, which lets sprites of different classes share one list. Sprites are
 * described by their rectangle, free sprites by the bounds of their four corners. The object
 * tables are read directly, so the result is a snapshot of the moment of the call.
 */
#include "game/rooms/GH3_ObjectListing.h"

#include <algorithm>
#include <cstdio>

#include "game/model/ObjectModel.h"

namespace {

std::string Format(const char* format, auto... args) {
    // A line longer than 255 characters is cut off by snprintf, not written past the buffer.
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

// Any sprite class that keeps the marker it came from (SpriteGH, Weapon).
template <typename Sprite> std::string SpriteLine(const char* table, int slot, const Sprite& s) {
    // A negative cell means no marker, and so does cell 0 with piece 0. Cell 0 with a piece is a
    // real marker and is printed. The cast to 16 bits keeps a negative piece from printing as a
    // longer number with leading F digits.
    const std::string marker =
        s.markerCell < 0 || (s.markerCell == 0 && s.markerPiece == 0)
            ? "marker - cell -"
            : Format("marker 0x%X cell %d", unsigned(uint16_t(s.markerPiece)), int(s.markerCell));
    return Format("obj %s %d action %d kind %d %s rect %d %d %d %d", table, slot, int(s.action),
                  int(s.kind), marker.c_str(), s.rect.top, s.rect.left, s.rect.bottom,
                  s.rect.right);
}

// A table of sprites of any class, walked by slot: the slot's line, or
// nothing while it is off.
struct ListedTable {
    const char* name;
    // An empty string means the slot is off; ListRoomObjects drops it.
    std::string (*line)(const char* name, int slot);
    int size;
};

// The array is a template argument, so each table gets its own plain function with the signature
// ListedTable needs, and a slot keeps its number even when slots before it are off.
template <auto& Table> std::string SlotOf(const char* name, int i) {
    return Table[i].on ? SpriteLine(name, i, Table[i]) : std::string();
}

// For objects that are not arrays; their size is 1 in the table, so i is 0 and is merely printed.
template <auto& Single> std::string SingleOf(const char* name, int i) {
    return Single.on ? SpriteLine(name, i, Single) : std::string();
}

// The object model's order.
const ListedTable kListedTables[] = {
    {"MORGRATH", SingleOf<MORGRATH>, 1},
    {"_ITEM", SlotOf<_ITEM>, kItems},
    {"_WEAP", SlotOf<_WEAP>, kWeapons},
    {"_HENCH", SlotOf<_HENCH>, kHenchmen},
    {"_BOSS", SlotOf<_BOSS>, kBosses},
    {"_LIFT", SlotOf<_LIFT>, kLifts},
    {"WINCH", SingleOf<WINCH>, 1},
    {"TREE", SingleOf<TREE>, 1},
    {"_PEST", SlotOf<_PEST>, kPests},
    {"_TRAP", SlotOf<_TRAP>, kTraps},
    {"_EXTRA", SlotOf<_EXTRA>, kExtras},
    {"_CLOUD", SlotOf<_CLOUD>, kClouds},
    {"_LASER", SlotOf<_LASER>, kLasers},
    {"_BOSSPOW", SlotOf<_BOSSPOW>, kBossPows},
    {"DOOR", SingleOf<DOOR>, 1},
    {"BOLT", SingleOf<BOLT>, 1},
    {"SWITCH", SingleOf<SWITCH>, 1},
    {"BARRIER", SingleOf<BARRIER>, 1},
    {"_MUTANT", SlotOf<_MUTANT>, kMutants},
    {"_GUARD", SlotOf<_GUARD>, kGuards},
    {"_GDOOR", SlotOf<_GDOOR>, kGuards},
    {"_ARROW", SlotOf<_ARROW>, kGuards},
    {"_CROW", SlotOf<_CROW>, kCrows},
    {"_EYE", SlotOf<_EYE>, kEyes},
    {"_BROOM", SlotOf<_BROOM>, kBrooms},
    {"_ENEMY", SlotOf<_ENEMY>, kEnemies},
    {"_STALAC", SlotOf<_STALAC>, kStalactites},
    {"_TORCH", SlotOf<_TORCH>, kTorches},
    {"_ROCK", SlotOf<_ROCK>, kRocks},
    {"_SPEC", SlotOf<_SPEC>, kSpecials},
    {"_BOMB", SlotOf<_BOMB>, kBombs},
    {"_FLY", SlotOf<_FLY>, kFlies},
    {"_MUG", SlotOf<_MUG>, kMugs},
    {"_FIRE", SlotOf<_FIRE>, kFires},
    {"_BOULD", SlotOf<_BOULD>, kBoulders},
    {"_EXPL", SlotOf<_EXPL>, kExplosions},
    {"WATER", SingleOf<WATER>, 1},
    {"ORB", SingleOf<ORB>, 1},
    {"SUNMOON", SlotOf<SUNMOON>, kSunMoon},
};

// Free sprites are reached by pointer, so the slot has to be given by hand: the two ropes share a
// name and differ by it.
struct ListedFreeSprite {
    const char* name;
    FreeSprite* sprite;
    int slot;
};

const ListedFreeSprite kListedFreeSprites[] = {
    {"CHAND", &CHAND, 0},       {"swingBLADE", &swingBLADE, 0}, {"CATAPULT", &CATAPULT, 0},
    {"cataBOWL", &cataBOWL, 0}, {"freeCHOP", &freeCHOP, 0},     {"_ROPE", &_ROPE[0], 0},
    {"_ROPE", &_ROPE[1], 1},
};

std::string QuadLine(const ListedFreeSprite& f) {
    const FreeVertex* v = f.sprite->quad.vertices;
    // The bounds start at the first corner and the other three widen them. Corners at heights 10,
    // 4, 30 and 24 give top 4 and bottom 30, whatever the rotation.
    int top = v[0].v, left = v[0].h, bottom = v[0].v, right = v[0].h;
    for (int i = 1; i < 4; ++i) {
        top = std::min(top, int(v[i].v));
        bottom = std::max(bottom, int(v[i].v));
        left = std::min(left, int(v[i].h));
        right = std::max(right, int(v[i].h));
    }
    std::string line =
        Format("obj %s %d frameSet %d quad %d %d %d %d angle %.1f", f.name, f.slot,
               int(f.sprite->frameSet), top, left, bottom, right, double(f.sprite->Angle()));
    // The hanging chandelier also tells the shakes it has taken (the second
    // brings it down).
    if (f.sprite == &CHAND && CHAND.frameSet == 1 && CHAND.launchState == 0)
        line += Format(" shakes %d", int(CHAND.stateB));
    return line;
}

} // namespace

std::vector<std::string> ListRoomObjects() {
    std::vector<std::string> lines;
    for (const ListedTable& table : kListedTables)
        for (int i = 0; i < table.size; ++i)
            if (std::string line = table.line(table.name, i); !line.empty())
                lines.push_back(std::move(line));
    // Generators have no rectangle of their own, so their area is printed, and the test is active
    // instead of on.
    for (int i = 0; i < kGenerators; ++i)
        if (const Generator& g = _GENER[i]; g.active)
            lines.push_back(Format("obj _GENER %d kind %d area %d %d %d %d", i, int(g.kind),
                                   g.area.top, g.area.left, g.area.bottom, g.area.right));
    for (const ListedFreeSprite& f : kListedFreeSprites)
        if (f.sprite->active)
            lines.push_back(QuadLine(f));
    return lines;
}
