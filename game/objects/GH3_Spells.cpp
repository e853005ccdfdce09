/*
 * Drives the one SPELL sprite, whose action selects its form. MoveSpells handles travel and what
 * the form does to the hero; AnimateSpells handles frames, flicker and the zap's fade, which is
 * what ends the zap. The pickup ring makes two passes over the hero, with Burst at the turn and
 * EndRing at the finish, where the ring's colour table decides the power granted. AnimateSpells
 * also steps the water streams in _SPEC.
 */
#include "game/objects/GH3_Spells.h"

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Buckets.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kCauldronSpell = 95;

// The null tests keep a sprite without a colour table from matching a table that is not loaded.
bool ShieldOrArmour(const SpriteGH& s) {
    return (shieldTABLE && s.colorTable == shieldTABLE) ||
           (purpleTABLE && s.colorTable == purpleTABLE);
}

void Fireball(SpriteGH& s) {
    // Tests the position before this tick's move, and the fireball flies on after a hit.
    if (Overlaps(s.rect, HERO.realRect))
        HeroGetFireball();
    // Kind -1 flies by angle and keeps its position in posH and posV, in 1/256 pixel, from which
    // the rectangle is set anew each tick. The other kinds move the rectangle by whole pixels.
    if (int8_t(s.kind) == -1) {
        // An angle outside the tables is taken as 0.
        const int a = s.angle >= 0 && s.angle < 360 ? s.angle : 0;
        s.posH += cos360[a] * int8_t(s.speed);
        s.posV += sin360[a] * int8_t(s.speed);
        // hSpeed and vSpeed count quarter pixels here: 4 adds 256, one pixel.
        s.posH += s.hSpeed * 256 / 4;
        s.posV += s.vSpeed * 256 / 4;
        placement::CentreOn(s, short(s.posH >> 8), short(s.posV >> 8));
        if (!Overlaps(s.rect, placement::Room().viewRect))
            s.on = 0;
    } else {
        OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
        // Once its centre is left of the hero's, a kind 1 ball is put on his column and keeps only
        // its vertical speed. The test repeats each tick, so it follows him to the right but not
        // to the left.
        if (s.kind == 1 && CentreH(s.rect) < CentreH(HERO.rect)) {
            OffsetSprite_GH(s, short(CentreH(HERO.rect) - CentreH(s.rect)), 0);
            s.hSpeed = 0;
        }
    }
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum) {
        const Boss& boss = _BOSS[bossNum];
        // A fireball linked to a live boss gains 4 opacity a tick: from 0 it reaches 32 in eight.
        if (boss.on && boss.linkedSprite == &s && s.tint.a < 32)
            s.tint.a = uint16_t(s.tint.a + 4);
    }
}

void Stoneball(SpriteGH& s) {
    OffsetSprite_GH(s, short(s.hSpeed), 0);
    // Hits only while the ball's centre is right of the hero's; a hit skips this tick's fall.
    if (Overlaps(s.rect, HERO.rect) && CentreH(s.rect) > CentreH(HERO.rect)) {
        HeroGetStoneball();
        return;
    }
    // Without a floor the fall speeds up by 1 a tick, to 8 at most.
    if (!CheckFloors(&s, 0, -4, 1) && s.vSpeed <= 7)
        ++s.vSpeed;
    int32_t d = s.vSpeed;
    bool floor = false;
    while (d != 0 && !floor) {
        const int32_t step = d > 8 ? 8 : d < -8 ? -8 : d;
        d -= step;
        OffsetSprite_GH(s, 0, short(step));
        // Leaving the outer action rectangle at any step of the fall ends the ball.
        if (!Overlaps(s.rect, effects::OuterActionRect()))
            s.on = 0;
        floor = CheckFloors(&s, 0, -4, 1) != 0;
    }
    if (!floor)
        return;
    // Pushed out of the floor, at most the room's height.
    for (int n = effects::PushLimit(); n > 0 && CheckFloors(&s, 0, -5, 0); n -= 5)
        OffsetSprite_GH(s, 0, -5);
}

// Appears on the hero, not on the ring, in the ring's colours. With no free slot in _EXTRA only
// this flash is lost.
void Burst(const SpriteGH& ring) {
    SpriteGH* burst = effects::StartEffect(_EXTRA, extraNum, splashFRAME);
    if (!burst)
        return;
    placement::CentreOn(*burst, CentreH(HERO.rect), short(CentreV(HERO.rect) - 4));
    burst->colorTable = ring.colorTable;
    burst->Activate();
    burst->kind = 2;
    burst->sizeScale = 0;
    burst->tint.a = 16;
}

void EndRing(SpriteGH& s) {
    s.on = 0;
    PlaySound_GH3(&shakeSND, heroCHAN, &HERO.drawRect, 255, 60, -1, -1);
    SetHeroFrameSet(shakeFRAME, 0);
    effects::RefitBottom(HERO);
    HERO.animDir = 1;
    HERO.mode = 0;
    const bool armour = purpleTABLE && s.colorTable == purpleTABLE;
    // The colour table tells three cases apart: purple gives a shakeCount of 3 and no StatusPower
    // call, shield gives 30 and StatusPower(2, 1), and any other ring 30 and StatusPower(1, 1).
    HERO.shakeCount = armour ? 3 : 30;
    HERO.holdCount = GameSecs(1.5f);
    if (shieldTABLE && s.colorTable == shieldTABLE)
        StatusPower(2, 1);
    else if (!armour)
        StatusPower(1, 1);
}

void Ring(SpriteGH& s) {
    OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
    const bool up = ShieldOrArmour(s);
    // dirV tells the pass, not the direction of travel: 1 is the first pass, -1 the return. A
    // shield or armour ring may turn at the hero's top as well as at his feet, so its return can
    // run downward and end 4 pixels below him.
    if (s.dirV == 1) {
        if (s.rect.bottom > HERO.rect.bottom || (up && s.rect.top < HERO.rect.top)) {
            s.vSpeed = -s.vSpeed;
            s.dirV = -1;
            Burst(s);
        }
    } else if (s.dirV == -1) {
        if (s.rect.top < HERO.rect.top - 4 || (up && s.rect.bottom > HERO.rect.bottom + 4))
            EndRing(s);
    }
}

} // namespace

void MoveSpells() {
    SpriteGH& s = SPELL;
    if (!s.on)
        return;
    switch (s.action) {
    case fireballFRAME:
        Fireball(s);
        break;
    case stoneballFRAME:
        Stoneball(s);
        break;
    case fbringFRAME:
        Ring(s);
        break;
    case wizzapFRAME:
        // Has no end of its own here; the fade in AnimateSpells switches it off.
        OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
        break;
    default:
        break;
    }
}

void AnimateSpells() {
    SpriteGH& s = SPELL;
    if (s.on) {
        if (s.animCount != 0) {
            --s.animCount;
        } else if (s.action == fireballFRAME || s.action == stoneballFRAME) {
            s.frameIndex = int8_t(s.frameIndex >= 3 ? 0 : s.frameIndex + 1);
            s.toggle = s.toggle ? 0 : 1;
        } else if (s.action == kCauldronSpell) {
            s.toggle = s.toggle ? 0 : 1;
        } else if (s.action == wizzapFRAME) {
            // Loses 12 a step, held at 0: 32 goes to 20, 8 and 0, and ends on the third.
            const int alpha = int(int16_t(s.tint.a)) - 12;
            s.tint.a = uint16_t(alpha < 0 ? 0 : alpha);
            if (alpha <= 0)
                s.on = 0;
        }
    }
    // The pouring-water streams live in _SPEC, not in the spell.
    for (specNum = kSpecials - 1; specNum >= 0; --specNum) {
        // Outside the test of SPELL's on flag, so the water runs with no spell active.
        SpriteGH& stream = _SPEC[specNum];
        if (stream.on && stream.action == pourwaterFRAME)
            AnimateSpell_Stream(&stream);
    }
}
