/*
 * Runs one flying boss that waits, cries and makes a single pass over the hero. MoveBanshee works
 * on the _BOSS slot bossNum names and lets mode choose between Waiting and Flying. Waiting counts
 * down timer2 between cries and timer over the cries, then Launch places the body and its arm and
 * switches mode. Flying moves in partial steps; Grab hands the hero to the arm, which holds him
 * until CarryOut ends the game and the boss pass. Nothing here sets mode back to waiting.
 */
#include "game/bosses/GH3_Banshee.h"

#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroShield.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Weapons.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomEntry.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kWaiting = -1;
constexpr int16_t kFlying = 0;
// A value of timer2, not of mode: the countdown is off, as opposed to 0, which means cry now.
constexpr int16_t kOff = -1;
constexpr int16_t kCryGap = 20;
constexpr short kCryStep = 250;
constexpr int32_t kApproach = 14;
constexpr int32_t kLeadTicks = 25;
constexpr short kClaw = 12;
constexpr short kAboveHeroTop = 8;
constexpr short kLaunchAboveBottom = 56;
// Align points: the body's shoulder and the arm's hand.
constexpr int8_t kShoulder = 1;
constexpr int8_t kHand = 4;
constexpr int8_t kBeatPoint = 2;

Level& Room() {
    return placement::Room();
}

// From 5:30 up to the end of hour 16.
bool InWindow() {
    const int hour = gameTIME.hour;
    const int minute = gameTIME.minute;
    return (hour > 5 || (hour == 5 && minute > 29)) && hour <= 16;
}

// The sound lies timer steps of 250 pixels beyond the view edge the flight will come from. Waiting
// lowers timer first, so a count of 4 gives cries at 750, 500, 250 and 0 pixels.
void Cry(const Boss& b) {
    const short h = b.facing == 1 ? short(viewRECT.left - kCryStep * b.timer)
                                  : short(viewRECT.right + kCryStep * b.timer);
    const Rect at = {short(viewRECT.top + 32), h, short(viewRECT.top + 33), short(h + 1)};
    PlaySound_GH3(&bansheeSND, NextChan(), &at, 255, 60, -1, -1);
}

void Launch(Boss& b) {
    placement::StartFrameSet(b, bansheeFRAME, int8_t(SubRandom() & 3));
    effects::RefitCentred(b);
    const short w = short(b.rect.right - b.rect.left);
    // Centred on the view first, then moved back by 25 ticks of flight, 25 * 14 = 350 pixels, so
    // it reaches the view's centre after 25 ticks.
    b.rect.left = short(CentreH(Room().viewRect) - w / 2);
    b.rect.right = short(b.rect.left + w);
    b.rect.bottom = short(HERO.rect.bottom - kLaunchAboveBottom);
    b.rect.top = short(b.rect.bottom - placement::FrameHeight(b));
    b.hSpeed = kApproach * b.facing;
    b.flipH = b.facing == -1 ? 1 : 0;
    b.animDir = 1;
    b.carrying = 0;
    b.rideSprite = nullptr;
    b.mode = kFlying;
    // One try per pass: cleared by Grab, or when the claw passes a hero who cannot be taken.
    b.grabFlag = 1;
    // The jump to the start point is not smoothed.
    OffsetSprite(b, short(-kLeadTicks * b.hSpeed), 0);
    b.realRect = b.rect;
    b.tint.Reset();
    Part& arm = b.parts[0];
    placement::StartPart(arm, bansharmFRAME);
    AlignPart(&arm, kShoulder, &b, kShoulder);
}

// Leaving the hours drops the countdown but keeps timer, so the next window opens with a cry at
// once and goes on with the cries left.
void Waiting(Boss& b) {
    if (!InWindow())
        b.timer2 = kOff;
    else if (b.timer2 == kOff)
        b.timer2 = 0;
    // The cry comes in the tick the countdown reaches 0.
    if (b.timer2 > 0)
        --b.timer2;
    if (b.timer2 != 0)
        return;
    b.timer2 = kCryGap;
    --b.timer;
    // Settled at the first cry and kept for the flight. It must come before Cry, which picks its
    // side from facing: a hero right of the centre gives 1, an approach from the left.
    if (b.facing == 0)
        b.facing = CentreH(HERO.rect) > CentreH(Room().viewRect) ? 1 : -1;
    Cry(b);
    if (b.timer <= 0)
        Launch(b);
}

void Grab(Boss& b) {
    PlayLevelSound_GH3(&bansheeSND, NextChan(), &b.rect, 255, 60, -1, -1);
    DropWeapon(&HERO, 1, 0, 0);
    if (HERO.flying)
        ChopperTumble(CentreH(HERO.rect), CentreV(HERO.rect), choplostFRAME);
    placement::StartFrameSet(HERO, herohangFRAME);
    effects::RefitCentred(HERO);
    HERO.animDir = 1;
    // With alive cleared and carrying set, Flying stops following his height and places him by the
    // arm instead, so his own speeds must not move him.
    HERO.alive = 0;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.dizzy = 0;
    b.carrying = 1;
    b.grabFlag = 0;
    b.parts[0].frameIndex = 1;
    levelEXTRA.heroCarried = 1;
    b.linkedSprite = &HERO;
}

// The carried hero out of the view: the game is over.
void CarryOut() {
    gameOVER = 1;
    bossPassEnded = 1;
    GoToLevel("Ante Room ll"_p, 0, 0);
}

void Flying(Boss& b) {
    AlignNextStep(&b, kBeatPoint, b.frameIndex > 2 ? 0 : -1);
    if (!b.carrying && HERO.alive) {
        const short h = short(b.rect.bottom - b.rect.top);
        // Puts the body's middle 8 pixels above the hero's top: with his top at 100 and a body 60
        // high, top becomes 62 and the middle 92.
        const short top = short(HERO.rect.top - kAboveHeroTop - h / 2);
        OffsetSprite_GH(b, 0, short(top - b.rect.top));
    }
    // The tick's distance is split so that the claw and the view edge are tested after each part,
    // not just at the end.
    for (int32_t left = b.hSpeed; left != 0;) {
        const int32_t step = StepToward(left);
        left -= step;
        OffsetSprite_GH(b, short(step), 0);
        const short claw = short(CentreH(b.rect) + kClaw * b.facing);
        if (b.grabFlag && !b.carrying) {
            const short heroH = CentreH(HERO.rect);
            if (b.facing == 1 ? claw > heroH : claw < heroH) {
                if (HERO.alive || HeroUsingShield())
                    Grab(b);
                else
                    b.grabFlag = 0;
            }
        }
        // The flag also keeps a banshee switched on while it is still outside the view on its way
        // in, or leaves without a catch.
        if (!Overlaps(b.rect, Room().viewRect) && levelEXTRA.heroCarried) {
            b.on = 0;
            if (b.carrying) {
                // Returns at once, since the level change has been asked for and the arm and hero
                // need no more placing.
                CarryOut();
                return;
            }
        }
    }
    Part& arm = b.parts[0];
    // The arm follows the body before the hero follows the arm; the other way round he would hang
    // from last tick's hand.
    AlignPart(&arm, kShoulder, &b, kShoulder);
    if (b.carrying)
        AlignSprite(&HERO, 0, &arm, kHand);
}

} // namespace

void MoveBanshee() {
    Boss& b = _BOSS[bossNum];
    if (b.action != bansheeFRAME)
        return;
    if (b.mode == kWaiting)
        Waiting(b);
    else if (b.mode == kFlying)
        Flying(b);
}
