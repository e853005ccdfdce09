// Pest spawning: the rat family's spawner (rats, snakes, grubs), spiders,
// bottles, stray mosquitoes and birds, the bounds test and the smashed
// bottle.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Shatter.h"
#include "game/pests/GH3_PestCommon.h"
#include "game/pests/GH3_Pests.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using pests::CentreH;
using pests::CentreV;

namespace {

// The two built-in rooms whose rats look for a wall close ahead and climb
// down the first rope they meet.
constexpr int16_t kRatHall = 136;
constexpr int16_t kRatCellar = 137;

// The highest free slot, reset; null (pestNum -1) when the pool is full.
SpriteGH* TakePest() {
    SpriteGH* s = placement::TakeSlot(_PEST, pestNum);
    if (s)
        s->Reset();
    return s;
}

// Call this after the sprite is placed: realRect is copied from rect, and a later move of rect
// alone would leave the touch tests on the old spot.
void Started(SpriteGH& s) {
    s.Activate();
    s.alive = 1;
    s.realRect = s.rect;
}

int8_t RandomFacing() {
    return (SubRandom() & 1) == 0 ? -1 : 1;
}

// Probes 8, 16 and 24 px ahead, 4 px above the sprite's bottom; a mask value above 139 is wall.
// From centre 100 facing left, it looks at 92, 84 and 76.
bool WallClose(const SpriteGH& s) {
    const short c = CentreH(s.rect);
    const short v = short(s.rect.bottom - 4);
    for (int d = 8; d <= 24; d += 8)
        if (WallPixel(short(c + d * s.facing), v) > 139)
            return true;
    return false;
}

} // namespace

// Shared by rats, snakes and grubs. Facing is settled first because the rope offset, the wall
// test, the mirror and the speed all depend on it.
short NewRat(short h, short v, short generator, uint8_t perched, char kind) {
    SpriteGH* pest = TakePest();
    if (!pest)
        return 0;
    SpriteGH& s = *pest;
    Generator* g = generator >= 0 ? GeneratorOf(int8_t(generator)) : nullptr;
    if (g)
        s.facing = g->facing;
    if (s.facing == 0)
        s.facing = RandomFacing();
    // Picks a slot from 1 to ratFlag, so a flag of 3 gives 1, 2 or 3. The test for zero also keeps
    // the remainder from dividing by zero.
    if (g && int8_t(g->ratFlag) != 0)
        s.ropeSlot = uint8_t(1 + SubRandom() % uint32_t(uint8_t(g->ratFlag)));
    const bool onRope = pests::RopeAt(h, v) == pests::kRope;
    if (onRope && (kind == kPestRat || kind == kPestSnake)) {
        if (kind == kPestRat) {
            placement::StartFrameSet(s, ratfallFRAME);
            // Set back from the rope against the facing: at h 100 facing right, the rat is centred
            // on 94. Pests started on a rope skip the floor fitting below.
            pests::CentreWithParts(s, short(h - 6 * s.facing), v);
            s.vSpeed = 10;
        } else {
            placement::StartFrameSet(s, snaketwistFRAME);
            pests::CentreWithParts(s, short(h - 2 * s.facing), v);
        }
        Started(s);
    } else {
        // A grub on a rope pixel is placed as anywhere else.
        if (kind == kPestSnake) {
            placement::StartFrameSet(s, snakeFRAME, int8_t(SubRandom() & 1));
            effects::StandOn(s, h, v);
        } else if (kind == kPestGrub && !perched) {
            placement::StartFrameSet(s, grubfallFRAME);
            pests::CentreWithParts(s, h, v);
        } else if (kind == kPestGrub) {
            placement::StartFrameSet(s, grubFRAME, int8_t(SubRandom() & 3));
            effects::StandOn(s, h, v);
            // A grub starting on its last frame, 3, must play backwards; frames 0 to 2 play
            // forwards.
            s.animDir = s.frameIndex == 3 ? -1 : 1;
        } else {
            placement::StartFrameSet(s, ratwalkFRAME, int8_t(SubRandom() & 3));
            effects::StandOn(s, h, v);
        }
        // A perched pest is always seated on the floor. Any other is fitted only if CheckFloors
        // reports one, and both come before Started so that realRect gets the final place.
        if (perched)
            AdjustSpriteToFloor(&s, 0, 140, 0);
        if (CheckFloors(&s, 0, 0, 1))
            AdjustSpriteToFloor(&s, 0, 140, 0);
        Started(s);
        // Applies to any kind that did not start on a rope. The turn must precede the mirror and
        // speed below, and ropeSlot 1 overrides the random choice made earlier.
        if (IsLevel(kRatHall) || IsLevel(kRatCellar)) {
            if (WallClose(s))
                s.facing = int8_t(-s.facing);
            s.ropeSlot = 1;
        }
    }
    s.alive = 1;
    s.flipH = s.facing < 0 ? 1 : 0;
    s.hSpeed = kind == kPestRat ? 2 * s.facing : kind == kPestSnake ? 6 * s.facing : 0;
    s.kind = uint8_t(kind);
    s.timer = 0;
    // The generator's liveCount goes up only once a pest really exists, so a full pool leaves it
    // alone. A number with no generator behind it is still stored but counts nowhere.
    if (generator != -1) {
        if (kind == kPestRat)
            pests::PestSound(&ratSND[0], s.rect);
        else if (kind == kPestSnake)
            pests::PestSound(&snakeSND, s.rect);
        s.generator = int8_t(generator);
        if (Generator* own = GeneratorOf(s.generator))
            ++own->liveCount;
    }
    return 1;
}

short NewSnake(short h, short v, short generator, uint8_t perched) {
    return NewRat(h, v, generator, perched, kPestSnake);
}

short NewGrub(short h, short v, short generator, uint8_t perched) {
    return NewRat(h, v, generator, perched, kPestGrub);
}

short NewSpider(short h, short v, short) {
    SpriteGH* pest = TakePest();
    if (!pest)
        return 0;
    SpriteGH& s = *pest;
    s.facing = RandomFacing();
    placement::StartFrameSet(s, spiderFRAME);
    pests::CentreWithParts(s, h, v);
    // Done before Started, which would otherwise copy the position from before the move to the
    // ceiling.
    AdjustSpriteToCeiling(&s, 0, 140);
    Started(s);
    s.flipH = s.facing < 0 ? 1 : 0;
    s.kind = kPestSpider;
    s.timer = 0;
    SetSpriteReal(&s, 0);
    return 1;
}

short NewBottle(short h, short v, short generator) {
    SpriteGH* pest = TakePest();
    if (!pest)
        return 0;
    SpriteGH& s = *pest;
    placement::StartFrameSet(s, bottleslideFRAME);
    pests::CentreWithParts(s, h, v);
    Started(s);
    s.kind = kPestBottle;
    s.timer = GameSecs(1.0f);
    // A generator outside the table gives no shelf zone (the bottle then
    // never falls through a floor).
    const Generator* g = GeneratorOf(int8_t(generator));
    s.auxRect = g ? g->area : Rect{0, 0, 0, 0};
    if (generator != -1) {
        pests::PestSound(&bottleSND[0], s.rect);
        s.generator = int8_t(generator);
        if (Generator* own = GeneratorOf(s.generator))
            ++own->liveCount;
    }
    return 1;
}

// Every kind but the mosquito gets bird frames, yet the kind byte is stored just as passed, and
// later hits and touches go by that byte.
short NewMosquitoBird(char kind, short h, short v) {
    SpriteGH* pest = TakePest();
    if (!pest)
        return 0;
    SpriteGH& s = *pest;
    if (kind == kPestMosquito) {
        placement::StartFrameSet(s, mosquitoFRAME, int8_t(SubRandom() & 1));
    } else {
        placement::StartFrameSet(s, levelEXTRA.birdKinds[2] ? whitebirdFRAME : killbirdFRAME,
                                 int8_t(SubRandom() & 1));
        s.animCount = uint16_t(SubRandom() & 1);
    }
    pests::CentreWithParts(s, h, v);
    s.Activate();
    // Heads for the hero's side, so the sprite must be placed first. A hero at 80 and a pest at
    // 300 give facing -1 and a speed of -8, or -4 for a white bird; equal centres give 1.
    s.facing = CentreH(HERO.rect) < CentreH(s.rect) ? -1 : 1;
    s.flipH = s.facing == -1 ? 1 : 0;
    s.alive = 1;
    s.hSpeed = (s.action == whitebirdFRAME ? 4 : 8) * s.facing;
    s.vSpeed = 0;
    s.kind = uint8_t(kind);
    return 1;
}

void CheckPestBounds() {
    if (pestNum < 0 || pestNum >= kPests)
        return;
    SpriteGH& s = _PEST[pestNum];
    // Bottles are exempt and stay on even outside the area.
    if (s.action == bottleFRAME || s.action == bottleslideFRAME)
        return;
    if (!s.on || !s.alive)
        return;
    Level& room = placement::Room();
    const Rect& area = room.drawRect;
    // Overlap on both axes keeps the pest; missing on just one is enough to switch it off.
    if (SpansOverlap(area.left, area.right, s.rect.left, s.rect.right) &&
        SpansOverlap(area.top, area.bottom, s.rect.top, s.rect.bottom))
        return;
    EnemyOff(&s);
    s.on = 0;
    // Puts the saved piece back in the marker layer. A cell of -1 means there is none to restore,
    // and the range test keeps SetPiece within the room's pieces.
    if (s.markerCell != -1 && s.markerCell >= 0 && s.markerCell < room.NumPieces())
        room.SetPiece(placement::kMarkerLayer, s.markerCell, uint16_t(s.markerPiece));
}

// Acts on the current slot and clears only on, leaving alive as it was; that suffices, since
// HeroTouchPests and CheckPestStomp test on first. The generator's liveCount is not touched here.
void BreakBottle() {
    if (pestNum < 0 || pestNum >= kPests)
        return;
    SpriteGH& s = _PEST[pestNum];
    pests::PestScreenSound(&bottleSND[1], s.drawRect);
    DoShatter(&s.rect, glassFRAME, 8, 0, 0, 1);
    s.on = 0;
}
