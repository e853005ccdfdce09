/*
 * Takes a free _FIRE slot for a falling drop, later turns that same sprite into a puddle, and
 * bursts any acid sprite with smoke and sparks. The sprite's rectangle carries the position from
 * one stage to the next, so each function reads it before changing or removing the sprite.
 */
#include "game/enemies/GH3_Acid.h"

#include "engine/core/QN_Random.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_Sparks.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr float kReloadSecs[4] = {4.0f, 2.0f, 1.5f, 1.0f};
constexpr int16_t kSparks = 20;

const RGBAColor& Green() {
    return *TempRGBA(8, 31, 0, 32);
}

void Sparks(short h, short v) {
    DoSparks(kSparks, 5, 7, Green(), h, v, 0, -1, -1, 1);
}

} // namespace

void AcidDrop(SpriteGH* eye) {
    SpriteGH* drop = placement::TakeSlot(_FIRE, fireNum);
    if (!drop)
        return;
    // The eye's timer and state change before the wall test, so a blocked drop still costs the eye
    // its reload. That early return comes before Activate, leaving the slot unactivated.
    drop->Reset();
    eye->reloadTimer = GameSecs(placement::BySkill(kReloadSecs));
    eye->eyeState = 1;
    placement::StartFrameSet(*drop, aciddropFRAME, int8_t(SubRandom() & 3));
    placement::CentreOn(*drop, CentreH(eye->rect), short(CentreV(eye->rect) + 8));
    drop->vSpeed = 2;
    if (WallPixel(CentreH(drop->rect), drop->rect.bottom) >= kFloorMask)
        return;
    PlayLevelSound_GH3(&dripSND, NextChan(), &eye->rect, 255, 60, -1, -1);
    drop->Activate();
    drop->count1 = 1;
}

void AcidPuddle(SpriteGH* drop) {
    SpriteGH& s = *drop;
    // Centre and bottom are saved first because the new frame set has another size. With the
    // drop's bottom at 200, the puddle's becomes 208 and aux 202.
    const short h = CentreH(s.rect);
    const short bottom = s.rect.bottom;
    placement::StartFrameSet(s, acidpuddleFRAME, int8_t(SubRandom() & 3));
    const short w = placement::FrameWidth(s);
    s.rect.left = short(h - w / 2);
    s.rect.right = short(s.rect.left + w);
    s.rect.top = short(bottom - placement::FrameHeight(s) + 8);
    s.rect.bottom = short(bottom + 8);
    PlayLevelSound_GH3(&acidSND, NextChan(), &s.rect, 255, 60, -1, -1);
    s.aux = s.rect.bottom - 6;
    DoSmokePuff(CentreH(s.rect), short(s.aux));
    Sparks(CentreH(s.rect), short(CentreV(s.rect) - 9));
    s.timer = GameSecs(3.0f);
}

void AcidSplash(SpriteGH* sprite, uint8_t remove) {
    SpriteGH& s = *sprite;
    PlayLevelSound_GH3(&acidSND, NextChan(), &s.rect, 255, 60, -1, -1);
    DoSmokeCloud(CentreH(s.rect), CentreV(s.rect));
    Sparks(CentreH(s.rect), CentreV(s.rect));
    // Cleared last, since the effects above still need the rectangle.
    if (remove) {
        s.on = 0;
        s.linkedSprite = nullptr;
    }
}
