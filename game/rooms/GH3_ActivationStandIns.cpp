/*
 * Puts new sprites into the game's tables for the activators and records what was asked for. The
 * sprite creators hand a table, its cursor and a frame set to Create; NewItem takes its slot
 * itself because an item has a fixed size and may be lowered to the floor. On success the cursor
 * stays on the filled slot, and callers such as ActivateCrow read it straight away, so no other
 * creation in that table may come between. The functions after the creators make no sprite: they
 * log a request or answer a fixed value.
 */
#include "game/rooms/GH3_ActivationStandIns.h"

#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

constexpr int16_t kGuardWalk = 78;
constexpr int16_t kCrowFly = 149;
constexpr int16_t kCrowSit = 148;
constexpr int16_t kSpiderSet = 141;
constexpr int16_t kRatWalk = 109;
constexpr int16_t kSnakeSet = 96;
constexpr int16_t kGrubSet = 151;
constexpr int16_t kMosquitoSet = 111;
constexpr int16_t kKillBirdSet = 122;
constexpr int16_t kWhiteBirdSet = 131;
constexpr short kItemSize = 16;

// The stand-in creation every creator shares: the highest free slot, its
// frame set centred on (h, v), on; 1 when made.
template <typename T, int N>
short Create(T (&table)[N], int8_t& cursor, int16_t frameSet, int8_t kind, short h, short v) {
    T* s = placement::TakeSlot(table, cursor);
    if (!s)
        return 0;
    // Reset runs before the fields are written so that it cannot undo them, and Activate comes
    // last, when frame, place and kind are set.
    s->Reset();
    placement::StartFrameSet(*s, frameSet);
    placement::CentreOn(*s, h, v);
    s->kind = kind;
    s->Activate();
    return 1;
}

} // namespace

short NewMutant(short h, short v, short generator, int16_t frameSet, uint8_t onFloor) {
    const short made = Create(_MUTANT, mutantNum, frameSet, 0, h, v);
    // The request is logged after the attempt and ends with the result, so a full table also
    // leaves an entry, with 0. The generator and onFloor values go into the log and do not change
    // the sprite.
    LogRequest("NewMutant", {h, v, generator, frameSet, onFloor, made});
    return made;
}

short NewGuard(short h, short v, short generator, uint8_t armoured) {
    const short made = Create(_GUARD, guardNum, kGuardWalk, 0, h, v);
    LogRequest("NewGuard", {h, v, generator, armoured, made});
    return made;
}

short NewCrow(short h, short v, short generator, int16_t frameSet, uint8_t perched) {
    // A nonzero frameSet wins over perched. ActivateCrow passes 145 for its face marker and 0
    // otherwise, and then perched picks 148 or 149.
    const int16_t set = frameSet ? frameSet : perched ? kCrowSit : kCrowFly;
    const short made = Create(_CROW, crowNum, set, 0, h, v);
    LogRequest("NewCrow", {h, v, generator, frameSet, perched, made});
    return made;
}

short NewSpider(short h, short v, short generator) {
    // Spiders, rats, snakes, grubs and birds share _PEST and pestNum, so a table filled by one
    // sort stops the others too. The kind number tells them apart: 10 here, 4 for a snake, 11 for
    // a grub.
    const short made = Create(_PEST, pestNum, kSpiderSet, 10, h, v);
    LogRequest("NewSpider", {h, v, generator, made});
    return made;
}

short NewRat(short h, short v, short generator, uint8_t perched, char kind) {
    const short made = Create(_PEST, pestNum, kRatWalk, int8_t(kind), h, v);
    LogRequest("NewRat", {h, v, generator, perched, kind, made});
    return made;
}

short NewSnake(short h, short v, short generator, uint8_t perched) {
    const short made = Create(_PEST, pestNum, kSnakeSet, 4, h, v);
    LogRequest("NewSnake", {h, v, generator, perched, made});
    return made;
}

short NewGrub(short h, short v, short generator, uint8_t perched) {
    const short made = Create(_PEST, pestNum, kGrubSet, 11, h, v);
    LogRequest("NewGrub", {h, v, generator, perched, made});
    return made;
}

short NewMosquitoBird(char kind, short h, short v) {
    // Kind 3 gets its set whatever the level says; for other kinds the level's birdKinds[2]
    // chooses between the two bird sets.
    const int16_t set = kind == 3                 ? kMosquitoSet
                        : levelEXTRA.birdKinds[2] ? kWhiteBirdSet
                                                  : kKillBirdSet;
    const short made = Create(_PEST, pestNum, set, int8_t(kind), h, v);
    LogRequest("NewMosquitoBird", {kind, h, v, made});
    return made;
}

short NewItem(char kind, short h, short v, uint8_t settle) {
    short made = 0;
    if (ItemGH* item = placement::TakeSlot(_ITEM, itemNum)) {
        item->Reset();
        // Rect takes top, left, bottom, right. A centre of h 100, v 60 gives {52, 92, 68, 108}.
        item->rect = Rect{short(v - kItemSize / 2), short(h - kItemSize / 2),
                          short(v + kItemSize / 2), short(h + kItemSize / 2)};
        item->kind = int8_t(kind);
        // Lowered onto the floor under it; with no floor below inside the
        // room it keeps its spawn place.
        if (settle)
            AdjustSpriteToFloor(item, 0, kFloorMask, 0);
        item->Activate();
        made = 1;
    }
    LogRequest("NewItem", {kind, h, v, settle, made});
    return made;
}

void ActivateMoths(long cell, uint16_t marker, short h, short v) {
    LogRequest("ActivateMoths", {cell, marker, h, v});
}

void CandleLight(long cell, uint16_t piece, short h, short v, uint8_t flag) {
    LogRequest("CandleLight", {cell, piece, h, v, flag});
}

void DoLeaf(short h, short v, short dir) {
    LogRequest("DoLeaf", {h, v, dir});
}

void DoSparks(short count, short speedLo, short speedHi, RGBAColor color, short h, short v,
              uint8_t dim, short angleLo, short angleHi, uint8_t falls) {
    // The colour goes in as four separate channels, since a request is a flat list of numbers.
    LogRequest("DoSparks", {count, speedLo, speedHi, color.r, color.g, color.b, color.a, h, v, dim,
                            angleLo, angleHi, falls});
}

void OpenMoonGate(int32_t cell) {
    LogRequest("OpenMoonGate", {cell});
}

void CloseMoonGate(int32_t cell) {
    LogRequest("CloseMoonGate", {cell});
}

uint8_t CheckBeltRoll(SpriteClass*) {
    return 0;
}

uint8_t WeaponOnFloor(Weapon* weapon) {
    // The pointer difference is the slot number, so the weapon must be an element of _WEAP:
    // &_WEAP[2] logs 2.
    LogRequest("WeaponOnFloor", {long(weapon - _WEAP)});
    return 1;
}
