// The pests' two passes: MovePests hands every pest to the mover of its
// kind (bats, books, plant pods, falling bottles and straight flyers are
// moved here), AnimatePests steps the frames the movers leave to it. Also
// the three helpers the walkers share.
#include <algorithm>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_BossPowers.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/combat/GH3_Touch.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Splashes.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/pests/GH3_PestCommon.h"
#include "game/pests/GH3_Pests.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using pests::CentreH;
using pests::CentreV;
using pests::Fit;
using pests::FitH;
using pests::FitV;

namespace {

// Splash volumes (16.16) of a petrified pest that falls into water.
constexpr int32_t kVultureSplash = 0x8000;
// About a third of full volume, against half for the vulture.
constexpr int32_t kPestSplash = 0x5555;
constexpr uint8_t kSolid = 252;
constexpr int16_t kBatCry = 15;
constexpr int16_t kBatLying = 30;
constexpr int8_t kBatSteer = 3;
// Tested before the step is added, so a speed of 23 still grows: by 1 to 24, by 2 to 25.
constexpr int8_t kFallLimit = 23;
constexpr int8_t kSplatLast = 4;

// ---- Bats --------------------------------------------------------------------------------

// 6 and 40 (water and swamp surfaces) hold a flying bat only above and
// below it.
bool BatBlockedV(short h, short v) {
    const uint8_t w = WallPixel(h, v);
    return w >= kSolid || w == 6 || w == 40;
}

// Starts with timer at 0, so the first flying tick already steers toward the hero.
void BatTakeOff(SpriteGH& bat) {
    pests::PestSound(&batSND[0], bat.rect);
    pests::Become(bat, batflapFRAME, FitH::Centre, FitV::Centre);
    bat.timer = 0;
    bat.timer3 = kBatCry;
    bat.animDir = 1;
    bat.state = 1;
}

// Waits in two stages. At first each tick has a 1 in 100 chance to set restFlag. From then on the
// bat shows frame 1 with short drops to frame 0, and each tick has a 1 in 100 chance to set timer
// to 1, which makes it take off on the next tick. A larger timer simply counts down to the same
// take-off.
void BatHanging(SpriteGH& bat) {
    if (bat.timer > 0) {
        if (--bat.timer == 0)
            BatTakeOff(bat);
    } else {
        if (!bat.restFlag && SubRandom() % 100 == 0)
            bat.restFlag = 1;
        if (bat.restFlag) {
            if (bat.frameIndex == 0)
                bat.frameIndex = 1;
            if (SubRandom() % 30 == 0)
                bat.frameIndex = 0;
            if (SubRandom() % 100 == 0)
                bat.timer = 1;
        }
    }
    bat.realRect = bat.rect;
}

// Reached with the hanging frame set still in use but alive at 0. Landing switches to the dead set
// and starts the 30 ticks of lying.
void BatFallingDead(SpriteGH& bat) {
    if (bat.vSpeed <= kFallLimit)
        bat.vSpeed += 2;
    if (MoveSprite_V(&bat, 0, 1)) {
        pests::Become(bat, batdeadFRAME, FitH::Centre, FitV::KeepBottom);
        bat.hSpeed = bat.vSpeed = 0;
        bat.timer = kBatLying;
    }
    bat.realRect = bat.rect;
}

void BatLying(SpriteGH& bat) {
    if (bat.timer > 0) {
        --bat.timer;
        // With the floor gone the bat returns to the hanging set; as it is not alive, MoveBat then
        // sends it to BatFallingDead, and a new landing restarts the timer.
        if (!CheckFloors(&bat, 0, 1, 1)) {
            pests::Become(bat, bathangFRAME, FitH::Centre, FitV::Centre);
            bat.hSpeed = bat.vSpeed = 0;
        }
    } else {
        EnemyKill(&bat);
        // Returns at once so that realRect is not written after EnemyKill.
        return;
    }
    bat.realRect = bat.rect;
}

// Steers one step toward the hero's centre, each speed within -3 .. 3.
void BatSteer(SpriteGH& bat) {
    const short h = CentreH(bat.rect), v = CentreV(bat.rect);
    const short heroH = CentreH(HERO.rect), heroV = CentreV(HERO.rect);
    // Level with the hero neither test holds, so the bat keeps its speed and overshoots before it
    // turns back.
    if (v < heroV && bat.vSpeed < kBatSteer)
        ++bat.vSpeed;
    if (v > heroV && bat.vSpeed > -kBatSteer)
        --bat.vSpeed;
    if (h < heroH && bat.hSpeed < kBatSteer)
        ++bat.hSpeed;
    if (h > heroH && bat.hSpeed > -kBatSteer)
        --bat.hSpeed;
}

void BatFlying(SpriteGH& bat) {
    // Moves first and then backs out of whatever it entered, one pixel at a time. The top is
    // cleared before the bottom, and the side probes use the row that results.
    OffsetSprite_GH(bat, short(bat.hSpeed), short(bat.vSpeed));
    // Caps each push, so a bat enclosed by wall cannot hold up the tick.
    const int limit = effects::PushLimit();
    int n = 0;
    for (; n < limit && BatBlockedV(CentreH(bat.rect), bat.rect.top); ++n)
        OffsetSprite_GH(bat, 0, 1);
    if (n > 0)
        bat.vSpeed = -bat.vSpeed;
    for (n = 0; n < limit && BatBlockedV(CentreH(bat.rect), bat.rect.bottom); ++n)
        OffsetSprite_GH(bat, 0, -1);
    if (n > 0)
        bat.vSpeed = -bat.vSpeed;
    const short cv = CentreV(bat.rect);
    const uint8_t wl = WallPixel(bat.rect.left, cv);
    const uint8_t wr = WallPixel(short(bat.rect.right - 1), cv);
    // Turns only when the wall is on the side it flies toward and the other side is clear; with
    // both sides in wall the speed is left alone.
    if (bat.hSpeed < 0 && wl >= kSolid && wr < kSolid) {
        for (n = 0; n < limit && WallPixel(bat.rect.left, cv) >= kSolid; ++n)
            OffsetSprite_GH(bat, 1, 0);
        bat.hSpeed = -bat.hSpeed;
    } else if (bat.hSpeed > 0 && wr >= kSolid && wl < kSolid) {
        for (n = 0; n < limit && WallPixel(short(bat.rect.right - 1), cv) >= kSolid; ++n)
            OffsetSprite_GH(bat, -1, 0);
        bat.hSpeed = -bat.hSpeed;
    }
    // Steers on every third tick: two ticks count the timer down, the next one steers and reloads
    // it.
    if (bat.timer > 0) {
        --bat.timer;
    } else {
        BatSteer(bat);
        bat.timer = 2;
    }
    // Every 16th tick has a 1 in 4 chance of a cry.
    if (bat.timer3 > 0) {
        --bat.timer3;
    } else {
        if (SubRandom() % 4 == 0)
            pests::PestSound(&batSND[0], bat.rect);
        bat.timer3 = kBatCry;
    }
    bat.frameIndex = int8_t(bat.frameIndex == 0 ? 2 : 0);
    Fit(bat, FitH::Centre, FitV::KeepTop);
    bat.realRect = bat.rect;
}

void MoveBat(SpriteGH& bat) {
    // The hanging set serves two states, and alive tells a waiting bat from a falling dead one.
    if (bat.action == bathangFRAME)
        bat.alive ? BatHanging(bat) : BatFallingDead(bat);
    else if (bat.action == batdeadFRAME)
        BatLying(bat);
    else if (bat.action == batflapFRAME)
        BatFlying(bat);
}

// ---- Books, pods and bottles -------------------------------------------------------------

void MoveBook(SpriteGH& book) {
    if (book.state == 0) {
        // While the hero touches auxRect, the chance per tick is 1 in 300 at skill 0, 205 at 1,
        // 110 at 2 and 15 at 3. The clamp matters: a skill of 4 would make the divisor negative,
        // and the unsigned cast would turn that into a huge number.
        const int skill = std::clamp<int>(heroFILE.SkillLevel(), 0, 3);
        if (combat::Touches(HERO.rect, book.auxRect) &&
            SubRandom() % uint32_t(300 - 95 * skill) == 0) {
            book.timer = 4;
            book.state = 1;
            book.facing = 1;
        }
        return;
    }
    if (book.timer > 0) {
        --book.timer;
        // The four shaking ticks move it +1, -1, +1, -1, so it starts its fall from where it
        // stood.
        OffsetSprite_GH(book, book.facing, 0);
        book.facing = int8_t(-book.facing);
        if (book.timer == 0) {
            book.frameIndex = 2;
            Fit(book, FitH::Centre, FitV::KeepBottom);
        }
        return;
    }
    if (book.frameIndex == 2) {
        if (book.vSpeed <= kFallLimit)
            book.vSpeed += 2;
        if (MoveSprite_V(&book, 0, 1)) {
            pests::PestScreenSound(&stepSND[2], book.drawRect);
            book.frameIndex = 3;
            Fit(book, FitH::Centre, FitV::KeepBottom);
        }
        if (book.on)
            OffsetSprite_GH(book, short(book.hSpeed), 0);
    } else if (book.frameIndex == 3) {
        if (book.tint.a > 0)
            --book.tint.a;
        if (book.tint.a == 0)
            EnemyOff(&book);
    }
}

void MovePod(SpriteGH& pod) {
    if (pod.frameIndex == 0 && pod.state == 0 && HERO.alive && !HERO.dizzy) {
        // The trigger zone reaches 64 pixels from the pod's rear edge toward its facing and 8
        // below it. A pod with left at 100 that faces right watches 100 to 164.
        Rect zone = pod.rect;
        zone.bottom = short(zone.bottom + 8);
        if (pod.facing == -1)
            zone.left = short(zone.right - 64);
        else
            zone.right = short(zone.left + 64);
        pod.homeRect = zone;
        if (combat::Touches(HERO.realRect, zone)) {
            // Only marks the pod as triggered; AnimatePod does the opening once state is set.
            pod.state = 1;
            pests::PestScreenSound(&podOpenSND, pod.drawRect);
        }
    }
    SetSpriteReal(&pod, 1);
}

void MoveBottle(SpriteGH& bottle) {
    // A bottle still sliding off its shelf is moved by AnimateBottle instead.
    if (bottle.action != bottleFRAME)
        return;
    if (bottle.vSpeed <= kFallLimit)
        ++bottle.vSpeed;
    // A bottle without a shelf zone (an empty one) has no shelf to leave.
    if (Overlaps(bottle.rect, bottle.auxRect))
        OffsetSprite_GH(bottle, 0, short(bottle.vSpeed));
    else if (MoveSprite_V(&bottle, 0, 0))
        BreakBottle();
    bottle.realRect = GetHotRect(&bottle, 0);
}

void MoveFlyer(SpriteGH& s) {
    // Only a mosquito with restFlag 1 homes; any other flies straight on at its set speed, as the
    // birds do.
    if (s.action == mosquitoFRAME && s.restFlag == 1)
        MoveMosquito();
    else if (s.action == mosquitoFRAME || s.action == killbirdFRAME || s.action == whitebirdFRAME)
        OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
    s.realRect = {short(s.rect.top + 4), short(s.rect.left + 4), short(s.rect.bottom - 4),
                  short(s.rect.right - 4)};
}

// A white bird follows a third of the view's scrolling.
void WhiteBirdDrift(SpriteGH& bird) {
    short h = 0, v = 0, oldH = 0, oldV = 0;
    Level& room = placement::Room();
    room.GetXY(&h, &v);
    room.GetOldXY(&oldH, &oldV);
    // The division drops fractions: a scroll of 7 moves the bird 2 pixels, a scroll of 2 not at
    // all.
    OffsetSprite_GH(bird, short((h - oldH) / 3), short((v - oldV) / 3));
}

// ---- Animation ---------------------------------------------------------------------------

// A splat's frames 0 to 4, one a tick; false when it is over.
bool SplatStep(SpriteGH& s) {
    if (s.frameIndex < kSplatLast) {
        ++s.frameIndex;
        Fit(s, FitH::Centre, FitV::Centre);
        return true;
    }
    return false;
}

// The sliding set shakes a pixel to and fro until timer runs out, then steps to frame 3 on every
// second tick and becomes a falling bottle with a starting speed of 4.
void AnimateBottle(SpriteGH& bottle) {
    if (bottle.action == bottleslideFRAME) {
        if (bottle.frameIndex < 3) {
            if (bottle.timer > 0) {
                OffsetSprite_GH(bottle, short(bottle.timer % 2 == 0 ? 1 : -1), 0);
                --bottle.timer;
            } else {
                ++bottle.frameIndex;
                Fit(bottle, FitH::Centre, FitV::KeepTop);
                bottle.animCount = 1;
            }
        } else {
            pests::Become(bottle, bottleFRAME, FitH::Centre, FitV::KeepTop);
            bottle.vSpeed = 4;
        }
        return;
    }
    // Each round of four frames advances angle by one, so the whole spin takes 16 steps.
    if (++bottle.frameIndex >= 4) {
        bottle.frameIndex = 0;
        bottle.angle = int16_t((bottle.angle + 1) & 3);
    }
}

void AnimatePod(SpriteGH& pod) {
    // Idle until MovePod has set state, and finished once the frame is past 4.
    if (pod.state == 0 || pod.frameIndex > 4 || pod.animDir == 0)
        return;
    AlignNextStep(&pod, 0, -1);
    // Tested after the step, so each step that ends above frame 2 calls DoPoisonGas again, not
    // just the first.
    if (pod.frameIndex > 2) {
        pod.alive = 0;
        DoPoisonGas(CentreH(pod.rect), CentreV(pod.rect), pod.facing, 0);
    }
}

void AnimateSnakeWalk(SpriteGH& snake) {
    // Frame 0 leads to 1, or one time in 20 to 2 with the snake's sound; either one leads back to
    // 0. With animCount at 1 each pose lasts two ticks.
    if (snake.frameIndex == 0) {
        if (SubRandom() % 20 == 0) {
            snake.frameIndex = 2;
            pests::PestSound(&snakeSND, snake.rect);
        } else {
            snake.frameIndex = 1;
        }
    } else {
        snake.frameIndex = 0;
    }
    Fit(snake, pests::Anchored(snake.facing), FitV::KeepBottom);
    snake.animCount = 1;
}

void AnimateByKind(SpriteGH& s) {
    switch (s.kind) {
    case kPestBat:
    case kPestRat:
    case kPestSpider:
    case kPestGrub:
        if (s.colorTable == fireTABLE)
            AnimateSprite_Fire(&s, 0);
        // These kinds show their death through the splat frame set, so the set is tested here and
        // not alive.
        if (s.action == splatFRAME && !SplatStep(s))
            EnemyKill(&s);
        break;
    case kPestMosquito:
    case kPestSnake:
    case kPestBird:
        if (s.colorTable == fireTABLE)
            AnimateSprite_Fire(&s, 0);
        // The order matters: the walking and landing snake sets are caught before the alive test,
        // and the landing one deliberately changes no frame. The rest play the splat steps when
        // dead, while living mosquitoes and birds flap between frames 0 and 1, the birds at half
        // the rate.
        if (s.action == snakeFRAME) {
            AnimateSnakeWalk(s);
        } else if (s.action == snakelandFRAME) {
        } else if (!s.alive) {
            if (!SplatStep(s))
                EnemyOff(&s);
        } else if (s.kind != kPestSnake) {
            s.frameIndex = int8_t(s.frameIndex == 0 ? 1 : 0);
            if (s.kind == kPestBird)
                s.animCount = 1;
        }
        break;
    case kPestPod:
        AnimatePod(s);
        break;
    default:
        break;
    }
}

} // namespace

void MovePests() {
    // pestNum is the shared cursor. Movers called without a sprite, such as MoveMosquito, find
    // their pest through it, so it must not be changed inside the loop.
    for (pestNum = kPests - 1; pestNum >= 0; --pestNum) {
        SpriteGH& s = _PEST[pestNum];
        if (!s.on)
            continue;
        // A petrified pest skips its own mover altogether, and AnimatePests skips it too.
        if (pests::Petrified(s)) {
            MoveEnemy_Stoned(&s, s.kind == kPestVulture ? kVultureSplash : kPestSplash);
        } else {
            switch (s.kind) {
            case kPestBat:
                MoveBat(s);
                break;
            case kPestBook:
                MoveBook(s);
                break;
            case kPestPod:
                MovePod(s);
                break;
            case kPestBottle:
                MoveBottle(s);
                break;
            case kPestRat:
                MoveRats();
                break;
            case kPestSnake:
                MoveSnakes();
                break;
            case kPestVulture:
                MoveVultures();
                break;
            case kPestSpider:
                MoveSpider();
                break;
            case kPestGrub:
                MoveGrubs();
                break;
            case kPestMosquito:
            case kPestBird:
                MoveFlyer(s);
                break;
            default:
                break;
            }
        }
        if (s.action == whitebirdFRAME)
            WhiteBirdDrift(s);
        // A vulture is left out of the bounds check until its exited flag is set.
        if (s.kind != kPestVulture || s.exited)
            CheckPestBounds();
    }
}

void AnimatePests() {
    for (pestNum = kPests - 1; pestNum >= 0; --pestNum) {
        SpriteGH& s = _PEST[pestNum];
        if (!s.on || pests::Petrified(s))
            continue;
        // Comes before the delay test, so state flips on every tick even while animCount is
        // running.
        if (pests::Medusa(s))
            s.state = s.state == 0 ? 1 : 0;
        if (s.animCount > 0) {
            --s.animCount;
            continue;
        }
        switch (s.action) {
        case bottleslideFRAME:
        case bottleFRAME:
            AnimateBottle(s);
            break;
        case splashFRAME:
            AnimateSprite_Splash(&s);
            break;
        case stoneballFRAME:
            s.frameIndex = int8_t(s.frameIndex >= 3 ? 0 : s.frameIndex + 1);
            break;
        default:
            AnimateByKind(s);
            break;
        }
    }
}

uint8_t CheckPestExit(SpriteGH* sprite) {
    Level& room = placement::Room();
    const short c = CentreH(sprite->rect);
    // The cell is looked up 4 pixels above the bottom edge, at the pest's centre.
    const int32_t cell = room.GetPieceNumber(c, short(sprite->rect.bottom - 4));
    const Rect r = room.GetPieceRect(cell);
    uint16_t marker = placement::PieceAt(placement::kMarkerLayer, cell);
    // With the medusa colour table, any cell at the room's left or right edge counts as an exit,
    // whatever its marker.
    if (pests::Medusa(*sprite) &&
        (r.left == room.levelRect.left || r.right == room.levelRect.right))
        marker = pests::kPestExit;
    const short cellH = CentreH(r);
    // The centre must lie within 7 pixels of the cell's centre. The flag is only ever set here, so
    // the result stays true on later calls.
    if (marker == pests::kPestExit && c > cellH - 8 && c < cellH + 8)
        sprite->exited = 1;
    return sprite->exited;
}

void PestReverse() {
    if (pestNum < 0 || pestNum >= kPests)
        return;
    SpriteGH& s = _PEST[pestNum];
    // Facing, flip and speed change together; turning just one would leave the pest moving
    // backwards.
    s.facing = int8_t(-s.facing);
    s.flipH = s.flipH == 0 ? 1 : 0;
    s.hSpeed = -s.hSpeed;
}

uint8_t CheckBombWalls(SpriteGH* sprite) {
    Level& room = placement::Room();
    const short c = CentreH(sprite->rect);
    const short v = short(sprite->rect.bottom - 4);
    // Looks 8 and then 16 pixels ahead of the centre; the nearer match wins.
    for (int k = 0; k < 2; ++k) {
        const int32_t cell = room.GetPieceNumber(short(c + (8 + 8 * k) * sprite->facing), v);
        const uint16_t piece = room.GetPiece(pests::kPieceLayer, cell);
        Rect r = room.GetPieceRect(cell);
        // These pieces lose 16 pixels on the right, the next pair 16 on the left, and both then 2
        // on each side. A cell from 64 to 96 gives 66 to 78 here and 82 to 94 there.
        if (piece == 1408 || piece == 2176) {
            r.right = short(r.right - 16);
        } else if (piece == 1409 || piece == 2177) {
            r.left = short(r.left + 16);
        } else {
            continue;
        }
        r.left = short(r.left + 2);
        r.right = short(r.right - 2);
        // Written only on a match, so after a result of 0 probeRect still holds its earlier value.
        sprite->probeRect = r;
        return 1;
    }
    return 0;
}
