/*
 * Fires and moves the beams of _LASER. Timer picks the next slot from the firing order and hands
 * it to Fire, which resets that beam to a short stub at its emitter. MoveLasers then takes each
 * beam through its stages: the beam frame, Grow until something stops it, Shrink down to the stub,
 * and action -1. Fire does not switch a slot on, so each slot must already be on with its cell,
 * facing, index and emitterPiece set.
 */
#include "game/objects/GH3_Lasers.h"

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_RoomReset.h"

extern Level mainLEVEL;

namespace {

constexpr char kStopLayer = 7;
constexpr int kSteps = 4;

short FrameW(int index) {
    const Frame* head = FrameSetHead(FrameId::laserFRAME);
    // An index past the end of the frame set gives 0 instead of reading beyond it, as does a set
    // that is not there.
    if (!head || head->ArraySize() <= index)
        return 0;
    return short(head[index].frameRect.right - head[index].frameRect.left);
}

uint16_t StopPiece(short h, short v) {
    return mainLEVEL.GetPiece(kStopLayer, mainLEVEL.GetPieceNumber(h, v));
}

void Fire(SpriteGH& beam) {
    const Rect cell = mainLEVEL.GetPieceRect(beam.cell);
    placement::StartFrameSet(beam, FrameId::laserFRAME);
    placement::CentreOn(beam, short(placement::CentreH(cell) + 12 * beam.facing),
                        short(placement::CentreV(cell) + 16 * beam.index));
    if (beam.emitterPiece == 911) {
        beam.rect.left = short(beam.rect.left - 16);
        beam.rect.right = short(beam.rect.right - 16);
    } else if (beam.emitterPiece == 912) {
        beam.rect.left = short(beam.rect.left + 16);
        beam.rect.right = short(beam.rect.right + 16);
    }
    PlayLevelSound_GH3(&laserSND, NextChan(), &beam.rect, 255, 60, -1, -1);
    beam.hSpeed = FrameW(1);
    beam.flipH = beam.facing == -1 ? 1 : 0;
    beam.state = 0;
    beam.fadeLevel = 32;
    // The stub is two frame 0 widths long. The edge at the emitter stays put and only the front
    // edge is set: facing -1 keeps the right edge, otherwise the left.
    const short minW = short(2 * FrameW(0));
    if (beam.facing == -1)
        beam.rect.left = short(beam.rect.right - minW);
    else
        beam.rect.right = short(beam.rect.left + minW);
}

void Timer() {
    if (laserTIMER.count == 0)
        laserTIMER.running = 0;
    if (!laserTIMER.running)
        return;
    if (laserTIMER.countdown != 0) {
        --laserTIMER.countdown;
        return;
    }
    // A wait of n lets n ticks pass, so with a space of 5 the shots come 6 ticks apart.
    laserTIMER.countdown = laserTIMER.space;
    const int8_t current = laserTIMER.current;
    // The slot is read before current steps on. With count 3 and step 1, entry 2 is fired, then
    // current wraps to 0 and the longer-term wait, delay, replaces space. A negative step wraps
    // from 0 to 2 in the same way.
    const int slot = current >= 0 && current < 12 ? laserTIMER.order[current] : -1;
    laserTIMER.current = int8_t(laserTIMER.current + laserTIMER.step);
    if (laserTIMER.current >= laserTIMER.count) {
        laserTIMER.current = 0;
        laserTIMER.countdown = laserTIMER.delay;
    } else if (laserTIMER.current < 0) {
        laserTIMER.current = int8_t(laserTIMER.count - 1);
        laserTIMER.countdown = laserTIMER.delay;
    }
    // An order entry that names no slot fires nothing.
    if (slot >= 0 && slot < kLasers)
        Fire(_LASER[slot]);
}

bool Stops(const SpriteGH& beam) {
    const short v = short(placement::CentreV(beam.rect) - 8);
    const bool right = beam.facing == 1;
    // Two points are read, 8 and 24 pixels behind the front edge and 8 above the beam's centre.
    // The pieces for which Fire shifts the beam, 911 and 912, are looked for at the farther one,
    // matching that shift of 16.
    const uint16_t front =
        StopPiece(right ? short(beam.rect.right - 8) : short(beam.rect.left + 8), v);
    const uint16_t rear =
        StopPiece(right ? short(beam.rect.right - 24) : short(beam.rect.left + 24), v);
    if (right)
        return front == 141 || front == 909 || rear == 912;
    return front == 140 || front == 908 || rear == 911;
}

void Grow(SpriteGH& beam) {
    const Rect room = mainLEVEL.levelRect;
    for (int i = 0; i < kSteps; ++i) {
        // A beam whose front has left the room grows no further: without a
        // stop piece in its path it would run past the coordinates' range.
        const bool out =
            beam.facing == 1 ? beam.rect.right >= room.right : beam.rect.left <= room.left;
        // The test comes before each step, so a beam that has met its stop gets no longer. With a
        // step of 16 it grows by up to 64 pixels a tick.
        if (Stops(beam) || out) {
            beam.state = 1;
            return;
        }
        if (beam.facing == 1)
            beam.rect.right = short(beam.rect.right + beam.hSpeed);
        else
            beam.rect.left = short(beam.rect.left - beam.hSpeed);
    }
}

void Shrink(SpriteGH& beam) {
    const short minW = short(2 * FrameW(0));
    for (int i = 0; i < kSteps; ++i) {
        // The end is found by an exact match, which is why the steps below clamp the width to
        // minW; overshooting it would miss the match. Width 100, step 16 and minW 20 give 84, 68,
        // 52, 36, then 20.
        if (beam.rect.right - beam.rect.left == minW) {
            beam.frameIndex = 0;
            return;
        }
        if (beam.facing == 1) {
            beam.rect.left = short(beam.rect.left + beam.hSpeed);
            if (beam.rect.right - beam.rect.left < minW)
                beam.rect.left = short(beam.rect.right - minW);
        } else {
            beam.rect.right = short(beam.rect.right - beam.hSpeed);
            if (beam.rect.right - beam.rect.left < minW)
                beam.rect.right = short(beam.rect.left + minW);
        }
    }
}

} // namespace

void MoveLasers() {
    // The timer runs first, so a beam fired now is already handled by the loop below in the same
    // tick.
    Timer();
    for (laserNum = 0; laserNum < kLasers; ++laserNum) {
        SpriteGH& beam = _LASER[laserNum];
        if (!beam.on)
            continue;
        if (beam.action == FrameId::laserFRAME) {
            if (beam.state == 0) {
                // A fresh beam spends one tick changing from stub to beam frame and starts to grow
                // on the next.
                if (beam.frameIndex == 0)
                    beam.frameIndex = 1;
                else
                    Grow(beam);
            } else if (beam.frameIndex == 1) {
                Shrink(beam);
            } else {
                // The stub has been shown for a tick by now, and the beam goes idle. The slot
                // stays on, ready for the next Fire.
                beam.action = -1;
            }
        }
        beam.realRect = Rect{short(beam.rect.top + 6), short(beam.rect.left + 4),
                             short(beam.rect.bottom - 6), short(beam.rect.right - 4)};
    }
}
