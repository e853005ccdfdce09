/*
 * Places the sprites for a picture and, with interpolation on, shifts them back by half of their
 * last move. The movement code's deltas are cleared as a tick starts and copied as it ends;
 * SetSpriteDrawRects_GH corrects the hero's copy, applies each active sprite's copy and zeroes it.
 * Free sprites are only copied here, and their drawer fetches the values through
 * FreeSpriteDrawDelta.
 */
#include "game/render/GH3_DrawRects.h"

#include <iterator>
#include <vector>

#include "engine/levels/QN_Sprites.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"

namespace {

using namespace FrameId;

static_assert(ropeclimbFRAME == 178 && ropegrabFRAME == 180 && enterdoorFRAME == 195 &&
                  hangbarFRAME == 217 && dizzyFRAME == 166 && swingmstarFRAME == 193,
              "the hero's corrections follow the frame-set numbers");

constexpr int16_t kGargoyleFlap = 104;
constexpr int16_t kBanshee = 134;
constexpr int16_t kMorgrathJump = 27;

struct DrawDelta {
    // Only compared with sprites in the list, never dereferenced, so an entry may outlast its
    // sprite.
    SpriteClass* sprite;
    int16_t v;
    int16_t h;
};

// The copy taken at the last tick's end, in sprite-list order.
std::vector<DrawDelta> drawDeltas;

// Null for a sprite that joined the list after the last tick's end; it is then drawn without a
// shift.
DrawDelta* DeltaOf(SpriteClass* s) {
    for (DrawDelta& d : drawDeltas)
        if (d.sprite == s)
            return &d;
    return nullptr;
}

int16_t Centre(int16_t low, int16_t high) {
    return int16_t(low + (high - low) / 2);
}

// What the hero's rectangle moved this tick, centre to centre.
void AddHeroMove(DrawDelta& d) {
    // Adds to what d already holds, so both callers zero it first. A rectangle moving from 96-136
    // to 100-140 has its centre go from 116 to 120, which adds 4.
    d.h = int16_t(d.h + Centre(HERO.rect.left, HERO.rect.right) -
                  Centre(HERO.oldRect.left, HERO.oldRect.right));
    d.v = int16_t(d.v + Centre(HERO.rect.top, HERO.rect.bottom) -
                  Centre(HERO.oldRect.top, HERO.oldRect.bottom));
}

// Actions whose picture moves otherwise than the hero's own deltas say.
void CorrectHeroDelta(DrawDelta& d) {
    switch (HERO.action) {
    case ropegrabFRAME:
        d.v = 0;
        break;
    case ropeclimbFRAME:
        d.v = d.h = 0;
        // The first climbing step after a grab, with nothing ridden, keeps a delta of 0. Otherwise
        // the vertical move of the rectangle's centre counts.
        if (!(HERO.prevAction == ropegrabFRAME && !HERO.rideSprite))
            AddHeroMove(d);
        // AddHeroMove sets both axes, so the sideways part is dropped again.
        d.h = 0;
        break;
    case enterdoorFRAME:
        d.h = 0;
        break;
    case hangbarFRAME:
        d.v = d.h = 0;
        AddHeroMove(d);
        break;
    case dizzyFRAME:
    case mstarStand:
    case swingmstarFRAME:
        // Off a conveyor, the recorded deltas are replaced by the speed of whatever he rides, or
        // by 0 when he rides nothing. On a conveyor they stay as recorded.
        if (HERO.conveyorH == 0) {
            d.v = d.h = 0;
            if (const SpriteClass* lift = HERO.rideSprite) {
                d.h = int16_t(d.h + int16_t(lift->hSpeed));
                d.v = int16_t(d.v + int16_t(lift->vSpeed));
            }
        }
        break;
    default:
        break;
    }
}

void Shift(Rect& r, int16_t sv, int16_t sh) {
    r.top = int16_t(r.top + sv);
    r.bottom = int16_t(r.bottom + sv);
    r.left = int16_t(r.left + sh);
    r.right = int16_t(r.right + sh);
}

void ShiftSprite(SpriteClass* s, const DrawDelta& d) {
    // Halves go toward zero: a move of 5 shifts back by 2, a move of -5 shifts forward by 2, and a
    // move of 1 shifts nothing.
    const int16_t sv = int16_t(-d.v / 2);
    const int16_t sh = int16_t(-d.h / 2);
    Shift(s->drawRect, sv, sh);
    auto* gh = dynamic_cast<SpriteGH*>(s);
    // In these three actions the linked sprite takes its owner's shift as well, so the two stay
    // together.
    if (gh && gh->linkedSprite &&
        (s->action == kGargoyleFlap || s->action == kBanshee || s->action == kMorgrathJump))
        Shift(gh->linkedSprite->drawRect, sv, sh);
    if (s == &HERO) {
        if (HERO.linkedSprite)
            Shift(HERO.linkedSprite->drawRect, sv, sh);
        // While he rides something, the weapon gets no shift from the hero.
        if (Weapon* weapon = HERO.HasWeapon(0); weapon && !HERO.rideSprite)
            Shift(weapon->drawRect, sv, sh);
    }
    // Parts have draw rectangles of their own and would come apart from the body without the same
    // shift.
    for (int i = 0; i < kSpriteParts; ++i) {
        Part& part = s->parts[uint32_t(i)];
        if (part.on)
            Shift(part.drawRect, sv, sh);
    }
}

// The free sprites, which are not in the sprite list, and their copies.
FreeSprite* const kFreeSprites[] = {&_ROPE[0], &_ROPE[1], &CHAND,   &swingBLADE,
                                    &CATAPULT, &cataBOWL, &freeCHOP};
constexpr size_t kFreeSpriteCount = std::size(kFreeSprites);
// Both arrays run parallel to kFreeSprites: index i is the same free sprite in all three.
int16_t freeDeltaV[kFreeSpriteCount] = {};
int16_t freeDeltaH[kFreeSpriteCount] = {};

// The game's sprites of the list, in list order, found again only when
// the list has changed: two walks a tick need them.
const std::vector<SpriteBaseGH*>& GameSprites() {
    static std::vector<SpriteBaseGH*> sprites;
    static uint32_t seen = 0;
    static bool found = false;
    // The found flag covers the first call, when seen could equal the counter by chance. Any
    // change to the list has to change spriteListCHANGES, or this returns old pointers.
    if (found && seen == spriteListCHANGES)
        return sprites;
    sprites.clear();
    for (SpriteClass* s : SpriteListArray())
        if (auto* gh = dynamic_cast<SpriteBaseGH*>(s))
            sprites.push_back(gh);
    seen = spriteListCHANGES;
    found = true;
    return sprites;
}

} // namespace

void ClearMoveDeltas() {
    for (SpriteBaseGH* gh : GameSprites())
        gh->moveDeltaV = gh->moveDeltaH = 0;
    for (FreeSprite* f : kFreeSprites)
        f->moveDeltaV = f->moveDeltaH = 0;
}

void TakeDrawDeltas() {
    drawDeltas.clear();
    // Inactive sprites are copied too; the on flag is tested only when drawing.
    for (SpriteBaseGH* gh : GameSprites())
        drawDeltas.push_back(DrawDelta{gh, gh->moveDeltaV, gh->moveDeltaH});
    for (size_t i = 0; i < kFreeSpriteCount; ++i) {
        freeDeltaV[i] = kFreeSprites[i]->moveDeltaV;
        freeDeltaH[i] = kFreeSprites[i]->moveDeltaH;
    }
}

// Gives 0 for a sprite not in kFreeSprites. Reading does not use the copy up.
void FreeSpriteDrawDelta(const FreeSprite* sprite, int16_t* v, int16_t* h) {
    *v = *h = 0;
    for (size_t i = 0; i < kFreeSpriteCount; ++i)
        if (kFreeSprites[i] == sprite) {
            *v = freeDeltaV[i];
            *h = freeDeltaH[i];
        }
}

void SetSpriteDrawRects_GH() {
    // All rectangles are set before any is shifted. A shift can also move a linked sprite or the
    // hero's weapon, and a later SetDrawRect on that one would undo it.
    for (SpriteClass* s = firstSPRITE; s; s = s->next)
        if (s->on)
            s->SetDrawRect();
    if (!fpsInterpolate)
        return;
    if (DrawDelta* hero = DeltaOf(&HERO))
        CorrectHeroDelta(*hero);
    for (SpriteClass* s = firstSPRITE; s; s = s->next) {
        if (!s->on)
            continue;
        if (DrawDelta* d = DeltaOf(s)) {
            ShiftSprite(s, *d);
            // Zeroed once applied, so the recorded move is not applied a second time before the
            // next tick.
            d->v = d->h = 0;
        }
    }
}
