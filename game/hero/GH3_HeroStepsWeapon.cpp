// The weapon and storing steps: putting something away into the inventory
// or taking it out (194), standing, sidestepping and swinging with the
// morning star (-130, 192, 193), swinging a hand weapon (205), storing it in
// the status bar's slot or taking it out (210), blocking (221) and hanging a
// weapon on a rack (203 backward; forward it reaches to the rack).
#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/hero/GH3_Orbs.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Weapons.h"
#include "game/rooms/GH3_PlaceCommon.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int16_t kCrossbow = 334;
constexpr int16_t kSword = 328;
constexpr int16_t kArmorItem = 275;
constexpr int kActionSlot = 4;
constexpr uint16_t kRackRight = 1306;
constexpr uint16_t kRackLeft = 1307;
constexpr uint16_t kRememberedRack = 1564;
// Scales are fractions of 65536, so this is a quarter: a frame 40 pixels wide gives an orb 10
// wide.
constexpr int32_t kQuarterScale = 16384;

// Without a channel the sound goes to heroCHAN; callers pass NextChan() where it should use
// another one.
void HeroSound(SndCommand2* sound, MixerChannel* channel = nullptr) {
    PlaySound_GH3(sound, channel ? channel : heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
}

// Turns a forward distance into a screen offset; negative n is behind the hero.
short F(int n) {
    return short(n * HERO.facing);
}

void Step(int8_t by, HeroAnchorH h = HeroAnchorH::centre) {
    HERO.frameIndex = int8_t(HERO.frameIndex + by);
    ReanchorHero(HERO, h);
}

// The orb's rectangle: its frame's size times its scale, centred on (h, v).
void SizeOrbOn(short h, short v) {
    // The product needs 32 bits: even 40 * 16384 is 655360, far beyond a short.
    const short w = short(int32_t(placement::FrameWidth(ORB)) * ORB.sizeScale / 65536);
    const short ht = short(int32_t(placement::FrameHeight(ORB)) * ORB.sizeScale / 65536);
    const short dh = short(h - w / 2 - ORB.rect.left);
    const short dv = short(v - ht / 2 - ORB.rect.top);
    // The top left corner moves first, because the right and bottom edges are then measured from
    // it.
    OffsetSprite(ORB, dh, dv);
    ORB.rect.right = short(ORB.rect.left + w);
    ORB.rect.bottom = short(ORB.rect.top + ht);
}

// ---- 194 putting away and taking out ---------------------------------------------------------

void StoreCarried(SpriteGH& carried) {
    HeroSound(&yeahSND);
    // Orb and armour are entered in the status bar before the sprite is switched off; another
    // carried sprite is just hidden.
    if (carried.action == orbFRAME) {
        StatusPower(3, 1);
        StoreOrb();
    } else if (carried.action == kArmorItem) {
        StatusArmor(carried.frameIndex, 1, 0);
    }
    carried.on = 0;
    HERO.alive = 1;
    HERO.holdEnemies = 0;
    HERO.holdFlag = 0; // the scripted take of a trophy or armour piece ends
    HERO.prevAction = 0;
    HERO.linkedSprite = nullptr;
    EnableEyes();
}

// A carried sprite goes before a weapon, so one pass puts away one of them and leaves the other in
// hand.
void PutAway() {
    Weapon* w = HERO.HasWeapon(0);
    if (SpriteGH* carried = HERO.linkedSprite) {
        StoreCarried(*carried);
    } else if (w) {
        HeroSound(&weaponSND[0]);
        // With weaponStowed already set, the weapon stays linked and just the sound plays.
        if (!heroFILE.info.weaponStowed) {
            w->on = 0;
            HERO.UnlinkWeapon();
        }
    }
    // TakeOut shifts him back by the same 2 pixels, so a full pass leaves him where he was.
    OffsetSprite(HERO, F(2), 0);
}

// Reset comes first, since the frame set, scale and flags that follow must survive it. The orb is
// centred at frame size, then shrunk about that same centre.
void OrbIntoHand() {
    ORB.Reset();
    StatusPower(3, 0);
    placement::StartFrameSet(ORB, orbFRAME);
    placement::CentreOn(ORB, short(placement::CentreH(HERO.rect) + F(-10)),
                        short(placement::CentreV(HERO.rect) + 3));
    ORB.sizeScale = kQuarterScale;
    SizeOrbOn(placement::CentreH(ORB.rect), placement::CentreV(ORB.rect));
    ORB.on = 1;
    ORB.fadeLevel = 0;
    ORB.drawInFront = 1;
    HERO.linkedSprite = &ORB;
    // TakeOut reads prevAction as the request for the orb, so it is cleared once served.
    HERO.prevAction = 0;
}

// The search leaves its result in the shared weapNum, which HeroHoldMStar then uses as the slot;
// -1 means that none was free.
void MorningStarOut() {
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum)
        if (!_WEAP[weapNum].on)
            break;
    if (weapNum < 0) {
        // Every slot busy: nothing comes into the hand.
        DebugDialog("No free weapon sprite!"_p, "HeroSteps_Weapon()"_p, 0);
        return;
    }
    HeroSound(&weaponSND[1], NextChan());
    HeroHoldMStar();
}

void TakeOut() {
    OffsetSprite(HERO, F(-2), 0);
    if (HERO.prevAction == orbgetFRAME)
        OrbIntoHand();
    else if (heroFILE.info.weaponStowed)
        MorningStarOut();
}

// Runs one move after TakeOut. If an orb came out he goes on to the orb animation, backward from
// step 14; otherwise he turns back to a stand that depends on whether a weapon is in hand.
void EndPutAway() {
    if (!ORB.on) {
        const bool armed = HERO.HasWeapon(0) != nullptr;
        SetHeroFrameSet(turnforwFRAME, 1, HeroAnchorH::back);
        HERO.nextAction = armed ? int16_t(mstarStand) : int16_t(standFRAME);
        HERO.animDir = -1;
        return;
    }
    SetHeroFrameSet(orbgetFRAME, 14);
    OffsetSprite(HERO, F(2), 0);
    HERO.animDir = -1;
    HERO.alive = 0;
    // The orb's home lies 11 pixels behind his centre and 24 above it; the orb is placed there at
    // once at its current scale.
    ORB.homeH = placement::CentreH(HERO.rect) + F(-11);
    ORB.homeV = placement::CentreV(HERO.rect) - 24;
    placement::CentreOn(ORB, short(ORB.homeH), short(ORB.homeV));
    SizeOrbOn(short(ORB.homeH), short(ORB.homeV));
}

// From step 0 the moves are 1 (PutAway), 2, the turn back to 1, 0 (TakeOut), then EndPutAway. The
// turn sets step 1 directly, so PutAway does not run a second time. The timer set at the end makes
// a call wait between two moves.
void PutAwaySteps() {
    if (HERO.timer != 0) {
        --HERO.timer;
        return;
    }
    if (HERO.animDir == 1) {
        if (HERO.frameIndex < 2) {
            Step(1);
            if (HERO.frameIndex == 1)
                PutAway();
        } else {
            HERO.frameIndex = 1;
            HERO.animDir = -1;
        }
    } else if (HERO.animDir == -1) {
        if (HERO.frameIndex >= 1) {
            Step(-1);
            if (HERO.frameIndex == 0)
                TakeOut();
        } else {
            EndPutAway();
        }
    }
    HERO.timer = 1;
}

// ---- The morning star ----------------------------------------------------------------------

void ClearAttack() {
    if (Weapon* w = HERO.HasWeapon(0))
        w->inFlight = 0;
}

// Steps once for a nonzero hSpeed and then clears it, so the speed has to be set again before the
// legs move on. Releasing the direction ends the action in the morning star stand.
void SideStep() {
    if (!HERO.moveH) {
        SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::front);
        HERO.hSpeed = 0;
        HERO.animDir = -1;
        HERO.nextAction = mstarStand;
        ClearAttack();
        // This must follow the clearing of hSpeed above, or the step back of 4 would be lost.
        if (heroFILE.info.aimTurned)
            HERO.hSpeed = F(-4);
        return;
    }
    if (HERO.hSpeed != 0) {
        // The frames swing to and fro: 0, 1, 2, 1, 0, 1 and so on, with animDir at -1 just for the
        // frame after 2.
        if (HERO.animDir == -1) {
            HERO.animDir = 1;
            if (HERO.frameIndex > 0)
                --HERO.frameIndex;
        } else if (HERO.frameIndex < 2) {
            ++HERO.frameIndex;
        } else {
            HERO.animDir = -1;
            --HERO.frameIndex;
        }
        ReanchorHero(HERO);
    }
    HERO.hSpeed = 0;
    ClearAttack();
}

void SwingMorningStar() {
    if (HERO.frameIndex < 3) {
        Step(1, HeroAnchorH::back);
        // Tested after the step: frame 1 leans back by 4, frames 2 and 3 push forward by 3,
        // together 2 forward.
        HERO.hSpeed = HERO.frameIndex == 1 ? F(-4) : F(3);
        if (HERO.frameIndex == 2)
            HeroSound(&swingSND, NextChan());
        return;
    }
    // Holding the key in the facing direction carries the swing into a forward sidestep; otherwise
    // he steps back, starting from frame 1.
    const bool forward = HERO.moveH && HERO.keyDir == HERO.facing;
    SetHeroFrameSet(sidestepFRAME, forward ? 0 : 1, HeroAnchorH::back);
    HERO.animDir = 1;
    HERO.hSpeed = forward ? F(3) : F(-3);
    if (Weapon* w = HERO.HasWeapon(0)) {
        w->frameIndex = 1;
        w->inFlight = 0;
    }
}

// ---- 205 the hand weapon's swing -----------------------------------------------------------

void Swing() {
    if (HERO.animDir == 1) {
        if (HERO.frameIndex > 3)
            return;
        AlignNextStep(&HERO, 7, -1);
        // Frame 4 is the far end; from here the same frames run backward to 0.
        if (HERO.frameIndex == 4) {
            HERO.animCount = 1;
            HERO.animDir = -1;
        }
        return;
    }
    if (HERO.frameIndex > 0) {
        AlignNextStep(&HERO, 7, -1);
        // The weapon is placed again after the hero's step, because his new frame moves what it is
        // aligned to.
        if (Weapon* w = HERO.HasWeapon(0))
            AlignSprite(w, 0, &HERO, 0);
        return;
    }
    AlignNextAction(&HERO, weapstandFRAME, 0, 7, -1);
    HeroStand();
    heroFILE.info.aimTurned = 0;
    // The swing is over: the next press swings again.
    heroFILE.info.weaponSwing = 0;
    // HeroStareUp comes last so that its pose replaces the stand just set.
    if (morgrathDEFEAT) {
        DropWeapon(&HERO, 0, 0, 0);
        HeroStareUp();
    }
}

// ---- 210 storing and taking out ----------------------------------------------------------

void StoredWeaponOut() {
    const uint16_t kind = heroFILE.weapon;
    // The kind is tested in the loop condition, so with kWeaponNone no slot is touched. Searching
    // ends at the first free slot from the top.
    for (weapNum = kWeapons - 1; kind != kWeaponNone && weapNum >= 0; --weapNum) {
        Weapon& w = _WEAP[weapNum];
        if (w.on)
            continue;
        w.Reset();
        placement::StartFrameSet(w, int16_t(kind));
        w.Activate();
        w.drawPass = 1;
        HERO.LinkWeapon(&w);
        heroFILE.info.weaponHeld = 1;
        heroFILE.info.weaponStowed = 0;
        break;
    }
    StatusWeapon(0, 0);
}

// One action serves both ways. Going forward, a held weapon vanishes at step 1; coming back, the
// stored one appears at step 0 if weaponStowed asks for it, which ToggleWeapon sets when the hand
// is empty.
void Store() {
    Weapon* w = HERO.HasWeapon(0);
    if (HERO.animDir == 1) {
        if (w && HERO.frameIndex == 0)
            HeroSound(w->action == kCrossbow ? &woodClunkSND[2] : &weaponSND[1]);
        AlignNextStep(&HERO, 6, -1);
        if (HERO.frameIndex == 1 && w) {
            StatusWeapon(1, 0);
            w->on = 0;
            HERO.UnlinkWeapon();
            heroFILE.info.weaponHeld = 0;
        }
        if (HERO.frameIndex == 2)
            HERO.animDir = -1;
        return;
    }
    if (HERO.frameIndex > 0) {
        if (heroFILE.info.weaponStowed && HERO.frameIndex == 2)
            HeroSound(heroFILE.weapon == kCrossbow ? &woodClunkSND[2] : &weaponSND[0]);
        AlignNextStep(&HERO, 6, -1);
        if (HERO.frameIndex == 0 && heroFILE.info.weaponStowed)
            StoredWeaponOut();
        return;
    }
    // The weapon is looked up afresh on this call, so a crossbow taken out on the last one is
    // heard here.
    if (w && w->action == kCrossbow)
        HeroSound(&woodClunkSND[0]);
    AlignNextAction(&HERO, turnforwFRAME, 1, 6, -1);
    HERO.nextAction = standFRAME;
}

// ---- 221 the block ----------------------------------------------------------------------------

bool ActionHeld() {
    // Going through uint8_t keeps key codes above 127 positive, such as 200 instead of -56.
    // Without such a slot the key is -1, and the pad is still asked.
    const int16_t key = uint32_t(kActionSlot) < heroFILE.keyNums.Size()
                            ? int16_t(uint8_t(heroFILE.keyNums[kActionSlot]))
                            : int16_t(-1);
    const bool pad = heroINPUT.action != 0;
    return PlayerKey(key) || pad;
}

// Step 1 is held as long as the action input is down; letting go runs the step back to 0 and then
// into a stand.
void Block() {
    if (HERO.animDir == 1) {
        if (HERO.frameIndex <= 0)
            AlignNextStep(&HERO, 6, -1);
        else if (!ActionHeld())
            HERO.animDir = -1;
        return;
    }
    if (HERO.frameIndex > 0) {
        AlignNextStep(&HERO, 6, -1);
        return;
    }
    if (HERO.HasWeapon(kSword))
        AlignNextAction(&HERO, standFRAME, 0, 7, -1);
    else
        AlignNextAction(&HERO, weapstandFRAME, 0, 6, -1);
    HeroStand();
}

// ---- 203 the rack ----------------------------------------------------------------------------

void HangOnRack() {
    const int32_t cell = HERO.cell;
    const bool inRoom = cell >= 0 && cell < mainLEVEL.NumPieces();
    // Outside the room the marker becomes 0xffff, which matches none of the rack numbers below.
    const uint16_t p = inRoom ? mainLEVEL.GetPiece(4, cell) : uint16_t(0xffff);
    Weapon* w = HERO.HasWeapon(0);
    // He turns away even with empty hands, so this comes before the test for a weapon.
    SetHeroFrameSet(turnbackFRAME, 1);
    HERO.nextAction = standFRAME;
    if (!w)
        return;
    if (w->action == kCrossbow) {
        HeroSound(&woodClunkSND[1]);
        w->frameIndex = 4;
        w->restFlag = 1;
    } else {
        HeroSound(&weaphangSND);
        w->frameIndex = 16;
    }
    // The rectangle takes the size of the hanging frame chosen above before it is centred on the
    // rack, 8 pixels above the piece's middle.
    if (const Frame* f = w->GetFrame(w->frameIndex))
        SetRectToFrame2(*w, *f, 0, 0);
    const Rect r = mainLEVEL.GetPieceRect(cell);
    placement::CentreOn(*w, placement::CentreH(r), short(placement::CentreV(r) - 8));
    if (p == kRackRight)
        OffsetSprite_GH(*w, 8, 0);
    else if (p == kRackLeft)
        OffsetSprite_GH(*w, -8, 0);
    w->targetPiece = p == kRememberedRack ? kRememberedRack : 0;
    w->flipH = w->flipV = 0;
    w->angle = 0;
    // Once unlinked, HeroAlignWeapon no longer finds the weapon and it stays on the rack.
    HERO.UnlinkWeapon();
    heroFILE.info.weaponHeld = 0;
}

void Rack() {
    if (HERO.animDir == 1) {
        if (HERO.frameIndex < 2)
            AlignNextStep(&HERO, 6, -1);
        else
            HeroStand();
        return;
    }
    if (HERO.frameIndex > 0) {
        AlignNextStep(&HERO, 6, -1);
        // Step 0 stays for another call before HangOnRack runs.
        if (HERO.frameIndex == 0)
            HERO.animCount = 1;
        return;
    }
    HangOnRack();
}

} // namespace

void HeroSteps_Weapon() {
    switch (HERO.action) {
    case putawayFRAME:
        PutAwaySteps();
        return;
    case mstarStand:
        HERO.hSpeed = 0;
        // SideStep reads this flag to add a step back when it ends, so standing clears it.
        heroFILE.info.aimTurned = 0;
        return;
    case sidestepFRAME:
        SideStep();
        return;
    case swingmstarFRAME:
        SwingMorningStar();
        return;
    case weapswingFRAME:
        Swing();
        return;
    case storeweapFRAME:
        Store();
        return;
    case weapblockFRAME:
        Block();
        return;
    case getweapFRAME:
        Rack();
        return;
    default:
        return;
    }
}
