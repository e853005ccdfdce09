/*
 * Moves and animates the lifts, which include platforms, logs, boats, rocks and tombstones, and
 * lowers the rope winch's hook. MoveLifts lets the lift's kind set its speeds, then CommonSteps
 * applies them, handles water and refreshes the collision rectangle; AnimateLifts changes frames
 * separately. The two passes share state through fields such as animDir, frameIndex and
 * isPlatform. A log shows this best: it floats until it reaches a fall's edge, drops, lands in
 * water, plays its frames back and floats again. BobLog finds its lift through liftNum, so it
 * works only while that index is set.
 */
#include "game/mechanisms/GH3_LiftMotion.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_BreakWalls.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RopeProbes.h"

extern Level mainLEVEL;

namespace {

constexpr uint8_t kWater = 6;
constexpr uint8_t kSwamp = 40;
constexpr uint16_t kStopperMarker = 2312;
constexpr short kHookStep = 20;

short CentreH(const Rect& r) {
    return short(r.left + (r.right - r.left) / 2);
}
short CentreV(const Rect& r) {
    return short(r.top + (r.bottom - r.top) / 2);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsWaterCode(uint8_t code) {
    return code == kWater || code == kSwamp;
}

// A fall's edge on layer 6.
bool IsFallEdge(uint16_t piece) {
    return (piece >= 16188 && piece <= 16207) || (piece >= 16700 && piece <= 16719);
}

void Move(SpriteGH& lift, short dh, short dv) {
    OffsetSprite_GH(lift, dh, dv);
}

// animDir -1 means the log has landed and just bobs. While it falls, these moves add to the one in
// CommonSteps: frames 0 to 3 travel hSpeed twice per call and frames 4 and 5 three times, until
// AnimateLifts sets hSpeed to 0 at frame 6.
void FallingLog(SpriteGH& lift) {
    if (lift.animDir == -1) {
        BobLog();
        return;
    }
    if (lift.frameIndex < 9)
        Move(lift, short(lift.hSpeed), 0);
    if (lift.frameIndex >= 4 && lift.frameIndex <= 6)
        Move(lift, short(lift.hSpeed), 0);
    if (lift.vSpeed < 24)
        lift.vSpeed += lift.frameIndex < 7 ? 1 : 2;
    lift.CheckInBounds();
    if (!lift.inBounds)
        lift.on = 0;
}

// The speed moves towards stepV by 1 per call, so a reversal is gradual: from 3 to -3 takes six
// calls. Each time timer runs out it is reloaded from timer2 and the target changes sign.
void ChainLift(SpriteGH& lift) {
    if (lift.stepV < lift.vSpeed)
        --lift.vSpeed;
    if (lift.vSpeed < lift.stepV)
        ++lift.vSpeed;
    if (lift.timer != 0) {
        --lift.timer;
    } else {
        lift.timer = lift.timer2;
        lift.stepV = int8_t(-lift.stepV);
    }
}

void FloatingLog(SpriteGH& lift) {
    BobLog();
    // The point tested lies 8 pixels behind the centre, so the log tips only once its middle has
    // passed the fall's edge.
    const short h = short(CentreH(lift.rect) - 8 * lift.facing);
    const Rect room = mainLEVEL.levelRect;
    uint16_t piece = 0;
    // The position is checked against the room before it is turned into a cell number; outside,
    // piece stays 0, which is no fall edge.
    if (h >= room.left && h < room.right && lift.rect.bottom >= room.top &&
        lift.rect.bottom < room.bottom)
        piece = mainLEVEL.GetPiece(6, mainLEVEL.GetPieceNumber(h, lift.rect.bottom));
    if (IsFallEdge(piece)) {
        AlignNextAction(&lift, FrameId::logfallFRAME, 0, 0, -1);
        lift.isPlatform = 0;
        Move(lift, short(lift.hSpeed), 0);
        lift.clip = room;
        // The log has just stopped being a platform, so a hero riding it has to be put in the air.
        if (HERO.rideSprite == &lift) {
            HERO.flipH = lift.facing < 0 ? 1 : 0;
            HeroMidAir(1);
        }
    }
    // A log touching either warp rectangle skips the bounds check, so it is not switched off
    // there.
    if (!Overlap(lift.rect, warpRectLEFT) && !Overlap(lift.rect, warpRectRIGHT)) {
        lift.CheckInBounds();
        if (!lift.inBounds)
            lift.on = 0;
    }
}

void RockLift(SpriteGH& lift) {
    if (lift.restFlag)
        return;
    // clip.top is the height to reach: the rock rises one pixel per call until its top is there,
    // splashing at a random place along its width. A width of 0 uses the left edge, as the
    // remainder by 0 is undefined.
    if (lift.clip.top < lift.rect.top) {
        lift.vSpeed = -1;
        const short width = short(lift.rect.right - lift.rect.left);
        const short x =
            width > 0 ? short(lift.rect.left + int(SubRandom() % uint32_t(width))) : lift.rect.left;
        DoSplash(238, x, short(lift.clip.bottom + 8), 1, 0, 0, 0x8000);
    } else {
        lift.vSpeed = 0;
    }
}

void Boat(SpriteGH& lift) {
    if (lift.timer2 != 0) {
        --lift.timer2;
    } else {
        if (lift.vSpeed < lift.stepV)
            ++lift.vSpeed;
        else if (lift.vSpeed > lift.stepV)
            --lift.vSpeed;
        lift.timer2 = 0;
        // On reaching the target, speed and target both change sign and two calls of rest follow.
        // Afterwards they are equal again, so with a stepV of 1 the boat goes a pixel one way,
        // rests two calls, then goes a pixel back.
        if (lift.vSpeed == lift.stepV) {
            lift.vSpeed = -lift.vSpeed;
            lift.stepV = int8_t(-lift.stepV);
            lift.timer2 = 2;
        }
        Move(lift, 0, short(lift.vSpeed));
        AdjustLiftSprites(&lift, 0, short(lift.vSpeed));
    }
    // The boat moves itself and its sprites here because CommonSteps leaves boats out of its own
    // move.
    Move(lift, short(lift.hSpeed), 0);
    AdjustLiftSprites(&lift, short(lift.hSpeed), 0);
    if (SubRandom() % 20 == 0)
        if (MixerChannel* chan = FreeChan())
            PlaySound_GH3(&logSND, chan, &lift.drawRect, 255, 60, -1, -1);
}

void Tombstone(SpriteGH& lift) {
    --lift.timer;
    // Even counts push right and odd ones left, which shakes the stone in place.
    lift.hSpeed = (lift.timer % 2 == 0) ? 1 : -1;
    if (lift.timer == 0) {
        PlayLevelSound_GH3(&crumbleSND, NextChan(), &lift.rect, 64, 60, -1, -1);
        Rect area = lift.rect;
        area.bottom = lift.clip.bottom;
        DoShatter(&area, FrameId::stoneFRAME, 8, 0, 0, 1);
        ++lift.vSpeed;
    }
    // Sinking begins at count 7 and gains 1 per call up to 4. At count 0 the shatter adds one
    // more, which this limit does not take back.
    if (lift.timer < 8 && lift.vSpeed < 4)
        ++lift.vSpeed;
    if (lift.clip.bottom < lift.rect.top)
        lift.on = 0;
}

// A falling log that reaches water lands and bobs there.
void LandInWater(SpriteGH& lift) {
    const short cx = CentreH(lift.rect);
    const short top = mainLEVEL.levelRect.top;
    // The log may have gone several pixels under in one step. It is lifted until the pixel at its
    // bottom centre is no longer water, and that height becomes the float line; the room's top
    // ends the climb if water reaches that far.
    while (IsWaterCode(WallPixel(cx, lift.rect.bottom)) && lift.rect.bottom > top)
        Move(lift, 0, -1);
    DoSplash(238, cx, short(lift.rect.bottom + 8), 0, 0, 1, 0x10000);
    lift.floatLine = lift.rect.bottom;
    // The downward speed of 8 makes the log plunge before BobLog brings it up. animDir -1 switches
    // both FallingLog and AnimateLifts to their landed branches.
    lift.vSpeed = 8;
    lift.animDir = -1;
    lift.clip = mainLEVEL.levelRect;
    lift.clip.bottom = short(lift.floatLine + 8);
    Move(lift, short(lift.hSpeed), short(lift.vSpeed));
}

void CommonSteps(SpriteGH& lift) {
    const int16_t kind = lift.action;
    if (!lift.restFlag && kind != FrameId::boatFRAME) {
        Move(lift, short(lift.hSpeed), short(lift.vSpeed));
        AdjustLiftSprites(&lift, short(lift.hSpeed), short(lift.vSpeed));
        if (!lift.isPlatform && kind != FrameId::rockliftFRAME && kind != FrameId::logfallFRAME &&
            CheckWaterSplash_Self(&lift, 5, 0xC000, nullptr, 1)) {
            // Stalactites riding a lift that has splashed into water vanish with it. The walk uses
            // the global curSPRITE, stops after lastSPRITE and leaves the global null.
            for (curSPRITE = firstSPRITE; curSPRITE; curSPRITE = curSPRITE->next) {
                if (curSPRITE->rideSprite == &lift && curSPRITE->action == FrameId::stalacFRAME)
                    curSPRITE->on = 0;
                if (curSPRITE == lastSPRITE)
                    break;
            }
            curSPRITE = nullptr;
        }
        if (kind == FrameId::logfallFRAME && lift.animDir == 1 &&
            IsWaterCode(WallPixel(CentreH(lift.rect), lift.rect.bottom)))
            LandInWater(lift);
        // A platform that has lost its footing gains 2 per call while its speed is at most 7, so
        // from 0 it ends at 8.
        if (kind == FrameId::platformFRAME && !lift.isPlatform && lift.vSpeed <= 7)
            lift.vSpeed += 2;
    }
    SetSpriteReal(&lift, 1);
}

bool HookStops(const Rect& hook) {
    // Touching the floor counts only after WINCH.timer has run out, whereas the room's bottom and
    // the marker on layer 8 stop the hook at any time. The bottom is tested before the marker so
    // that the lookup does not go below the room.
    if (RopeWinchTouchFloor() && WINCH.timer == 0)
        return true;
    if (hook.bottom >= mainLEVEL.levelRect.bottom)
        return true;
    const short cx = CentreH(hook);
    return mainLEVEL.GetPiece(8, mainLEVEL.GetPieceNumber(cx, hook.bottom)) == kStopperMarker;
}

void LayRope(const Rect& hook) {
    const int32_t cell = WINCH.cell;
    // With the clip's top at 40 and the hook's bottom at 200, 160 / 32 - 1 gives four cells of
    // rope below the winch, and the end piece 532 goes into the fifth.
    const int32_t n = (hook.bottom - WINCH.clip.top) / 32 - 1;
    const long cells = mainLEVEL.NumPieces();
    int32_t c = cell;
    for (int32_t i = 0; i < n; ++i) {
        c += pieceROW;
        if (c < 0 || c >= cells)
            return;
        const uint16_t p = mainLEVEL.GetPiece(4, c);
        // Empty cells get plain rope, and 2069 and 2325 are exchanged for 281 and 537. Other
        // pieces stay as they are, though the rope goes on below them.
        if (p == 0)
            SetUpdatePiece(4, c, 276);
        else if (p == 2069)
            SetUpdatePiece(4, c, 281);
        else if (p == 2325)
            SetUpdatePiece(4, c, 537);
    }
    // When n is 0 or less the end piece goes directly under the winch. Leaving the room inside the
    // loop returns earlier, without an end piece.
    c = n > 0 ? c + pieceROW : cell + pieceROW;
    if (c >= 0 && c < cells)
        SetUpdatePiece(4, c, 532);
}

void MoveWinch() {
    if (!WINCH.on || WINCH.action != FrameId::ropewinchFRAME)
        return;
    Rect& hook = WINCH.parts[0].rect;
    auto moveHook = [&hook](short dh, short dv) {
        hook.left = short(hook.left + dh);
        hook.right = short(hook.right + dh);
        hook.top = short(hook.top + dv);
        hook.bottom = short(hook.bottom + dv);
    };
    if (WINCH.frameIndex < 7) {
        ++WINCH.frameIndex;
        moveHook(-1, kHookStep);
    } else {
        // On the first call at frame 7, toggle lets the winch's piece be written and the last
        // sideways pixel be taken once; after that the hook goes straight down.
        if (!WINCH.toggle) {
            WINCH.toggle = 1;
            if (WINCH.cell >= 0 && WINCH.cell < mainLEVEL.NumPieces())
                SetUpdatePiece(4, WINCH.cell, 27);
            moveHook(-1, 0);
        }
        moveHook(0, kHookStep);
    }
    const Rect room = mainLEVEL.levelRect;
    const short cx = CentreH(hook);
    // The cell under the hook's bottom is looked up only inside the room, and a pieceROW of 0
    // would make the division below fail. A secret revealed there is saved under its cell number.
    if (pieceROW > 0 && cx >= room.left && cx < room.right && hook.bottom >= room.top &&
        hook.bottom < room.bottom) {
        const int32_t cell = mainLEVEL.GetPieceNumber(cx, hook.bottom);
        const short column = short(cell % pieceROW);
        const short row = short(cell / pieceROW);
        if (RevealSecret(column, row, nullptr)) {
            PlaySound_GH3(&secretSND, NextChan(), &WINCH.drawRect, 60, 60, -1, -1);
            heroFILE.SaveSecret(levelNAME, int16_t(cell));
        }
    }
    if (WINCH.timer != 0)
        --WINCH.timer;
    if (!HookStops(hook))
        return;
    // The piece is written again because the hook can stop before frame 7, when the branch above
    // has not yet written it.
    if (WINCH.cell >= 0 && WINCH.cell < mainLEVEL.NumPieces())
        SetUpdatePiece(4, WINCH.cell, 27);
    WINCH.on = 0;
    LayRope(hook);
}

// One frame of a slide platform toward its end; the width is kept and the
// height refitted below the top.
void SlideStep(SpriteGH& lift, int8_t step) {
    lift.frameIndex = int8_t(lift.frameIndex + step);
    const short height = placement::FrameHeight(lift);
    lift.rect.bottom = short(lift.rect.top + height);
}

// Each half is checked by itself, so a pair across the end of the level still gets the half that
// fits.
void SetPieces(int32_t cell, uint16_t left) {
    if (cell >= 0 && cell < mainLEVEL.NumPieces())
        SetUpdatePiece(4, cell, left);
    if (cell + 1 >= 0 && cell + 1 < mainLEVEL.NumPieces())
        SetUpdatePiece(4, cell + 1, uint16_t(left + 1));
}

// Kind 0 runs once and leaves pieces behind, 2839 and 2840 at frame 0 or 2841 and 2842 at frame 6.
// Other kinds go back and forth, with animCount making AnimateLifts wait at each end. restFlag
// holds them: at frame 0 animDir stays -1 until the flag clears, while at frame 6 it becomes 0 and
// neither branch runs again by itself.
void AnimateSlide(SpriteGH& lift) {
    if (lift.animDir == -1) {
        if (lift.frameIndex > 0) {
            SlideStep(lift, -1);
        } else if (lift.kind == 0) {
            lift.on = 0;
            SetPieces(lift.cell, 2839);
        } else if (!lift.restFlag) {
            lift.animCount = lift.timer;
            lift.animDir = 1;
        }
    } else if (lift.animDir == 1) {
        if (lift.frameIndex < 6) {
            SlideStep(lift, 1);
        } else if (lift.kind == 0) {
            lift.on = 0;
            SetPieces(lift.cell, 2841);
        } else if (lift.restFlag) {
            lift.animDir = 0;
        } else {
            lift.animCount = lift.timer2;
            lift.animDir = -1;
        }
    }
    // The platform carries only at its full length, frame 6.
    lift.isPlatform = lift.frameIndex == 6 ? 1 : 0;
}

void LandedLogStep(SpriteGH& lift) {
    const short oldH = CentreH(lift.rect);
    // Frame 0 is the end of the landing: the log changes to its floating frames about the same
    // centre, drifts at 2 pixels per call the way it faces and is a platform again.
    if (lift.frameIndex == 0) {
        const short oldV = CentreV(lift.rect);
        placement::StartFrameSet(lift, FrameId::logfloatFRAME);
        const short w = placement::FrameWidth(lift);
        const short h = placement::FrameHeight(lift);
        lift.rect = Rect{short(oldV - h / 2), short(oldH - w / 2), short(oldV - h / 2 + h),
                         short(oldH - w / 2 + w)};
        lift.hSpeed = 2 * lift.facing;
        lift.isPlatform = 1;
        lift.animDir = 1;
        lift.vSpeed = 0;
        const short before = CentreV(lift.rect);
        if (const Frame* f = lift.GetFrame(0))
            CenterRectToFrame(&lift.rect, oldH, short(lift.floatLine + 8), *f);
        // Centring on the float line may shift the log vertically, and its parts are moved by the
        // same amount to stay with it.
        const short dv = short(CentreV(lift.rect) - before);
        OffsetParts(lift, 0, dv);
        lift.clip.bottom = short(lift.floatLine + 8);
        return;
    }
    // Frames go back two at a time, 9, 7, 5, 3, 1, 0, with the 0 keeping the index from turning
    // negative.
    lift.frameIndex = int8_t(lift.frameIndex > 2 ? lift.frameIndex - 2 : 0);
    const short w = placement::FrameWidth(lift);
    const short h = placement::FrameHeight(lift);
    // The rear edge stays fixed while the frame's width changes, so the log stretches the way it
    // faces; without a direction the centre is kept. The bottom edge is held in each case.
    if (lift.facing == -1) {
        lift.rect.left = short(lift.rect.right - w);
    } else if (lift.facing == 1) {
        lift.rect.right = short(lift.rect.left + w);
    } else {
        lift.rect.left = short(oldH - w / 2);
        lift.rect.right = short(lift.rect.left + w);
    }
    lift.rect.top = short(lift.rect.bottom - h);
}

} // namespace

void BobLog() {
    if (liftNum < 0 || liftNum >= kLifts)
        return;
    SpriteGH& lift = _LIFT[liftNum];
    const short centre = CentreV(lift.rect);
    // Above the line a fast rise is cut to -1 at once and then turned by 1 per call. Below it the
    // speed drops by 2, or by 1 when under 2, so a plunge at 8 goes 6, 4, 2, 0, -1. Exactly on the
    // line the speed is kept.
    if (centre < lift.floatLine) {
        if (lift.vSpeed < -1)
            lift.vSpeed = -1;
        else
            ++lift.vSpeed;
    } else if (centre > lift.floatLine) {
        lift.vSpeed -= lift.vSpeed < 2 ? 1 : 2;
    }
}

void MoveLifts() {
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum) {
        SpriteGH& lift = _LIFT[liftNum];
        if (!lift.on)
            continue;
        switch (lift.action) {
        case FrameId::logfallFRAME:
            FallingLog(lift);
            break;
        case FrameId::chainliftFRAME:
            ChainLift(lift);
            break;
        case FrameId::logfloatFRAME:
            FloatingLog(lift);
            break;
        case FrameId::rockliftFRAME:
            RockLift(lift);
            break;
        case FrameId::boatFRAME:
            Boat(lift);
            break;
        case FrameId::tombstoneFRAME:
            Tombstone(lift);
            break;
        default:
            break;
        }
        // The common move runs after the kind's own step, so speeds set there take effect in the
        // same call, even for a lift that has just been switched off.
        CommonSteps(lift);
    }
    MoveWinch();
}

void AnimateLifts() {
    for (int8_t i = kLifts - 1; i >= 0; --i) {
        SpriteGH& lift = _LIFT[i];
        if (!lift.on)
            continue;
        // Each count holds the lift's present frame for one call; AnimateSlide uses this for its
        // waits.
        if (lift.animCount != 0) {
            --lift.animCount;
            continue;
        }
        switch (lift.action) {
        case FrameId::platformFRAME:
            if (!lift.isPlatform) {
                // A platform that no longer carries fades by 4 per call. The signed casts let a
                // value below 0 be seen as such; from 256 the sprite goes off at the 64th call.
                lift.tint.a = uint16_t(int16_t(lift.tint.a) - 4);
                if (int16_t(lift.tint.a) < 1)
                    lift.on = 0;
            }
            break;
        case FrameId::logfallFRAME:
            if (lift.animDir == -1) {
                LandedLogStep(lift);
            } else if (lift.animDir == 1 && lift.frameIndex < 9) {
                AlignNextStep(&lift, 0, -1);
                // The sideways drift ends at frame 6, and the rest of the fall is straight down.
                if (lift.frameIndex == 6)
                    lift.hSpeed = 0;
            }
            break;
        case FrameId::slideplatFRAME:
            AnimateSlide(lift);
            break;
        default:
            break;
        }
    }
}
