/*
 * Drives a bird through waiting, homing flight and fall, with the frame set in action as its
 * state. BigBirdWaiting counts down and cries until SetOut starts the flight; Flying homes on the
 * hero or goes straight while toggle and the hero's state decide which. HitBigBird turns the
 * flight into a fall or hands the bird to the stone code. Flight and fall both end in
 * ResetBigBird, which reloads the countdown kept in levelEXTRA. The entry points without a bird
 * argument expect bossNum to name its slot.
 */
#include "game/bosses/GH3_BigBird.h"

#include <cstdlib>

#include "engine/core/QN_Geometry.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/hero/GH3_HeroShield.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Items.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomSpecials.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kWaiting = -2;
constexpr int16_t kCries = 3;
constexpr int16_t kCryGap = 20;
constexpr short kCryStep = 250;
constexpr uint8_t kFlightSpeed = 16;
constexpr short kAbove = 64;
constexpr uint8_t kWater = 6;
constexpr uint8_t kSwamp = 40;
constexpr int32_t kFallMax = 24;
constexpr int8_t kHitStoneball = 2;
constexpr int8_t kHitFireball = 1;
constexpr int8_t kHitBlast = 3;
constexpr int8_t kRockBag = 1;

Level& Room() {
    return placement::Room();
}

// A missing table is null, as is the colorTable of a plain bird, so the first test keeps such a
// bird from counting as stone.
bool Petrified(const SpriteGH& s) {
    return stoneTABLE && s.colorTable == stoneTABLE;
}

// The next frame while the set has one, about the same centre.
void NextFrame(Boss& bird) {
    if (bird.GetFrame(short(bird.frameIndex + 1)))
        ++bird.frameIndex;
    effects::RefitCentred(bird);
}

// fineH and fineV hold 1/256 pixels. Just the placing drops the fraction, so small steps add up
// over the ticks; the body sits 4 pixels above the fine point.
void CentreOnFine(Boss& bird) {
    placement::CentreOn(bird, short(bird.fineH / 256), short(bird.fineV / 256 - 4));
    CalculateMoveDelta(bird);
}

void SetOut(Boss& bird) {
    placement::StartFrameSet(bird, bigbirdFRAME);
    effects::RefitCentred(bird);
    bird.SpriteBaseGH::Activate();
    const Rect& view = Room().viewRect;
    const short half = short((bird.rect.right - bird.rect.left) / 2);
    // The leading edge starts 320 pixels short of the view's centre: a bird 100 wide facing 1 has
    // its centre 370 pixels to the left.
    placement::CentreOn(bird, short(CentreH(view) - (half + 320) * bird.facing),
                        short(view.top + 32));
    bird.flipH = bird.facing == -1 ? 1 : 0;
    bird.speed = kFlightSpeed;
    bird.fineH = CentreH(bird.rect) * 256;
    bird.fineV = CentreV(bird.rect) * 256;
    bird.alive = 1;
    // toggle 1 lets the bird home and dive; 0 makes it climb away.
    bird.toggle = 1;
    bird.inWater = 0;
    bird.colorTable = nullptr;
    // Undoes the clip Sinks may have left from an earlier fall, which would hide part of the new
    // flight.
    bird.ResetClip();
}

// Aims two ticks ahead of the hero, adding the speed of what he rides: centre 200, own speed 6 and
// lift speed 3 give 200 + 2 * 9 = 218.
void Homing(Boss& bird) {
    int16_t hh = int16_t(HERO.hSpeed);
    int16_t hv = int16_t(HERO.vSpeed);
    if (const SpriteClass* lift = HERO.rideSprite) {
        hh = int16_t(hh + int16_t(lift->hSpeed));
        hv = int16_t(hv + int16_t(lift->vSpeed));
    }
    const short aimH = short(CentreH(HERO.rect) + 2 * hh);
    const short aimV = short(CentreV(HERO.rect) + 2 * hv);
    const short angle = AngleFromCoords(CentreH(bird.rect), CentreV(bird.rect), aimH, aimV);
    bird.angle = angle;
    // Keeps the table index within 0 to 359 whatever angle comes back.
    const int a = angle >= 0 && angle < 360 ? angle : 0;
    // The bird speeds up with the hero's vertical speed: 16 + 12 / 5 = 18 for a speed of 12 up or
    // down. The bird's own hSpeed and vSpeed add a quarter pixel per unit.
    const int32_t step = int32_t(int8_t(bird.speed)) + std::abs(int(hv)) / 5;
    bird.fineH += cos360[a] * step + bird.hSpeed * 64;
    bird.fineV += sin360[a] * step + bird.vSpeed * 64;
    CentreOnFine(bird);
    if (HeroUsingShield() && Overlaps(bird.rect, HERO.rect)) {
        NextFrame(bird);
        // Homing ends here; from the next tick Flying takes the bird up and away.
        bird.toggle = 0;
    }
}

void Flying(Boss& bird) {
    if (bird.toggle && (HERO.alive || HeroUsingShield())) {
        Homing(bird);
    } else {
        const short s = short(int8_t(bird.speed));
        // Half the speed goes into height: 16 across with 8 down while toggle is set, 8 up once it
        // is cleared.
        OffsetSprite_GH(bird, short(s * bird.facing), short(bird.toggle ? s / 2 : -(s / 2)));
        // Keeps a dive at least 64 pixels above the level's bottom, one pixel at a time; the push
        // limit bounds the loop.
        const short floor = short(Room().levelRect.bottom - kAbove);
        for (int n = effects::PushLimit(); n > 0 && bird.rect.bottom > floor; --n)
            OffsetSprite_GH(bird, 0, -1);
    }
    // ResetBigBird leaves facing alone, so the side of the next approach is chosen here from where
    // the hero is now.
    if (!Overlaps(bird.rect, Room().actionRect)) {
        ResetBigBird(&bird);
        bird.facing = CentreH(HERO.rect) > CentreH(Room().viewRect) ? 1 : -1;
    }
}

bool WaterAt(short h, short v) {
    const uint8_t m = Room().GetMaskPixel8(h, v, 6, 0);
    return m == kWater || m == kSwamp;
}

// The mask value and the cell are read before the bird is lifted to the surface, because the
// lifting changes rect.bottom and would find the air above.
void Sinks(Boss& bird) {
    const short h = CentreH(bird.rect);
    const uint8_t m = Room().GetMaskPixel8(h, bird.rect.bottom, 6, 0);
    const Rect cell = Room().GetPieceRect(Room().GetPieceNumber(h, bird.rect.bottom));
    for (int n = effects::PushLimit(); n > 0 && WaterAt(h, bird.rect.bottom); --n)
        OffsetSprite_GH(bird, 0, -1);
    DoSmallSplash(splashFRAME, h, short(bird.rect.bottom + 8));
    if (m == kSwamp && specNum >= 0)
        _SPEC[specNum].colorTable = swampTABLE;
    // Nothing of the bird shows lower than 4 pixels into the water's cell, so it vanishes as it
    // falls on.
    Rect clip = Room().viewRect;
    clip.bottom = short(cell.top + 4);
    bird.SetClip(&clip);
    bird.inWater = 1;
}

void Falling(Boss& bird) {
    if (fireTABLE && bird.colorTable == fireTABLE && !bird.inWater) {
        Rect r = bird.rect;
        r.left = short(r.left + 8);
        r.right = short(r.right - 8);
        // The flames shrink with the tint's alpha: 32 gives size 3, 16 to 31 size 2, 8 to 15 size
        // 1, and less gives smoke alone.
        const int16_t alpha = effects::Alpha(bird.tint);
        if (alpha == 32)
            DoSmallFlames(&r, 3);
        else if (alpha > 15)
            DoSmallFlames(&r, 2);
        else if (alpha > 7)
            DoSmallFlames(&r, 1);
        else
            DoFireSmoke(&r, 1);
    }
    // From rest the fall goes 4, 8, 12 and so on to 24 pixels a tick, reached in the sixth tick.
    if (bird.vSpeed < kFallMax)
        bird.vSpeed += 4;
    OffsetSprite_GH(bird, 0, short(bird.vSpeed));
    const short h = CentreH(bird.rect);
    if (!bird.inWater && WaterAt(h, bird.rect.bottom))
        Sinks(bird);
    if (!bird.inWater && TreesPixel(h, bird.rect.bottom)) {
        DoSmallSplash(hayFRAME, h, bird.rect.bottom);
        // Here the flag just marks the landing: no second splash and no more flames. No clip is
        // set, so the bird falls on in sight.
        bird.inWater = 1;
    }
    if (bird.rect.top > Room().viewRect.bottom)
        ResetBigBird(&bird);
}

} // namespace

// The delay runs only while the hero is in the zone, between cries too. The cry comes in the tick
// after it reaches 0, at 750, 500 and 250 pixels out, since timer is lowered after the place is
// worked out.
void BigBirdWaiting() {
    Boss& bird = _BOSS[bossNum];
    if (levelEXTRA.bigBirdDelay != 0) {
        if (Overlaps(HERO.realRect, levelEXTRA.birdZone))
            --levelEXTRA.bigBirdDelay;
        return;
    }
    // An empty switch list counts as not ready; testing its size first keeps index 0 valid.
    if (spaceLevel && (levelEXTRA.switchReady.Size() == 0 || levelEXTRA.switchReady[0] == 0))
        return;
    const short h = bird.facing == 1 ? short(viewRECT.left - kCryStep * bird.timer)
                                     : short(viewRECT.right + kCryStep * bird.timer);
    const Rect at = {short(viewRECT.top + 32), h, short(viewRECT.top + 33), short(h + 1)};
    PlaySound_GH3(&bigbirdSND, NextChan(), &at, 255, 60, -1, -1);
    levelEXTRA.bigBirdDelay = kCryGap;
    --bird.timer;
    if (bird.timer <= 0)
        SetOut(bird);
}

void MoveBigBird() {
    Boss& bird = _BOSS[bossNum];
    // Stone goes before the frame set, or a petrified bird would keep flying or falling by its own
    // rules.
    if (Petrified(bird)) {
        MoveEnemy_Stoned(&bird, 65536);
        return;
    }
    if (bird.action == bigbirdFRAME)
        Flying(bird);
    else if (bird.action == bbirddeadFRAME)
        Falling(bird);
}

// colorTable and the clip stay as they are until SetOut clears them. The loop finds the Boss by
// its address, as inWater is reached through the slot.
void ResetBigBird(SpriteGH* bird) {
    bird->action = kWaiting;
    bird->timer = kCries;
    for (Boss& boss : _BOSS)
        if (&boss == bird)
            boss.inWater = 0;
    bird->hSpeed = bird->vSpeed = 0;
    levelEXTRA.bigBirdDelay = levelEXTRA.bigBirdTime;
}

int16_t HitBigBird(int8_t hitKind) {
    Boss& bird = _BOSS[bossNum];
    // The stone code takes over whole: no falling frames, sound or item from here.
    if (hitKind == kHitStoneball)
        return HitEnemy_Stone(&bird, 0, nullptr);
    placement::StartFrameSet(bird, bbirddeadFRAME);
    effects::RefitCentred(bird);
    bird.hSpeed = bird.vSpeed = 0;
    // Holds the first falling frame for one animation tick before BirdFalls steps on.
    bird.animCount = 1;
    if (hitKind == kHitFireball || hitKind == kHitBlast) {
        PlaySound_GH3(&dragonSND, NextChan(), &bird.drawRect, 255, 60, -1, -1);
        bird.colorTable = fireTABLE;
        bird.flameCount = 0;
        bird.burning = 1;
    } else {
        PlaySound_GH3(&bigbirdSND, NextChan(), &bird.drawRect, 255, 60, -1, -1);
    }
    if (spaceLevel)
        NewItem(kRockBag, CentreH(bird.rect), CentreV(bird.rect), 0);
    return 1;
}
