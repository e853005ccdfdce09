/*
 * Chooses the place, pose and facing with which the hero appears in a room just loaded.
 * HeroFindStart tries the entries in order: an exit that matches the pending one, then the first
 * exit to the previous room, then a door, then a start marker. Exits go through HeroStartPosition,
 * which handles stairs and flight and may fill heroSTART itself. The choice rests on prevRoom,
 * exitPiece, exitCode and HERO.cell as they stood on leaving the last room, so these must be
 * intact when the search begins, and mainLEVEL and levelEXTRA must already describe the new room.
 */
#include "game/world/GH3_HeroEntry.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/levels/QN_SpriteRects.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroState.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_DoorMarkers.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomBuild.h"
#include "game/world/GH3_RoomSpecials.h"
#include "game/world/GH3_Stamps.h"

extern Level mainLEVEL;

using qn_sprite_rects::OffsetRect16;

namespace {

constexpr char kMarkerLayer = 8;
constexpr int16_t kStand = 154, kClimb = 159, kDownStair = 161, kUpStair = 162;
constexpr int16_t kFall = 164, kFallForw = 168, kFallBack = 169, kSlide = 175;
constexpr int16_t kChopFly = 44, kChopTurn = 45, kWeapStand = 197, kTeleport = 255;
constexpr uint8_t kFloor = 140;

bool InRoom(int64_t cell) {
    return cell >= 0 && cell < mainLEVEL.NumPieces();
}

uint16_t Marker(long cell) {
    return mainLEVEL.GetPiece(kMarkerLayer, cell);
}

short CentreH(const Rect& r) {
    return short((r.left + r.right) / 2);
}

short CentreV(const Rect& r) {
    return short((r.top + r.bottom) / 2);
}

short RoomCentreH() {
    return short(mainLEVEL.sizeX * mainLEVEL.pieceWidth / 2);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// 64 and one starting at 64 give false.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool InLabyrinth() {
    return IsLevel("East Labyrinth"_p) || IsLevel("West Labyrinth"_p);
}

bool OnStairs(const SpriteClass& s) {
    return s.action == kDownStair || s.action == kUpStair;
}

bool Falling(int16_t set) {
    return set == kFall || set == kFallForw || set == kFallBack;
}

// Poses a sprite on a frame set at step 0 with its parts disabled.
void Pose(SpriteClass& s, int16_t set, int8_t step) {
    // The old set has to be saved before action is overwritten below.
    s.prevAction = s.action;
    s.SetFrame(FrameSetHead(set));
    s.action = set;
    s.frameIndex = step;
    s.animCount = 0;
    s.DisableParts();
}

// Re-anchors the rectangle on the current frame: its size, keeping the
// horizontal centre and the bottom.
void ReAnchor(SpriteClass& s) {
    const Frame* f = s.GetFrame(s.frameIndex);
    if (!f)
        return;
    const short h = CentreH(s.rect);
    const short height = short(f->frameRect.bottom - f->frameRect.top);
    // The centre passed is half the new height above the old bottom, so a change of frame size
    // grows or shrinks the sprite upwards and the feet stay put. Without a frame the rectangle is
    // left as it was.
    CenterRectToFrame(&s.rect, h, short(s.rect.bottom - height / 2), *f);
}

// Centres the rectangle on a point at the frame's size; the parts that are
// on follow the body's centre, so a flying pack's arms stay on it.
void CentreOn(SpriteClass& s, short h, short v) {
    const Frame* f = s.GetFrame(s.frameIndex);
    if (!f)
        return;
    // The old rectangle is kept because the parts are moved by the difference between the two
    // centres, not placed anew.
    const Rect was = s.rect;
    CenterRectToFrame(&s.rect, h, v, *f);
    OffsetParts(s, short(CentreH(s.rect) - CentreH(was)), short(CentreV(s.rect) - CentreV(was)));
}

void FaceByRoomCentre(SpriteClass& s) {
    // Turns the sprite towards the middle of the room: -1 (left) in the right half, 1 in the left
    // half and exactly on the centre.
    s.facing = int8_t(CentreH(s.rect) > RoomCentreH() ? -1 : 1);
    s.flipH = s.facing < 0 ? 1 : 0;
}

// The door group a door at cell belongs to counts only when it is the
// chosen one; passing a door of the chosen group draws a new group at once.
bool DoorCounts(long cell) {
    if (cell < pieceROW)
        return true;
    // The group marker sits in the cell directly above the door, which is why a door in the top
    // row has none and counts. Markers 2058 to 2062 stand for groups 0 to 4, so 2060 counts only
    // while doorChoice is 2.
    const uint16_t group = Marker(cell - pieceROW);
    if (group < 2058 || group > 2062)
        return true;
    if (int8_t(group - 2058) != levelEXTRA.doorChoice)
        return false;
    const int8_t groups = levelEXTRA.doorChoices;
    // The test for zero groups keeps the remainder from dividing by zero. Since the choice changes
    // here, a later door in the same scan is compared with the new group.
    levelEXTRA.doorChoice = groups ? int8_t(SubRandom() % uint32_t(uint8_t(groups))) : 0;
    return true;
}

void CloseDoorwayBehind(int32_t d) {
    const Rect r = mainLEVEL.GetPieceRect(d);
    const uint16_t p3 = mainLEVEL.GetPiece(3, d);
    const uint16_t p2 = mainLEVEL.GetPiece(2, d);
    // The lock piece is looked up from a point 16 pixels right of the cell and 16 below its top;
    // only its low byte goes to CloseDoor.
    auto lockOf = [&r]() {
        short h = short(r.right + 16), v = short(r.top + 16);
        return uint8_t(GetDoorLockPiece(h, v, r) & 0xFF);
    };
    if (p3 == 3142)
        CloseDoor(d, lockOf());
    else if (p3 == 3146)
        CloseDoor(d - 1, lockOf());
    else if (p3 == 2632 || p3 == 2633)
        CloseSecret(d, 3);
    else if (p2 == 2635 || p2 == 2636)
        CloseSecret(d, 2);
    else if (p3 == 3150)
        CloseGate(d);
    // Tested apart from the chain above, since this gate is recognised at d but closed from the
    // cell one row up and one to the left.
    if (p3 == 6109)
        CloseMoonGate(d - pieceROW - 1);
}

// The exit cell matching the swapped pending exit marker, in the action
// cell's row (left and right) or column (up and down); -1 for none.
long MatchPendingExit(const Rect& x) {
    // Works on a copy, so the pending marker in the hero record stays as it is. Leaving by 2050
    // looks for 2051 with index 3; a value outside 2048 to 2055 leaves the index at -1 and the
    // loop never runs.
    int16_t p = heroFILE.info.exitPiece;
    int16_t i = -1;
    SwapSideExitValues(&p, &i);
    long found = -1;
    for (long c = 0; c < mainLEVEL.NumPieces() && i >= 0 && found < 0; ++c) {
        if (Marker(c) != uint16_t(p))
            continue;
        const Rect r = mainLEVEL.GetPieceRect(c);
        const int16_t room =
            i < 4 ? levelEXTRA.sideExit[uint32_t(i)] : levelEXTRA.sideExit2[uint32_t(i - 4)];
        // Indices 0, 1, 4 and 5 are the left and right exits and must share the action cell's top;
        // 2, 3, 6 and 7 are up and down and must share its left edge. The target room must agree
        // as well.
        const bool sideways = (i % 4) < 2;
        const bool lined = sideways ? r.top == x.top : r.left == x.left;
        if (room == heroFILE.info.prevRoom && lined)
            found = c;
    }
    return found;
}

// The first side or pack exit leading to the previous room; -1 for none.
long FirstExitToPrevious() {
    const int16_t prev = heroFILE.info.prevRoom;
    for (long c = 0; c < mainLEVEL.NumPieces(); ++c) {
        const uint16_t m = Marker(c);
        // Pack exits 2056 and 2057 share the first two sideExit entries with 2048 and 2049, so
        // 2057 reads sideExit[1]. Other markers are skipped before the comparison.
        int16_t room = -1;
        if (m >= 2048 && m <= 2051)
            room = levelEXTRA.sideExit[m - 2048u];
        else if (m >= 2052 && m <= 2055)
            room = levelEXTRA.sideExit2[m - 2052u];
        else if (m == 2056 || m == 2057)
            room = levelEXTRA.sideExit[m - 2056u];
        else
            continue;
        if (room == prev)
            return c;
    }
    return -1;
}

bool IsLadderPiece(uint16_t p) {
    // Four rows of pieces 256 apart, each row holding two neighbouring pairs.
    static constexpr uint16_t kLadders[] = {2936, 2937, 2939, 2940, 3192, 3193, 3195, 3196,
                                            3448, 3449, 3451, 3452, 3704, 3705, 3707, 3708};
    for (uint16_t l : kLadders)
        if (p == l)
            return true;
    return false;
}

// Puts heroSTART on a ladder beside the action cell; false when none.
bool StartOnLadder() {
    // Looks at the cell before, the cell itself and the cell after, and the first ladder found
    // wins. HeroFindStart has already moved HERO.cell to the entry, so the search is around the
    // entry and not the cell he left by.
    for (int d = -1; d <= 1; ++d) {
        const int64_t cell = int64_t(HERO.cell) + d;
        if (!InRoom(cell))
            continue;
        const uint16_t p = mainLEVEL.GetPiece(4, long(cell));
        if (!IsLadderPiece(p))
            continue;
        const Rect r = mainLEVEL.GetPieceRect(long(cell));
        Pose(heroSTART, kClimb, 0);
        short v = CentreV(r);
        // The two adjustments add up: on piece 3193 the hero ends 13 pixels above and 16 to the
        // right of the cell's centre.
        if (p == 3192 || p == 3193)
            v = short(v - 13);
        CentreOn(heroSTART, CentreH(r), v);
        if (p == 3193 || p == 3449 || p == 3705)
            OffsetSprite_GH(heroSTART, 16, 0);
        ResetHero();
        return true;
    }
    return false;
}

// Lifts the rectangle out of the floor, then (without the pack) lowers it
// onto the first floor pixel; a pass that leaves the room restores it.
void SettleOnFloor(Rect* start) {
    // A start inside the floor rises until the pixel at its bottom centre reads below 140, then
    // drops one pixel back onto the surface. The outside test also ends both loops where a column
    // is all floor or has none. With the pack on only the lift applies, so HERO.flying has to be
    // set before the call.
    const Rect before = *start;
    auto outside = [](const Rect& r) {
        return r.bottom < mainLEVEL.levelRect.top || r.bottom > mainLEVEL.levelRect.bottom;
    };
    while (WallPixel(CentreH(*start), start->bottom) >= kFloor) {
        OffsetRect16(start, 0, -1);
        if (outside(*start)) {
            *start = before;
            return;
        }
    }
    if (HERO.flying)
        return;
    while (WallPixel(CentreH(*start), start->bottom) < kFloor) {
        OffsetRect16(start, 0, 1);
        if (outside(*start)) {
            *start = before;
            return;
        }
    }
}

} // namespace

void SwapSideExitValues(int16_t* code, int16_t* index) {
    // Pairs are even and odd neighbours: 2048 becomes 2049 and 2051 becomes 2050. For other codes
    // index is not written, so a caller must preset it, as MatchPendingExit does with -1.
    const int16_t c = *code;
    if (c < 2048 || c > 2055)
        return;
    *code = int16_t((c - 2048) % 2 == 0 ? c + 1 : c - 1);
    if (index)
        *index = int16_t(*code - 2048);
}

bool HeroFindDoor() {
    bool matched = false;
    int32_t doorCell = -1;
    for (long c = 0; c < mainLEVEL.NumPieces() && !matched; ++c) {
        const uint16_t m = Marker(c);
        // The range test comes first because DoorCounts can draw a new group; cells that hold no
        // exit marker must not cause a draw.
        if (m < kFirstExitMarker || m > kLastExitMarker || !DoorCounts(c))
            continue;
        const Rect r = mainLEVEL.GetPieceRect(c);
        short h = r.right, v = short(r.bottom - 16);
        Rect exitRect = {0, 0, 0, 0};
        const uint16_t marker = GetDoorExitPiece(h, v, r, &exitRect);
        // Zero has to be ruled out before the subtraction, which turns marker 1793 into doorExit
        // entry 1.
        if (marker == 0 || levelEXTRA.doorExit[marker - 1792u] != heroFILE.info.prevRoom)
            continue;
        matched = true;
        doorCell = mainLEVEL.GetPieceNumber(short(h - 16), v);
        // The standing pose comes before ReAnchor, which sizes the rectangle from the current
        // frame.
        HeroStand();
        HERO.rect = exitRect;
        ReAnchor(HERO);
        heroSTART.SetTo(HERO);
    }
    if (!matched)
        return false;
    HERO.SetDrawRect();
    if (InLabyrinth()) {
        HERO.facing = 1;
    } else {
        const short viewCentre = CentreH(viewRECT);
        // Outside the labyrinths the hero faces the centre of the view here, whereas HeroFindStart
        // uses the centre of the room.
        HERO.facing = int8_t(CentreH(HERO.rect) > viewCentre ? -1 : 1);
    }
    HERO.flipH = HERO.facing < 0 ? 1 : 0;
    CloseDoorwayBehind(doorCell);
    HERO.tint.Reset();
    // Cleared before HeroStartPosition, which would otherwise read a leftover 2056 or 2057 as a
    // pack exit.
    heroFILE.info.exitPiece = 0;
    heroFILE.info.exitCode = 0;
    HERO.viaDoor = 0;
    HeroStartPosition(nullptr);
    // Copied a second time so that the facing, tint and flags set since the match reach heroSTART
    // too.
    heroSTART.SetTo(HERO);
    if (heroSTART.action == kWeapStand)
        heroSTART.action = kStand;
    return true;
}

bool HeroFindStart() {
    if (HERO.action == kTeleport) {
        HERO.frameIndex = 0;
        const Rect was = HERO.rect;
        CentreOn(HERO, CentreH(was), CentreV(was));
    }
    heroSTART.on = 0;
    // Taken now because HERO.cell is overwritten with the entry cell further down. A cell outside
    // this room gives an empty rectangle at the origin.
    const Rect x = InRoom(HERO.cell) ? mainLEVEL.GetPieceRect(HERO.cell) : Rect{0, 0, 0, 0};
    long entry = -1;
    uint16_t entryMarker = 0;
    bool startMarker = false, flyingStart = false;
    Rect start = {0, 0, 0, 0};
    // With no target room pending, only a falling hero looks for an entry here, at slide pieces
    // 6344 and 6345 on layer 7. Otherwise the start markers decide.
    if (heroFILE.info.exitCode == 0) {
        if (Falling(HERO.action))
            for (long c = 0; c < mainLEVEL.NumPieces() && entry < 0; ++c)
                if (mainLEVEL.GetPiece(7, c) == 6344 || mainLEVEL.GetPiece(7, c) == 6345)
                    entry = c, start = mainLEVEL.GetPieceRect(c);
    } else {
        long c = heroFILE.info.exitPiece ? MatchPendingExit(x) : -1;
        if (c < 0)
            c = FirstExitToPrevious();
        if (c >= 0) {
            entry = c;
            entryMarker = Marker(c);
            start = mainLEVEL.GetPieceRect(c);
            CheckOffsetStamp(int32_t(c), -1, &start);
            HERO.viaDoor = 0;
            HERO.cell = int32_t(c);
            // Must be set before HeroStartPosition, which reads it to tell stairs up (2051) from
            // stairs down and to find the pack exits.
            heroFILE.info.exitPiece = int16_t(entryMarker);
            HeroStartPosition(&start);
            if (!OnStairs(HERO))
                AdjustSpriteToFloor(&HERO, 0, 140, 0);
            // HeroStartPosition has already posed and placed heroSTART for flight; the settling
            // below would overwrite that with a standing pose.
            if (HERO.action == kChopFly)
                return true;
        } else if (HeroFindDoor()) {
            return true;
        }
    }
    if (entry < 0) {
        for (long c = 0; c < mainLEVEL.NumPieces() && entry < 0; ++c) {
            const uint16_t m = Marker(c);
            if (m != 3602 && m != 3603)
                continue;
            entry = c;
            entryMarker = m;
            startMarker = true;
            start = mainLEVEL.GetPieceRect(c);
            CheckOffsetStamp(int32_t(c), -1, &start);
            // Set before SettleOnFloor runs, so that a 3602 start stays in the air while a 3603
            // start is lowered to the floor.
            HERO.flying = m == 3602 ? 1 : 0;
        }
    }
    if (entry >= 0) {
        // StartOnLadder changes heroSTART, so it stands last and runs only for an up or down exit
        // without stairs. When it succeeds, the settling below is skipped.
        const bool ladder =
            (entryMarker == 2050 || entryMarker == 2051) && !OnStairs(HERO) && StartOnLadder();
        if (!ladder && !OnStairs(HERO)) {
            SettleOnFloor(&start);
            heroSTART.rect = start;
            heroSTART.action = kStand;
        }
        // Follows the settling because HeroStartChopper centres its pose on heroSTART.rect.
        if (entryMarker == 3602) {
            HeroStartChopper();
            flyingStart = true;
        }
        if (startMarker)
            AdjustSpriteToFloor(&HERO, 0, 140, 0);
        heroSTART.on = 1;
        heroSTART.SetDrawRect();
        if (InLabyrinth()) {
            heroSTART.facing = 1;
            heroSTART.flipH = 0;
        } else if (!OnStairs(heroSTART) && !flyingStart) {
            FaceByRoomCentre(heroSTART);
        }
        const int16_t set = heroSTART.action;
        // A hero who came by an exit stands 10 pixels further in the direction he faces; one
        // placed by a start marker stays exactly there.
        if (!startMarker && (set == kStand || set == kWeapStand || set == -130))
            OffsetRect16(&heroSTART.rect, short(10 * heroSTART.facing), 0);
        return true;
    }
    heroSTART.rect = {0, 0, 0, 0};
    return false;
}

bool HeroStartPosition(const Rect* rect) {
    if (rect) {
        // Probes a grid of 16 points at offsets 4, 12, 20 and 28 both ways. A WallPixel value of 1
        // or 2 means stairs, and the first such column settles the matter.
        for (int i = 0; i < 4; ++i) {
            bool stairs = false;
            for (int j = 0; j < 4 && !stairs; ++j) {
                const uint8_t m =
                    WallPixel(short(rect->left + 4 + 8 * i), short(rect->top + 4 + 8 * j));
                stairs = m == 1 || m == 2;
            }
            if (!stairs)
                continue;
            const uint16_t piece = *mainLEVEL(CentreH(*rect), CentreV(*rect), 4);
            const int16_t mask =
                piece < mainLEVEL.maskTable.Size() ? mainLEVEL.maskTable[piece] : 0;
            const bool rising = mask == 249 || mask == 250 || (mask >= 269 && mask <= 272) ||
                                (mask >= 289 && mask <= 292);
            // The slope gives the facing for going down, and going up turns it round: on a rising
            // mask the hero faces right going down and left going up.
            const int8_t s = rising ? 1 : -1;
            const bool up = heroFILE.info.exitPiece == 2051;
            Pose(HERO, up ? kUpStair : kDownStair, 3);
            HERO.facing = int8_t(up ? -s : s);
            HERO.flipH = HERO.facing < 0 ? 1 : 0;
            const short f = HERO.facing;
            const short d = short(f > 0 ? -1 : 0);
            // Both cases start 32 pixels to one side of the entry and are then moved towards it:
            // going up, from behind and forwards; going down, from ahead and backwards.
            if (up)
                CentreOn(HERO, short(CentreH(*rect) - 32 * f), short(CentreV(*rect) - 20));
            else
                CentreOn(HERO, short(CentreH(*rect) + 32 * f), CentreV(*rect));
            const Rect began = HERO.rect;
            const int limit = mainLEVEL.sizeX * mainLEVEL.pieceWidth;
            // Shifts one pixel at a time until stairs lie under the feet. Leaving the level
            // restores the first position, and the room's width caps the number of steps.
            for (int n = 0; n < limit; ++n) {
                const short probeH = short(CentreH(HERO.rect) + (up ? 0 : 7 * f) + d);
                const uint8_t m = WallPixel(probeH, HERO.rect.bottom);
                if (m == 1 || m == 2)
                    break;
                OffsetRect16(&HERO.rect, short(up ? f : -f), 0);
                if (!Overlaps(HERO.rect, mainLEVEL.levelRect)) {
                    HERO.rect = began;
                    break;
                }
            }
            HERO.SetDrawRect();
            heroSTART.SetTo(HERO);
            return true;
        }
    }
    if (HERO.action == kChopFly || HERO.action == kChopTurn) {
        Rect bounds = rect ? *rect : HERO.rect;
        if (heroFILE.info.exitPiece == 2056)
            bounds = chopLeftEXIT;
        else if (heroFILE.info.exitPiece == 2057)
            bounds = chopRightEXIT;
        else
            OffsetRect16(&bounds, 0, -8);
        // Takes its width from the bounds but its height from the hero, then slides vertically to
        // fit: 90 to 130 within 100 to 200 becomes 100 to 140. The bottom is tested last, so it
        // wins when the hero is taller than the bounds.
        heroSTART.rect = HERO.rect;
        heroSTART.rect.left = bounds.left;
        heroSTART.rect.right = bounds.right;
        const short height = short(heroSTART.rect.bottom - heroSTART.rect.top);
        if (heroSTART.rect.top < bounds.top)
            heroSTART.rect.top = bounds.top, heroSTART.rect.bottom = short(bounds.top + height);
        if (heroSTART.rect.bottom > bounds.bottom)
            heroSTART.rect.bottom = bounds.bottom,
            heroSTART.rect.top = short(bounds.bottom - height);
        HeroStartChopper();
        Rect centre;
        // A centre marker overlapping the bounds overrides the clamped position. The final 8 pixel
        // step uses the facing chosen before this move.
        if (CheckHeroCenterRect(&bounds, &centre))
            CentreOn(heroSTART, CentreH(centre), CentreV(centre));
        OffsetSprite_GH(heroSTART, short(8 * heroSTART.facing), 0);
        return false;
    }
    const int16_t set = HERO.action;
    // Sets 155 to 159, climbing among them, and 178 and 179 are not carried into the new room;
    // other sets are kept.
    if ((set >= 155 && set <= 159) || set == 178 || set == 179)
        HeroStand();
    if (rect)
        HERO.rect = *rect;
    ReAnchor(HERO);
    return false;
}

bool CheckHeroCenterRect(const Rect* bounds, Rect* out) {
    for (long c = 0; c < mainLEVEL.NumPieces(); ++c) {
        if (Marker(c) != 3086)
            continue;
        const Rect r = mainLEVEL.GetPieceRect(c);
        // Overlap is tested on the plain cell; offset stamps move only the rectangle handed back.
        // The first match in cell order is used.
        if (!Overlaps(r, *bounds))
            continue;
        *out = r;
        CheckOffsetStamp(int32_t(c), -1, out);
        return true;
    }
    *out = {-1000, -1000, -1000, -1000};
    return false;
}

void HeroStartChopper() {
    // Facing is taken from the rectangle heroSTART already has, so callers must place it first.
    // The sprite changes go to heroSTART alone, but CHOP and the sound loop are shared state and
    // change at once.
    FaceByRoomCentre(heroSTART);
    heroSTART.headPose = 1;
    const Rect was = heroSTART.rect;
    Pose(heroSTART, kChopFly, 0);
    CentreOn(heroSTART, CentreH(was), CentreV(was));
    AlignChopperParts_Fly(&heroSTART);
    if (heroSTART.parts.Size() > 2)
        heroSTART.parts[2].on = 0;
    CHOP.propFast = CHOP.propRow = CHOP.engineOn = 1;
    CHOP.broken = 0;
    CHOP.checkpoints = 3;
    loopSND[1] = &chopperSND[1];
}

void HeroSlide(int32_t cell) {
    const int8_t facing = mainLEVEL.GetPiece(7, cell) == 6344 ? 1 : -1;
    const Rect r = mainLEVEL.GetPieceRect(cell);
    Pose(HERO, kSlide, 0);
    // Puts the hero 36 pixels behind and 44 above the slide's centre, then sends him down it. For
    // 6344 centred at (400, 300) he starts at (364, 256) with speeds 20 and 20; other pieces
    // mirror this to the left.
    CentreOn(HERO, short(CentreH(r) - 36 * facing), short(CentreV(r) - 44));
    HERO.Activate();
    HERO.facing = facing;
    HERO.flipH = facing < 0 ? 1 : 0;
    HERO.timer = 4;
    HERO.alive = 0;
    HERO.animDir = 1;
    HERO.hSpeed = 20 * facing;
    HERO.vSpeed = 20;
    HERO.dirV = 1;
    heroSTART.SetTo(HERO);
}

void HeroTeleportIn() {
    // Starts from heroSTART, which must already hold the chosen place, and writes the finished
    // teleport state back to it at the end.
    HERO.SetTo(heroSTART);
    Pose(HERO, kTeleport, 0);
    ReAnchor(HERO);
    // The alignment to step 11 is made with the direction at 1; only afterwards is it turned to
    // -1.
    HERO.animDir = 1;
    AlignNextStep(&HERO, 0, 11);
    HERO.animDir = -1;
    HERO.facing = 1;
    HERO.flipH = 0;
    HERO.timer = 0;
    HERO.nextAction = kStand;
    // Replaces the value Pose has just stored from the previous action.
    HERO.prevAction = kTeleport;
    HERO.mode = 255;
    heroSTART.SetTo(HERO);
}

void HeroMatchExit() {}
