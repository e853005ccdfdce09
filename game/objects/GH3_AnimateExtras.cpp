/*
 * Advances the game's effect sprites by one animation step for each call to AnimateExtras, which
 * runs one pass after another. A pass walks a fixed pool from the last slot down, skips slots
 * whose on is zero, and picks the step from the sprite's action or animDir. Finished effects clear
 * on, which is what ends them. The pool loops count with shared variables rather than locals, so
 * code called inside a pass must not change that pass's counter. Several passes also use animCount
 * as a delay, spending one call on each count before the sprite moves again.
 */
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_Ripple.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include <algorithm>

#include "game/ending/GH3_EndScene.h"
#include "game/enemies/GH3_Brooms.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_Bombs.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_ExtrasTick.h"
#include "game/objects/GH3_Markers.h"
#include "game/objects/GH3_SlotMachines.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Spells.h"
#include "game/objects/GH3_Splashes.h"
#include "game/objects/GH3_WaterTorches.h"
#include "game/world/GH3_LevelExtra.h"

namespace {

using placement::CentreH;
using placement::CentreV;

constexpr uint16_t kFireGlow = 0x76A1;
constexpr int8_t kEndWaterBackdrop = 4;

// Does not clamp. Each caller tests the new alpha straight afterwards and ends or caps the fade
// itself.
void AddAlpha(SpriteGH& s, int d) {
    s.tint.a = uint16_t(effects::Alpha(s.tint) + d);
}

void Items() {
    for (itemNum = kItems - 1; itemNum >= 0; --itemNum) {
        ItemGH& item = _ITEM[itemNum];
        if (!item.on)
            continue;
        if (item.action == FrameId::splashFRAME) {
            AnimateSprite_Splash(&item);
        } else if (item.restFlag == 1 && item.fadeLevel < 32) {
            // Brightness climbs by one per call, then jumps: 22 becomes 23 and is shown, but the
            // next call makes 24, which is replaced by 32. A fade from 0 therefore takes 24 calls,
            // and reaching 32 clears restFlag so this branch stops running.
            ++item.fadeLevel;
            if (item.fadeLevel > 23)
                item.fadeLevel = 32;
            item.tint.SetBright(char(item.fadeLevel));
            if (item.fadeLevel == 32)
                item.restFlag = 0;
        }
    }
}

void Weapons() {
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum)
        if (_WEAP[weapNum].on && _WEAP[weapNum].action == FrameId::splashFRAME)
            AnimateSprite_Splash(&_WEAP[weapNum]);
}

void Mugs() {
    for (mugNum = kMugs - 1; mugNum >= 0; --mugNum) {
        SpriteGH& mug = _MUG[mugNum];
        if (!mug.on || mug.animDir != 1)
            continue;
        if (mug.frameIndex == 0) {
            AlignNextStep(&mug, 0, -1);
        } else {
            AlignNextStep(&mug, 0, 0);
            // Cycles 0, 1, 2, 3 and back to 0, and only once the mug has left frame 0.
            mug.angle = int16_t((mug.angle + 1) % 4);
        }
    }
}

// Plays the splitting animation and releases the new brooms on the way. frameIndex rises by one
// per step, so it equals 4 just once and the brooms are made a single time. The sprite then shows
// frame 5 and is switched off on the step after that.
void BroomHalves(SpriteGH& s) {
    if (s.frameIndex >= 5) {
        s.on = 0;
        return;
    }
    ++s.frameIndex;
    effects::RefitBottom(s, s.variant != 0 ? s.sizeScale : 0);
    if (s.frameIndex != 4)
        return;
    const int8_t dir = s.facing;
    if (s.variant == 0) {
        const short h = short(CentreH(s.rect) + dir), v = short(s.rect.bottom - 18);
        for (int8_t push : {0, -30, 30})
            NewBroom(h, v, dir, 1, push);
        return;
    }
    const short h = CentreH(s.rect), v = short(s.rect.bottom - 15);
    // broomNum is used as the index of the broom just made, so the flag has to be set before the
    // next NewBroom call can move it. Only the broom with zero push gets keepLedge.
    if (NewBroom(h, v, dir, 2, 0) && broomNum >= 0)
        _BROOM[broomNum].keepLedge = 1;
    NewBroom(h, v, dir, 2, -22);
    NewBroom(h, v, dir, 2, 22);
}

// Works in two phases. With animDir -1 the alpha rises by 2 a step until it passes 31, is pinned
// at 32, and the sideways speed drops to 85 percent. With animDir 1 the frames run up to 3 while
// alpha falls by 4, or by 2 if restFlag is 1: from frame 0 that gives 28, 24, 20, then the sprite
// goes off.
void Dust(SpriteGH& s) {
    if (s.animDir == -1) {
        AddAlpha(s, 2);
        if (effects::Alpha(s.tint) > 31) {
            s.tint.a = 32;
            s.animDir = 1;
            s.hSpeed = int32_t(s.hSpeed * 0.85);
        }
    } else if (s.animDir == 1) {
        if (s.frameIndex < 3) {
            ++s.frameIndex;
            effects::RefitBottom(s);
            s.tint.a = uint16_t(std::max(0, effects::Alpha(s.tint) - (s.restFlag == 1 ? 2 : 4)));
            s.animCount = 1;
        } else {
            s.on = 0;
        }
    }
}

// Turns the wheel through three frames and moves the catapult one degree per full turn, within 315
// to 355. With animDir 1 from frame 0, two calls give frames 1 and 2 and return early; the third
// wraps to 0 and takes an angle of 320 to 321. Only that wrapping call clears animDir, so the
// wheel then waits for a new direction.
void Cog(SpriteGH& s) {
    float& angle = CATAPULT.quad.angle;
    if (s.animDir == -1) {
        if (s.frameIndex > 0) {
            --s.frameIndex;
            return;
        }
        s.frameIndex = 2;
        if (angle > 315.0f)
            angle -= 1.0f;
    } else if (s.animDir == 1) {
        if (s.frameIndex < 2) {
            ++s.frameIndex;
            return;
        }
        s.frameIndex = 0;
        if (angle < 355.0f)
            angle += 1.0f;
    } else {
        return;
    }
    RotateFreeRect(&CATAPULT.quad, angle);
    s.animDir = 0;
}

// Runs only when animCount has reached zero. A case that sets animCount to 1 therefore steps on
// every second call, and one that sets it to 2 on every third.
void ExtraStep(SpriteGH& s) {
    switch (s.action) {
    case FrameId::splashFRAME:
        AnimateSprite_Splash(&s);
        break;
    case FrameId::mgalertFRAME:
        AddAlpha(s, -2);
        if (effects::Alpha(s.tint) < 1) {
            // Drops the link before the slot is released, so that an active MORGRATH does not keep
            // pointing at a sprite that has been switched off.
            if (MORGRATH.on && MORGRATH.linkedSprite)
                MORGRATH.linkedSprite = nullptr;
            s.on = 0;
        }
        break;
    case FrameId::fireFRAME:
        s.frameIndex = int8_t((s.frameIndex + 1) % 4);
        s.animCount = 1;
        break;
    case FrameId::divideFRAME:
        BroomHalves(s);
        break;
    case FrameId::puffFRAME:
        Dust(s);
        break;
    case FrameId::smokepuffFRAME:
        if (s.frameIndex >= 7) {
            s.on = 0;
            break;
        }
        ++s.frameIndex;
        effects::RefitBottom(s);
        // From frame 0 the offset applies on frames 3 to 7, five steps of 4, so the puff moves 20
        // in all.
        if (s.frameIndex >= 3)
            OffsetSprite_GH(s, 0, -4);
        break;
    case FrameId::smokecloudFRAME:
        if (s.frameIndex >= 7) {
            s.on = 0;
            break;
        }
        ++s.frameIndex;
        effects::RefitCentred(s);
        if (s.sizeScale != 0x10000)
            effects::RefitCentred(s, s.sizeScale);
        s.animCount = 2;
        // For kind 0, timer counts the steps during which the cloud may still drift. With timer 2,
        // two steps bring it to 0 and the third stops the sideways motion.
        if (s.kind == 0) {
            if (s.timer != 0)
                --s.timer;
            else
                s.hSpeed = 0;
        }
        break;
    case FrameId::hayFRAME:
        AnimateSprite_Leaves(&s);
        break;
    case FrameId::flashFRAME:
        AddAlpha(s, -16);
        if (effects::Alpha(s.tint) < 1)
            s.on = 0;
        break;
    case FrameId::glowFRAME:
        // timer only selects the mode here and is not counted down. At zero the glow flickers
        // between 8 and 10 on every second call; otherwise it dims by one per call, so from 10 it
        // is gone after ten.
        if (s.timer == 0) {
            s.fadeLevel = s.fadeLevel == 10 ? 8 : 10;
            s.animCount = 1;
        } else {
            --s.fadeLevel;
            if (s.fadeLevel == 0)
                s.on = 0;
        }
        break;
    case FrameId::platcrushFRAME:
        if (s.frameIndex < 7)
            AlignNextStep(&s, 0, -1);
        else
            s.on = 0;
        break;
    case FrameId::breakbrickFRAME:
        if (s.fadeLevel != 0) {
            // The subtraction is done as int and floored, because an unsigned level of 5 would
            // otherwise wrap instead of reaching 0. The sprite goes off one step after the level
            // hits zero.
            s.fadeLevel = uint8_t(std::max(0, int(s.fadeLevel) - 8));
            s.tint.a = s.fadeLevel;
        } else {
            s.on = 0;
        }
        break;
    case FrameId::slotsFRAME:
        AnimateSlots(&s);
        break;
    case FrameId::cogwheelFRAME:
        Cog(s);
        break;
    default:
        break;
    }
}

void Extras() {
    for (extraNum = kExtras - 1; extraNum >= 0; --extraNum) {
        SpriteGH& s = _EXTRA[extraNum];
        if (!s.on)
            continue;
        // These two changes sit ahead of the delay check so that they happen on every call, even
        // while animCount holds the frame still. The divide sprite alternates between 16 and 24.
        if (s.action == FrameId::fireFRAME) {
            s.toggle = uint8_t(!s.toggle);
            s.glowColor = kFireGlow;
        } else if (s.action == FrameId::divideFRAME) {
            s.fadeLevel = s.count2 != 0 ? 24 : 16;
            s.count2 = int16_t(!s.count2);
        }
        if (s.animCount != 0) {
            --s.animCount;
            continue;
        }
        ExtraStep(s);
    }
}

void Fires() {
    for (fireNum = kFires - 1; fireNum >= 0; --fireNum) {
        SpriteGH& s = _FIRE[fireNum];
        if (!s.on)
            continue;
        if (s.animCount != 0) {
            --s.animCount;
            continue;
        }
        if (s.action == FrameId::splashFRAME)
            AnimateSprite_Splash(&s);
    }
}

void Boulders() {
    for (bouldNum = kBoulders - 1; bouldNum >= 0; --bouldNum) {
        SpriteGH& s = _BOULD[bouldNum];
        if (!s.on)
            continue;
        if (s.action == FrameId::barrsplatFRAME) {
            if (s.frameIndex < 4)
                AlignNextStep(&s, 0, -1);
            else
                s.on = 0;
        } else if (s.action == FrameId::splashFRAME) {
            AnimateSprite_Splash(&s);
        }
    }
}

// Grows to frame 4, reverses, shrinks to 0 and is then switched off: from frame 0 that is four
// steps up, four down and one more to end.
void Explosions() {
    for (explNum = kExplosions - 1; explNum >= 0; --explNum) {
        SpriteGH& s = _EXPL[explNum];
        if (!s.on)
            continue;
        if (s.animCount != 0) {
            --s.animCount;
            continue;
        }
        if (s.animDir == -1) {
            if (s.frameIndex == 0) {
                s.on = 0;
            } else {
                --s.frameIndex;
                effects::RefitCentred(s);
            }
        } else if (s.animDir == 1 && s.frameIndex < 4) {
            ++s.frameIndex;
            effects::RefitCentred(s);
            if (s.frameIndex == 4) {
                // Only the growing phase reaches this test, so passing frame 2 again while
                // shrinking neither uses up timer nor sets toggle.
                s.animDir = -1;
            } else if (s.frameIndex == 2 && s.timer != 0) {
                --s.timer;
                s.toggle = 1;
            }
        }
    }
}

void Spell() {
    if (!SPELL.on)
        return;
    if (SPELL.action == FrameId::fbringFRAME)
        SPELL.frameIndex = int8_t((SPELL.frameIndex + 1) % 4);
    else if (SPELL.action == FrameId::wizzapFRAME)
        SPELL.count2 = int16_t(!SPELL.count2);
}

void Stalactites() {
    for (stalacNum = kStalactites - 1; stalacNum >= 0; --stalacNum) {
        SpriteGH& s = _STALAC[stalacNum];
        if (!s.on)
            continue;
        if (s.action == FrameId::splashFRAME) {
            AnimateSprite_Splash(&s);
        } else if (s.action == FrameId::stalcrushFRAME) {
            if (s.frameIndex < 3) {
                ++s.frameIndex;
                effects::RefitBottom(s);
            } else {
                // The fade starts only after the last crush frame is reached. An alpha of 32 lasts
                // eight steps at 4 each.
                AddAlpha(s, -4);
                if (effects::Alpha(s.tint) < 1)
                    s.on = 0;
            }
        }
    }
}

// A large ember shot sideways out of the fire, made directly in _SPARK.
void LargeEmber(const Rect& fire) {
    const short h = short(CentreH(fire) + int(SubRandom() & 63) - 32);
    const short v = short(CentreV(fire) + int(SubRandom() % 24));
    // The empty body is intended: the loop just looks for a free slot. If every spark is active,
    // sparkNum ends at -1 and no ember is made.
    for (sparkNum = kSparks - 1; sparkNum >= 0 && _SPARK[sparkNum].active; --sparkNum) {
    }
    if (sparkNum < 0)
        return;
    Spark& ember = _SPARK[sparkNum];
    // Positions and speeds here are scaled by 256.
    ember.x = h * 256;
    ember.y = v * 256;
    ember.angle = int16_t(SubRandom() % 360);
    ember.speedStep = uint8_t(SubRandom() % 10 + 5);
    // speedStep is 5 to 14. With 5, the random part is 0 to 1279, so speed falls between 256 and
    // 1535 and can never be zero.
    ember.speed = int32_t(SubRandom() % uint32_t(ember.speedStep * 256)) + 256;
    ember.color.r = 31;
    ember.color.g = 24;
    ember.color.b = 0;
    ember.color.a = uint16_t(SubRandom() % 6 + 5);
    ember.active = 1;
    ember.falls = 1;
    ember.dx = ember.speedStep * 256;
    ember.dy = 0;
    // Embers starting left of the fire's centre fly left and the others right, so they always head
    // outwards.
    if (h < CentreH(fire))
        ember.dx = -ember.dx;
}

void FireplaceStep() {
    if (!FPLACE.on)
        return;
    FPLACE.frame = uint8_t((FPLACE.frame + 1) % 4);
    AdvanceRipple(&FPLACE.ripple);
    AdvanceRipple(&FPLACE.ripple);
    RGBAColor ember;
    ember.r = 31;
    ember.g = 24;
    ember.b = 0;
    ember.a = 32;
    // Spreads the small sparks from 32 left of the centre to 31 right of it.
    const short h = short(CentreH(FPLACE.rect) + int(SubRandom() & 63) - 32);
    DoSparks(1, 1, 5, ember, h, CentreV(FPLACE.rect), 0, -1, -1, 1);
    // About one call in fifty. The sound plays even when LargeEmber finds no free slot.
    if (SubRandom() % 50 == 0) {
        PlaySound(&sparkSND, NextChan(), 60);
        LargeEmber(FPLACE.rect);
    }
}

} // namespace

void AnimateExtras() {
    Items();
    Weapons();
    Mugs();
    Extras();
    Fires();
    Boulders();
    AnimateBombs();
    Explosions();
    Spell();
    AnimateWater();
    Stalactites();
    AnimateSpells();
    AnimateStars();
    AnimateTorches();
    AnimateMarker();
    // The end water moves only during play and on its own backdrop, whereas the fireplace step
    // below depends only on FPLACE.on.
    if (gamePLAY && levelEXTRA.backdrop == kEndWaterBackdrop)
        AnimateEndWater();
    FireplaceStep();
}
