// The free sprites of a room: the swinging blade, the chandelier, the final
// boss's throne (the two share CHAND), the catapult with its bowl and the
// swinging ropes. Each quad is set from its frame with the frame's align
// point 0 as pivot, put at a fixed offset from the marker cell and turned
// to its start angle. Only the chandelier is reset first: the others keep
// what their last use left, as their movers expect.
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_Placement.h"

using namespace placement;

namespace {

constexpr int16_t kChandelierFrame = 1;
constexpr int16_t kThroneFrame = 31;
constexpr int16_t kRopeFrame = 322;
constexpr int16_t kSwingBladeFrame = 329;
constexpr int16_t kCatapultFrame = 330;
constexpr int16_t kCatapultBowlFrame = 332;
constexpr int32_t kHalfSize = 0x8000;
constexpr int32_t kFullSize = 0x10000;
constexpr float kCatapultAngle = 334.0f;

// The quad from frame 0 of the set, turning about the frame's align point
// alignIndex, with that point on (h, v).
void SetUpQuad(FreeRect* quad, int16_t set, short h, short v, int8_t alignIndex = 0) {
    Frame* frame = FrameSetHead(set);
    const Rect fr = frame ? frame->frameRect : Rect{0, 0, 0, 0};
    SetFreeRect(quad, 0, 0, short(fr.right - fr.left), short(fr.bottom - fr.top));
    SetTextureRect(quad, fr);
    SetRotationPoint(quad, frame, alignIndex);
    MoveFreeRectTo(quad, h, v);
}

} // namespace

void PlaceSwingBlade(Rect cellRect, int32_t cell) {
    if (swingBLADE.active)
        return;
    const Rect r = Stamped(cell, cellRect);
    SetUpQuad(&swingBLADE.quad, kSwingBladeFrame, short(r.left + 16), short(r.top - 20));
    swingBLADE.StartAngle(128.0f);
    swingBLADE.swingDir = 1;
    swingBLADE.shown = swingBLADE.active = 1;
    swingBLADE.quad.texturePixmap(specPMAP);
    swingBLADE.swingLatch = 1;
    swingBLADE.stopRequest = 0;
    swingBLADE.swingStage = 0;
    swingBLADE.quad.scale = kHalfSize;
    StopLoopChannel(loopCHAN[1]);
}

void PlaceChandelier(Rect cellRect, int32_t cell) {
    if (CHAND.active)
        return;
    CHAND.Reset();
    const Rect r = Stamped(cell, cellRect);
    SetUpQuad(&CHAND.quad, kChandelierFrame, short(r.left + 16), short(r.top - 20));
    CHAND.StartAngle(93.0f);
    CHAND.swingDir = 1;
    CHAND.frameSet = kChandelierFrame;
    CHAND.shown = CHAND.active = 1;
    CHAND.quad.texturePixmap(morgrathPMAP);
    CHAND.swingLatch = 1;
    CHAND.clipRect = viewRECT;
    CHAND.quad.scale = kHalfSize;
}

void PlaceThrone(Rect cellRect, int32_t cell) {
    if (CHAND.active)
        return;
    const Rect r = Stamped(cell, cellRect);
    SetUpQuad(&CHAND.quad, kThroneFrame, short(r.left + 16), short(r.bottom - 4));
    // A throne whose sheet finds both boss maps taken keeps a null texture.
    PixMapHandle sheet = BossSheet("Morgrath's Throne"_p, nullptr);
    if (sheet)
        CHAND.quad.texturePixmap(sheet);
    else
        CHAND.quad.textureBase = nullptr;
    CHAND.StartAngle(90.0f);
    CHAND.swingDir = 1;
    CHAND.frameSet = kThroneFrame;
    CHAND.shown = CHAND.active = 1;
    CHAND.stopRequest = 0;
    CHAND.swingStage = 0;
    CHAND.turnSpeed = 0.0f;
    CHAND.launchState = 0;
    CHAND.stateB = 0;
    CHAND.stateA = 0;
    CHAND.quad.scale = kFullSize;
    CHAND.clipRect = Room().levelRect;
    CHAND.clipRect.bottom = short(cellRect.bottom + 32);
    CHAND.SetClip(nullptr);
}

void PlaceCatapult(Rect cellRect, int32_t cell) {
    if (CATAPULT.active)
        return;
    const Rect r = Stamped(cell, cellRect);
    SetUpQuad(&CATAPULT.quad, kCatapultFrame, short(r.left + 16), short(r.top + 12));
    CATAPULT.shown = CATAPULT.active = 1;
    CATAPULT.quad.texturePixmap(specPMAP);
    CATAPULT.launchState = 0;
    CATAPULT.quad.scale = kHalfSize;
    CATAPULT.quad.angle = kCatapultAngle;
    RotateFreeRect(&CATAPULT.quad, kCatapultAngle);
    const Point p = CATAPULT.quad.alignPoints[1];
    SetUpQuad(&cataBOWL.quad, kCatapultBowlFrame, p.h, p.v, 1);
    cataBOWL.quad.texturePixmap(specPMAP);
    cataBOWL.quad.scale = kHalfSize;
    cataBOWL.quad.angle = kCatapultAngle;
    RotateFreeRect(&cataBOWL.quad, kCatapultAngle);
}

void PlaceSwingRope(Rect cellRect, int32_t cell, uint16_t marker) {
    const Rect r = Stamped(cell, cellRect);
    FreeSprite* rope = nullptr;
    for (ropeNum = kRopes - 1; ropeNum >= 0 && !rope; --ropeNum)
        if (!_ROPE[ropeNum].active)
            rope = &_ROPE[ropeNum];
    if (!rope)
        return;
    ++ropeNum;
    SetUpQuad(&rope->quad, kRopeFrame, short(r.left + 16), short(r.top + 8));
    rope->frameSet = kRopeFrame;
    rope->quad.scale = kHalfSize;
    struct Start {
        int8_t dir;
        float angle;
    };
    static constexpr Start kStarts[4] = {{1, 135.0f}, {-1, 45.0f}, {1, 145.0f}, {-1, 35.0f}};
    const Start start = kStarts[(marker - 0xD00) & 3];
    rope->swingDir = start.dir;
    rope->StartAngle(start.angle);
    rope->anchorH = CentreH(r);
    rope->anchorV = CentreV(r);
    rope->shown = rope->active = 1;
    rope->quad.texturePixmap(specPMAP);
}
