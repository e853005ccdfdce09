// Snakes: walking, winding down poles, falling and landing; medusa snakes
// also fly as a ball and walk off any ledge.
#include "engine/core/QN_Random.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/pests/GH3_PestCommon.h"
#include "game/pests/GH3_Pests.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using pests::CentreH;
using pests::CentreV;
using pests::FitH;
using pests::FitV;
using pests::FloorAhead;

namespace {

// Sets how long PoleTest rests: set in one tick, the next four walking ticks only count it down
// and the fifth looks for a pole again.
constexpr int16_t kClimbCooldown = 4;

bool OnPole(short h, short v) {
    const uint8_t m = WallPixel(h, v);
    return m == pests::kRope || m == pests::kRopeEdge;
}

// Shows the landing frame for one tick. MoveSnakes' next call turns it into walking, with a speed
// taken from facing.
void Landed(SpriteGH& snake) {
    pests::Become(snake, snakelandFRAME, FitH::Centre, FitV::KeepBottom);
}

// Looks for a pole 24 px below the feet, under the centre or 8 px ahead; the one ahead counts only
// if the wall layer is open 12 px ahead at foot level.
void PoleTest(SpriteGH& snake) {
    const int8_t f = snake.facing;
    short x = CentreH(snake.rect);
    const short bottom = snake.rect.bottom;
    if (pests::PieceUnder(placement::kMarkerLayer, x, short(bottom + 8)) == pests::kNoClimb)
        return;
    const bool pole = pests::RopeAt(x, short(bottom + 24)) == pests::kRope ||
                      (pests::RopeAt(short(x + 8 * f), short(bottom + 24)) == pests::kRope &&
                       WallPixel(short(x + 12 * f), bottom) == 0);
    if (!pole)
        return;
    // A count above 1 lets poles go by: from 3, two finds are passed (3 to 2 to 1) and the third
    // is taken. The pause keeps one pole from being counted again on the very next tick. With a
    // count of 0 each find is a coin toss.
    if (snake.ropeSlot > 1) {
        --snake.ropeSlot;
        snake.pauseCount = kClimbCooldown;
        return;
    }
    if (snake.ropeSlot == 0 && SubRandom() % 2 != 0) {
        snake.pauseCount = kClimbCooldown;
        return;
    }
    // Steps left to the first column that is no pole, so the grip doesn't depend on where the
    // snake stood: with rope in columns 100 to 109 and the centre at 104, x stops at 99 and poleX
    // is 104. The limit bounds the scan.
    const int limit = effects::PushLimit();
    for (int n = 0; n < limit && WallPixel(x, short(bottom + 24)) == pests::kRope; ++n)
        --x;
    const short poleX = short(x + 5);
    placement::StartFrameSet(snake, snakeclimbFRAME);
    pests::CentreWithParts(snake, short(poleX + 2 * f), short(CentreV(snake.rect) + 8));
    snake.hSpeed = snake.vSpeed = 0;
}

void Walking(SpriteGH& snake) {
    const bool medusa = pests::Medusa(snake);
    if (SubRandom() % 2 == 0 && !FloorAhead(snake, 12 * snake.facing, 4) &&
        (pests::PieceUnder(placement::kMarkerLayer, short(CentreH(snake.rect) - 8 * snake.facing),
                           short(snake.rect.bottom + 8)) == pests::kEdgeDrop ||
         medusa))
        snake.exited = 1;
    // A snake marked to leave skips the turning test, or it would turn back at the very ledge it
    // is meant to walk off. Floor found 4 px above foot level counts as a wall, none 4 px below as
    // a ledge.
    if (!snake.exited) {
        const int8_t f = snake.facing;
        const bool turn = FloorAhead(snake, 14 * f, -4) || !FloorAhead(snake, 14 * f, 4) ||
                          (f == -1 && BoundsPixel(snake.rect.left, short(snake.rect.bottom - 8))) ||
                          (f == 1 && BoundsPixel(snake.rect.right, short(snake.rect.bottom - 8)));
        if (turn) {
            // When a bomb wall holds the snake it keeps its facing, and the result stays in
            // bombBlocked.
            snake.bombBlocked = CheckBombWalls(&snake);
            if (!snake.bombBlocked)
                PestReverse();
        }
    }
    // Facing is read afresh here, since the turn above may have changed it. The 4 px push and the
    // one tick in count1 without a floor test carry the snake clear of the edge; otherwise it
    // could land straight back on it.
    if (!FloorAhead(snake, 6 * snake.facing, 4)) {
        SnakeFall();
        OffsetSprite_GH(snake, short(4 * snake.facing), 2);
        snake.count1 = 1;
        snake.exited = 0;
        return;
    }
    // A living hero in the way stops an ordinary snake but not a medusa one. The exit and pole
    // tests still run while it stands.
    const bool blocked = !medusa && HERO.alive && Overlaps(snake.rect, HERO.realRect);
    if (!blocked)
        OffsetSprite_GH(snake, short(snake.hSpeed), short(snake.vSpeed));
    CheckPestExit(&snake);
    if (snake.pauseCount != 0) {
        --snake.pauseCount;
        return;
    }
    PoleTest(snake);
}

// A twist frame's step: a full cycle moves 18 px down and back to the same x.
void TwistStep(SpriteGH& snake) {
    const int8_t f = snake.facing;
    static constexpr short kStepH[4] = {-4, 0, 4, 0};
    static constexpr short kStepV[4] = {0, 6, 2, 10};
    // The step belongs to the frame WindingDown has just set; the mask keeps the index inside the
    // four entries.
    const int i = snake.frameIndex & 3;
    OffsetSprite_GH(snake, short(kStepH[i] * f), kStepV[i]);
}

void WindingDown(SpriteGH& snake) {
    if (SubRandom() % 20 == 0)
        pests::PestSound(&snakeSND, snake.rect);
    snake.frameIndex = int8_t(snake.frameIndex >= 3 ? 0 : snake.frameIndex + 1);
    pests::Fit(snake, FitH::Centre, FitV::Centre);
    TwistStep(snake);
    const short c = CentreH(snake.rect);
    // The snake stays on while the pole is found either just above or just below its bottom edge.
    if (OnPole(c, short(snake.rect.bottom - 4)) || OnPole(c, short(snake.rect.bottom + 4))) {
        snake.moveDeltaH = 0;
        return;
    }
    Level& room = placement::Room();
    // The cell is looked up before SnakeFall, which refits the rectangle and can move its bottom
    // edge. The snake then falls down the middle of that cell.
    const Rect cell = room.GetPieceRect(room.GetPieceNumber(c, short(snake.rect.bottom - 4)));
    SnakeFall();
    pests::CentreWithParts(snake, CentreH(cell), CentreV(snake.rect));
}

void Falling(SpriteGH& snake) {
    // From rest the speed runs 4, 8, 12, 16, 20 and stays there.
    if (snake.vSpeed <= 19)
        snake.vSpeed += 4;
    if (snake.count1 != 0) {
        OffsetSprite_GH(snake, 0, short(snake.vSpeed));
        --snake.count1;
        return;
    }
    if (MoveSprite_V(&snake, 0, 1))
        Landed(snake);
}

// Flies in an arc: steady sideways, 1 px a tick faster downward. On landing it picks a side at
// random, and the walk that follows takes its direction from that facing.
void Ball(SpriteGH& snake) {
    OffsetSprite_GH(snake, short(snake.hSpeed), 0);
    ++snake.vSpeed;
    if (MoveSprite_V(&snake, 0, 1)) {
        Landed(snake);
        snake.vSpeed = 0;
        snake.facing = (SubRandom() & 1) ? -1 : 1;
        snake.flipH = snake.facing == -1 ? 1 : 0;
    }
}

} // namespace

// Works on the slot in pestNum, so a caller holding a reference must hold that same pest. Both
// speeds are cleared, so the fall gathers speed from 0.
void SnakeFall() {
    SpriteGH& snake = _PEST[pestNum];
    pests::Become(snake, snakefallFRAME, FitH::Centre, FitV::Centre);
    snake.hSpeed = snake.vSpeed = 0;
}

// Expects pestNum to name the snake's slot. Each action does its own move, then realRect is
// brought up to date for whichever one ran.
void MoveSnakes() {
    SpriteGH& snake = _PEST[pestNum];
    switch (snake.action) {
    case snakeFRAME:
        Walking(snake);
        break;
    case snakeclimbFRAME:
        pests::Become(snake, snaketwistFRAME, FitH::Centre, FitV::Centre);
        OffsetSprite_GH(snake, short(-4 * snake.facing), 6);
        snake.hSpeed = snake.vSpeed = 0;
        break;
    case snaketwistFRAME:
        WindingDown(snake);
        break;
    case snakefallFRAME:
        Falling(snake);
        break;
    case snakelandFRAME:
        pests::Become(snake, snakeFRAME, FitH::Centre, FitV::KeepBottom);
        snake.hSpeed = 6 * snake.facing;
        snake.vSpeed = 0;
        break;
    case stoneballFRAME:
        Ball(snake);
        break;
    default:
        break;
    }
    snake.realRect = snake.rect;
    CheckPestBounds();
}
