/*
 * Lets the hero throw what he holds and lay bombs, and runs each bomb from burning fuse to blast.
 * AnimateBombs steps the slots of _BOMB through AnimateBomb, which hands a bomb to ExplodeBomb
 * when its last fuse frame has run out. The explosion reuses the bomb's own slot under another
 * action, starts three flames, opens passages and strikes hero and enemies; later steps then play
 * it out until the slot is off.
 */
#include "game/objects/GH3_Bombs.h"

#include "engine/levels/QN_SpriteAlign.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_BreakWalls.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_PlaceCommon.h"

using namespace FrameId;

namespace {

constexpr uint8_t kNote = 60;
// A count of 3 is run down in three steps and the fourth one changes the frame, so from frame 0 a
// lit bomb changes on steps 4, 8, 12, 16 and 20 and explodes on step 24.
constexpr int16_t kFuseDelay = 3;
constexpr int8_t kLastFuseFrame = 5;
constexpr int8_t kStoneCost = 30;

bool OnPack() {
    return In(HERO.action, {choplandFRAME, chopflyFRAME, chopturnFRAME, chopleanFRAME});
}

// The bomb takes its frame's width anchored by its direction and its
// height standing on its bottom.
void RefitBomb(SpriteGH& b) {
    const short w = placement::FrameWidth(b);
    const short h = placement::FrameHeight(b);
    Rect& r = b.rect;
    if (b.facing == -1) {
        r.left = short(r.right - w);
    } else if (b.facing == 1) {
        r.right = short(r.left + w);
    } else {
        r.left = short(CentreH(r) - w / 2);
        r.right = short(r.left + w);
    }
    r.top = short(r.bottom - h);
    rectW = w;
    rectH = h;
}

void FuseSpark(const SpriteGH& b) {
    const Frame* f = CurrentFrame(b);
    if (!f)
        return;
    const Point p = f->AlignPoint(0);
    const Rect& fr = f->frameRect;
    const short h =
        b.flipH ? short(b.rect.left + (fr.right - p.h)) : short(b.rect.left + (p.h - fr.left));
    const short v = short(b.rect.top + (p.v - fr.top));
    DoSparks(1, 3, 3, *TempRGBA(31, 24, 12, 32), h, v, 0, -1, -1, 1);
}

void AnimateBomb(SpriteGH& b) {
    const bool burning = b.action == bombFRAME || b.action == bombfallFRAME;
    if (burning) {
        // The flicker and glow phase the drawer reads (index, angle).
        b.index = b.index == 0 ? 1 : 0;
        b.angle = int16_t(b.angle + 1 == 4 ? 0 : b.angle + 1);
    }
    if (b.animCount != 0) {
        --b.animCount;
    } else {
        switch (b.action) {
        case bombFRAME:
            if (b.frameIndex >= kLastFuseFrame) {
                ExplodeBomb(&b, 4, nullptr);
            } else {
                ++b.frameIndex;
                RefitBomb(b);
                b.animCount = kFuseDelay;
            }
            break;
        case bombfallFRAME:
            b.frameIndex = b.frameIndex == 0 ? 1 : 0;
            RefitBomb(b);
            break;
        case bombexplFRAME:
            AnimateBombExploding(&b);
            break;
        case splashFRAME:
            AnimateSprite_Splash(&b);
            break;
        case hayFRAME:
            AnimateSprite_Leaves(&b);
            break;
        default:
            break;
        }
    }
    // The switch may have exploded the bomb or turned it off in this same step, so its state is
    // read again before a spark is made.
    if (!b.on || In(b.action, {bombexplFRAME, splashFRAME, hayFRAME}))
        return;
    // The angle runs from 0 to 3, which gives a lying bomb a spark every fourth step and a falling
    // one a spark on each.
    if (b.angle == 0 || b.action == bombfallFRAME)
        FuseSpark(b);
}

} // namespace

void ThrowRock() {
    SpriteGH* rock = HERO.linkedSprite;
    if (!rock)
        return;
    AlignSpriteToPart(rock, 0, &HERO, 0, 0);
    // The arm's angle is the aim's direction (fineAim, the mouse's v / 3).
    int angle = HERO.fineAim - 90;
    // The angle is mirrored for a flipped hero and then brought into 0 to 359: fineAim 60 gives
    // -30, thus 330, or 210 when flipped.
    if (HERO.flipH)
        angle = 180 - angle;
    if (angle < 0)
        angle += 360;
    else if (angle > 359)
        angle -= 360;
    rock->angle = int16_t(angle);
    rock->speed = 8;
    rock->posH = CentreH(rock->rect) * 256;
    rock->posV = CentreV(rock->rect) * 256;
    rock->on = 1;
    rock->hSpeed = HERO.hSpeed;
    rock->vSpeed = HERO.vSpeed - 2;
    HERO.linkedSprite = nullptr;
    rock->held = 0;
    rock->toggle2 = 0;
    HeroInfo& info = heroFILE.info;
    if (info.rocks > 0)
        --info.rocks;
    DisplayRocks();
    if (rock->action != stoneballFRAME)
        return;
    // An elixir pays for the stoneball first; health is touched only when none is left, and
    // HERO.health is looked at after the charge because the throw itself can kill him.
    if (info.elixirs > 0) {
        --info.elixirs;
        DisplayElixirs();
        return;
    }
    HeroHealth(int8_t(-kStoneCost));
    if (HERO.health == 0)
        HeroKill(int8_t(-HERO.facing));
    else
        PlayLevelSound_GH3(&owSND, NextChan(), &HERO.rect, 255, kNote, -1, -1);
}

void PlaceBomb() {
    const int8_t slot = int8_t(HERO.bombSlot);
    if (slot < 0 || slot >= kBombs)
        return;
    SpriteGH& b = _BOMB[slot];
    // The slot is wiped whatever it held, so bombSlot has to name a free one.
    b.Reset();
    const bool falling = OnPack();
    placement::StartFrameSet(b, falling ? bombfallFRAME : bombFRAME);
    // With the hero's centre at 100, his bottom at 200 and facing 1, the bomb is centred at (115,
    // 192) on foot, (100, 188) in choplandFRAME and (115, 176) in the other pack actions.
    placement::CentreOn(b, CentreH(HERO.rect), short(HERO.rect.bottom - 8));
    if (!falling)
        OffsetSprite(b, short(15 * HERO.facing), 0);
    else if (HERO.action == choplandFRAME)
        OffsetSprite(b, 0, -4);
    else
        OffsetSprite(b, short(15 * HERO.facing), -16);
    b.on = 1;
    b.flipH = HERO.flipH;
    b.facing = HERO.facing;
    b.animCount = kFuseDelay;
    b.soundChan = NextChan();
    if (HERO.action != choplandFRAME) {
        b.SetDrawRect();
        PlaySound_GH3(HERO.action == chopleanFRAME ? &whistleSND : &fuzeSND, b.soundChan,
                      &b.drawRect, 255, kNote, -1, -1);
    }
    b.hSpeed = HERO.hSpeed;
    b.vSpeed = HERO.vSpeed;
    b.rideSprite = HERO.rideSprite;
}

void AnimateBombs() {
    for (bombNum = kBombs - 1; bombNum >= 0; --bombNum)
        if (_BOMB[bombNum].on)
            AnimateBomb(_BOMB[bombNum]);
}

void AnimateBombExploding(SpriteGH* s) {
    if (s->animDir == 1) {
        if (s->frameIndex < 2) {
            ++s->frameIndex;
            effects::RefitBottom(*s);
            if (s->frameIndex == 2)
                s->animDir = -1;
        }
    } else if (s->animDir == -1) {
        if (s->frameIndex > 0) {
            --s->frameIndex;
            effects::RefitBottom(*s);
        } else {
            s->on = 0;
        }
    }
}

int32_t ExplodeBomb(SpriteGH* s, uint8_t chain, uint16_t* colorTable) {
    PlayLevelSound_GH3(&bombSND, s->soundChan, &s->rect, 255, kNote, -1, -1);
    placement::StartFrameSet(*s, bombexplFRAME);
    effects::RefitBottom(*s);
    s->animDir = 1;
    s->alive = 0;
    s->colorTable = colorTable;
    s->Activate();
    // DoExplosion copies the source's timer into each flame, so the chain count must be in place
    // before the three calls.
    s->timer = chain;
    DoExplosion(s, -1, 0, 1, colorTable);
    DoExplosion(s, 0, -1, 1, colorTable);
    DoExplosion(s, 1, 0, 1, colorTable);
    BombPassages(s);
    if (!HERO.landState && Overlaps(s->rect, HERO.realRect)) {
        const int8_t d = CentreH(s->rect) > CentreH(HERO.realRect) ? -1 : 1;
        // Read before HeroKill, which may change the action; a hero who was low is also pushed off
        // at speed 20, away from the blast's centre.
        const bool low = In(HERO.action, {duckFRAME, crawlFRAME, placebombFRAME, bumpheadFRAME});
        HeroKill(d);
        if (low)
            HERO.hSpeed = 20 * d;
    }
    // mutantNum is a shared cursor; it is put back so that a caller in the middle of a walk over
    // the enemies keeps its place.
    const int8_t cursor = mutantNum;
    const int32_t hit = HitEnemies(s, &s->rect, kHitBlast, 1);
    mutantNum = cursor;
    return hit;
}

void DoExplosion(SpriteGH* source, int8_t dirH, int8_t dirV, int8_t delay, uint16_t* colorTable) {
    SpriteGH* flame = effects::StartEffect(_EXPL, explNum, bombfireFRAME);
    if (!flame)
        return;
    placement::CentreOn(*flame, short(CentreH(source->rect) + 18 * dirH),
                        short(CentreV(source->rect) + 18 * dirV));
    flame->Activate();
    flame->facing = dirH;
    flame->dirV = dirV;
    flame->hSpeed = flame->vSpeed = 0;
    flame->alive = 1;
    flame->animDir = 1;
    flame->timer = source->timer;
    flame->animCount = delay;
    flame->colorTable = colorTable;
    flame->flipH = source->flipH;
}
