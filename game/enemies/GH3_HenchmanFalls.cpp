// The henchmen's knock-downs and the fall of the whip man, the rock thrower
// and the cook: what they hold is let go, the hero puts his weapon away,
// and a whip man or rock thrower felled by a thrown weapon gets up again.
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Knives.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_HenchmanSteps.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_Weapons.h"
#include "game/render/GH3_GameTicks.h"

using namespace henchmen;

namespace {

// Felled by a thrown weapon, he starts falling this many ticks later.
constexpr int16_t kThrownFallDelay = 4;
constexpr int16_t kLyingTicks = 110;
// The strip along his feet the hero can stand on while he lies.
constexpr short kFloorStrip = 8;
constexpr int8_t kShovelLesson = 22;
constexpr int16_t kOrbNote = 72;

// The fall frame set, fitted on his bottom and centred on homeX; the parts
// that are on follow the shift.
void FallPose(Henchman& h, int16_t set, short homeX) {
    placement::StartFrameSet(h, set);
    Fit(h, 0);
    const Frame* f = CurrentFrame(h);
    if (!f)
        return;
    const short before = CentreH(h.rect);
    CenterRectToFrame(&h.rect, homeX, CentreV(h.rect), *f);
    h.alignDH = short(before - CentreH(h.rect));
    OffsetParts(h, short(-h.alignDH), 0);
}

// Outside training, a weapon in the hero's hand other than the crossbow is
// put away when the status bar holds none.
void StowHeroWeapon(const Weapon* heroWeapon) {
    if (heroWeapon && !helpSYST.active && heroWeapon->action != FrameId::crossbowFRAME &&
        heroFILE.weapon == kWeaponNone) {
        heroINPUT.weapon = 1;
        HERO.count1 = 1;
    }
}

// What HenchDropBoulder leaves in his hands (a steel ball, anything a rock
// thrower without a weapon carries) stays where it is, his no longer.
void LetGoCarried(Henchman& h) {
    SpriteGH* o = h.linkedSprite;
    if (!o)
        return;
    o->hSpeed = 0;
    o->vSpeed = 0;
    o->fineH = CentreH(o->rect) * 256;
    o->fineV = CentreV(o->rect) * 256;
    h.linkedSprite = nullptr;
}

void ShovelLessonDone() {
    if (!helpSYST.active || helpSYST.stage != kShovelLesson)
        return;
    PlayLevelSound(&orbSND[1], NextChan(), &trainMARK.rect, 255, kOrbNote, -1, -1);
    trainMARK.tint.a = uint16_t(int16_t(trainMARK.tint.a) - 1);
    helpSYST.NextStage(GameSecs(1.0f));
    if (HERO.action == FrameId::runFRAME || HERO.action == FrameId::weaprunFRAME) {
        HeroStand();
        HERO.hSpeed = 0;
    }
    helpSYST.allowRun = 0;
    helpSYST.allowJump = 0;
    helpSYST.allowCrawl = 0;
    helpSYST.allowAim = 0;
    helpSYST.allowWeapon = 0;
}

} // namespace

void KillWhipHench(int8_t hitKind) {
    Henchman& h = Current();
    Weapon* his = h.HasWeapon(0);
    const Weapon* heroWeapon = HERO.HasWeapon(0);
    PlayAtHim(h, &hkillSND);
    FallPose(h, FrameId::henchfallFRAME, CentreH(h.homeRect));
    h.animCount = hitKind == kHitThrown ? kThrownFallDelay : 0;
    h.count1 = 0;
    h.alive = 0;
    h.hitKind = uint8_t(hitKind);
    if (his) {
        if (his->action == kWhip) {
            his->frameIndex = 8;
            his->flipH = h.flipH;
            his->facing = int8_t(h.flipH ? -1 : 1);
            AlignSprite(his, kGrip, &h, kHand);
        }
        HenchDropBoulder(&h);
    }
    LetGoCarried(h);
    StowHeroWeapon(heroWeapon);
    h.floorRect = h.rect;
    h.floorRect.top = short(h.rect.bottom - kFloorStrip);
}

void KillShovelHench(int8_t hitKind) {
    Henchman& h = Current();
    Weapon* his = h.HasWeapon(0);
    const Weapon* heroWeapon = HERO.HasWeapon(0);
    if (h.kind == kCook && his) {
        DropKnife(his);
        his = nullptr;
    }
    HenchDropBoulder(&h);
    LetGoCarried(h);
    FallPose(h, h.kind == kShovelHench ? FrameId::s_henchfallFRAME : FrameId::b_henchfallFRAME,
             short(h.homeH));
    PlayAtHim(h, &hkillSND);
    h.alive = 0;
    h.animCount = 1;
    h.hitKind = uint8_t(hitKind);
    if (his && h.HasWeapon(0))
        DropWeapon(&h, 1, 0, -6);
    StowHeroWeapon(heroWeapon);
    ShovelLessonDone();
}

void HenchFall() {
    Henchman& h = Current();
    if (h.moveH != 0) {
        if (h.moveH == 1)
            OffsetSprite_GH(h, 0, -1);
        --h.moveH;
    }
    if (h.count1 != 0) {
        --h.count1;
        return;
    }
    if (h.frameIndex <= 3) {
        ++h.frameIndex;
        h.animCount = 1;
        Fit(h, 0);
        if (h.frameIndex == 3)
            PlayAtHim(h, &hlandSND);
        if (h.frameIndex == 4)
            h.count1 = kLyingTicks;
        if (Weapon* whip = h.HasWeapon(kWhip)) {
            ++whip->frameIndex;
            RefitWhip(*whip);
            if (whip->frameIndex == 9)
                OffsetSprite(*whip, short(13 * whip->facing), 0);
        }
        return;
    }
    if (h.hitKind == kHitThrown && h.action == FrameId::henchfallFRAME) {
        placement::StartFrameSet(h, FrameId::henchgetupFRAME);
        Fit(h, 0);
        h.alive = 1;
        h.floorRect = Rect{0, 0, 0, 0};
    }
}
