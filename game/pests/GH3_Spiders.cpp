// Spiders: resting and scuttling under the ceiling, running from the
// hero's projectiles, dropping on a thread toward the hero and climbing
// back, falling when hit, lying dead and fading out.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/pests/GH3_PestCommon.h"
#include "game/pests/GH3_Pests.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using pests::CentreH;
using pests::CentreV;
using pests::FitH;
using pests::FitV;

namespace {

constexpr short kFleeReach = 96;
// Keep this even: OnCeiling brakes in steps of 2, and an odd speed would swing past 0 and back
// without ever coming to rest.
constexpr int16_t kRunSpeed = 8;

void Squeak(SpriteGH& spider, MixerChannel* chan) {
    PlayLevelSound_GH3(&spiderSND[2], chan, &spider.rect, 255, pests::kNote, -1, -1);
}

// Changes the facing and the picture but no speed, which suits its one use on a spider at rest.
void Turn(SpriteGH& spider) {
    spider.facing = int8_t(-spider.facing);
    spider.flipH = spider.flipH ? 0 : 1;
}

// The lowest slot of the hero's projectiles within reach decides which way
// to flee (+1 right, -1 left); 0 when none is near.
int8_t FleeDirection(const SpriteGH& spider) {
    int8_t flee = 0;
    // Counts down on the global rockNum, so a lower slot overwrites the answer of a higher one,
    // and rockNum is left at -1.
    for (rockNum = kRocks - 1; rockNum >= 0; --rockNum) {
        const SpriteGH& rock = _ROCK[rockNum];
        if (!rock.on || rock.action == splashFRAME || rock.action == splatFRAME)
            continue;
        const Rect reach = {short(rock.rect.top - kFleeReach), short(rock.rect.left - kFleeReach),
                            short(rock.rect.bottom + kFleeReach),
                            short(rock.rect.right + kFleeReach)};
        // The spider runs away from the projectile: one centred at 100 sends a spider at 150 to
        // the right. Equal centres give left.
        if (Overlaps(reach, spider.rect))
            flee = CentreH(rock.rect) < CentreH(spider.rect) ? 1 : -1;
    }
    return flee;
}

// Called only for a spider at rest, so the wait in timer does not run down while it scuttles.
// After that the hero must be wholly below it or touching it; a touch makes the drop certain.
bool WantsToDrop(SpriteGH& spider, bool contact) {
    if (spider.timer != 0) {
        --spider.timer;
        return false;
    }
    if (!(HERO.rect.top > spider.rect.bottom || contact))
        return false;
    // A zone 192 px wide around the hero, from the view's top to 96 px below his centre: with his
    // centre at 400 it spans 304 to 496. Inside it the chance is 1 in 10 a tick, and the random
    // number is drawn only there.
    Rect zone;
    zone.left = short(CentreH(HERO.rect) - 96);
    zone.right = short(zone.left + 192);
    zone.top = placement::Room().viewRect.top;
    zone.bottom = short(CentreV(HERO.rect) + 96);
    if (Overlaps(spider.rect, zone) && SubRandom() % 10 == 0)
        return true;
    return contact;
}

void Drop(SpriteGH& spider) {
    Squeak(spider, NextChan());
    // homeH is the line the spider swings about on its thread. driftV holds the sideways speed as
    // a fraction and starts at 1 px toward the side it faces.
    spider.homeH = CentreH(spider.rect);
    spider.homeV = spider.rect.top;
    pests::Become(spider, spiderdropFRAME, FitH::Centre, FitV::KeepTop);
    spider.dirV = 1;
    spider.vSpeed = 0;
    spider.driftV = float(spider.facing);
}

void OnCeiling(SpriteGH& spider) {
    if (spider.timer2 != 0) {
        --spider.timer2;
    } else {
        // Once timer2 has run out the run dies away in four ticks: 8, 6, 4, 2, 0.
        if (spider.hSpeed > 0)
            spider.hSpeed -= 2;
        if (spider.hSpeed < 0)
            spider.hSpeed += 2;
    }
    // Decisions are taken only at rest, so a running spider neither flees anew nor drops until it
    // has stopped.
    if (spider.hSpeed == 0) {
        const bool contact = Overlaps(spider.rect, HERO.rect);
        const int8_t flee = FleeDirection(spider);
        if (SubRandom() % 100 == 0) {
            Squeak(spider, FreeChan());
            Turn(spider);
        }
        // Drawn on its own line, so the random sequence advances even when a projectile already
        // decides the matter.
        const bool chance = SubRandom() % 100 == 0;
        if (flee != 0 || chance) {
            PlayLevelSound_GH3(&spiderSND[0], FreeChan(), &spider.rect, 255, pests::kNote, -1, -1);
            if (flee != 0)
                spider.facing = flee;
            spider.hSpeed = kRunSpeed * spider.facing;
            spider.timer2 = GameSecs(1.0f);
            spider.flipH = spider.facing == -1 ? 1 : 0;
        }
        if (WantsToDrop(spider, contact)) {
            Drop(spider);
            return;
        }
    }
    if (!spider.exited) {
        // Probes 12 px ahead: solid just below the spider's top is a wall, and nothing just above
        // it is the ceiling's end. The second test is skipped at the level's top edge, where there
        // is no ceiling to read: with the level's top at 0 it applies from a spider top of 5 down.
        const short x = short(CentreH(spider.rect) + 12 * spider.facing);
        const short top = spider.rect.top;
        const short cv = CentreV(spider.rect);
        if (WallPixel(x, short(top + 4)) >= pests::kFloor ||
            (WallPixel(x, short(top - 4)) == 0 && top - 4 > placement::Room().levelRect.top) ||
            BoundsPixel(spider.rect.left, cv) == 1 || BoundsPixel(spider.rect.right, cv) == 1)
            PestReverse();
    }
    OffsetSprite_GH(spider, short(spider.hSpeed), short(spider.vSpeed));
    CheckPestExit(&spider);
    // The two frames alternate only while it moves. Keeping the top holds it against the ceiling
    // as the frame's size changes.
    if (spider.hSpeed != 0) {
        spider.frameIndex = int8_t(spider.frameIndex == 0 ? 1 : 0);
        pests::Fit(spider, FitH::Centre, FitV::KeepTop);
    }
}

void OnThread(SpriteGH& spider) {
    OffsetSprite_GH(spider, short(spider.hSpeed), short(spider.vSpeed));
    const short c = CentreH(spider.rect);
    // Pulls back toward homeH by half a pixel per tick. The cast to whole pixels drops the
    // fraction: 1 px right of home, driftV goes 0.5, 0, -0.5, -1, and only at -1 does the spider
    // start back.
    if (c < spider.homeH)
        spider.driftV += 0.5f;
    else if (c > spider.homeH)
        spider.driftV -= 0.5f;
    spider.hSpeed = int32_t(spider.driftV);
    if (spider.dirV == 1) {
        if (spider.vSpeed <= 7)
            ++spider.vSpeed;
        const bool landed = MoveSprite_V(&spider, 0, 1);
        // The thread ends at a floor or at the view's bottom, whichever comes first; from there
        // the spider climbs.
        if (landed || spider.rect.bottom >= placement::Room().viewRect.bottom) {
            spider.rideSprite = nullptr;
            spider.vSpeed = -1;
            spider.dirV = -1;
        }
        return;
    }
    // The climb gathers speed from -1 to -8.
    if (spider.vSpeed > -8)
        --spider.vSpeed;
    // Has the spider arrived? The probe lies 12 px below its top, so by then it is partly inside
    // the ceiling. It is therefore moved down 12 px before being fitted to the ceiling's
    // underside. The timer then holds off the next drop for two seconds of rest.
    const short top12 = short(spider.rect.top + 12);
    if (WallPixel(CentreH(spider.rect), top12) >= pests::kFloor ||
        top12 <= placement::Room().levelRect.top) {
        pests::Become(spider, spiderFRAME, FitH::Centre, FitV::KeepTop);
        spider.dirV = 0;
        spider.hSpeed = spider.vSpeed = 0;
        spider.timer = GameSecs(2.0f);
        OffsetSprite_GH(spider, 0, 12);
        AdjustSpriteToCeiling(&spider, 0, pests::kFloor);
    }
}

} // namespace

// Expects pestNum to name the spider's slot. The drawn state is refreshed at the end, except after
// removal or for an unlisted action.
void MoveSpider() {
    SpriteGH& spider = _PEST[pestNum];
    switch (spider.action) {
    case spiderFRAME:
        OnCeiling(spider);
        break;
    case spiderdropFRAME:
        OnThread(spider);
        break;
    case spiderfallFRAME:
        if (spider.vSpeed <= 23)
            spider.vSpeed += 2;
        if (MoveSprite_V(&spider, 0, 1)) {
            pests::Become(spider, spiderdeadFRAME, FitH::Centre, FitV::KeepBottom);
            spider.hSpeed = spider.vSpeed = 0;
        }
        break;
    case spiderdeadFRAME:
        // Fades by one step a tick and is removed in the tick that reaches 0; the return keeps the
        // removed pest from being refreshed below.
        if (spider.tint.a != 0)
            --spider.tint.a;
        if (spider.tint.a == 0) {
            EnemyKill(&spider);
            return;
        }
        break;
    default:
        return;
    }
    SetSpriteReal(&spider, 0);
}
