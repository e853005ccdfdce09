// The enemy activators: crows, parachuting mutants, eyes, brooms, the slave
// gang, the warthog and hopping buckets.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/enemies/GH3_Crows.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kCrowFace = 145;
constexpr uint16_t kCrowFaceMarker = 0x60b;
constexpr int16_t kParachuteKind = 125;
constexpr uint16_t kSpanEndMarker = 0x906;
constexpr int16_t kEyeSet = 90;
constexpr int16_t kMedusaSet = 132;
constexpr int16_t kBroomSet = 80;
constexpr int16_t kHogRun = 124;
constexpr int16_t kBucketHop = 138;
constexpr int8_t kBossEyeHealth[4] = {2, 4, 8, 12};

// Width and height of the current frame standing on the rectangle's bottom.
void StandOn(SpriteGH& s, const Rect& r) {
    // The size comes from the current frame, so StartFrameSet has to run before this.
    s.rect = placement::StandOnBottom(r, placement::FrameWidth(s), placement::FrameHeight(s));
}

// Widens the generator's span a cell at a time toward dir until the room's
// edge or a span-end marker (included).
void WidenSpan(Generator& g, long cell, int dir) {
    // Works on local copies of h and cell, so the leftward and the rightward call both start from
    // the marker's own cell. With the room's left edge at 0, h 112 and area.left 96, the left side
    // moves to 64, 32 and 0, then h reaches -16 and the walk ends.
    const Rect room = placement::Room().levelRect;
    short h = g.h;
    for (long c = cell;;) {
        h = short(h + 32 * dir);
        // The edge is tested before the area grows, which keeps a step past the room out of the
        // span.
        if (dir < 0 ? h <= room.left : h >= room.right)
            return;
        if (dir < 0)
            g.area.left = short(g.area.left - 32);
        else
            g.area.right = short(g.area.right + 32);
        c += dir;
        // The piece is tested after the area has grown, which is what includes the end marker's
        // cell. The marker layer is read one cell per 32 px step, so c and h must move together.
        if (placement::PieceAt(placement::kMarkerLayer, c) == kSpanEndMarker)
            return;
    }
}

// The kind steers the rest of ActivateEye: 2 runs BossEye, 3 takes the other frame set, and 0 is
// the plain eye for markers not listed.
int8_t EyeKind(uint16_t marker) {
    switch (marker) {
    case 0x405:
    case 0x505:
    case 0x605:
        return 1;
    case 0x50e:
        return 2;
    case 0x404:
    case 0x504:
    case 0x604:
        return 3;
    default:
        return 0;
    }
}

void BossEye(SpriteGH& eye, const Rect& r) {
    eye.eyeMode = 2;
    const bool heroLeft = CentreH(HERO.rect) < CentreH(r);
    eye.facing = heroLeft ? -1 : 1;
    eye.swayLimit = heroLeft ? -2 : 2;
    // eyeNum is the slot just taken. Even and odd slots get opposite vertical directions, so two
    // boss eyes in neighbouring slots start with vSpeed 3 and -3; the even one also gets a one
    // second timer.
    if (eyeNum % 2 == 0) {
        eye.dirV = 1;
        eye.timer3 = GameSecs(1.0f);
    } else {
        eye.dirV = -1;
    }
    eye.vSpeed = eye.dirV * 3;
    eye.doorShiftV = eye.vSpeed;
    eye.flipH = eye.facing == -1 ? 1 : 0;
    eye.health = placement::BySkill(kBossEyeHealth);
}

void EyeColours(SpriteGH& eye) {
    // Reads eye.kind, so the kind must be set first. Kind 3 replaces the second table alone, and
    // kind 0 keeps what Reset left.
    switch (eye.kind) {
    case 1:
        eye.colorTable = slimeTABLE[0];
        eye.colorTable2 = slimeTABLE[1];
        break;
    case 2:
        eye.colorTable = bossEyeTABLE[0];
        eye.colorTable2 = bossEyeTABLE[1];
        break;
    case 3:
        eye.colorTable2 = stoneTABLE;
        break;
    default:
        break;
    }
}

// Down a pixel at a time until something lies 23 px below the centre,
// ending at the room's bottom edge.
void DropBroom(SpriteGH& broom) {
    const short bottom = placement::Room().levelRect.bottom;
    // Top and bottom move together, so the height stays the same. The test against the room's
    // bottom ends the loop where there is no wall below.
    while (WallPixel(CentreH(broom.rect), short(CentreV(broom.rect) + 23)) == 0 &&
           broom.rect.bottom < bottom) {
        ++broom.rect.top;
        ++broom.rect.bottom;
    }
}

} // namespace

void ActivateCrow(Rect rect, long cell, uint16_t marker) {
    const Rect r = placement::Stamped(int32_t(cell), rect);
    Rect floor = r;
    // The probe works on a copy, so r keeps the marker's place. A floor 20 px below the marker's
    // bottom makes the crow perched; one 32 px below, or none, makes it fly.
    uint8_t perched = AdjustRectToFloor(&floor, 0, kFloorMask) && floor.bottom - r.bottom < 32;
    int16_t frameSet = 0;
    if (marker == kCrowFaceMarker) {
        frameSet = kCrowFace;
        perched = 0;
    }
    // On 0 the marker stays in the layer and crowNum must not be used, as no crow was made.
    if (!NewCrow(CentreH(r), short(CentreV(r) + 5), -1, frameSet, perched))
        return;
    SpriteGH& crow = _CROW[crowNum];
    placement::ConsumeMarker(crow.markerCell, crow.markerPiece, cell, marker);
    if (marker == kCrowFaceMarker)
        crow.restFlag = 1;
}

// One marker, one generator: the marker is consumed and comes back when
// the generator is put out (ReplaceStamps).
void ActivateMutantParachute(Rect rect, long cell, uint16_t marker) {
    Generator* g = placement::TakeGenerator();
    if (!g)
        return;
    g->Reset();
    g->active = 1;
    g->h = CentreH(rect);
    g->v = CentreV(rect);
    // WidenSpan starts from h and grows area outward, so both must be set before the two calls.
    g->area = rect;
    WidenSpan(*g, cell, -1);
    WidenSpan(*g, cell, 1);
    g->kind = kParachuteKind;
    g->timer = int16_t(SubRandom() % 10);
    g->liveCount = 0;
    g->maxCount = 8;
    placement::ConsumeMarker(g->markerCell, g->markerPiece, cell, marker);
}

void ActivateEye(Rect rect, long cell, uint16_t marker) {
    SpriteGH* eye = placement::TakeSlot(_EYE, eyeNum);
    if (!eye)
        return;
    const Rect r = placement::Stamped(int32_t(cell), rect);
    eye->Reset();
    eye->eyeState = 1;
    eye->alive = 1;
    // The kind is stored first because EyeColours and the choices below read it.
    eye->kind = uint8_t(EyeKind(marker));
    EyeColours(*eye);
    // Runs before the eye has its own rectangle, so it compares the hero with the stamped marker
    // rectangle r.
    if (eye->kind == 2)
        BossEye(*eye, r);
    placement::StartFrameSet(*eye, eye->kind == 3 ? kMedusaSet : kEyeSet);
    // A boss eye keeps the facing that BossEye turned toward the hero.
    if (eye->kind != 2)
        eye->facing = 1;
    eye->lookV = 1;
    eye->lastLookV = 1;
    StandOn(*eye, r);
    eye->homeRect = eye->rect;
    eye->Activate();
    placement::ConsumeMarker(eye->markerCell, eye->markerPiece, cell, marker);
}

void ActivateBroom(Rect rect, long cell, uint16_t marker) {
    SpriteGH* broom = placement::TakeSlot(_BROOM, broomNum);
    if (!broom)
        return;
    const Rect r = placement::Stamped(int32_t(cell), rect);
    broom->Reset();
    placement::StartFrameSet(*broom, kBroomSet);
    // Left of the room's centre the broom faces -1 and gets hSpeed -2; at the centre or right of
    // it, 1 and 2.
    broom->facing = CentreH(r) < CentreH(placement::Room().levelRect) ? -1 : 1;
    broom->hSpeed = 2 * broom->facing;
    broom->frameRow = 0;
    broom->frameIndex = uint8_t(SubRandom() & 3);
    broom->broomFlag = 0;
    // Maps the random bit 0 to 1 and 1 to -1, so the direction is never 0.
    broom->animDir = int8_t(1 - 2 * int(SubRandom() & 1));
    broom->flipH = uint16_t(SubRandom() & 1);
    broom->alive = 1;
    placement::CentreOn(*broom, CentreH(r), CentreV(r));
    // Lifted 7 px before the drop. DropBroom probes 23 px below the centre, so its first probe
    // lies about 16 px below the marker's centre.
    broom->rect.top = short(broom->rect.top - 7);
    broom->rect.bottom = short(broom->rect.bottom - 7);
    DropBroom(*broom);
    broom->Activate();
    placement::ConsumeMarker(broom->markerCell, broom->markerPiece, cell, marker);
}

// Takes no slot and leaves the marker alone: there is one SLAVES record, and a further call sets
// it up afresh. With rect.right 100 and rect.bottom 200 the heads start at left 88, 128 and 168.
// The middle one is centred on 132 with its bottom at 210, which makes groupRect {160, -20, 260,
// 284}.
void ActivateSlaves(Rect rect, long, uint16_t) {
    for (int i = 0; i < 3; ++i)
        SLAVES.heads[i] = Rect{short(rect.bottom - 6), short(rect.right + 40 * i - 12),
                               short(rect.bottom + 10), short(rect.right + 40 * i - 4)};
    SLAVES.active = 1;
    SLAVES.nodding = 0;
    SLAVES.headFrame = 0;
    SLAVES.nodDir = -1;
    const short left = short(CentreH(SLAVES.heads[1]) - 152);
    const short top = short(SLAVES.heads[1].bottom - 50);
    SLAVES.groupRect = Rect{top, left, short(top + 100), short(left + 304)};
}

void ActivateWarthog(Rect rect, long cell, uint16_t marker) {
    Boss* hog = placement::TakeSlot(_BOSS, bossNum);
    if (!hog)
        return;
    hog->Reset();
    placement::StartFrameSet(*hog, kHogRun);
    StandOn(*hog, rect);
    // Compares with the hog's own rectangle, so it has to follow StandOn.
    hog->facing = CentreH(HERO.rect) < CentreH(hog->rect) ? -1 : 1;
    hog->flipH = hog->facing == -1 ? 1 : 0;
    hog->hSpeed = 8;
    hog->alive = 1;
    hog->Activate();
    placement::ConsumeMarker(hog->markerCell, hog->markerPiece, cell, marker);
}

// One marker, one bucket: the marker is consumed and comes back with the
// room's revert after a lost life.
void ActivateBucket(Rect, long cell, uint16_t marker) {
    SpriteGH* bucket = placement::TakeSlot(_ENEMY, enemyNum);
    if (!bucket)
        return;
    bucket->Reset();
    // The rectangle passed in is ignored; the room is asked for the cell's own one, which is then
    // moved by the stamps.
    const Rect r = placement::Stamped(int32_t(cell), placement::Room().GetPieceRect(cell));
    placement::StartFrameSet(*bucket, kBucketHop, 1);
    StandOn(*bucket, r);
    bucket->alive = 1;
    bucket->Activate();
    placement::ConsumeMarker(bucket->markerCell, bucket->markerPiece, cell, marker);
}
