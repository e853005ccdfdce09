/*
 * Creates splash and leaf effects, plays their frames and tests moving sprites against water and
 * trees. DoSplash puts its effect in _EXTRA, DoSmallSplash and DoSplash2 in _SPEC.
 * CheckWaterSplash_Self switches the sprite off and leaves a separate splash, while
 * CheckTreesCrash_Self and DoSplash_Self turn the sprite itself into the effect through
 * BecomeEffect. The AnimateSprite functions free the sprite after its last frame or once it has
 * faded.
 */
#include "game/objects/GH3_Splashes.h"

#include <cstdlib>

#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

using placement::CentreH;
using placement::CentreV;

constexpr int16_t kSplash = FrameId::splashFRAME;
constexpr int16_t kHay = FrameId::hayFRAME;
constexpr int32_t kHalfScale = 32768;

// Loudness follows size: 65535 gives 256, 32768 gives 128 and 16384 gives 64.
int16_t Volume(int32_t scale) {
    return int16_t(int64_t(scale) * 256 / 65535);
}

bool IsWater(uint8_t code) {
    return code == 6 || code == 40;
}

// Keeps the rectangle and generator while the sprite restarts on a frame
// set, then stands it, scaled, where it was, 4 pixels lower.
void BecomeEffect(SpriteBaseGH& s, int16_t set, int8_t kind, int32_t scale) {
    const Rect kept = s.rect;
    // The qualified calls act on the base part only, so this works for any sprite built on
    // SpriteBaseGH. The rectangle goes back in before the refit, which needs the old bottom.
    s.SpriteBaseGH::Reset();
    placement::StartFrameSet(s, set, kind);
    s.sizeScale = scale;
    s.rect = kept;
    effects::RefitBottom(s, scale);
    OffsetSprite_GH(s, 0, 4);
    s.SpriteBaseGH::Activate();
}

} // namespace

int16_t DoSplash(int16_t frameSet, int16_t h, int16_t v, int8_t variant, int8_t start,
                 uint8_t sound, int32_t scale) {
    if (sound) {
        // The sound is placed by a 16-pixel box round the point, as no sprite exists yet; it plays
        // even when no slot is free.
        const Rect at = {short(v - 8), short(h - 8), short(v + 8), short(h + 8)};
        if (frameSet == kSplash) {
            // Below half scale it is a bloop. Otherwise the sign of start picks the sound, and
            // only its size is passed on to the effect: -2 and 2 differ in sound alone.
            SndCommand2* which = scale < kHalfScale ? &bloopSND
                                 : start > 0        ? &splashSND[1]
                                                    : &splashSND[0];
            PlayLevelSound_GH3(which, NextChan(), &at, Volume(scale), 60, -1, -1);
        } else {
            PlayLevelSound_GH3(&leavesSND, NextChan(), &at, 255, 60, -1, -1);
        }
    }
    SpriteGH* s = effects::StartEffect(_EXTRA, extraNum, frameSet, int8_t(std::abs(int(start))));
    // On success extraNum is left naming the new effect, which CheckWaterSplash_Self depends on.
    if (!s)
        return 0;
    effects::StandOn(*s, h, v);
    s->sizeScale = scale;
    effects::RefitBottom(*s, scale);
    s->Activate();
    if (frameSet == kSplash && variant == 1)
        s->colorTable = swampTABLE;
    s->variant = variant;
    // A splash starts at opacity 24; leaves instead wait a tick before their first change.
    if (frameSet == kSplash)
        s->tint.a = 24;
    else
        s->animCount = 1;
    return 1;
}

void DoSmallSplash(int16_t frameSet, int16_t h, int16_t v) {
    SpriteGH* s = effects::StartEffect(_SPEC, specNum, frameSet);
    if (!s)
        return;
    effects::StandOn(*s, h, v);
    s->Activate();
    if (frameSet == kHay) {
        PlaySound_GH3(&leavesSND, NextChan(), &s->drawRect, 255, 60, -1, -1);
        s->colorTable = slimeTABLE[0];
        effects::SetRGB(s->tint, 16, 16, 16);
    } else {
        PlaySound_GH3(&splashSND[0], NextChan(), &s->drawRect, 255, 60, -1, -1);
    }
}

void DoSplash2(int16_t h, int16_t v, int8_t variant) {
    // A slot index of its own leaves specNum alone, so a loop running on specNum keeps its place.
    int8_t own = 0;
    SpriteGH* s = effects::StartEffect(_SPEC, own, kSplash);
    if (!s)
        return;
    effects::StandOn(*s, h, v);
    s->Activate();
    if (variant == 1)
        s->colorTable = swampTABLE;
    s->variant = variant;
    s->sizeScale = 0;
    PlayLevelSound_GH3(&splashSND[0], NextChan(), &s->rect, 255, 60, -1, -1);
}

// Steps up to frame 7, each refit at the sprite's own scale, then retires it on the next call.
void AnimateSprite_Splash(SpriteClass* sprite) {
    if (sprite->frameIndex < 7) {
        ++sprite->frameIndex;
        effects::RefitBottom(*sprite, sprite->sizeScale);
    } else {
        EnemyOff(sprite);
    }
}

void AnimateSprite_Leaves(SpriteGH* sprite) {
    if (sprite->frameIndex < 4) {
        ++sprite->frameIndex;
        effects::RefitBottom(*sprite, sprite->sizeScale);
        // Set anew at each change, so under AnimateSpecials the leaves move on every second tick.
        sprite->animCount = 1;
    } else {
        sprite->on = 0;
    }
}

void AnimateSprite_FadeAway(SpriteGH* sprite) {
    if (!sprite->fadeAway)
        return;
    // Goes off at 4 or less in place of storing 0: from 32 the eighth tick ends it.
    if (effects::Alpha(sprite->tint) - 4 > 0)
        sprite->tint.a = uint16_t(sprite->tint.a - 4);
    else
        EnemyOff(sprite);
}

int16_t CheckWaterSplash_Self(SpriteBaseGH* sprite, int8_t kind, int32_t scale, MixerChannel*,
                              uint8_t sound) {
    SpriteBaseGH& s = *sprite;
    // Read before the sprite is lifted out, because the code also picks the swamp look: 40 gives
    // variant 1, 6 gives 0.
    const uint8_t code = WallPixel(CentreH(s.rect), s.rect.bottom);
    if (!IsWater(code))
        return 0;
    // Lifts the sprite row by row to the water's surface, at most PushLimit rows, so the splash
    // stands there.
    for (int n = effects::PushLimit(); n > 0 && IsWater(WallPixel(CentreH(s.rect), s.rect.bottom));
         --n) {
        --s.rect.top;
        --s.rect.bottom;
    }
    if (DoSplash(kSplash, CentreH(s.rect), CentreV(s.rect), int8_t(code == 40), kind, sound,
                 scale)) {
        SpriteGH& splash = _EXTRA[extraNum];
        // DoSplash stood the effect at the sprite's centre height; this brings it down to the
        // surface, 4 pixels deeper after the refit.
        splash.rect.bottom = s.rect.bottom;
        effects::RefitBottom(splash, scale);
        OffsetSprite_GH(splash, 0, 4);
    }
    // The sprite goes even when no splash could be made. A result of 1 tells the caller to stop
    // moving it.
    EnemyOff(&s);
    return 1;
}

int16_t CheckTreesCrash_Self(SpriteBaseGH* sprite, int8_t kind, int32_t scale,
                             MixerChannel* channel, uint8_t sound) {
    SpriteBaseGH& s = *sprite;
    if (!TreesPixel(CentreH(s.rect), s.rect.bottom))
        return 0;
    for (int n = effects::PushLimit(); n > 0 && TreesPixel(CentreH(s.rect), s.rect.bottom); --n) {
        --s.rect.top;
        --s.rect.bottom;
    }
    MixerChannel* chan = channel ? channel : NextChan();
    // Played before the sprite is reset, while drawRect is still the falling sprite's.
    if (sound)
        PlaySound_GH3(&leavesSND, chan, &s.drawRect, Volume(scale), 60, -1, -1);
    BecomeEffect(s, kHay, kind, scale);
    // Colours are set after the change, since the reset inside it would undo them.
    s.colorTable = slimeTABLE[0];
    effects::SetRGB(s.tint, 16, 16, 16);
    return 1;
}

void DoSplash_Self(SpriteBaseGH* sprite, int8_t kind, int32_t scale) {
    // BecomeEffect saves only the rectangle across its reset, so generator is carried over here.
    const int8_t generator = sprite->generator;
    BecomeEffect(*sprite, kSplash, kind, scale);
    sprite->generator = generator;
}
