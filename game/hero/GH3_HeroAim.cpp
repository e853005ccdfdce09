/*
 * Carries the mouse and its button through aiming, charging, throwing and clicking. HeroAimMouse
 * first settles whether a rock may be thrown and how far the charge in aimMode has come, then
 * readies the linked missile, moves the arm, throws on release and hands a fresh press to Click.
 * The order matters, because the release test looks for the arm frames that Aim has put on.
 * mouseAction marks a throw under way, and clickLatch keeps a held button from clicking twice.
 */
#include "game/hero/GH3_HeroAim.h"

#include "engine/app/QN_Demo.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"

extern uint8_t duckKey;
extern uint8_t upKey;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int8_t kFullCharge = 10;
constexpr int kFireBall = 1;
constexpr int kStoneBall = 2;
constexpr uint16_t kFireGlow = 30369;
constexpr uint16_t kStoneGlow = 21317;
constexpr int16_t kCrossbow = 334;
constexpr int8_t kSwingLesson = 19;

bool EngineOn() {
    return CHOP.engineOn != 0;
}

// The missile shows another kind; its previous kind stays as it was.
void Become(SpriteGH& missile, int16_t kind) {
    missile.SetFrame(FrameSetHead(kind));
    missile.action = kind;
    missile.frameIndex = 0;
    missile.animCount = 0;
    missile.DisableParts();
}

void LightBall(SpriteGH& missile, int16_t kind, uint16_t glow) {
    Become(missile, kind);
    HeroAlignRock();
    missile.held = 1;
    missile.glowColor = glow;
    missile.Activate();
    missile.flipH = HERO.flipH;
}

void ReadyMissile() {
    // A missile is reset and linked only when none is linked yet, so the later ticks of one press
    // keep working on the same sprite.
    if (!HERO.linkedSprite) {
        _ROCK[rockNum].Reset();
        HERO.linkedSprite = &_ROCK[rockNum];
    }
    SpriteGH& missile = *HERO.linkedSprite;
    const HeroInfo& info = heroFILE.info;
    const bool fire = heroFILE.powers[kFireBall] != 0;
    const bool stone = heroFILE.powers[kStoneBall] != 0;
    bool lit = false;
    if ((fire || stone) && !levelEXTRA.airborne) {
        // With both powers the ball is fire for charges 1 to 9 and stone at 10; with stone alone
        // it stays a rock until 10. The tests of missile.action keep a ball already lit from being
        // restarted, and the charge sound from repeating, in each tick.
        if (info.aimMode == kFullCharge) {
            if (stone && missile.action != stoneballFRAME) {
                PlaySound_GH3(&chargeSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
                LightBall(missile, stoneballFRAME, kStoneGlow);
            }
            lit = true;
        } else if (fire) {
            if (missile.action != fireballFRAME)
                LightBall(missile, fireballFRAME, kFireGlow);
            lit = true;
        }
    }
    // In an airborne level the missile is a plain rock whatever the powers.
    if (!lit && (!fire || levelEXTRA.airborne)) {
        Become(missile, rockFRAME);
        missile.held = 1;
    }
}

bool ArmShows(std::initializer_list<int16_t> sets) {
    return HERO.parts.Size() > 0 && In(HERO.parts[0].action, sets);
}

void AimArm() {
    // Renewed whenever the arm is aimed, so the arm stays up until Aim has counted 30 ticks
    // without movement or button.
    HERO.aimHold = 30;
    // A mouse height of 240 gives aimIndex 8, fineAim 80 and head pose 1. Heights below 210 give
    // pose 0, those from 330 on pose 2.
    HERO.aimIndex = int16_t(theMOUSE.v / 30);
    HERO.fineAim = int16_t(theMOUSE.v / 3);
    if (!HERO.chopState)
        HERO.headPose = HERO.aimIndex < 7 ? 0 : (HERO.aimIndex <= 10 ? 1 : 2);
    // An arm showing another set, such as the throw, is not replaced.
    if (ArmShows({armstillFRAME, armaimFRAME, armleverFRAME})) {
        SetPartFrameSet(0, armaimFRAME, int8_t(HERO.aimIndex));
        AlignPart(&HERO.parts[0], 0, &HERO, 0);
    }
    // Remembered so that Aim sees movement again only when the mouse has left this point.
    oldMOUSE = theMOUSE;
}

void LowerArm() {
    if (HERO.action == standFRAME) {
        HeroStand();
        return;
    }
    const bool fast = HERO.action == chopflyFRAME || CHOP.propFast != 0;
    SetPartFrameSet(0, armleverFRAME, fast ? 1 : 0);
    if (HERO.parts.Size() > 0)
        AlignPart(&HERO.parts[0], 0, &HERO, 0);
    if (HERO.headPose < 3)
        HERO.headPose = 1;
}

void Aim(bool rockFree, bool canAim) {
    const bool moved = theMOUSE.h != oldMOUSE.h || theMOUSE.v != oldMOUSE.v;
    // With no rock free and no throw under way the hold is dropped at once, without LowerArm. In
    // the last branch LowerArm runs just once, on the tick the count reaches 0.
    if (!rockFree && !heroFILE.info.mouseAction)
        HERO.aimHold = 0;
    else if (canAim && (moved || HERO.buttonDown))
        AimArm();
    else if (HERO.aimHold != 0 && --HERO.aimHold == 0)
        LowerArm();
}

void Throw() {
    // Without a linked missile, as when he has no rocks, the arm still goes through the throw.
    if (SpriteGH* missile = HERO.linkedSprite)
        missile->Activate();
    heroFILE.info.mouseAction = 1;
    SetPartFrameSet(0, throwemptyFRAME, 0);
    // parts[0] exists here, since the caller has already checked the arm through ArmShows.
    AlignPart(&HERO.parts[0], 0, &HERO, 0);
    HeroAlignRock();
    HERO.clickLatch = 1;
}

bool ArrowFlying() {
    for (const SpriteGH& rock : _ROCK)
        if (rock.on && (rock.action == arrowFRAME || rock.action == arrowstickFRAME))
            return true;
    return false;
}

void StandToAct() {
    if (In(HERO.action, {weaprunFRAME, runFRAME}))
        HeroStand();
    HeroAlignWeapon();
    HERO.hSpeed = 0;
    HERO.moveH = 0;
}

void Shoot(Weapon& crossbow) {
    if (ArrowFlying())
        return;
    SpriteGH* arrow = nullptr;
    for (rockNum = kRocks - 1; rockNum >= 0; --rockNum)
        if (!_ROCK[rockNum].on) {
            arrow = &_ROCK[rockNum];
            break;
        }
    if (!arrow)
        return;
    // Placed after the search for a free slot, so a refused shot does not stop a running hero.
    StandToAct();
    PlaySound_GH3(&arrowSND, NextChan(), &crossbow.drawRect, 255, kNote, -1, -1);
    arrow->Reset();
    placement::StartFrameSet(*arrow, arrowFRAME);
    placement::CentreOn(*arrow, short(placement::CentreH(crossbow.rect) - 16 * HERO.facing),
                        crossbow.rect.top);
    arrow->facing = HERO.facing;
    arrow->flipH = HERO.flipH;
    arrow->hSpeed = 20 * HERO.facing;
    arrow->timer = 10;
    arrow->Activate();
}

void SwingLessonStep() {
    if (!helpSYST.active || helpSYST.stage != kSwingLesson || helpSYST.swingDone)
        return;
    LessonChime();
    helpSYST.swingDone = 1;
    if (++helpSYST.count == 3)
        helpSYST.NextStage(GameSecs(1.0f));
}

void Swing(Weapon& w) {
    StandToAct();
    if (HERO.action == standFRAME)
        OffsetSprite(HERO, short(-9 * HERO.facing), 0);
    AlignNextAction(&HERO, weapswingFRAME, 0, 6, -1);
    w.frameIndex = 3;
    AlignSprite(&w, 0, &HERO, 0);
    w.flipH = w.flipH ? 0 : 1;
    heroFILE.info.weaponSwing = 1;
    HERO.animCount = 0;
    HERO.animDir = 1;
    SwingLessonStep();
}

void SwingMorningStar(Weapon& w) {
    SetHeroFrameSet(swingmstarFRAME, 0, HeroAnchorH::back);
    // Standing, he steps forward at 4; walking against the way he faces, at 2; walking the way he
    // faces, he keeps his speed.
    if (!HERO.moveH)
        HERO.hSpeed = 4 * HERO.facing;
    else if (HERO.walkDir != HERO.facing)
        HERO.hSpeed = 2 * HERO.facing;
    const short left = short(placement::CentreH(HERO.rect) + 8);
    const short top = short(HERO.rect.top - 16);
    w.realRect = {top, left, short(top + 32), short(left + 48)};
    w.inFlight = 1;
    w.count1 = 0;
    heroFILE.info.weaponSwing = 1;
}

void Click(Weapon* w) {
    HeroInfo& info = heroFILE.info;
    if (helpSYST.allowWeapon && (heroINPUT.up || upKey))
        ToggleWeapon();
    // A bomb needs the duck to have reached frame 2, or a crawl, or flight with duck held and the
    // engine on.
    if (helpSYST.allowBombs && info.bombs > 0 && FreeBomb() >= 0 &&
        ((HERO.action == duckFRAME && HERO.frameIndex == 2) || HERO.action == crawlFRAME ||
         (HERO.action == chopflyFRAME && duckKey && EngineOn())))
        HeroPlaceBomb();
    // A block also counts as ready once it has run backwards to its frame 0.
    const bool ready =
        In(HERO.action, {weapstandFRAME, weaprunFRAME, standFRAME, runFRAME}) ||
        (HERO.action == weapblockFRAME && HERO.frameIndex == 0 && HERO.animDir == -1);
    if (!info.weaponSwing && w && ready) {
        if (w->action == kCrossbow)
            Shoot(*w);
        else
            Swing(*w);
    }
    // weaponSwing is tested again because Swing may just have set it: one click starts one swing.
    if (!info.weaponSwing && w && In(HERO.action, {mstarStand, sidestepFRAME, turnbackFRAME}))
        SwingMorningStar(*w);
    // Set whatever the click achieved, so a click that did nothing is not tried again until the
    // button is let go.
    HERO.clickLatch = 1;
}

} // namespace

void HeroAimMouse() {
    bool rockFree = FreeRock() >= 0;
    const bool hasRocks = heroFILE.info.rocks > 0;
    bool canAim = true;
    Weapon* w = HERO.HasWeapon(0);
    if (inputsLOCK)
        return;
    HeroInfo& info = heroFILE.info;
    if (HERO.sunk || (HERO.flying && !EngineOn())) {
        // A hold of 1 lowers the arm in this same tick when Aim counts it down, rather than after
        // the usual 30.
        HERO.aimHold = 1;
        canAim = false;
    }
    // In any other action the charge is lost, not paused.
    if (!In(HERO.action, {standFRAME, chopflyFRAME, choplandFRAME})) {
        rockFree = false;
        info.aimMode = 0;
    }
    // Taken before buttonDown is overwritten; a throw needs both the old and the new state to
    // recognise the release.
    const bool wasDown = HERO.buttonDown != 0;
    // Fetched into a variable of its own, so the button is read even when the pad's shoot is
    // already down.
    const uint8_t button = DemoButton();
    HERO.buttonDown = uint8_t(heroINPUT.shoot || button);
    if (!HERO.buttonDown || !rockFree)
        info.aimMode = 0;
    else if (info.aimMode < kFullCharge)
        ++info.aimMode;
    if (!w && HERO.buttonDown && rockFree && hasRocks)
        ReadyMissile();
    if (!w)
        Aim(rockFree, canAim);
    if (!w && !HERO.buttonDown && wasDown && (HERO.linkedSprite || !hasRocks) && rockFree &&
        ArmShows({armaimFRAME}))
        Throw();
    if (!HERO.buttonDown)
        HERO.clickLatch = 0;
    else if (!HERO.clickLatch)
        Click(w);
}
