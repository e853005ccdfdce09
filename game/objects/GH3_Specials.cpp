/*
 * Steps the active effects in _SPEC, then the status bar's overlays. For each effect
 * AnimateSpecials applies the fade-away, then waits out animCount, and only at 0 lets Step pick a
 * handler by action. Handlers set animCount to slow themselves down and clear on to free the slot.
 * Brightness is kept in fadeLevel, opacity in the tint, and different kinds end on one or the
 * other. The loop runs on the global specNum.
 */
#include "game/objects/GH3_Specials.h"

#include "engine/core/QN_Random.h"
#include "game/model/GH3_FrameIds.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Splashes.h"
#include "game/render/GH3_GameTicks.h"

namespace {

int Bright(const SpriteGH& s) {
    // Read as signed, so a level that has been taken below 0 tests as negative: a stored 254 is
    // -2.
    return int8_t(s.fadeLevel);
}

void SetBright(SpriteGH& s, int level) {
    s.fadeLevel = uint8_t(level);
}

void AddAlpha(SpriteGH& s, int d) {
    // Does not clamp; callers test the sum and switch the sprite off.
    s.tint.a = uint16_t(effects::Alpha(s.tint) + d);
}

// Runs the frames up to 4 and back to 0, dimming by 2 at each change. From frame 0 that is eight
// changes, 16 levels in all, and the ninth step ends it.
void FireBlast(SpriteGH& s) {
    if (s.animDir == 1) {
        if (s.frameIndex <= 3) {
            ++s.frameIndex;
            SetBright(s, Bright(s) - 2);
            effects::RefitCentred(s);
            if (s.frameIndex == 4)
                s.animDir = -1;
        }
    } else if (s.animDir == -1) {
        if (s.frameIndex > 0) {
            --s.frameIndex;
            SetBright(s, Bright(s) - 2);
            effects::RefitCentred(s);
        } else {
            s.on = 0;
        }
    }
}

void SmokeCloud(SpriteGH& s) {
    // timer is the wait between frames, reloaded on each step.
    s.animCount = s.timer;
    if (s.frameIndex <= 6) {
        ++s.frameIndex;
        effects::RefitCentred(s);
    } else {
        s.on = 0;
    }
}

// Rises to 24 and falls to 12 by one a step, turning on the step that
// reaches the end (24 ticks a pulse); each peak uses up a pulse of timer2,
// the glow ending with the last (0 pulses: endless). The pulses are counted
// in index, where the orb's glow sets them.
void Glow(SpriteGH& s) {
    // Starting dark with index 2, it first peaks on step 24, falls to 12 by step 36 and goes off
    // at the second peak, step 48.
    if (Bright(s) == 0) {
        SetBright(s, 1);
        s.animDir = 1;
    } else if (s.animDir == 1) {
        if (Bright(s) <= 23)
            SetBright(s, Bright(s) + 1);
        if (Bright(s) > 23) {
            SetBright(s, 24);
            s.animDir = -1;
            if (s.index != 0 && --s.index == 0)
                s.on = 0;
        }
    } else if (s.animDir == -1) {
        if (Bright(s) > 12)
            SetBright(s, Bright(s) - 1);
        if (Bright(s) <= 12) {
            SetBright(s, 12);
            s.animDir = 1;
        }
    }
}

void OrbShine(SpriteGH& s) {
    // While dark, each step has a 1 in 20 chance to start a shine; the level itself moves from the
    // next step on.
    if (Bright(s) == 0 && s.animDir == -1) {
        if (SubRandom() % 20 == 0)
            s.animDir = 1;
    } else {
        // Climbs 6, 12, 18, 24, 30, then 32 in place of 36, and falls 26, 20, 14, 8, 2, then 0.
        // The clamp at 0 is exact, which the dark test above depends on.
        const int level = Bright(s) + 6 * s.animDir;
        if (level > 31) {
            SetBright(s, 32);
            s.animDir = int8_t(-s.animDir);
        } else if (level <= 0) {
            SetBright(s, 0);
            // Holds the orb dark for a second before the chance draws begin.
            s.animCount = GameSecs(1.0f);
            // The one-shot kinds: a treasure's or a sparkle's shine (1), the
            // boss's glint (3).
            if (s.kind >= 1 && s.kind <= 3)
                s.on = 0;
        } else {
            SetBright(s, level);
        }
    }
    effects::RefitCentred(s, s.sizeScale);
}

void Step(SpriteGH& s) {
    switch (s.action) {
    case FrameId::firefaceFRAME:
        AddAlpha(s, -4);
        if (effects::Alpha(s.tint) <= 0)
            s.on = 0;
        break;
    case FrameId::splashFRAME:
        AnimateSprite_Splash(&s);
        break;
    case FrameId::hayFRAME:
        AnimateSprite_Leaves(&s);
        break;
    case FrameId::bombfireFRAME:
        FireBlast(s);
        break;
    case FrameId::smokecloudFRAME:
        SmokeCloud(s);
        break;
    case FrameId::glowFRAME:
        Glow(s);
        break;
    case FrameId::orbshineFRAME:
        OrbShine(s);
        break;
    case FrameId::candleFRAME:
    case FrameId::brickFRAME:
    case FrameId::stoneFRAME:
    case FrameId::glassFRAME:
    case FrameId::woodFRAME:
    // These kinds are listed only to keep them out of the default, which would dim them and switch
    // them off.
    case FrameId::pourwaterFRAME:
        break;
    default:
        // Loses 4 a step and ends at 11 or below: from 32 the sixth step reaches 8 and switches it
        // off.
        SetBright(s, Bright(s) - 4);
        if (Bright(s) <= 11)
            s.on = 0;
        break;
    }
}

// The status bar starts these with fadeDir the way they fade and, for an
// armour piece gained, state its glow (48 down to 32).
void StatusOverlays() {
    if (statPOW.on) {
        const bool fadingOut = statPOW.fadeDir == -1;
        // A fadeDir other than -1 fades in. The overlay also goes off once fully shown, above 31.
        AddAlpha(statPOW, fadingOut ? -3 : 3);
        if (fadingOut ? effects::Alpha(statPOW.tint) <= 0 : effects::Alpha(statPOW.tint) > 31)
            statPOW.on = 0;
    }
    for (SpriteGH& armor : statARMOR) {
        if (!armor.on)
            continue;
        if (armor.fadeDir == -1) {
            AddAlpha(armor, -3);
            if (effects::Alpha(armor.tint) <= 0)
                armor.on = 0;
        } else if (armor.fadeDir == 1) {
            // Only state counts down here, not the opacity: 48 reaches 32 after 16 ticks, and the
            // overlay ends there.
            armor.state = uint8_t(armor.state - 1);
            if (armor.state <= 32) {
                armor.state = 32;
                armor.on = 0;
            }
        }
    }
}

} // namespace

void AnimateSpecials() {
    for (specNum = kSpecials - 1; specNum >= 0; --specNum) {
        SpriteGH& s = _SPEC[specNum];
        if (!s.on)
            continue;
        // Comes before the wait, so an effect that is pausing between frames still fades.
        AnimateSprite_FadeAway(&s);
        if (s.animCount != 0) {
            --s.animCount;
            continue;
        }
        Step(s);
    }
    StatusOverlays();
}
