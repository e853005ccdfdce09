/*
 * Starts and steps the sliding gates, side gates, moon gates and barrier bars, and starts the
 * sinking spike wall. A gate's start empties its cells, places DOOR and records the anchor and
 * direction. The step functions in namespace doors then move or animate the sprite a little per
 * call, until they write the pieces of the new state and clear on. The two sliding gates close by
 * running their opening start, then lifting the sprite and reversing its direction. Barriers
 * follow the same pattern with BARRIER and a countdown in place of a speed.
 */
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/mechanisms/GH3_DoorCells.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"

using namespace doors;

namespace {

constexpr uint16_t kClosedGate = 3150;
constexpr int8_t kMoonGateOpen = 11;
constexpr short kGateLift = 69;

// All six cells are written, since an open gate holds pieces in its top row alone. The 3150 at the
// anchor is the value OpenGate looks for before it clears a gate.
void WriteClosedGate(int32_t a) {
    for (int row = 0; row <= 2; ++row) {
        Put(3, At(a, 0, row), row == 0 ? 3150 : 3406);
        Put(3, At(a, 1, row), row == 0 ? 3151 : 3407);
    }
}

// Rising: up faster to -6 until the bottom edge is within 36 pixels of the
// closed rectangle's top, then slowing to 0; true when it has stopped.
bool Rise(SpriteGH& s) {
    // The speed runs -2, -4, -6 and holds there. Past the threshold it goes from -6 through -5 to
    // 0, so the gate coasts 15 more pixels and the sixth slowing call returns true.
    if (s.rect.bottom - s.homeRect.top > 36) {
        s.vSpeed = s.vSpeed - 2 < -6 ? -6 : s.vSpeed - 2;
        return false;
    }
    s.vSpeed = s.vSpeed + 1 > 0 ? 0 : s.vSpeed + 1;
    return s.vSpeed == 0;
}

// Falling: the start sound, down faster to 12, and the slam once the
// bottom edge passes 12 pixels above the closed rectangle's bottom; true
// then.
bool Fall(SpriteGH& s) {
    // A speed of 0 marks the first step of a fall, because each step adds 2 up to 12; the sound
    // therefore starts once per fall.
    if (s.vSpeed == 0)
        PlayLevelSound_GH3(&gateSND[0], NextChan(), &s.rect, 255, 60, -1, -1);
    s.vSpeed = s.vSpeed + 2 > 12 ? 12 : s.vSpeed + 2;
    // The rectangle tested is the one before this step's move. A gate that starts 69 pixels up is
    // 67, 63, 57, 49, 39, 27, 15 and 3 pixels above its closed place after eight moves, so the
    // ninth call slams.
    if (s.rect.bottom > s.homeRect.bottom - 12) {
        PlayLevelSound_GH3(&gateSND[1], NextChan(), &s.rect, 255, 60, -1, -1);
        return true;
    }
    return false;
}

void MoveByVelocity(SpriteGH& s) {
    OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
}

} // namespace

uint8_t OpenGate(int32_t cell, uint8_t sound) {
    if (DOOR.on)
        return 0;
    DOOR.Reset();
    const Rect r = CellRect(cell);
    if (Piece(3, cell) == kClosedGate)
        for (int row = 0; row <= 2; ++row)
            for (int c = 0; c <= 1; ++c)
                Put(3, At(cell, c, row), 0);
    Start(DOOR, FrameId::gateFRAME, 0, r.right, short(r.top + 52));
    DOOR.animDir = 1;
    DOOR.toggle = 0;
    // The closed rectangle must be kept before CloseGate shifts the sprite, because Rise and Fall
    // measure from it.
    DOOR.homeRect = DOOR.rect;
    DOOR.cell = cell;
    if (sound)
        PlayLevelSound_GH3(&gateSND[0], NextChan(), &DOOR.rect, 255, 60, -1, -1);
    return 1;
}

// OpenGate claims the sprite and sets homeRect, and raising it by kGateLift puts it at the top of
// its fall. An open gate's 2894 and 2895 stay in the layer meanwhile, as OpenGate clears only a
// gate whose anchor holds 3150.
void CloseGate(int32_t cell) {
    if (!OpenGate(cell, 0))
        return;
    OffsetSprite_GH(DOOR, 0, -kGateLift);
    DOOR.animDir = -1;
}

uint8_t OpenSideGate(int32_t cell, uint8_t variant, uint8_t sound) {
    if (DOOR.on)
        return 0;
    DOOR.Reset();
    const Rect r = CellRect(cell);
    const int32_t piece = Piece(4, cell);
    if (piece == 2126 || piece == 2127)
        for (int row = 0; row <= 2; ++row)
            Put(4, At(cell, 0, row), 0);
    // Variant 0 gives left + 8 and variant 1 left + 24, the middles of the two halves of a
    // 32-pixel cell.
    Start(DOOR, FrameId::sidegateFRAME, 0, short(r.left + 16 * variant + 8), short(r.top + 52));
    DOOR.dirV = -1;
    DOOR.homeRect = DOOR.rect;
    DOOR.cell = cell;
    DOOR.variant = int8_t(variant);
    if (sound)
        PlayLevelSound_GH3(&gateSND[0], NextChan(), &DOOR.rect, 255, 60, -1, -1);
    return 1;
}

void CloseSideGate(int32_t cell, uint8_t variant) {
    if (!OpenSideGate(cell, variant, 0))
        return;
    OffsetSprite_GH(DOOR, 0, -kGateLift);
    DOOR.dirV = 1;
}

// Columns -1 to 2 are cleared because the open gate uses columns -1 and 0 and the closed one 0 to
// 2, so neither state leaves a piece behind under the other. With draw 0 the state has no effect.
void SetMoonGatePieces(int32_t g, uint8_t state, uint8_t draw) {
    for (int row = 0; row <= 2; ++row)
        for (int c = -1; c <= 2; ++c)
            Put(3, At(g, c, row), 0);
    if (!draw)
        return;
    for (int row = 0; row <= 2; ++row) {
        if (state == 0) {
            // Each row lies 256 piece numbers further on: row 1, column 2 gets 5852 + 256 + 2 =
            // 6110.
            for (int c = 0; c <= 2; ++c)
                Put(3, At(g, c, row), uint16_t(5852 + 256 * row + c));
        } else if (state == 1) {
            Put(3, At(g, -1, row), uint16_t(5855 + 256 * row));
            Put(3, At(g, 0, row), uint16_t(5856 + 256 * row));
        }
    }
}

void OpenMoonGate(int32_t g) {
    if (DOOR.on)
        return;
    DOOR.Reset();
    const Rect r = CellRect(g);
    SetMoonGatePieces(g, 0, 0);
    Start(DOOR, FrameId::moongateFRAME, 0, short(r.left + 50), short(r.top + 58));
    PlayLevelSound_GH3(&gateSND[0], NextChan(), &DOOR.rect, 255, 60, -1, -1);
    DOOR.animDir = 1;
    DOOR.cell = g;
}

void CloseMoonGate(int32_t g) {
    if (DOOR.on)
        return;
    DOOR.Reset();
    const Rect r = CellRect(g);
    SetMoonGatePieces(g, 1, 0);
    Start(DOOR, FrameId::moongateFRAME, kMoonGateOpen, short(r.left + 6), short(r.top + 54));
    DOOR.animDir = -1;
    DOOR.cell = g;
}

Rect DoBarrier(int32_t cell, int16_t kind, uint8_t open, uint8_t sound) {
    const Rect r = CellRect(cell);
    Rect bar = {0, 0, 0, 0};
    Rect at = r;
    if (sound)
        PlayLevelSound_GH3(&barrierSND[open ? 1 : 0], NextChan(), &at, 255, 60, -1, -1);
    if (BARRIER.on)
        return bar;
    BARRIER.Reset();
    const short h = placement::CentreH(r);
    const short v = placement::CentreV(r);
    bar = {short(v - 40), short(h - 4), short(v + 40), short(h + 4)};
    int32_t anchor = cell;
    short down = 40;
    // The bar hangs from the top cell whichever of the three was given. With 32-pixel cells the
    // centres lie at 16, 48 and 80; less 40 and plus 40, 8 or -24, each gives a bar from 16 to 96.
    if (kind == 541) {
        anchor = At(cell, 0, -1);
        down = 8;
    } else if (kind == 797) {
        anchor = At(cell, 0, -2);
        down = -24;
    }
    bar.top = short(bar.top + down);
    bar.bottom = short(bar.bottom + down);
    BARRIER.rect = bar;
    BARRIER.Activate();
    BARRIER.action = open ? 1 : 0;
    BARRIER.frameIndex = int8_t(open ? 48 : 32);
    BARRIER.count1 = int16_t(open ? 8 : 1);
    BARRIER.cell = anchor;
    return bar;
}

uint8_t LowerSpikeWall(int32_t cell, int16_t kind) {
    // From here on cell is the lower cell: the sprite stands on its bottom, and the upper cell is
    // reached as row -1.
    if (kind == 1309)
        cell = At(cell, 0, 1);
    Rect r = CellRect(cell);
    PlayLevelSound_GH3(&spikewallSND, NextChan(), &r, 255, 60, -1, -1);
    if (BARRIER.on)
        return 0;
    BARRIER.Reset();
    placement::StartFrameSet(BARRIER, FrameId::spikewallFRAME);
    BARRIER.rect = placement::StandOnBottom(r, placement::FrameWidth(BARRIER),
                                            placement::FrameHeight(BARRIER));
    BARRIER.Activate();
    BARRIER.count1 = GameSecs(0.5f);
    BARRIER.clip = BARRIER.rect;
    BARRIER.cell = cell;
    SetSpriteReal(&BARRIER, 0);
    Put(4, At(cell, 0, -1), 0);
    Put(4, cell, 1053);
    return 1;
}

namespace doors {

void GateStep() {
    if (DOOR.animDir < 0) {
        if (Fall(DOOR)) {
            WriteClosedGate(DOOR.cell);
            DOOR.on = 0;
        }
    } else if (Rise(DOOR)) {
        Put(3, DOOR.cell, 2894);
        Put(3, At(DOOR.cell, 1, 0), 2895);
        DOOR.on = 0;
    }
    // Moving comes after the test, so Rise and Fall judge the place the gate reached in the step
    // before.
    MoveByVelocity(DOOR);
}

void SideGateStep() {
    const uint16_t v = uint16_t(DOOR.variant & 1);
    if (DOOR.dirV < 0) {
        if (Rise(DOOR)) {
            Put(4, DOOR.cell, uint16_t(1870 + v));
            DOOR.on = 0;
        }
    } else if (Fall(DOOR)) {
        Put(4, DOOR.cell, uint16_t(2126 + v));
        Put(4, At(DOOR.cell, 0, 1), uint16_t(2382 + v));
        Put(4, At(DOOR.cell, 0, 2), uint16_t(2638 + v));
        DOOR.on = 0;
    }
    MoveByVelocity(DOOR);
}

void MoonGateStep() {
    if (DOOR.animDir > 0) {
        if (DOOR.frameIndex < kMoonGateOpen) {
            AlignNextStep(&DOOR, 0, -1);
            return;
        }
        SetMoonGatePieces(DOOR.cell, 1, 1);
        DOOR.on = 0;
        return;
    }
    if (DOOR.frameIndex >= 1) {
        AlignNextStep(&DOOR, 0, -1);
        // The slam is heard while the last frames are still to play; the closed pieces follow on a
        // later call, once frame 0 has been reached.
        if (DOOR.frameIndex == 2)
            PlayLevelSound_GH3(&gateSND[1], NextChan(), &DOOR.rect, 255, 60, -1, -1);
        return;
    }
    SetMoonGatePieces(DOOR.cell, 0, 1);
    DOOR.on = 0;
}

void BarrierStep() {
    const int32_t a = BARRIER.cell;
    // Only the bar is stepped here; the spike wall moves with the extras.
    if (BARRIER.action != 0 && BARRIER.action != 1)
        return;
    // Opening counts 7 down to 0 and flickers: odd counts show 24, while 6, 4, 2 and 0 show 40,
    // 28, 16 and 4. Closing goes from 32 to 28 in its one count. The call after that writes the
    // pieces.
    if (BARRIER.count1 != 0) {
        --BARRIER.count1;
        if (BARRIER.action == 0) {
            BARRIER.frameIndex = int8_t(BARRIER.frameIndex - 4 < 24 ? 24 : BARRIER.frameIndex - 4);
        } else {
            BARRIER.frameIndex = int8_t(BARRIER.count1 % 2 == 0 ? BARRIER.count1 * 6 + 4 : 24);
        }
        return;
    }
    BARRIER.on = 0;
    if (BARRIER.action == 0) {
        Put(4, a, 285);
        Put(4, At(a, 0, 1), 541);
        Put(4, At(a, 0, 2), 797);
    } else {
        Put(4, a, 284);
        Put(4, At(a, 0, 1), 0);
        Put(4, At(a, 0, 2), 0);
    }
}

} // namespace doors
