/*
 * Decides when the hero leaves through a side exit and carries him into the next room.
 * CheckSideExit reads the layer 8 marker near his feet, handles the arrow sprite that points to an
 * exit, and records the target in exitCode and the marker in exitPiece. DoSideExit acts on that
 * record, so the check has to run before it: it places him at the opposite side, changes the level
 * and clears both fields. A target of 0 means no exit throughout. Falling below the room is
 * handled separately, by a lost life or by death.
 */
#include "game/hero/GH3_SideExits.h"

#include <initializer_list>

#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroDoors.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroShield.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomBuild.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_Stamps.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr int16_t kLeft = 0x800;
constexpr int16_t kRight = 0x801;
constexpr int16_t kTop = 0x802;
constexpr int16_t kBottom = 0x803;
constexpr int16_t kLeft2 = 0x804;
constexpr int16_t kRight2 = 0x805;
constexpr int16_t kTop2 = 0x806;
constexpr int16_t kBottom2 = 0x807;
constexpr int16_t kEndingRoom = 128;
constexpr int8_t kExitLesson = 16;
constexpr int16_t kBeyondEdge = 64;

// Answers -1 outside the room, where no cell is looked up.
int32_t MarkerAt(short h, short v) {
    const Rect& room = mainLEVEL.levelRect;
    if (h < room.left || h >= room.right || v < room.top || v >= room.bottom)
        return -1;
    return mainLEVEL.GetPiece(8, mainLEVEL.GetPieceNumber(h, v));
}

// Half-open on every side, as QuickDraw's SectRect.
bool Meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Holds(const Rect& r, short h, short v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// ---- The exit marker -----------------------------------------------------------------------

bool SecretMarker(int32_t p) {
    return (p == kLeft && leftEXIT.secret) || (p == kLeft2 && left2EXIT.secret) ||
           (p == kRight && rightEXIT.secret) || (p == kRight2 && right2EXIT.secret);
}

void CentreMarkerOn(short h, short v) {
    if (const Frame* frame = CurrentFrame(exitMARK))
        CenterRectToFrame(&exitMARK.rect, h, v, *frame);
}

// Up off a wall, then down to 8 pixels above the floor; neither search
// leaves the room.
void SettleMarker() {
    const Rect& room = mainLEVEL.levelRect;
    const short x = CentreH(exitMARK.rect);
    auto solid = [x](short v) { return WallPixel(x, v) >= kFloorMask; };
    // Both searches move 1 px at a time along the marker's centre column. The room tests end them
    // where a column is solid to the top or open to the bottom.
    while (exitMARK.rect.top > room.top &&
           (solid(exitMARK.rect.bottom) || solid(short(exitMARK.rect.bottom + 8))))
        OffsetSprite(exitMARK, 0, -1);
    while (exitMARK.rect.bottom + 8 < room.bottom && !solid(short(exitMARK.rect.bottom + 8)))
        OffsetSprite(exitMARK, 0, 1);
}

void PlaceMarker(int32_t cell, int32_t piece) {
    Rect r = mainLEVEL.GetPieceRect(cell);
    CheckOffsetStamp(cell, -1, &r);
    // When the wall already begins 4 px below the cell's top, the marker starts 32 px higher,
    // which leaves SettleMarker less to climb.
    if (WallPixel(CentreH(r), short(r.top + 4)) >= kFloorMask && r.top >= mainLEVEL.levelRect.top) {
        r.top = short(r.top - 32);
        r.bottom = short(r.bottom - 32);
    }
    exitMARK.Reset();
    exitMARK.prevAction = exitMARK.action;
    // The frame has to be set before the centring below, which takes the rectangle from the
    // current frame.
    exitMARK.SetFrame(FrameSetHead(exitmarkFRAME));
    exitMARK.action = exitmarkFRAME;
    exitMARK.frameIndex = 0;
    exitMARK.animCount = 0;
    exitMARK.DisableParts();
    CentreMarkerOn(CentreH(r), CentreV(r));
    exitMARK.Activate();
    SettleMarker();
    // The left exits turn the marker left. The sway limit has the opposite sign: 2 for left, -2
    // for right.
    exitMARK.facing = int8_t(piece == kLeft || piece == kLeft2 ? -1 : 1);
    exitMARK.swayLimit = int8_t(-2 * exitMARK.facing);
    exitMARK.flipH = exitMARK.facing == -1 ? 1 : 0;
    exitMARK.animDir = 1;
    exitMARK.fadeLevel = 0;
    exitMARK.tint.a = 0;
}

void ExitMarker() {
    if (!heroFILE.showExitMarker || heroFILE.temporary || levelEXTRA.airborne)
        return;
    bool found = false;
    const short c = CentreH(HERO.rect);
    const short b = HERO.rect.bottom;
    // Samples 21 points, 32 px apart: from 96 px left to 96 px right of his centre, and from 56 px
    // above to 8 px below his feet.
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 7; ++k) {
            const short h = short(c + 32 * k - 96);
            const short v = short(b + 32 * row - 56);
            int32_t p = MarkerAt(h, v);
            // A secret exit reads as no marker, so the arrow does not give it away.
            if (SecretMarker(p))
                p = 0;
            const bool ahead = ((p == kLeft || p == kLeft2) && HERO.facing == -1) ||
                               ((p == kRight || p == kRight2) && HERO.facing == 1);
            if (!ahead)
                continue;
            // A marker that is already on is not placed again. With several matches the first one
            // scanned wins, the upper row before the lower and left before right.
            if (!exitMARK.on)
                PlaceMarker(mainLEVEL.GetPieceNumber(h, v), p);
            found = true;
        }
    }
    // These states override a found exit, so a marker on screen is turned to run backwards.
    if (HERO.dizzy || morgrathDEFEAT || (!HERO.alive && !HeroUsingShield()))
        found = false;
    if (!found)
        exitMARK.animDir = -1;
}

// ---- The side exits ------------------------------------------------------------------------

bool LeavesLeft(const ExitRect& exit) {
    // His left edge must be within 4 px of the exit's and his feet at most 2 px below it. With an
    // exit at left 0 and bottom 400, a left edge of 4 and feet at 402 still leave; 5 or 403 do
    // not. Sidestepping and falling back count whichever way he faces.
    const Rect& r = HERO.rect;
    return Meets(r, exit) && r.bottom <= exit.bottom + 2 && r.left <= exit.left + 4 &&
           (HERO.facing == -1 || In(HERO.action, {sidestepFRAME, fallbackFRAME}));
}

bool LeavesRight(const ExitRect& exit) {
    const Rect& r = HERO.rect;
    return Meets(r, exit) && r.bottom <= exit.bottom + 2 && r.right >= exit.right - 4 &&
           (HERO.facing == 1 || In(HERO.action, {sidestepFRAME, fallbackFRAME}));
}

bool FliesOut(const ExitRect& exit, int8_t side) {
    const Rect& r = HERO.rect;
    const bool edge = side < 0 ? r.left <= exit.left + 4 : r.right >= exit.right - 4;
    // A flying hero must fit between the exit's top and bottom with his whole height, without the
    // 2 px allowed on foot.
    return HERO.flying && Meets(r, exit) && r.top >= exit.top && r.bottom <= exit.bottom && edge &&
           HERO.facing == side;
}

void Take(int16_t target) {
    // A target of 0 keeps an earlier code. When several exits match, the last one tested with a
    // target wins.
    if (target != 0)
        heroFILE.info.exitCode = target;
}

void EndTheGame() {
    SetHeroFrameSet(runFRAME, 0);
    gameOVER = 1;
}

void SideExits(int32_t cell, int32_t marker) {
    // Stored even when no exit is taken. PlaceAtOtherSide later picks the side from it.
    heroFILE.info.exitPiece = int16_t(marker);
    HERO.cell = cell;
    if (LeavesLeft(leftEXIT))
        Take(levelEXTRA.sideExit[0]);
    if (LeavesLeft(left2EXIT))
        Take(levelEXTRA.sideExit2[0]);
    // The target is tested here and not left to Take, because in the ending room this exit ends
    // the game without using it.
    if (LeavesRight(rightEXIT) && levelEXTRA.sideExit[1] != 0) {
        if (IsLevel(kEndingRoom))
            EndTheGame();
        else
            Take(levelEXTRA.sideExit[1]);
    }
    if (LeavesRight(right2EXIT))
        Take(levelEXTRA.sideExit2[1]);
    if (FliesOut(chopLeftEXIT, -1))
        Take(levelEXTRA.sideExit[0]);
    if (FliesOut(chopRightEXIT, 1))
        Take(levelEXTRA.sideExit[1]);
    // From here on an exit code is set and he is not leaving by a door. Ducking becomes crawling,
    // so LeaveRoom finds either pose as a crawl and can turn it back into a duck.
    if (heroFILE.info.exitCode == 0 || HERO.viaDoor)
        return;
    if (In(HERO.action, {duckFRAME, crawlFRAME}))
        SetHeroFrameSet(crawlFRAME, 1);
    else if (HERO.action == runFRAME)
        SetHeroFrameSet(runFRAME, 0);
    heroFILE.info.prevRoom = int16_t(levelNUM);
}

// ---- Carrying the exit out -----------------------------------------------------------------

void ExitLesson() {
    if (!helpSYST.active || helpSYST.stage != kExitLesson)
        return;
    LessonChime();
    helpSYST.NextStage(GameSecs(1.0f));
}

void CentreHeroOn(short h, short v) {
    const Frame* frame = CurrentFrame(HERO);
    if (!frame)
        return;
    const Rect before = HERO.rect;
    Rect after = before;
    CenterRectToFrame(&after, h, v, *frame);
    // The sprite is moved by the distance between the two centres, then the rectangle is set to
    // the one fitted to the current frame.
    OffsetSprite(HERO, short(CentreH(after) - CentreH(before)),
                 short(CentreV(after) - CentreV(before)));
    HERO.rect = after;
}

void PlaceAtOtherSide() {
    const short h = CentreH(HERO.rect);
    const short v = CentreV(HERO.rect);
    const short onLadder = HERO.action == climbFRAME ? 11 : 0;
    // Leaving left puts his centre at 620, leaving right at 20; top and bottom exits keep his
    // horizontal position. A climbing hero goes 11 px nearer the edge, to 419 or 21. Any other
    // marker leaves him where he is.
    switch (heroFILE.info.exitPiece) {
    case kLeft:
    case kLeft2:
        CentreHeroOn(620, v);
        break;
    case kRight:
    case kRight2:
        CentreHeroOn(20, v);
        break;
    case kTop:
    case kTop2:
        CentreHeroOn(h, short(408 + onLadder));
        break;
    case kBottom:
    case kBottom2:
        CentreHeroOn(h, short(32 - onLadder));
        break;
    default:
        break;
    }
}

void LeaveRoom() {
    ExitLesson();
    // Running and crawling end here, so he arrives standing or ducking.
    if (HERO.action == runFRAME) {
        HeroStand();
    } else if (HERO.action == crawlFRAME) {
        SetHeroFrameSet(duckFRAME, 2);
        HERO.animDir = 1;
    }
    // Must come before exitPiece is cleared below, since it chooses the side.
    PlaceAtOtherSide();
    HERO.hSpeed = 0;
    HERO.moveH = HERO.moveV = 0;
    HERO.climbSoundHold = 0;
    GoToLevel(nullptr, heroFILE.info.exitCode, mainLEVEL.builtIn ? 0 : 1);
    heroFILE.info.exitPiece = 0;
    // Cleared once GoToLevel has had the code; left set, it would make the next DoSideExit leave
    // again.
    heroFILE.info.exitCode = 0;
}

void DroppedOut() {
    // The first byte of a Pascal string is its length, so 0 means that no room is named for
    // falling into. Then, or when he is already bones, he dies instead.
    if (levelEXTRA.fallLevel[0] != 0 && HERO.action != bonesFRAME) {
        HeroLoseLife();
        // Losing the last life sends him to the Ante Room, and the flag is cleared so that play
        // goes on from there.
        if (gameOVER) {
            GoToLevel("Ante Room ll"_p, 0, 0);
            gameOVER = 0;
        } else {
            // The name is passed as a local copy, so it does not depend on levelEXTRA while the
            // room changes.
            Str255 name;
            CopyString(levelEXTRA.fallLevel, name);
            GoToLevel(name, 0, 0);
        }
    } else {
        HeroDeath();
    }
}

// The point lies in the exit widened by 64 pixels away from the room.
bool AtOpenExit(short h, short v) {
    struct Open {
        const ExitRect* exit;
        int16_t target;
        int8_t side;
    } const exits[] = {{&leftEXIT, levelEXTRA.sideExit[0], -1},
                       {&rightEXIT, levelEXTRA.sideExit[1], 1},
                       {&left2EXIT, levelEXTRA.sideExit2[0], -1},
                       {&right2EXIT, levelEXTRA.sideExit2[1], 1}};
    for (const Open& open : exits) {
        if (open.target == 0)
            continue;
        Rect r = *open.exit;
        // An exit from 0 to 32 on the left becomes -64 to 32, so a centre at -10, already past the
        // room's edge, still counts.
        if (open.side < 0)
            r.left = short(r.left - kBeyondEdge);
        else
            r.right = short(r.right + kBeyondEdge);
        if (Holds(r, h, v))
            return true;
    }
    return false;
}

} // namespace

void CheckSideExit() {
    const short c = CentreH(HERO.rect);
    const int32_t cell = mainLEVEL.GetPieceNumber(c, short(HERO.rect.bottom - 24));
    int32_t marker = MarkerAt(c, short(HERO.rect.bottom - 24));
    // Outside the room the marker becomes 0xFFFF, which matches none of the exit pieces.
    if (marker < 0)
        marker = 0xFFFF;
    // In this room, once the right exit is recorded, nothing more is checked while his left edge
    // is short of 1280.
    if (IsLevel("The End 2"_p) && heroFILE.info.exitPiece == kRight && HERO.rect.left < 1280)
        return;
    if (!helpSYST.allowExits)
        return;
    ExitMarker();
    if (HeroCanLeaveBySide())
        SideExits(cell, marker);
    // Runs whether or not his action lets him leave by the side.
    HeroCrawlIn(cell);
}

void DoSideExit() {
    // An exit through a door also uses exitCode, but is not carried out here.
    if (heroFILE.info.exitCode != 0 && !HERO.viaDoor)
        LeaveRoom();
    // His whole rectangle must be below the room, so feet past the bottom edge are not enough. A
    // sunk hero is left out.
    if (HERO.rect.top > mainLEVEL.levelRect.bottom && !HERO.sunk)
        DroppedOut();
}

bool HeroCanLeaveBySide() {
    return In(HERO.action,
              {runFRAME, weaprunFRAME, duckFRAME, crawlFRAME, chopflyFRAME, flyingFRAME,
               fallforwFRAME, fallbackFRAME, jumpFRAME, runjumpFRAME, sidestepFRAME});
}

uint8_t HeroCheckExitPiece() {
    if (!helpSYST.allowExits || levelEXTRA.airborne)
        return 0;
    const short c = CentreH(HERO.rect);
    // Two heights at his centre column are tried, 32 px above his feet and at them; either one
    // inside an open exit is enough.
    return AtOpenExit(c, short(HERO.rect.bottom - 32)) || AtOpenExit(c, HERO.rect.bottom) ? 1 : 0;
}
