/*
 * Changes the hero's action and keeps what hangs on it in step: frame, rectangle, parts, weapon
 * and collision rectangle. A change first swaps the frame set and switches the parts off, then
 * resizes the rectangle around an anchor, so arms and weapon are placed after it. Standing builds
 * on that change and then tests for a landing through the action the change has just stored. The
 * hero is mostly the global HERO, with some routines taking another one. The list of sets already
 * reported short lasts until it is cleared.
 */
#include "game/hero/GH3_HeroState.h"

#include <algorithm>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/pests/GH3_Pests.h"
#include "game/rooms/GH3_PlaceCommon.h"

extern uint16_t* poisonTABLE;

namespace {

constexpr int16_t kMorningStar = 262;
constexpr int16_t kSword = 328;
constexpr int16_t kCrossbow = 334;
constexpr int8_t kWeaponHandStep = 2;

// The sets already reported short: each layout mistake is reported once.
std::vector<const Frame*> shortSets;

// Gives the sign ResizeSpan expects: 1 keeps the left edge, -1 the right. For back and front it
// comes from facing, so a facing of 0 falls through to the centre.
int8_t AnchorOf(HeroAnchorH h, int8_t facing) {
    switch (h) {
    case HeroAnchorH::left:
        return 1;
    case HeroAnchorH::right:
        return -1;
    case HeroAnchorH::back:
        return facing;
    case HeroAnchorH::front:
        return int8_t(-facing);
    default:
        return 0;
    }
}

int8_t AnchorOf(HeroAnchorV v) {
    if (v == HeroAnchorV::top)
        return 1;
    return v == HeroAnchorV::bottom ? -1 : 0;
}

// Has to follow SetHeroFrameSet, whose DisableParts would otherwise undo it.
void RestArms() {
    for (int8_t n = 0; n < 2; ++n) {
        SetPartFrameSet(n, FrameId::armstillFRAME, 0);
        AlignPart(&HERO.parts[uint32_t(n)], 0, &HERO, 0);
    }
}

void HoldSword(Weapon& sword) {
    sword.drawPass = HERO.flipH == 0 ? 1 : 0;
    sword.frameIndex = kWeaponHandStep;
    sword.flipH = HERO.flipH;
    sword.angle = 0;
    AlignSprite(&sword, 0, &HERO, 4);
}

// QuickDraw's MapRect: r taken from the frame `from` onto the frame `to`.
void MapRect(Rect* r, const Rect& from, const Rect& to) {
    // An empty source frame leaves r as it was, which also avoids dividing by zero below.
    const int32_t fromW = from.right - from.left, fromH = from.bottom - from.top;
    if (fromW == 0 || fromH == 0)
        return;
    const int32_t toW = to.right - to.left, toH = to.bottom - to.top;
    // The product is taken in 32 bits before the division, so small offsets keep their precision:
    // offset 5 in a source 20 wide lands at 10 in a target 40 wide.
    auto mapH = [&](int16_t h) { return int16_t(to.left + (h - from.left) * toW / fromW); };
    auto mapV = [&](int16_t v) { return int16_t(to.top + (v - from.top) * toH / fromH); };
    *r = {mapV(r->top), mapH(r->left), mapV(r->bottom), mapH(r->right)};
}

bool LandedFromAir(int16_t previous) {
    return previous == FrameId::fallFRAME || previous == FrameId::jumpFRAME ||
           previous == FrameId::runjumpFRAME;
}

// Landing on a pest can stomp it: each one in play is tried, from the top
// slot down, as the current pest (pestNum is left at the last one tried,
// never outside the table).
void StompPests() {
    for (int slot = kPests - 1; slot >= 0; --slot) {
        // The flags are read afresh for each slot, so a pest put out of play by an earlier stomp
        // in this loop is skipped.
        const SpriteGH& pest = _PEST[slot];
        if (!pest.on || !pest.alive)
            continue;
        pestNum = int8_t(slot);
        CheckPestStomp(1);
    }
}

} // namespace

void ResizeSpan(int16_t& from, int16_t& to, int16_t size, int8_t anchor) {
    if (anchor == 0) {
        // For example, 10 to 30 resized to 15 starts at 10 + 10 - 7 = 13 and ends at 28.
        from = int16_t(from + (to - from) / 2 - size / 2);
        to = int16_t(from + size);
    } else if (anchor > 0) {
        to = int16_t(from + size);
    } else {
        from = int16_t(to - size);
    }
}

void SetHeroFrameSet(int16_t id, int8_t step, HeroAnchorH h, HeroAnchorV v) {
    SetHeroFrameSet(HERO, id, step, h, v);
}

void SetHeroFrameSet(Hero& hero, int16_t id, int8_t step, HeroAnchorH h, HeroAnchorV v) {
    // Must come before action is overwritten; HeroStand reads it to recognise a landing. Setting
    // the same id twice makes both fields equal.
    hero.prevAction = hero.action;
    hero.SetFrame(FrameSetHead(id));
    hero.action = id;
    hero.frameIndex = step;
    hero.animCount = 0;
    hero.DisableParts();
    ReanchorHero(hero, h, v);
}

const Frame* HeroStepFrame(SpriteClass& hero) {
    if (const Frame* frame = hero.GetFrame(hero.frameIndex))
        return frame;
    const int32_t last = hero.frameArray.size - 1;
    if (last < 0)
        return nullptr;
    const Frame* set = hero.GetFrame(0);
    if (std::find(shortSets.begin(), shortSets.end(), set) == shortSets.end()) {
        shortSets.push_back(set);
        DebugDialog("A hero frame set is shorter than its steps."_p, set->arrayName, 0);
    }
    // The corrected step is written back, so later calls find a frame at once. In a set of three
    // frames, step 5 becomes 2 and a negative step becomes 0.
    hero.frameIndex = int8_t(hero.frameIndex < 0 ? 0 : last);
    return hero.GetFrame(hero.frameIndex);
}

uint32_t ShortFrameSetsReported() {
    return uint32_t(shortSets.size());
}

void ForgetShortFrameSets() {
    shortSets.clear();
}

void ReanchorHero(Hero& hero, HeroAnchorH h, HeroAnchorV v) {
    const Frame* frame = HeroStepFrame(hero);
    if (!frame)
        return;
    const Rect& sheet = frame->frameRect;
    if (h != HeroAnchorH::none)
        ResizeSpan(hero.rect.left, hero.rect.right, int16_t(sheet.right - sheet.left),
                   AnchorOf(h, hero.facing));
    if (v != HeroAnchorV::none)
        ResizeSpan(hero.rect.top, hero.rect.bottom, int16_t(sheet.bottom - sheet.top), AnchorOf(v));
}

void CentreHeroOn(Hero& hero, short h, short v) {
    const Frame* frame = hero.GetFrame(hero.frameIndex);
    if (!frame)
        return;
    const Rect before = hero.rect;
    Rect after = before;
    CenterRectToFrame(&after, h, v, *frame);
    const short dh = short((after.left + after.right) / 2 - (before.left + before.right) / 2);
    const short dv = short((after.top + after.bottom) / 2 - (before.top + before.bottom) / 2);
    // The offset carries the parts along by the shift of the centre; the rectangle is then
    // assigned outright because its size may have changed too. From 10..30 to 12..40 the centre
    // goes from 20 to 26, a shift of 6.
    OffsetSprite(hero, dh, dv);
    hero.rect = after;
}

void SetPartFrameSet(int8_t n, int16_t id, int8_t step) {
    if (n < 0 || uint32_t(n) >= HERO.parts.Size())
        return;
    placement::StartPart(HERO.parts[uint32_t(n)], id, step);
}

void HeroStand() {
    Weapon* weapon = HERO.HasWeapon(0);
    if (!weapon || weapon->action == kMorningStar || weapon->action == kSword) {
        SetHeroFrameSet(FrameId::standFRAME);
        HERO.angle = 0;
        RestArms();
        // The frames shown stay those of standFRAME; the action alone is replaced, after the frame
        // set has been chosen.
        if (weapon && weapon->action == kMorningStar)
            HERO.action = FrameId::mstarStand;
        else if (weapon)
            HoldSword(*weapon);
    } else {
        SetHeroFrameSet(FrameId::weapstandFRAME);
        // The crossbow keeps the step it already has.
        if (weapon->action != kCrossbow)
            weapon->frameIndex = kWeaponHandStep;
        weapon->flipH = HERO.flipH;
        AlignSprite(weapon, 0, &HERO, 4);
    }
    HERO.headPose = 1;
    // prevAction is the action held when HeroStand was called, so a caller that changes the frame
    // set beforehand loses the stomp.
    if (LandedFromAir(HERO.prevAction))
        StompPests();
    SetHeroReal();
    HERO.headFlag = 0;
    HERO.runSpeed = 0;
    heroFILE.info.mouseAction = 0;
}

void HeroDuck() {
    SetHeroFrameSet(FrameId::duckFRAME, 2);
    HERO.runSpeed = 0;
    OffsetSprite(HERO, HERO.facing, 0);
}

bool IsHero(const Hero* hero) {
    return hero == &HERO;
}

void SetHeroReal() {
    // Being in water is told by the colour tables, and the rectangle is then refreshed even for a
    // hero who is off or dead.
    const bool inWater = HERO.colorTable == waterTABLE || HERO.colorTable2 == waterTABLE;
    if (inWater)
        SetSpriteReal(&HERO, 0);
    if (!HERO.on || !HERO.alive)
        return;
    SetSpriteReal(&HERO, 0);
    if (HERO.action != FrameId::hangbarFRAME || HERO.parts.Size() < 4)
        return;
    Part& legs = HERO.parts[3];
    const Frame* legFrame = legs.GetFrame(0);
    if (!legFrame)
        return;
    // While he hangs from a bar the legs are a separate part, so their hot rectangle is mapped
    // from the sheet to the screen and joined to his own.
    Rect r = legFrame->HotRect(0);
    MapRect(&r, legFrame->frameRect, legs.rect);
    if (HERO.flipH) {
        // Mirrors the rectangle within the legs: in legs 100..140, 105..115 shifts by 25 - 5 = 20
        // to 125..135, turning the left gap of 5 into a right gap.
        const int16_t shift = int16_t((legs.rect.right - r.right) - (r.left - legs.rect.left));
        r.left = int16_t(r.left + shift);
        r.right = int16_t(r.right + shift);
    }
    Rect& real = HERO.realRect;
    real.left = r.left < real.left ? r.left : real.left;
    real.right = r.right > real.right ? r.right : real.right;
    real.top = r.top < real.top ? r.top : real.top;
    // The joined bottom is raised 2 pixels whichever rectangle reaches lower: 60 and 90 give 88.
    real.bottom = int16_t((r.bottom > real.bottom ? r.bottom : real.bottom) - 2);
}

void ResetHeroColors() {
    constexpr uint8_t kPoisonColours = 2;
    // Replaces whatever table is set, the water one included; colorTable2 is left alone.
    HERO.colorTable = HERO.poisonKind == kPoisonColours ? poisonTABLE : heroFILE.colorTable;
}
