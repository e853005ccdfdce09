// What a henchman does to the hero in a tick: the blow of his swing, the
// hero walking into him, and the whip's crack.
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_Touch.h"
#include "game/enemies/GH3_HenchmanSteps.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"

using combat::AwayFrom;
using combat::Touches;
using namespace henchmen;

namespace {

// The body armour's index in heroFILE.armor and statARMOR, also passed to StatusArmor.
constexpr int8_t kBodyArmour = 1;
constexpr int8_t kBlow = -20;
constexpr int8_t kArmouredBlow = -10;
constexpr int8_t kWhipStun = -45;
constexpr int8_t kLashFrame = 7;

bool Armoured() {
    return heroFILE.armor[kBodyArmour] != 0;
}

bool Is(int16_t set, std::initializer_list<int16_t> sets) {
    for (int16_t s : sets)
        if (set == s)
            return true;
    return false;
}

// The blow at frame 2 of a forward swing; a swing without a weapon is no blow.
void Blow(Henchman& h, const Weapon* w) {
    // A strike turned by a block has already left the swing set, and one that hit has animDir at
    // -1, so a single swing cannot land twice.
    if ((h.action != FrameId::s_henchswingFRAME && h.action != FrameId::b_henchswingFRAME) ||
        h.animDir != 1 || h.frameIndex != 2 || !w)
        return;
    // The blade is tested 4 pixels behind and 2 above where it is drawn: facing right, a left edge
    // of 100 is tested at 96.
    Rect strike = w->rect;
    strike.left = short(strike.left - 4 * h.facing);
    strike.right = short(strike.right - 4 * h.facing);
    strike.top = short(strike.top - 2);
    strike.bottom = short(strike.bottom - 2);
    if (!Touches(strike, HERO.realRect))
        return;
    // Only a standing or running hero changes to the struck pose, aligned on point 3 from the
    // plain sets and on 6 from the weapon sets. In another action he keeps his pose but still
    // loses health.
    if (Is(HERO.action, {FrameId::standFRAME, FrameId::runFRAME})) {
        HeroStand();
        AlignNextAction(&HERO, FrameId::weaphitFRAME, 0, 3, 3);
    } else if (Is(HERO.action, {FrameId::weapstandFRAME, FrameId::weaprunFRAME})) {
        HeroStand();
        AlignNextAction(&HERO, FrameId::weaphitFRAME, 0, 6, 6);
    }
    PlaySound_GH3(&pummelSND, NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
    // A jumping hero keeps his speed, so the blow does not stop him in the air.
    if (!Is(HERO.action, {FrameId::jumpFRAME, FrameId::runjumpFRAME}))
        HERO.hSpeed = HERO.vSpeed = 0;
    if (Weapon* held = HERO.HasWeapon(0))
        held->drawPass = 0;
    if (Armoured()) {
        HeroHealth(kArmouredBlow);
    } else {
        PlaySound_GH3(&deathSND[1], heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
        HeroHealth(kBlow);
    }
    if (HERO.health == 0)
        HeroKill(h.facing);
    else if (Armoured())
        StatusArmor(kBodyArmour, 1, 1);
    // The blade goes back from frame 2 instead of finishing its stroke. For a hero still alive
    // toggle makes EndOfWindBack leave out the pause.
    h.animCount = 2;
    h.animDir = -1;
    h.toggle = HERO.health > 0 ? 1 : 0;
}

// Pushed out of him one pixel at a time, back the way he faces; the loop
// ends at the henchman's edge.
void PushOut(const Rect& body) {
    // realRect is moved by hand beside the sprite because the loops end on it. Facing left with
    // his left edge at 95 and the body's right at 100, he takes five steps.
    Rect& r = HERO.realRect;
    if (HERO.facing == -1) {
        while (r.left < body.right) {
            OffsetSprite_GH(HERO, 1, 0);
            r.left = short(r.left + 1);
            r.right = short(r.right + 1);
        }
    } else if (HERO.facing == 1) {
        while (r.right > body.left) {
            OffsetSprite_GH(HERO, -1, 0);
            r.left = short(r.left - 1);
            r.right = short(r.right - 1);
        }
    }
}

// In the listed actions the hero neither bounces nor dies, and a henchman with alive clear does
// nothing. Touching the shovel man or the brewer bounces him; touching another kind kills him,
// armour or not.
void WalkedInto(Henchman& h) {
    if (Is(HERO.action, {FrameId::swingmstarFRAME, FrameId::weapblockFRAME, FrameId::weapswingFRAME,
                         FrameId::weapduckFRAME, FrameId::dizzyFRAME, FrameId::bumpwallFRAME,
                         FrameId::hitwallFRAME}))
        return;
    if (!h.alive || !Touches(h.realRect, HERO.realRect))
        return;
    const int8_t away = AwayFrom(HERO.realRect, h.realRect);
    if (h.kind == kShovelHench || h.kind == kBrewer) {
        HeroBounce(away, &h.realRect);
        PushOut(h.realRect);
    } else {
        HeroKill(away);
    }
}

void Lash(Henchman& h, const Weapon* w) {
    if (!w || w->action != kWhip || w->frameIndex != kLashFrame || !Touches(w->rect, HERO.realRect))
        return;
    const int8_t away = AwayFrom(HERO.realRect, h.realRect);
    // Without armour the lash kills. With it, a lash while statARMOR's entry is on does nothing,
    // as the test stops before HeroStun; otherwise the armour is shown only if the stun took
    // effect.
    if (!Armoured()) {
        HeroKill(away);
    } else if (!statARMOR[kBodyArmour].on && HeroStun(away, kWhipStun)) {
        StatusArmor(kBodyArmour, 1, 1);
        HERO.stunned = 0;
    }
}

} // namespace

// Works on the henchman at henchNum. Each of the three checks its own conditions, so more than one
// can act in the same tick.
void HeroHitHench() {
    Henchman& h = Current();
    Blow(h, h.HasWeapon(0));
    WalkedInto(h);
    Lash(h, h.HasWeapon(0));
}
