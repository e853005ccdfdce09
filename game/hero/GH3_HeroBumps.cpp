/*
 * Deals with the blows that stop the hero: walls, low ceilings, trips and bounces cost health,
 * drop his weapon and change his frames. HeroStopWall tries barrier pieces first and then chooses
 * by HERO.action: a runner stands still or goes to HeroBumpWall, and one in the air falls or goes
 * to HeroHitWall. HeroBounce uses the same two blows. HeroHitWall lets a hurled hero burst through
 * a breakable piece, and then he loses no health.
 */
#include "game/hero/GH3_HeroBumps.h"

#include <initializer_list>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_SideExits.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_BreakWalls.h"
#include "game/objects/GH3_Weapons.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_Stamps.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int8_t kBumpDamage = -15;
constexpr uint8_t kSolidWall = 252;
constexpr int16_t kMorningStar = 262;
constexpr int16_t kSecretWait = 30;

void HeroSound(SndCommand2* sound) {
    PlaySound_GH3(sound, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
}

bool ValidCell(int32_t cell) {
    // Used before a piece is read, since the point ahead of him, or the row below it, can lie
    // outside the level.
    return cell >= 0 && cell < mainLEVEL.numPieces;
}

bool Breakable(int32_t piece) {
    return piece == 0x380 || piece == 0x381;
}

// A hurled hero bursts through a breakable wall piece 8 pixels ahead and
// flies on; the shake and the sounds of the blow still follow.
bool BreakThrough() {
    const Rect& r = HERO.rect;
    // The right edge is exclusive: facing right with right at 200, the point tested is 207; facing
    // left with left at 150, it is 142.
    const short front = short((HERO.facing > 0 ? r.right - 1 : r.left) + 8 * HERO.facing);
    int32_t cell = mainLEVEL.GetPieceNumber(front, CentreV(r));
    if (!ValidCell(cell) || !Breakable(mainLEVEL.GetPiece(4, cell)))
        return false;
    // One row down. If that piece is breakable too, the lower of the two becomes the cell that is
    // broken.
    const int32_t below = cell + pieceROW;
    if (ValidCell(below) && Breakable(mainLEVEL.GetPiece(4, below)))
        cell = below;
    SetPiece_Safe(6, cell, 0, 0, 0, 1);
    SetPiece_Safe(6, cell, 0, -1, 0, 1);
    BlastWall(cell);
    SetHeroFrameSet(flyingFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
    OffsetSprite_GH(HERO, -24, 0);
    HERO.hSpeed = 16 * HERO.facing;
    HERO.vSpeed = 0;
    secretDelay = kSecretWait;
    return true;
}

void FrontToEdge(int16_t edge) {
    // An edge of -1 means that none is known, and he stays where he is.
    if (edge == -1)
        return;
    const short width = short(HERO.rect.right - HERO.rect.left);
    if (HERO.facing > 0) {
        HERO.rect.right = edge;
        HERO.rect.left = short(edge - width);
    } else {
        HERO.rect.left = edge;
        HERO.rect.right = short(edge + width);
    }
}

void Barriers(int16_t wallH) {
    const Rect& room = mainLEVEL.levelRect;
    // The point is held inside the room, whose right and bottom edges are exclusive: in a room
    // from 0 to 640, a wall at 640 is looked up at 639.
    short h = wallH < room.left ? room.left : (wallH >= room.right ? short(room.right - 1) : wallH);
    short v = short(HERO.rect.bottom - 8);
    v = v < room.top ? room.top : (v >= room.bottom ? short(room.bottom - 1) : v);
    const int32_t cell = mainLEVEL.GetPieceNumber(h, v);
    if (!ValidCell(cell) || HERO.stunned)
        return;
    const int32_t piece = mainLEVEL.GetPiece(4, cell);
    const int8_t away = CentreH(HERO.rect) < wallH ? -1 : 1;
    // A flying hero is not stunned by these three pieces, whereas the two below kill him too.
    if (!HERO.flying && (piece == 0x11d || piece == 0x21d || piece == 0x31d)) {
        HeroStun(away, kBumpDamage);
        DoBarrier(cell, int16_t(piece), 0, 1);
    }
    // stunned is read again because HeroStun may have just set it.
    if (!HERO.stunned && (piece == 0x51d || piece == 0x61d))
        HeroKill(away);
}

bool LowWallInside(int16_t wallH) {
    const Rect& room = mainLEVEL.levelRect;
    const short h = short(wallH + 4 * HERO.facing);
    const short v = short(HERO.rect.bottom - 48);
    // The point 4 pixels into the wall and 48 above his feet is clear, so the wall is low.
    // StopRunning then lets him stand instead of hurting himself.
    return WallPixel(h, v) < kSolidWall && WallPixel2(h, v, kSolidWall) == 0 && room.left < wallH &&
           wallH < room.right;
}

void StopRunning(int16_t wallH, uint8_t hard) {
    const bool slow = HERO.runSpeed <= 2 && HERO.runSpeed >= -2;
    // It takes a hard, high wall, no exit piece and a speed above 2 to hurt a runner: at 3 he
    // bumps, at 2 he just stands.
    if (hard == 0 || LowWallInside(wallH) || HeroCheckExitPiece() || slow)
        HeroStand();
    else
        HeroBumpWall();
    HERO.hSpeed = 0;
}

void StopInAir(int16_t wallH, uint8_t hard) {
    const Rect& room = mainLEVEL.levelRect;
    const short front =
        short(CentreH(HERO.rect) + (HERO.rect.right - HERO.rect.left) / 2 * HERO.facing);
    HERO.animDir = 1;
    HERO.hSpeed = 0;
    const bool drops =
        (hard == 0 && HERO.action != flyingFRAME && room.left < front && front < room.right) ||
        HeroCheckExitPiece();
    if (!drops)
        HeroHitWall(wallH);
    else if (!HERO.landState)
        HeroFall(1, 0);
}

} // namespace

void ShakeScreen(int8_t dirH, int8_t dirV, int8_t valueH, int8_t valueV, uint8_t count) {
    // Both pairs are stored with the vertical part first and directions lose their sign: a blow to
    // the left, (-1, 0, 1, 0, 7), gives {0, 1} for both.
    shakeDIR = Point{int16_t(dirV < 0 ? -dirV : dirV), int16_t(dirH < 0 ? -dirH : dirH)};
    shakeVALUE = Point{valueV, valueH};
    shakeCOUNT = count;
}

void HeroBumpWall() {
    HeroHealth(kBumpDamage);
    DropWeapon(&HERO, 1, 0, 0);
    SetHeroFrameSet(bumpwallFRAME, 0);
    HERO.animDir = 1;
    OffsetSprite_GH(HERO, short(8 * HERO.facing), 0);
    ShakeScreen(HERO.facing, 0, 1, 0, 7);
    HeroSound(&pummelSND);
    SetSpriteReal(&HERO, 0);
}

void HeroHitWall(int16_t edge) {
    // Kept from the start, since the frame change below replaces the action while the later steps
    // still need to know he was hurled.
    const bool flying = HERO.action == flyingFRAME;
    const bool broke = flying && BreakThrough();
    ShakeScreen(HERO.facing, 0, 1, 0, 7);
    PlaySound_GH3(&pummelSND, NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
    HeroSound(HERO.alive ? &tripSND : &deathSND[1]);
    if (broke)
        return;
    HeroHealth(kBumpDamage);
    // A hurled hero dies of this blow when it takes his last health, and then gets no dizzy spell
    // to follow.
    if (HERO.health == 0 && flying)
        HERO.alive = 0;
    DropWeapon(&HERO, 1, 0, 0);
    // His front is set to the edge before the frames change; the front anchor then holds it there,
    // whatever the new frame's width.
    FrontToEdge(edge);
    SetHeroFrameSet(hitwallFRAME, 0, HeroAnchorH::front, HeroAnchorV::middle);
    HERO.animDir = 1;
    // Hurled, he slides down at 1 with a timer of 10; otherwise he falls at 4.
    if (flying) {
        HERO.vSpeed = 1;
        HERO.timer = 10;
    } else {
        HERO.vSpeed = 4;
    }
    HERO.fallStart = HERO.rect.bottom;
    HERO.hSpeed = 0;
    if (HERO.alive)
        HERO.nextAction = dizzyFRAME;
    SetSpriteReal(&HERO, 0);
}

void HeroStopWall(int16_t wallH, uint8_t hard) {
    // While he is landing, even a hard wall counts as soft.
    if (HERO.landState)
        hard = 0;
    // A blow already being shown is not dealt again while he still touches the wall.
    if (In(HERO.action, {bumpwallFRAME, hitwallFRAME}) || storyMODE)
        return;
    if (HERO.flying) {
        HERO.moveH = 0;
        HERO.hSpeed = 0;
    }
    Barriers(wallH);
    // Read after Barriers, whose stun or kill may have changed the action.
    switch (HERO.action) {
    case runFRAME:
    case weaprunFRAME:
        StopRunning(wallH, hard);
        break;
    case crawlFRAME:
        HeroDuck();
        HERO.hSpeed = 0;
        break;
    case jumpFRAME:
    case runjumpFRAME:
    case flyingFRAME:
    case hitheadFRAME:
        StopInAir(wallH, hard);
        break;
    default:
        break;
    }
    if (HERO.action == sidestepFRAME) {
        HERO.frameIndex = 1;
        HERO.hSpeed = 0;
        // His rect is fitted to frame 1, so the size matches the frame just chosen. Without such a
        // frame it stays as it is.
        if (const Frame* frame = HERO.GetFrame(1)) {
            ResizeSpan(HERO.rect.left, HERO.rect.right,
                       int16_t(frame->frameRect.right - frame->frameRect.left), 0);
            ResizeSpan(HERO.rect.top, HERO.rect.bottom,
                       int16_t(frame->frameRect.bottom - frame->frameRect.top), -1);
        }
    }
    SetHeroReal();
    // A hero who has burst through a wall is still in flyingFRAME and keeps his movement.
    if (HERO.action != flyingFRAME)
        HERO.moveDeltaV = HERO.moveDeltaH = 0;
}

void HeroBounce(int8_t dir, const Rect* rect) {
    // His own centre serves when no rect is given. For a rect from 100 to 164, a push left gives
    // 108, a push right 156 and no direction 132.
    short edge = CentreH(HERO.realRect);
    if (rect)
        edge =
            dir < 0 ? short(rect->left + 8) : (dir > 0 ? short(rect->right - 8) : CentreH(*rect));
    if (!HERO.alive)
        return;
    DropWeapon(&HERO, 1, int8_t(4 * dir), 0);
    HERO.timer = 0;
    HERO.frameIndex = 0;
    heroFILE.info.weaponSwing = 0;
    HERO.dizzy = 0;
    HERO.stunned = 0;
    HERO.dizzyTurns = 0;
    if (In(HERO.action, {jumpFRAME, runjumpFRAME})) {
        HeroHitWall(edge);
    } else {
        HeroBumpWall();
        HERO.hSpeed = -4 * HERO.facing;
    }
    // Set after the blow, because HeroBumpWall does not choose a next action itself.
    HERO.nextAction = dizzyFRAME;
}

void HeroTrip() {
    const Weapon* weapon = HERO.HasWeapon(0);
    const bool morningStar = weapon && weapon->action == kMorningStar;
    // With the morning star he trips in any action, otherwise only while standing or running.
    if (!In(HERO.action, {standFRAME, runFRAME, weapstandFRAME, weaprunFRAME}) && !morningStar)
        return;
    HeroHealth(kBumpDamage);
    if (HERO.health == 0) {
        // Death is marked without HeroKill, so he still goes through the forward tumble below.
        HERO.alive = 0;
        HeroSound(&deathSND[1]);
    } else {
        HeroSound(&tripSND);
    }
    DropWeapon(&HERO, 1, int8_t(4 * HERO.facing), 0);
    SetHeroFrameSet(fallforwFRAME, 0, HeroAnchorH::back);
    HERO.fallStart = HERO.rect.bottom;
    HERO.mode = 4;
    HERO.timer = 0;
    HERO.hSpeed = 12 * HERO.facing;
    HERO.vSpeed = -7;
    HERO.timer3 = 3;
}

uint8_t HeroHitHead(uint8_t shake, int8_t damage) {
    PlayLevelSound_GH3(&headSND, NextChan(), &HERO.rect, 255, kNote, -1, -1);
    // The weapon takes over his speed, so it is dropped before that speed is stopped or halved.
    DropWeapon(&HERO, 1, int8_t(HERO.hSpeed), int8_t(HERO.vSpeed));
    if (shake)
        ShakeScreen(0, 1, 0, 1, 7);
    if (!HERO.headFlag)
        HERO.fallStart = short(HERO.rect.bottom - 16);
    if (In(HERO.action, {downstairFRAME, upstairFRAME})) {
        // On stairs he is stunned in place of the usual fall. A result of 1 is passed on with
        // stunned cleared, anything else becomes 0.
        if (HeroStun(0, damage) == 1) {
            HERO.stunned = 0;
            return 1;
        }
        return 0;
    }
    HeroHealth(damage);
    // Without the shake the blow came to him: his feet are kept in place. With it he hit something
    // above, so his top is kept.
    const bool struck = shake == 0;
    SetHeroFrameSet(hitheadFRAME, 0, HeroAnchorH::centre,
                    struck ? HeroAnchorV::bottom : HeroAnchorV::top);
    HERO.nextAction = dizzyFRAME;
    if (HERO.health == 0) {
        HeroKill(int8_t(-HERO.facing));
        return 0;
    }
    if (struck)
        OffsetSprite_GH(HERO, short(4 * HERO.facing), -4);
    else
        OffsetSprite_GH(HERO, 0, -8);
    HERO.animDir = 1;
    HERO.vSpeed = 0;
    // Halved toward zero: 5 becomes 2 and -5 becomes -2.
    HERO.hSpeed /= 2;
    return 1;
}

void CheckHeadBump() {
    // Does nothing unless he ducks or crawls under a low ceiling. The new frame set takes him out
    // of those actions, so a control held down costs him the health once.
    if (!In(HERO.action, {duckFRAME, crawlFRAME}) || !LowCeiling())
        return;
    HeroSound(&headSND);
    HeroHealth(kBumpDamage);
    SetHeroFrameSet(bumpheadFRAME, 0, HeroAnchorH::back);
    OffsetSprite(HERO, HERO.facing, 0);
    HERO.animDir = 1;
    HERO.animCount = 1;
    HERO.index = 7;
    HERO.vSpeed = HERO.hSpeed = 0;
}
