/*
 * Turns the up and down controls and the crawl into passages out of the room. Each row probes exit
 * pixels or piece numbers near the hero's centre and feet and does nothing when they do not match.
 * On a match it switches his frame set, centres him on the opening, then stores the speeds and the
 * mode or next action that later ticks play out. Doors and tubes also clear HERO.alive, so
 * HeroKill and HeroStun ignore him on the way; the climbs down leave it as it is.
 */
#include "game/hero/GH3_HeroDoors.h"

#include "engine/app/QN_Demo.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_ShellLink.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_DoorMarkers.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr long kFirstDoorExit = 0x700;
constexpr long kLastDoorExit = 0x707;
constexpr int16_t kDownStairs = 161;
constexpr int16_t kUpStairs = 162;
constexpr int16_t kTubeMode = 9;
constexpr int16_t kLedgeMode = 228;
constexpr uint8_t kNote = 60;

bool InRoom(int32_t cell) {
    return cell >= 0 && cell < mainLEVEL.NumPieces();
}

// The -1 for a cell outside the room equals none of the piece numbers tested here, so callers
// compare without a range check of their own.
int32_t PieceOf(char layer, int32_t cell) {
    return InRoom(cell) ? int32_t(mainLEVEL.GetPiece(layer, cell)) : -1;
}

int32_t CellAt(int h, int v) {
    return mainLEVEL.GetPieceNumber(short(h), short(v));
}

// The hero lies strictly between x - 24 and x + 24, or the window given.
bool Within(int x, int a = -24, int z = 24) {
    // For x = 100 the default window needs left at 77 or more and right at 123 or less, so a hero
    // wider than 46 px never fits. The other windows lie evenly round the spot he is then moved
    // to: -16 and 48 round x + 16, -24 and 40 round x + 8.
    return HERO.rect.left > x + a && HERO.rect.right < x + z;
}

// The hero centred on h (and, unless given, his own vertical centre); his
// active parts follow.
void CentreOn(int h, int v) {
    CentreHeroOn(HERO, short(h), short(v));
}

// The vertical centre is read at the call, so this has to follow SetHeroFrameSet to keep the
// height of the new frame.
void CentreOnH(int h) {
    CentreOn(h, CentreV(HERO.rect));
}

bool Exit(uint8_t code) {
    return code >= 7 && code <= 9;
}

// The point moves left along the opening's exit pixels to its left edge,
// then 17 px right.
short OpeningLeft(short x, short y) {
    // Any nonzero exit code carries the walk on, and the room's left edge ends it for an opening
    // that reaches the border. With exit pixels from 200 to 240 and x = 220 it stops at 199 and
    // returns 216.
    while (ExitPixel(x, y) != 0 && x > mainLEVEL.levelRect.left)
        --x;
    return short(x + 17);
}

// A marker without a target (or a room's extra without the entry) leads
// nowhere.
int16_t DoorTarget(long piece) {
    // The range test comes first so that the subtraction cannot go negative; 0x703 then reads
    // entry 3. A result of 0 means no target.
    if (piece < kFirstDoorExit || piece > kLastDoorExit)
        return 0;
    const uint32_t n = uint32_t(piece - kFirstDoorExit);
    return n < levelEXTRA.doorExit.Size() ? int16_t(levelEXTRA.doorExit[n]) : int16_t(0);
}

// The clip of a hero passing into an opening: his rectangle widened by 16
// px, its top at his bottom - 32 (11 px lower under a 0xb4f lintel).
void ClipToOpening(int32_t cell) {
    Rect clip = HERO.rect;
    clip.left = short(clip.left - 16);
    clip.right = short(clip.right + 16);
    clip.top = short(clip.bottom - 32);
    // The lintel is looked up one row above the cell and one column to its right. With his bottom
    // at 200 the clip starts at 168, or at 179 under the lintel.
    const int32_t lintel = cell - pieceROW + 1;
    if (PieceOf(3, lintel) == 0xb4f)
        clip.top = short(clip.top + 11);
    HERO.SetClip(&clip);
}

// Sloped openings: both lower probes 7 rise, both 9 fall.
void Slope(uint8_t e1, uint8_t e2, int32_t step) {
    // Code 8 or a mixed pair is level ground and leaves mode and stairStepV alone. Vertical
    // positions grow downward, so the rising step is negative.
    if (e1 == 7 && e2 == 7) {
        HERO.mode = kUpStairs;
        HERO.stairStepV = -step;
    } else if (e1 == 9 && e2 == 9) {
        HERO.mode = kDownStairs;
        HERO.stairStepV = step;
    }
}

// Row 1: the open doorway in front of him.
void Doorway(short c, short b) {
    if (!helpSYST.allowDoors || HERO.HasWeapon(0) || DOOR.on)
        return;
    // All four probes must hit an exit pixel that no door covers. For c = 300 and b = 200 they are
    // x 292 and 308 at heights 192 and 160, so the opening has to be tall enough for a standing
    // hero.
    const short y = short(b - 8);
    const short xs[] = {short(c - 8), short(c + 8)};
    for (short v : {y, short(y - 32)})
        for (short x : xs)
            if (!Exit(ExitPixel(x, v)) || DoorPixel(x, v))
                return;
    const uint8_t e1 = ExitPixel(xs[0], y);
    const uint8_t e2 = ExitPixel(xs[1], y);
    short x = OpeningLeft(c, y);
    short v = y;
    const int32_t cell = CellAt(c - 16, b - 40);
    const uint16_t d = GetDoorExitPiece(x, v, mainLEVEL.GetPieceRect(cell), nullptr);
    if (d == 0)
        return;
    // The clip is built from HERO.rect, so it has to wait until HeroEnterDoor has moved him. The
    // slope uses the codes read before that move.
    HeroEnterDoor(x, d);
    Slope(e1, e2, 6);
    ClipToOpening(cell);
}

// Row 2: the maze's doors and the exit-3 door.
void MazeDoor(short c, short b) {
    if (!helpSYST.allowDoors || HERO.HasWeapon(0))
        return;
    const int32_t q = CellAt(c - 16, b - 32);
    const int32_t piece = PieceOf(3, q);
    const short x = mainLEVEL.GetPieceRect(q).right;
    if ((piece != 0x11c1 && piece != 0x11bd) || !Within(x))
        return;
    // Piece 0x11bd always stands for marker 0x703. The other piece passes -1, which HeroEnterDoor
    // accepts only in the maze.
    HeroEnterDoor(x, piece == 0x11bd ? 0x703 : -1);
}

// Row 3: a 0x257a door, its marker two rows above it.
void MarkedDoor(short c, short b) {
    // The marker is read two rows up, so a hero too near the top of the room is turned away first.
    if (CellAt(c, b - 40) - 2 * pieceROW <= 0)
        return;
    const int32_t q = CellAt(c - 16, b - 24);
    const short x = mainLEVEL.GetPieceRect(q).right;
    if (PieceOf(3, q) != 0x257a || !Within(x))
        return;
    const int32_t m = PieceOf(8, q - 2 * pieceROW);
    if (DoorTarget(m) == 0 || DOOR.on)
        return;
    HeroEnterDoor(x, m);
}

int8_t TubeSlot(int32_t q) {
    if (!IsLevel("Laboratory"_p))
        return -1;
    // The piece three rows above the tube's cell picks the slot; an unlisted piece gives -1, as
    // does any other level.
    switch (PieceOf(3, q - 3 * pieceROW)) {
    case 0x3ec9:
        return 0;
    case 0x3ccb:
        return 1;
    case 0x3ccc:
        return 2;
    case 0x3ccd:
        return 3;
    default:
        return -1;
    }
}

// Row 4: a Laboratory tube; true when the ride starts.
bool Tube(short c, short b) {
    if (!helpSYST.allowDoors || HERO.HasWeapon(0))
        return false;
    const int32_t q = CellAt(c, b - 72);
    const Rect r = mainLEVEL.GetPieceRect(q);
    if (PieceOf(3, q) != 0x3fcb || !Within(CentreH(r)))
        return false;
    // The slot is stored before the ride is decided, so it stays set when the hero is refused
    // below.
    heroFILE.customSlot = TubeSlot(q);
    Str255 name;
    heroFILE.CustomLevelsName(heroFILE.customSlot, name);
    const int16_t demo = mainDEMO.GetState();
    if (demo == 1)
        LinkHelpBox("These tubes are not used during demo recording."_p, 0, 0, 0);
    else if (demo == 2)
        PassOverRecordingNotice();
    // A slot without a level name, or demo state 1 or 2, refuses the ride: he gives up in front of
    // the tube, and false lets the up control go on.
    if (name[0] == 0 || demo == 1 || demo == 2) {
        HeroGiveUp();
        CentreOnH(CentreH(r) + 2 * HERO.facing);
        return false;
    }
    SetHeroFrameSet(turnforwFRAME, 0, HeroAnchorH::back);
    HERO.animDir = 1;
    HERO.headPose = -1;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.alive = 0;
    CentreOnH(CentreH(r) + 2 * HERO.facing);
    // The clip keeps the piece's width but reaches 54 px above and 64 px below it: a piece from
    // 100 to 132 gives 46 to 196.
    Rect clip = r;
    clip.top = short(clip.top - 54);
    clip.bottom = short(clip.bottom + 64);
    HERO.SetClip(&clip);
    HERO.mode = kTubeMode;
    HERO.timer = 4;
    PlaySound_GH3(&tubeSND[0], NextChan(), &HERO.drawRect, 64, kNote, -1, -1);
    return true;
}

// Down row 11: down through the floor at a 0x4597 opening.
void ThroughTheFloor(short c, short b) {
    const int32_t cell = CellAt(c - 16, b + 16);
    const Rect r = mainLEVEL.GetPieceRect(cell);
    if (PieceOf(3, cell) != 0x4597 || !Within(CentreH(r), -16, 48))
        return;
    SetHeroFrameSet(downclimbFRAME, 0, HeroAnchorH::none, HeroAnchorV::none);
    // Both anchors are none because the position is set outright: his centre goes 8 px above the
    // top of the opening's piece.
    CentreOn(CentreH(r) + 16 + 2 * HERO.facing, r.top - 8);
    HERO.mode = kLedgeMode;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animDir = 1;
}

// Down row 12: the secret way down at 0x192c.
void SecretWayDown(short c, short b) {
    const int32_t cell = CellAt(c - 8, b - 32);
    const Rect r = mainLEVEL.GetPieceRect(cell);
    if (PieceOf(4, cell) != 0x192c || !Within(CentreH(r), -24, 40))
        return;
    PlaySound(&secretSND, NextChan(), kNote);
    SetHeroFrameSet(downclimbFRAME, 0, HeroAnchorH::none, HeroAnchorV::none);
    // The 2 px offset still uses the facing he arrived with; only afterwards is he turned to face
    // left.
    CentreOn(CentreH(r) + 8 + 2 * HERO.facing, r.top + 24);
    HERO.facing = -1;
    HERO.flipH = 1;
    HERO.mode = kLedgeMode;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animDir = 1;
    HERO.behindFlag = 1;
    // The controls are left as if down alone were held before inputsLOCK is set.
    heroINPUT.left = heroINPUT.right = 0;
    heroINPUT.duck = 1;
    inputsLOCK = 1;
}

// Down row 13: out through a front door toward the viewer.
void FrontDoor(short c, short b) {
    if (!helpSYST.allowDoors || HERO.HasWeapon(0))
        return;
    const int32_t cell = CellAt(c - 16, b - 32);
    const int32_t piece = PieceOf(7, cell);
    const Rect r = mainLEVEL.GetPieceRect(cell);
    if ((piece != 0x11c5 && piece != 0x14c1) || !Within(CentreH(r), -8, 40))
        return;
    SetHeroFrameSet(turnforwFRAME, 0, HeroAnchorH::back);
    CentreOnH(CentreH(r) + 16 + 2 * HERO.facing);
    HERO.nextAction = enterdoorFRAME;
    HERO.animDir = 1;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.timer = 1;
    HERO.fadeLevel = 32;
    HERO.stepVolume = 255;
    HERO.viaDoor = 1;
    HERO.alive = 0;
    // A front door has no marker, so exitPiece is -1 and exitCode keeps its earlier value.
    heroFILE.info.exitPiece = -1;
}

} // namespace

void HeroEnterDoor(short h, long piece) {
    // Outside the maze a piece that is no door marker is dropped here, before anything of the
    // hero's state changes.
    if ((piece < kFirstDoorExit || piece > kLastDoorExit) && !inMAZE)
        return;
    SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
    CentreOnH(h + 2 * HERO.facing);
    HERO.nextAction = enterdoorFRAME;
    HERO.animDir = 1;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.timer = 1;
    HERO.fadeLevel = 32;
    HERO.stepVolume = 255;
    HERO.viaDoor = 1;
    HERO.alive = 0;
    heroFILE.info.exitPiece = int16_t(piece);
    // The maze's -1 names no entry, so exitCode is left alone instead of being overwritten with 0.
    if (piece != -1)
        heroFILE.info.exitCode = DoorTarget(piece);
}

bool HeroUpThroughDoors() {
    // Centre and feet are taken once for all four rows, while Within reads the hero's rectangle as
    // it stands when its row runs.
    const short c = CentreH(HERO.rect);
    const short b = HERO.rect.bottom;
    Doorway(c, b);
    MazeDoor(c, b);
    MarkedDoor(c, b);
    return Tube(c, b);
}

void HeroDownThroughDoors() {
    const short c = CentreH(HERO.rect);
    const short b = HERO.rect.bottom;
    if (In(HERO.action, {duckFRAME, crawlFRAME}) && HERO.mode != kLedgeMode)
        ThroughTheFloor(c, b);
    // The mode is tested again because ThroughTheFloor may just have set kLedgeMode; without the
    // test a second climb could start over the first.
    if (In(HERO.action, {duckFRAME, crawlFRAME}) && HERO.mode != kLedgeMode)
        SecretWayDown(c, b);
    if (In(HERO.action, {standFRAME, runFRAME}))
        FrontDoor(c, b);
}

void HeroCrawlIn(int32_t cell) {
    // A ducking hero counts as low only at frame 2 of the downward animation, not while he is
    // still going down or getting up.
    const bool low = HERO.action == crawlFRAME ||
                     (HERO.action == duckFRAME && HERO.animDir == 1 && HERO.frameIndex == 2);
    if (!low || !helpSYST.allowDoors || HERO.HasWeapon(0) || DOOR.on)
        return;
    const short c = CentreH(HERO.rect);
    // With his feet at 200 the probes at 190 and 174 must be exit pixels clear of doors, and those
    // at 158 must not be. That upper limit keeps tall doorways out of the crawl.
    const short y = short(HERO.rect.bottom - 10);
    const short l = short(c - 8);
    const short r = short(c + 8);
    const uint8_t e1 = ExitPixel(l, y);
    const uint8_t e2 = ExitPixel(r, y);
    const bool opening = Exit(e1) && Exit(e2) && Exit(ExitPixel(l, short(y - 16))) &&
                         Exit(ExitPixel(r, short(y - 16))) && !Exit(ExitPixel(l, short(y - 32))) &&
                         !Exit(ExitPixel(r, short(y - 32))) && !DoorPixel(l, y) &&
                         !DoorPixel(r, y) && !DoorPixel(l, short(y - 16)) &&
                         !DoorPixel(r, short(y - 16));
    if (!opening)
        return;
    short x = OpeningLeft(c, y);
    short v = y;
    const uint16_t d = GetDoorExitPiece(x, v, mainLEVEL.GetPieceRect(cell), nullptr);
    if (d == 0)
        return;
    SetHeroFrameSet(dturnbackFRAME, 0);
    CentreOnH(x - 4 * HERO.facing);
    HERO.nextAction = crawlenterFRAME;
    HERO.animDir = 1;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animCount = 1;
    HERO.fadeLevel = 32;
    HERO.stepVolume = 255;
    HERO.viaDoor = 1;
    // Unlike HeroEnterDoor, the crawl keeps the target in HERO.index and leaves exitCode
    // untouched.
    HERO.index = DoorTarget(d);
    HERO.alive = 0;
    heroFILE.info.exitPiece = int16_t(d);
    Slope(e1, e2, 4);
    ClipToOpening(cell);
}
