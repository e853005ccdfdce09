/*
 * Runs one attack rectangle past the final boss, the room bosses and then the enemy tables,
 * letting the hit kind decide whether an entry is hurt, smashed, petrified or merely bounces the
 * shot. The global cursors serve as loop variables because many family routines are handed no
 * sprite and can only learn from the cursor which entry was struck. A Result travels through the
 * helpers and Record tells them whether to stop, while BossOutcome also lets a boss end the whole
 * test. For rocks rockNum, and for thrown weapons weapNum, must be set before the call and stay
 * untouched throughout.
 */
#include "game/combat/GH3_HitEnemies.h"

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "game/bosses/GH3_BigBird.h"
#include "game/bosses/GH3_Gargoyle.h"
#include "game/bosses/GH3_Knives.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/bosses/GH3_Mugs.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/combat/GH3_Rocks.h"
#include "game/combat/GH3_Touch.h"
#include "game/enemies/GH3_Brooms.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/enemies/GH3_HoppingBuckets.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Boulders.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Shatter.h"
#include "game/pests/GH3_Pests.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelMusic.h"

using combat::Inset;
using combat::Narrowed;
using combat::Touches;

const int8_t weaponDAMAGE[4] = {30, 25, 20, 14};

namespace {

constexpr uint8_t kSlimeEye = 1;
constexpr uint8_t kShovelHench = 2;
constexpr uint8_t kBreweryHench = 3;

// Stone is recognised by the colour table alone. Without the null test, sprites with no colour
// table would all count as statues whenever stoneTABLE is not loaded.
bool Petrified(const SpriteClass& s) {
    return stoneTABLE && s.colorTable == stoneTABLE;
}

// A petrified enemy stays hittable even with alive cleared, which is what lets a later blow break
// the statue.
bool AliveOrStone(const SpriteClass& s) {
    return s.alive || Petrified(s);
}

// Kinds that a held or thrown blade brings: the mugs, knives and cleavers
// are struck back only by these.
bool ByBlade(int8_t kind) {
    return kind == kHitThrown || kind == kHitHand || kind == kHitSword;
}

bool Smashes(int8_t kind) {
    return kind == kHitBlast || ByBlade(kind);
}

// The test's progress: a recorded hit, and whether the test ends now.
struct Result {
    uint8_t hit = 0;
    uint8_t multi = 0;
    // Records a hit; true when the test stops here.
    bool Record() {
        hit = 1;
        return multi == 0;
    }
};

void BurstBarrel(SpriteGH& barrel) {
    PlaySound_GH3(&splatSND, NextChan(), &barrel.drawRect, 256, 54, -1, -1);
    barrel.action = FrameId::barrelFRAME;
    placement::StartFrameSet(barrel, FrameId::barrsplatFRAME);
    effects::RefitCentred(barrel);
    // Zero speed also takes the barrel out of the rolling-object scan, which skips entries with
    // hSpeed 0, so a burst barrel is not struck twice.
    barrel.hSpeed = 0;
    barrel.vSpeed = 0;
    barrel.animDir = 1;
}

// The henchmen's frame sets for kind 2 and for the others.
struct HenchSets {
    int16_t swing, struck, fall, struckHard;
};
constexpr HenchSets kShovelSets = {FrameId::s_henchswingFRAME, FrameId::s_henchhitFRAME,
                                   FrameId::s_henchfallFRAME, FrameId::s_henchhit2FRAME};
constexpr HenchSets kOtherSets = {FrameId::b_henchswingFRAME, FrameId::b_henchhitFRAME,
                                  FrameId::b_henchfallFRAME, FrameId::b_henchhit2FRAME};

// Neither routine is given the henchman, so henchNum must still name h here. Kind 3 goes the same
// way as kind 2.
void KnockDown(const Henchman& h, int8_t kind) {
    if (h.kind == 0 || h.kind == 1)
        KillWhipHench(kind);
    else
        KillShovelHench(kind);
}

// Needed after each change of pose, or the weapon would stay where the old pose's hand was.
void AlignHeldWeapon(Henchman& h, int8_t handPoint) {
    if (Weapon* w = h.HasWeapon(0))
        AlignSprite(w, 0, &h, handPoint);
}

// The struck pose when he stands at frame 0 of the `from` set.
void StrikePose(Henchman& h, int16_t from, int16_t to) {
    // Only frame 0 qualifies, so a henchman already further into the set keeps his animation.
    if (h.action != from || h.frameIndex != 0)
        return;
    AlignNextAction(&h, to, 0, 6, 6);
    AlignHeldWeapon(h, 4);
    h.animCount = 1;
}

// The threshold knock-down of kinds 2 and 3: down but alive, centred on his
// anchor; his fight movement gets him up again.
void FallAtThreshold(Henchman& h, const HenchSets& sets) {
    h.toggle = 0;
    placement::StartFrameSet(h, sets.fall);
    h.rect = placement::StandOnBottom(h.rect, placement::FrameWidth(h), placement::FrameHeight(h));
    const short w = short(h.rect.right - h.rect.left);
    // Centring on homeH instead of the present rectangle keeps repeated falls from shifting him.
    // With homeH 200 and a frame 50 wide he lies from 175 to 225.
    h.rect.left = short(int16_t(h.homeH) - w / 2);
    h.rect.right = short(h.rect.left + w);
    if (Weapon* weapon = h.HasWeapon(0)) {
        weapon->frameIndex = 15;
        AlignSprite(weapon, 0, &h, 0);
    }
}

// A hand weapon other than the sword: health by the skill table, the
// struck poses, and the hero's swing turned back.
void HandBlow(Henchman& h) {
    const HenchSets& sets = h.kind == kShovelHench ? kShovelSets : kOtherSets;
    PlaySound_GH3(&pummelSND, NextChan(), &h.drawRect, 255, 60, -1, -1);
    // The subtraction is done in int so that it can go below zero and be clamped before it returns
    // to a byte: 20 less 30 gives -10 and is stored as 0, not as 246.
    int health = int8_t(h.health) - placement::BySkill(weaponDAMAGE);
    if (health < 0)
        health = 0;
    h.health = uint8_t(health);
    // The weaker he is, the longer he needs to recover, within 10 to 20: health 70 gives 10,
    // health 55 gives 15, and health 40 or less gives 20.
    int recovery = (100 - health) / 3;
    recovery = recovery < 10 ? 10 : recovery > 20 ? 20 : recovery;
    h.fightDelay = uint8_t(recovery);
    // A killing blow leaves here, so the groan, the struck poses and the turning back of the
    // hero's swing below happen only when he survives.
    if (health == 0) {
        KnockDown(h, kHitHand);
        return;
    }
    PlaySound_GH3(&hgroanSND, NextChan(), &h.drawRect, 255, 60, -1, -1);
    const int8_t skill = placement::Skill();
    // The thresholds are 62, 50, 38 and 26 for skills 0 to 3, and a skill outside that range
    // counts as 0. At skill 0 a blow takes 30, so a henchman at 100 drops to 70, then to 40, and
    // falls on the second blow.
    const int threshold = 62 - 12 * (skill >= 0 && skill <= 3 ? skill : 0);
    if ((h.kind == kShovelHench || h.kind == kBreweryHench) && health <= threshold)
        FallAtThreshold(h, sets);
    StrikePose(h, sets.swing, sets.struck);
    StrikePose(h, sets.fall, sets.struckHard);
    if (Weapon* held = HERO.HasWeapon(0))
        held->drawPass = 1;
    // The running swing is played backwards from where it met him.
    HERO.animCount = 2;
    HERO.animDir = -1;
}

// Part of the henchman scan; true when the whole test stops.
bool HitHenchmen(const Rect& area, int8_t kind, Result& result) {
    // Looks at living henchmen from the top slot down, leaving henchNum on the one being handled
    // for the kill routines.
    for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum) {
        Henchman& h = _HENCH[henchNum];
        if (!h.on || !h.alive || !Touches(area, h.realRect))
            continue;
        switch (kind) {
        case kHitBolt:
        case kHitSword:
            KnockDown(h, kind);
            // With multi 0 a bolt or sword kill is not recorded: the scan goes on to the other
            // henchmen, and a bolt is not used up by the one it fells. With multi set the kill is
            // recorded and the scan goes on as well.
            if (result.multi && result.Record())
                return true;
            continue;
        case kHitThrown:
            // The range test must come before the table is read. The unsigned cast makes a
            // negative count pass as a large one, so only 0 and 1 fail.
            if (weapNum >= 0 && weapNum < kWeapons && uint16_t(_WEAP[weapNum].count1) > 1) {
                if (h.kind == 0 || h.kind == 1)
                    KillWhipHench(kHitThrown);
                else if (HERO.frameIndex == 2)
                    KillShovelHench(kHitThrown);
            }
            break;
        // One swing strikes one henchman, the touched one in the highest slot. Returning false
        // lets the test carry on with the brooms, mutants and eyes.
        case kHitHand:
            // The blow ends the henchman scan; it records no hit.
            HandBlow(h);
            return false;
        // Rocks and fireballs do him no harm; he groans and the shot is thrown back. Stoneballs
        // and blasts take the default branch and are recorded without any effect on him here.
        case kHitRock:
        case kHitFireball:
            PlaySound_GH3(&hgroanSND, NextChan(), &h.drawRect, 255, 60, -1, -1);
            BounceRock(&h.realRect);
            break;
        default:
            break;
        }
        if (result.Record())
            return true;
    }
    return false;
}

// The tentacle loses health to weapons; at 0 it dies once, opening the
// room's common switch targets and turning the music.
void HitTentacle(Boss& t) {
    PlayLevelSound_GH3(&pummelSND, NextChan(), &t.rect, 255, 60, -1, -1);
    t.fadeLevel = 40;
    const int damage = placement::BySkill(mgWeaponDAMAGE);
    // Health is a byte: it stops at 0 rather than wrapping round.
    t.health = uint8_t(t.health > damage ? t.health - damage : 0);
    if (t.health > 0) {
        PlayLevelSound_GH3(&tentacleSND[0], NextChan(), &t.rect, 255, 60, -1, -1);
        t.tint.g = 40;
    } else {
        PlayLevelSound_GH3(&tentacleSND[1], NextChan(), &t.rect, 255, 60, -1, -1);
        PlaySound(&secretSND, NextChan(), 60);
        DoSwitchPiece(0, 1);
        // HitBossSlot skips a tentacle that is not alive, so clearing this is what keeps the
        // switch and the music change from being repeated.
        t.alive = 0;
        t.tint.r = 40;
        mainMUSIC.FadeOut(1.0f);
        // Loop and lowest volume are set before the music starts, so it rises from quiet during
        // the second in which the main music fades.
        altMUSIC.loop = 1;
        altMUSIC.MinVolume();
        PlayMusic(&altMUSIC, 1);
        altMUSIC.FadeIn(1.0f);
    }
    HeroReverseWeaponSwing();
}

// Next moves on to the following slot and stop follows a recorded hit with multi 0. The two end
// values finish the whole test whatever multi says, returning 1 or 0.
enum class BossOutcome { next, stop, endHit, endMiss };

// The bosses' share of the test: the big bird, the gargoyle, the warthog
// and the tentacle; the dragon is not hurt at all.
BossOutcome HitBossSlot(Boss& b, const Rect& a, int8_t hitKind, Result& result) {
    // The frame set tells which boss occupies the slot. The bird's and the warthog's realRect are
    // rebuilt here before the test, while the gargoyle and the tentacle are tested with the
    // realRect they already have.
    switch (b.action) {
    case FrameId::bigbirdFRAME:
        b.realRect = Inset(b.rect, 4);
        if (!Touches(a, b.realRect))
            return BossOutcome::next;
        HitBigBird(hitKind);
        return result.Record() ? BossOutcome::stop : BossOutcome::next;
    case FrameId::gargflapFRAME:
        if (!Touches(a, b.realRect))
            return BossOutcome::next;
        // Only fireballs and stoneballs affect the gargoyle. Other kinds go past unrecorded, and
        // so does a stoneball when HitEnemy_Stone reports no effect.
        if (hitKind == kHitFireball) {
            HitBoss(hitKind);
        } else if (hitKind == kHitStoneball) {
            if (!HitEnemy_Stone(&b, 0, nullptr))
                return BossOutcome::next;
            b.vSpeed = 0;
        } else {
            return BossOutcome::next;
        }
        return result.Record() ? BossOutcome::stop : BossOutcome::next;
    case FrameId::hogrunFRAME:
        b.realRect = Inset(b.rect, 4);
        if (!Touches(a, b.realRect))
            return BossOutcome::next;
        // A stone warthog ends the test either way. A rock gets 0 back and so is not used up, but
        // nothing further down the order is tested against it in this call.
        if (Petrified(b)) {
            if (hitKind != kHitBlast && !ByBlade(hitKind))
                return BossOutcome::endMiss;
            PlayLevelSound_GH3(&crumbleSND, NextChan(), &b.rect, 255, 60, -1, -1);
            DoShatter(&b.rect, FrameId::stoneFRAME, 24, 0, 0, 1);
            EnemyKill(&b);
            return BossOutcome::endHit;
        }
        if (hitKind == kHitRock || hitKind == kHitFireball) {
            BounceRock(&b.realRect);
            PlayLevelSound_GH3(&warthogSND[1], NextChan(), &b.rect, 255, 60, -1, -1);
        } else if (hitKind == kHitStoneball) {
            if (HitEnemy_Stone(&b, 0, nullptr))
                b.hSpeed *= b.facing;
        } else {
            return BossOutcome::next;
        }
        return result.Record() ? BossOutcome::stop : BossOutcome::next;
    case FrameId::tentacleFRAME:
        if (!b.alive || !Touches(a, b.realRect))
            return BossOutcome::next;
        // Shots bounce off and count as hits without costing the tentacle health.
        if (hitKind == kHitRock || hitKind == kHitFireball || hitKind == kHitStoneball) {
            PlayLevelSound_GH3(&rockSND[0], NextChan(), &b.rect, 255, 60, -1, -1);
            BounceRock(&b.realRect);
            return result.Record() ? BossOutcome::stop : BossOutcome::next;
        }
        // Blade damage is not recorded, so even with multi 0 the same swing goes on to the
        // remaining bosses and families.
        if (ByBlade(hitKind))
            HitTentacle(b);
        return BossOutcome::next;
    default:
        return BossOutcome::next;
    }
}

// ---- The final boss ----------------------------------------------------------------------

bool Projectile(int8_t kind) {
    return kind == kHitRock || kind == kHitFireball || kind == kHitStoneball;
}

void Clang() {
    PlayLevelSound_GH3(&guardhitSND, NextChan(), &MORGRATH.rect, 255, 60, -1, -1);
}

void BounceOffMorgrath() {
    BounceRock(&MORGRATH.rect);
    Clang();
}

// A fireball on his face: it burns, he turns to the hero and reels.
void BurnFace(const Rect& face) {
    SpriteGH& mg = MORGRATH;
    PlayLevelSound_GH3(&groanSND, NextChan(), &face, 255, 60, -1, -1);
    PlayLevelSound_GH3(&pummelSND, NextChan(), &face, 255, 60, -1, -1);
    if (MG_CheckRangeV())
        MG_FaceHero();
    // From the walk the new frame is refitted to the rectangle's bottom edge; from other sets the
    // change goes through AlignNextAction.
    if (mg.action == FrameId::mgwalkFRAME) {
        placement::StartFrameSet(mg, FrameId::mghitFRAME);
        effects::RefitBottom(mg);
    } else {
        AlignNextAction(&mg, FrameId::mghitFRAME, 0, 6, -1);
    }
    SpriteGH& splat = _ROCK[rockNum];
    if (SplatFireball(&splat)) {
        // Moves the splat onto his head, 4 pixels behind his centre: facing right with the centre
        // at 100 it goes to 96. The height stays where the ball struck.
        if (const Frame* f = splat.GetFrame(splat.frameIndex))
            CenterRectToFrame(&splat.rect, short(placement::CentreH(mg.realRect) - 4 * mg.facing),
                              placement::CentreV(splat.rect), *f);
        DoSmallFlames(&splat.rect, 4);
    }
    mg.animCount = 2;
    // The burning face is extra: without an effect sprite, the reel and the loss of health below
    // still happen.
    if (SpriteGH* fire = effects::StartEffect(_SPEC, specNum, FrameId::firefaceFRAME)) {
        fire->flipH = mg.flipH;
        AlignSprite(fire, 2, &mg, 2);
        fire->Activate();
        mg.linkedSprite = fire;
    }
    // MG_Health takes a change, so the damage is passed as a negative number.
    MG_Health(int8_t(-placement::BySkill(fireballDAMAGE)), 1);
    ++mg.count2;
}

// The final boss's rule, first of all; true when the test ends with `hit`.
bool HitFinalBoss(const Rect& a, int8_t kind, Result& result) {
    // A false result means the other families are still to be tested. That covers an absent boss,
    // a miss, and a recorded hit with multi set.
    SpriteGH& mg = MORGRATH;
    if (!mg.on || !mg.toggle)
        return false;
    // The shield is tested before the body, so a shot that touches both is parried and never
    // reaches the face.
    if (mg.alive && Projectile(kind) && Touches(a, GetHotRect(&mg, 1))) {
        // His shield parries rocks and fireballs; a stoneball stops there.
        if (kind != kHitStoneball)
            BounceOffMorgrath();
        return result.Record();
    }
    if (!Touches(a, mg.realRect))
        return false;
    // Runs before the stone test below, so hand and sword blows reach HitMorgrath_Weapon even
    // while he is petrified.
    if (kind == kHitHand || kind == kHitSword)
        HitMorgrath_Weapon();
    // Stone while still alive, he ends the whole test unhit (he is the
    // first family, so nothing has been recorded yet).
    if (mg.alive && Petrified(mg))
        return true;
    if (mg.alive && Projectile(kind)) {
        // The fields run top, left, bottom, right. The face is the upper 16 pixels of realRect
        // over its full width: with the top at 100 it ends at 116.
        const Rect face = {mg.realRect.top, mg.realRect.left, short(mg.realRect.top + 16),
                           mg.realRect.right};
        // During a jump or in the standing set the face cannot be hurt, and shots bounce off as
        // they do from the rest of the body.
        const bool onFace = Touches(a, face) && mg.action != FrameId::mgjumpFRAME &&
                            mg.action != FrameId::mgstandFRAME;
        if (onFace && kind == kHitFireball) {
            BurnFace(face);
        } else if (onFace && kind == kHitStoneball) {
            // The six-second timer is started only if petrifying worked, but the stoneball counts
            // as a hit regardless.
            if (HitEnemy_Stone(&mg, 0, nullptr)) {
                mg.vSpeed = 0;
                mg.timer2 = GameSecs(6.0f);
            }
        } else {
            BounceOffMorgrath();
        }
    }
    // Petrified, he stops whatever reaches him.
    return result.Record();
}

} // namespace

// Each family is scanned only if the families before it did not end the test, so the order of the
// blocks decides which of several overlapping targets takes a single-hit attack.
uint8_t HitEnemies(SpriteClass* attacker, Rect* area, int8_t hitKind, uint8_t multi) {
    const Rect& a = *area;
    Result result;
    result.multi = multi;
    // The final boss comes first.
    if (HitFinalBoss(a, hitKind, result))
        return result.hit;
    // The room bosses come next.
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum) {
        if (!_BOSS[bossNum].on)
            continue;
        switch (HitBossSlot(_BOSS[bossNum], a, hitKind, result)) {
        case BossOutcome::stop:
        case BossOutcome::endHit:
            return 1;
        case BossOutcome::endMiss:
            return 0;
        case BossOutcome::next:
            break;
        }
    }
    // Other kinds skip these three tables altogether, so rocks, bolts and blasts pass mugs, knives
    // and cleavers.
    if (ByBlade(hitKind)) {
        for (mugNum = kMugs - 1; mugNum >= 0; --mugNum) {
            const SpriteGH& mug = _MUG[mugNum];
            // An entry already struck back has bounced set and is left alone, so a swing lasting
            // several ticks does not turn it again.
            if (mug.on && !mug.bounced && Touches(a, mug.realRect)) {
                BounceMug(1);
                if (result.Record())
                    return 1;
            }
        }
        for (bossPowNum = kBossPows - 1; bossPowNum >= 0; --bossPowNum) {
            const SpriteGH& knife = _BOSSPOW[bossPowNum];
            if (knife.on && knife.action == FrameId::mgknifeFRAME && !knife.bounced &&
                Touches(a, knife.realRect)) {
                BounceKnife(0);
                if (result.Record())
                    return 1;
            }
        }
        // A local index is used here because weapNum may name the thrown weapon making this
        // attack, and the henchman scan still needs it further down.
        for (int i = kWeapons - 1; i >= 0; --i) {
            Weapon& cleaver = _WEAP[i];
            if (cleaver.on && cleaver.action == FrameId::knifeFRAME && Touches(a, cleaver.rect) &&
                cleaver.inFlight && !cleaver.harmful) {
                BounceCleaver(&cleaver, nullptr, 1);
                if (result.Record())
                    return 1;
            }
        }
    }
    if (Smashes(hitKind)) {
        for (bouldNum = kBoulders - 1; bouldNum >= 0; --bouldNum) {
            SpriteGH& b = _BOULD[bouldNum];
            // Only rolling objects count; one at rest neither takes the blow nor stops it.
            if (!b.on || b.hSpeed == 0 || !Touches(a, b.rect))
                continue;
            if (b.action == FrameId::barrelFRAME)
                BurstBarrel(b);
            else if (HERO.facing != b.facing && hitKind != kHitBlast)
                BoulderHitWall(0, 0);
            if (result.Record())
                return 1;
        }
    }
    for (enemyNum = kEnemies - 1; enemyNum >= 0; --enemyNum) {
        SpriteGH& bucket = _ENEMY[enemyNum];
        if (!bucket.on || !AliveOrStone(bucket) || bucket.action != FrameId::buckethopFRAME ||
            !Touches(a, bucket.rect))
            continue;
        if (Petrified(bucket)) {
            // A stone bucket ends the whole test, hit or not.
            if (!Smashes(hitKind))
                return 0;
            PlayLevelSound_GH3(&crumbleSND, NextChan(), &bucket.rect, 255, 60, -1, -1);
            DoShatter(&bucket.rect, FrameId::stoneFRAME, 8, 0, 0, 1);
            EnemyKill(&bucket);
            return 1;
        }
        // The answer is the petrifying result alone, and the test ends here even with multi set.
        if (hitKind == kHitStoneball)
            return uint8_t(HitEnemy_Stone(&bucket, 0, nullptr));
        if (hitKind == kHitRock || hitKind == kHitFireball) {
            PlayLevelSound_GH3(&broomSND[0], NextChan(), &bucket.rect, 255, 60, -1, -1);
            BounceRock(&bucket.rect);
            // The bucket is pushed away from the hero: with his centre at 120 and the bucket's at
            // 100 it gets facing -1 and speed -8. Equal centres push it right.
            bucket.facing = combat::CentreOf(HERO.rect.left, HERO.rect.right) >
                                    combat::CentreOf(bucket.rect.left, bucket.rect.right)
                                ? -1
                                : 1;
            bucket.hSpeed = 8 * bucket.facing;
            bucket.fadeLevel = 48;
            bucket.tint.b = 48;
            bucket.tint.g = 40;
        } else if (Smashes(hitKind)) {
            SmashBucket(&bucket);
        } else {
            continue; // a bolt passes through
        }
        if (result.Record())
            return 1;
    }
    for (crowNum = kCrows - 1; crowNum >= 0; --crowNum) {
        const SpriteGH& crow = _CROW[crowNum];
        // The order of the conditions matters: HitCrow acts, so it must run only after a touch,
        // and Record only if the crow's rule accepted this kind of hit. The pests, brooms and
        // mutants below work the same way.
        if (crow.on && AliveOrStone(crow) && Touches(a, crow.realRect) && HitCrow(hitKind) &&
            result.Record())
            return 1;
    }
    for (guardNum = kGuards - 1; guardNum >= 0; --guardNum) {
        SpriteGH& guard = _GUARD[guardNum];
        // Guards in other frame sets are passed over. The attacker's only use in this function is
        // to be handed on to HitGuard.
        if (!guard.on || guard.action != FrameId::guardwalkFRAME || !Touches(a, guard.realRect) ||
            !HitGuard(attacker, hitKind, area))
            continue;
        const bool armoured = mgguardTABLE && guard.colorTable == mgguardTABLE;
        // Only guards in the armoured colour table throw the shot back here, and only after
        // HitGuard has accepted the hit.
        if (armoured && (hitKind == kHitRock || hitKind == kHitFireball))
            BounceRock(&guard.realRect);
        if (result.Record())
            return 1;
    }
    for (pestNum = kPests - 1; pestNum >= 0; --pestNum) {
        const SpriteGH& pest = _PEST[pestNum];
        if (pest.on && AliveOrStone(pest) && Touches(a, pest.realRect) && HitPest(hitKind) &&
            result.Record())
            return 1;
    }
    if (HitHenchmen(a, hitKind, result))
        return 1;
    for (broomNum = kBrooms - 1; broomNum >= 0; --broomNum) {
        SpriteGH& broom = _BROOM[broomNum];
        if (!broom.on || broom.broomFlag || !AliveOrStone(broom))
            continue;
        // Rebuilt from the current rectangle before the touch test, so the result does not depend
        // on a realRect left from an earlier tick. The mutants get the same treatment.
        broom.realRect = Narrowed(broom.rect, 4);
        if (Touches(a, broom.realRect) && HitBroom(hitKind) && result.Record())
            return 1;
    }
    for (mutantNum = kMutants - 1; mutantNum >= 0; --mutantNum) {
        SpriteGH& mutant = _MUTANT[mutantNum];
        if (!mutant.on || !AliveOrStone(mutant))
            continue;
        mutant.realRect = Narrowed(mutant.rect, 4);
        if (Touches(a, mutant.realRect) && HitMutant(hitKind) && result.Record())
            return 1;
    }
    for (eyeNum = kEyes - 1; eyeNum >= 0; --eyeNum) {
        SpriteGH& eye = _EYE[eyeNum];
        if (!eye.on || (eye.action != FrameId::burneyeFRAME && eye.action != FrameId::medusaFRAME))
            continue;
        Rect r = Inset(eye.rect, 2);
        // Only part of the frame can be hit, and the slime eye loses the opposite end from the
        // others. If r runs from 2 to 46, a slime eye is hit between 2 and 30, the others between
        // 18 and 46.
        if (eye.kind == kSlimeEye)
            r.bottom = short(r.bottom - 16);
        else
            r.top = short(r.top + 16);
        eye.realRect = r;
        if (!Touches(a, r))
            continue;
        // HitEye gives no answer, so a touched eye always counts as a hit, whatever the kind.
        HitEye(hitKind);
        if (result.Record())
            return 1;
    }
    return result.hit;
}
