/*
 * Turns a flying blade into one that glances off and falls, or into one stuck in a wall. The knife
 * functions work on _BOSSPOW[bossPowNum], so bossPowNum must name the knife before the call; the
 * cleaver functions are handed their Weapon. Both glances place their sparks by the facing the
 * blade struck with, so facing is reversed only afterwards.
 */
#include "game/bosses/GH3_Knives.h"

#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Sparks.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"

namespace {

using placement::CentreH;
using placement::CentreV;

// Glances and sticks sound an octave above the recorded pitch.
constexpr uint8_t kHighNote = 72;
constexpr int16_t kSlowDown = 10;

void Sparks(short h, short v) {
    DoSparks(8, 1, 4, *TempRGBA(31, 31, 31, 32), h, v, 0, -1, -1, 1);
}

void Glance(SpriteBaseGH& blade, bool sound) {
    // A blade centred at 200 and facing left sparks at 194, on the side that struck.
    Sparks(short(CentreH(blade.rect) + 6 * blade.facing), CentreV(blade.rect));
    if (sound)
        PlayLevelSound_GH3(&weapdropSND[0], NextChan(), &blade.rect, 256, kHighNote, -1, -1);
}

} // namespace

void AnimateKnife() {
    SpriteGH& knife = _BOSSPOW[bossPowNum];
    if (knife.bounced != 1 || knife.animDir != 1)
        return;
    if (knife.frameIndex == 0) {
        AlignNextStep(&knife, 0, -1);
    } else {
        // The angle moves on only when the step leaves a frame other than 0, and wraps from 3 to
        // 0.
        AlignNextStep(&knife, 0, 0);
        knife.angle = int16_t((knife.angle + 1) % 4);
    }
}

void BounceKnife(uint8_t) {
    SpriteGH& knife = _BOSSPOW[bossPowNum];
    Glance(knife, true);
    knife.hSpeed = -knife.hSpeed / 4;
    // Must be set before AnimateKnife, which returns at once unless bounced is 1. A knife thrown
    // at 20 now flies at -5.
    knife.bounced = 1;
    knife.facing = int8_t(-knife.facing);
    AnimateKnife();
}

void StickKnife() {
    SpriteGH& knife = _BOSSPOW[bossPowNum];
    const short w = short(knife.rect.right - knife.rect.left);
    // With left 100 and right 120, the tip is 119 facing right (120 less one, the last pixel
    // inside) and 100 facing left.
    short tip = short(knife.rect.left + w / 2 + (w / 2) * knife.facing);
    if (knife.facing == 1)
        --tip;
    Sparks(tip, CentreV(knife.rect));
    PlayLevelSound_GH3(&weapdropSND[1], NextChan(), &knife.rect, 256, kHighNote, -1, -1);
    const short h = CentreH(knife.rect);
    const short v = CentreV(knife.rect);
    placement::StartFrameSet(knife, FrameId::knifestickFRAME);
    const short nw = placement::FrameWidth(knife);
    const short nh = placement::FrameHeight(knife);
    // The new frame has its own width, so the edge that struck stays put and the other one moves.
    if (knife.facing == 1) {
        knife.rect.left = short(knife.rect.right - nw);
    } else if (knife.facing == -1) {
        knife.rect.right = short(knife.rect.left + nw);
    } else {
        knife.rect.left = short(h - nw / 2);
        knife.rect.right = short(knife.rect.left + nw);
    }
    knife.rect.top = short(v - nh / 2);
    knife.rect.bottom = short(knife.rect.top + nh);
    knife.animCount = GameSecs(1.0f);
}

void BounceCleaver(Weapon* weapon, const Rect* rect, uint8_t sound) {
    Weapon& w = *weapon;
    if (rect) {
        // The sign of hSpeed picks the side to back out of, so both loops must run before the
        // speed is reversed; PushLimit bounds them.
        for (int n = effects::PushLimit(); n > 0 && w.hSpeed > 0 && w.rect.right > rect->left; --n)
            OffsetSprite_GH(w, -1, 0);
        for (int n = effects::PushLimit(); n > 0 && w.hSpeed < 0 && w.rect.left < rect->right; --n)
            OffsetSprite_GH(w, 1, 0);
    }
    Glance(w, sound == 1);
    w.hSpeed = -w.hSpeed / 4;
    w.harmful = 1;
    w.count1 = kSlowDown;
    w.vSpeed = -8; // it hops up before it falls
    w.facing = int8_t(-w.facing);
}

void DropKnife(Weapon* weapon) {
    const SpriteGH* holder =
        henchNum >= 0 && henchNum < kHenchmen ? &_HENCH[henchNum] : weapon->MasterSprite();
    weapon->hSpeed = -4 * (holder ? holder->facing : 1);
    weapon->vSpeed = -4;
    weapon->inFlight = 1;
    weapon->harmful = 1;
    weapon->count1 = kSlowDown;
}
