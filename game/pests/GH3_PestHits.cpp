// Hits on pests (HitPest, PestShatter) and the pests against the hero
// (HeroTouchPests, CheckPestStomp).
#include "engine/core/QN_Random.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/combat/GH3_Rocks.h"
#include "game/combat/GH3_Touch.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Markers.h"
#include "game/objects/GH3_Shatter.h"
#include "game/pests/GH3_PestCommon.h"
#include "game/pests/GH3_Pests.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_RoomSpecials.h"

// Settles contact between the hero and the pests in _PEST, in both directions, on the slot that
// pestNum names. HeroTouchPests walks the pool and sends each live pest, by kind, to a routine
// that may take the hero's health, poison him or kill him. HitPest handles blows on a pest: it
// turns some away, breaks or makes petrified ones, and passes the rest to HitByKind before
// clearing alive. CheckPestStomp joins the two, since Bite and Crawler ask it before harming the
// hero and a stomp goes back through HitPest as a hand hit.
extern uint16_t* poisonTABLE;

using namespace FrameId;
using pests::CentreH;
using pests::CentreV;
using pests::FitH;
using pests::FitV;

namespace {

// Rock and bolt have no branch of their own. Fireball adds fire, stoneball petrifies, and only
// blast, thrown, hand and sword break a pest that is already stone.
enum : int8_t {
    kHitRock = 0,
    kHitFireball = 1,
    kHitStoneball = 2,
    kHitBlast = 3,
    kHitThrown = 4,
    kHitHand = 5,
    kHitBolt = 6,
    kHitSword = 7,
};

constexpr uint8_t kHelmet = 0;
constexpr uint8_t kBoots = 3;
// Values for HERO.hitDelay; while it is above 0, Bite does nothing. An elixir therefore buys a
// longer respite (25) than a bite that cost health (10).
constexpr int8_t kBiteGuard = 10;
constexpr int8_t kElixirGuard = 25;
// The splat's tint of a stone pest: a little lighter than neutral.
constexpr uint16_t kStoneTint = 36;

void Centred(SpriteGH& s, int16_t set) {
    pests::Become(s, set, FitH::Centre, FitV::Centre);
}

void Splat(SpriteGH& s) {
    Centred(s, splatFRAME);
    s.hSpeed = s.vSpeed = 0;
}

void FireBlast(SpriteGH& s, bool burn) {
    DoSmallFireBlast(CentreH(s.rect), CentreV(s.rect), nullptr);
    if (burn)
        s.colorTable = fireTABLE;
}

// In the space room the last vulture shot opens the way on.
void LastVulture(SpriteGH& vulture) {
    // Cleared here because HitPest does so only after HitByKind returns; otherwise the scan would
    // find this very vulture and never reach the switch.
    vulture.alive = 0;
    for (int slot = kPests - 1; slot >= 0; --slot) {
        const SpriteGH& s = _PEST[slot];
        if (s.on && s.alive && s.kind == kPestVulture)
            return;
    }
    PlaySound(&secretSND, NextChan(), pests::kNote);
    DoSwitchAction(0, -1, 0);
}

// Gives the pest its sound, frames and speed for a hit; the caller clears alive afterwards. A book
// has no case, so it changes nothing here yet still counts as hit.
void HitByKind(SpriteGH& s, int8_t hitKind) {
    const bool fire = hitKind == kHitFireball;
    switch (s.kind) {
    case kPestBat:
        pests::PestScreenSound(&batSND[1], s.drawRect);
        Centred(s, bathangFRAME);
        s.hSpeed = 0;
        s.vSpeed = 12;
        if (fire)
            FireBlast(s, true);
        break;
    case kPestRat:
        pests::PestSound(&ratSND[1], s.rect);
        if (fire)
            FireBlast(s, false);
        // A stomp also arrives as kHitHand, so a stomped rat is splatted in place, while other
        // hits remove it through EnemyKill.
        if (hitKind == kHitHand)
            Splat(s);
        else
            EnemyKill(&s);
        break;
    case kPestMosquito:
    case kPestBird:
    case kPestSnake:
    case kPestGrub:
        pests::PestScreenSound(&splatSND, s.drawRect);
        Splat(s);
        if (s.kind == kPestMosquito || s.kind == kPestGrub)
            s.colorTable = splatTABLE;
        // Has to follow the splat colours: fireTABLE then replaces splatTABLE on a burnt mosquito
        // or grub.
        if (fire)
            FireBlast(s, true);
        break;
    case kPestVulture:
        pests::PestScreenSound(&birdSND[2], s.drawRect);
        CheckTraining_Rocks();
        if (fire) {
            FireBlast(s, true);
            s.tint.Reset();
            s.tint.r = 40;
            s.tint.g = 36;
        }
        Centred(s, vultfallFRAME);
        s.hSpeed = s.vSpeed = 0;
        s.angle = 0;
        if (spaceLevel)
            LastVulture(s);
        break;
    case kPestSpider:
        pests::PestScreenSound(&spiderSND[1], s.drawRect);
        Centred(s, spiderfallFRAME);
        s.hSpeed = 0;
        s.vSpeed = 8;
        if (fire)
            FireBlast(s, true);
        break;
    default:
        break;
    }
}

// The hit tests' rule: an empty collision rectangle lying inside the
// hero's still touches him.
bool Touches(const SpriteGH& pest) {
    return combat::Touches(pest.realRect, HERO.realRect);
}

// The direction from the pest towards the hero: pest centre 200 and hero centre 180 give -1. Equal
// centres give 1.
int8_t AwayFrom(const SpriteGH& pest) {
    return CentreH(pest.rect) > CentreH(HERO.rect) ? -1 : 1;
}

void Ow() {
    pests::PestScreenSound(&owSND, HERO.drawRect);
}

// After health lost to a bite or sting: the hero dies of it, or cries out
// when his guard lets him.
void Stung(const SpriteGH& pest) {
    // Expects the health to be taken already. hitDelay holds back only the cry, not the loss, so
    // Hurt and Spider cost health on every call that finds contact.
    if (HERO.health == 0)
        HeroKill(AwayFrom(pest));
    else if (HERO.hitDelay == 0) {
        Ow();
        HERO.hitDelay = int8_t(GameSecs(0.75f));
    }
}

void Hurt(const SpriteGH& pest, int8_t damage) {
    HeroHealth(int8_t(-damage));
    Stung(pest);
}

void Bite(SpriteGH& rat) {
    // The stomp test stands last because it acts: a success uses StatusArmor and hits the pest.
    // While hitDelay runs, there is neither bite nor stomp.
    if (!Touches(rat) || HERO.hitDelay > 0 || CheckPestStomp(0))
        return;
    if (heroFILE.info.elixirs > 0) {
        pests::PestScreenSound(&elixirSND, HERO.drawRect);
        --heroFILE.info.elixirs;
        DisplayElixirs();
        HERO.hitDelay = kElixirGuard;
        return;
    }
    HeroHealth(-20);
    HERO.hitDelay = kBiteGuard;
    if (HERO.health == 0)
        HeroKill(AwayFrom(rat));
    else
        Ow();
}

// Touch kills the hero whatever his health. If he is flying, he takes the pest with him, unless it
// is a vulture.
void Deadly(SpriteGH& pest) {
    if (!Touches(pest))
        return;
    if (pest.kind != kPestVulture && HERO.flying) {
        pests::PestScreenSound(&splatSND, pest.drawRect);
        Splat(pest);
        pest.alive = 0;
        if (pest.kind == kPestMosquito)
            pest.colorTable = splatTABLE;
    }
    HeroKill(AwayFrom(pest));
}

void Crawler(SpriteGH& pest) {
    if (!Touches(pest))
        return;
    if (!CheckPestStomp(0)) {
        // Reached only when the stomp failed, so a hero landing on this pest in boots is not
        // turned to stone.
        if (pests::Medusa(pest)) {
            HeroStone();
            DoSplat(&pest);
            pest.alive = 0;
            return;
        }
        const bool novice = heroFILE.SkillLevel() == 0;
        const bool grub = pest.kind == kPestGrub;
        Hurt(pest, int8_t(grub ? (novice ? 2 : 3) : (novice ? 3 : 5)));
    }
    // A stomp has cleared alive by now, so only a living snake in its crawling frames goes on to
    // turn.
    if (pest.action != snakeFRAME || !pest.alive)
        return;
    const short hero = CentreH(HERO.realRect);
    const short snake = CentreH(pest.realRect);
    // Turns the snake towards the hero. With the hero at 100, the snake at 150 and flipH 0, a
    // speed of 6 becomes -6. Testing flipH makes sure the speed is negated once per turn and not
    // on every tick; equal centres change nothing.
    if (hero < snake && pest.flipH == 0) {
        pest.facing = -1;
        pest.flipH = 1;
        pest.hSpeed = -pest.hSpeed;
    } else if (snake < hero && pest.flipH != 0) {
        pest.facing = 1;
        pest.flipH = 0;
        pest.hSpeed = -pest.hSpeed;
    }
}

// A blow on the head (the damage as health lost); with the helmet the hero
// stands straight up again.
void OnTheHead(int8_t damage, int8_t withHelmet) {
    const bool helmet = heroFILE.armor[kHelmet] != 0;
    // HeroHitHead must run with or without a helmet, so it stands first in the condition. The
    // helmet is charged only if the blow counted, and nextAction is set afterwards so that it has
    // the last word.
    if (HeroHitHead(0, int8_t(-(helmet ? withHelmet : damage))) && helmet) {
        StatusArmor(kHelmet, 1, 1);
        HERO.nextAction = standFRAME;
    }
}

void Book(SpriteGH& book) {
    if (book.frameIndex != 2 || !combat::Touches(book.rect, HERO.realRect))
        return;
    OnTheHead(15, 5);
    // Lifts the book a pixel at a time until it is clear of the hero; PushLimit bounds the loop if
    // it never gets clear.
    for (int n = effects::PushLimit(); n > 0 && combat::Touches(book.rect, HERO.realRect); --n)
        OffsetSprite_GH(book, 0, -1);
    // A book hits once, since HeroTouchPests skips it from now on. It bounces up at half its
    // speed: 12 becomes -6, and 7 becomes -3.
    book.alive = 0;
    book.hSpeed = (SubRandom() & 1) ? 2 : -2;
    book.vSpeed = -(book.vSpeed / 2);
}

void Bottle(SpriteGH& bottle) {
    // A bottle still in its sliding frames does no harm. BreakBottle works on pestNum, so this
    // must be the current slot.
    if (bottle.action != bottleFRAME || !Touches(bottle))
        return;
    OnTheHead(30, 10);
    BreakBottle();
}

void Spider(SpriteGH& spider) {
    if (!Touches(spider))
        return;
    // The health bar is redrawn before the poison takes (its colour reads
    // poisonKind).
    HeroHealth(heroFILE.SkillLevel() == 0 ? -3 : -5);
    HERO.colorTable = poisonTABLE;
    HERO.poisonKind = 2;
    Stung(spider);
}

// True only in the downward part of a move: a jump past frame 3, a landing with dirV positive, or
// the first frame of a fall. A standing hero counts only if fromStand is set, and the calls from
// Bite and Crawler pass 0.
bool ComingDown(uint8_t fromStand) {
    switch (HERO.action) {
    case jumpFRAME:
    case runjumpFRAME:
        return HERO.frameIndex > 3;
    case landFRAME:
        return HERO.dirV > 0;
    case fallFRAME:
        return HERO.frameIndex == 0;
    case standFRAME:
        return fromStand != 0;
    default:
        return false;
    }
}

} // namespace

int16_t HitPest(int8_t hitKind) {
    if (pestNum < 0 || pestNum >= kPests)
        return 0;
    SpriteGH& s = _PEST[pestNum];
    if (s.action == whitebirdFRAME || s.kind == kPestBottle || s.kind == kPestPod)
        return 0;
    // Stone ignores rock, fireball, bolt and a further stoneball: these answer 0 and leave it
    // whole.
    if (pests::Petrified(s)) {
        if (hitKind == kHitBlast || hitKind == kHitHand || hitKind == kHitThrown ||
            hitKind == kHitSword) {
            PestShatter(&s);
            return 1;
        }
        return 0;
    }
    // A pest that pests::Medusa picks out cannot be petrified; it falls through and takes the
    // stoneball as an ordinary hit.
    if (hitKind == kHitStoneball && !pests::Medusa(s)) {
        HitEnemy_Stone(&s, 0, nullptr);
        // HitByKind makes this call for a shot vulture, but petrifying returns before reaching it.
        if (s.kind == kPestVulture)
            CheckTraining_Rocks();
        effects::SetRGB(s.tint, kStoneTint, kStoneTint, kStoneTint);
        return 1;
    }
    HitByKind(s, hitKind);
    s.alive = 0;
    return 1;
}

void PestShatter(SpriteGH* pest) {
    PlayLevelSound_GH3(&crumbleSND, NextChan(), &pest->rect, 256, 72, -1, -1);
    DoShatter(&pest->rect, stoneFRAME, 3, 1, 0, 1);
    EnemyKill(pest);
}

uint8_t CheckPestStomp(uint8_t fromStand) {
    if (pestNum < 0 || pestNum >= kPests)
        return 0;
    SpriteGH& s = _PEST[pestNum];
    if (!s.on || !s.alive || !Touches(s))
        return 0;
    if (s.kind != kPestRat && s.kind != kPestBat && s.kind != kPestSnake && s.kind != kPestGrub)
        return 0;
    // The pest's bottom must be level with the hero's or lower: with his at 200, a pest at 198 is
    // no stomp and one at 200 is.
    if (!heroFILE.armor[kBoots] || s.rect.bottom < HERO.rect.bottom)
        return 0;
    if (!ComingDown(fromStand))
        return 0;
    StatusArmor(kBoots, 1, 1);
    HitPest(kHitHand);
    return 1;
}

void HeroTouchPests() {
    // The global pestNum is itself the loop counter, because CheckPestStomp, HitPest and
    // BreakBottle read it. Nothing called from here may leave it changed, or slots would be
    // skipped or repeated.
    for (pestNum = kPests - 1; pestNum >= 0; --pestNum) {
        SpriteGH& s = _PEST[pestNum];
        if (!s.on || !s.alive || s.action == whitebirdFRAME)
            continue;
        switch (s.kind) {
        case kPestBat:
            // Only a bat in state 1 can bite; in other states it passes through the hero
            // harmlessly.
            if (s.state == 1)
                Bite(s);
            break;
        case kPestRat:
            Bite(s);
            break;
        case kPestMosquito:
        case kPestVulture:
        case kPestBird:
            Deadly(s);
            break;
        case kPestSnake:
        case kPestGrub:
            Crawler(s);
            break;
        case kPestBook:
            Book(s);
            break;
        case kPestBottle:
            Bottle(s);
            break;
        case kPestSpider:
            Spider(s);
            break;
        default:
            break;
        }
    }
}
