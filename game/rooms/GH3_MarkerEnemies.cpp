// The activators of mutants, guards, mosquito birds, books, plant pods and
// bottle droppers: single enemies, or spawn points for the enemies that
// keep coming.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_OptionTags.h"
#include "game/world/GH3_Stamps.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kMutantWalk = 81;
constexpr int16_t kMutantSlide = 85;
constexpr int16_t kMutantFall = 88;
constexpr uint16_t kBobbingPiece = 17866;
constexpr int16_t kBobbingMode = 10;
constexpr int16_t kGuardKind = 78;
constexpr int16_t kMosquitoSet = 111;
constexpr int16_t kBookSet = 123;
constexpr int16_t kPlantPodSet = 128;
constexpr int16_t kBottleKind = 139;
constexpr char kObjectLayer = 4;
constexpr char kGateLayer = 3;

// Guards the piece lookup in ActivateMutant against cell numbers outside the room.
bool InRoom(long cell) {
    return cell >= 0 && cell < placement::Room().NumPieces();
}

// A top-row cell looks for its offset stamps in the row below.
Rect EdgeStamped(long cell, Rect rect) {
    CheckOffsetStamp(int32_t(cell), cell < pieceROW ? 1 : -1, &rect);
    return rect;
}

void BobbingMutant(const Rect& cellRect, long cell, uint16_t marker) {
    SpriteGH* m = placement::TakeSlot(_MUTANT, mutantNum);
    if (!m)
        return;
    m->Reset();
    placement::StartFrameSet(*m, kMutantFall, 1);
    // The home position is in 1/256 pixels. A cell top of 64 gives 64 * 256 + 128 = 16512, half a
    // pixel further down, and the division by 256 below still yields 64.
    m->homeH = int32_t(CentreH(cellRect)) * 256;
    m->homeV = int32_t(cellRect.top) * 256 + 128;
    placement::CentreOn(*m, short(m->homeH / 256), short(m->homeV / 256));
    m->mode = kBobbingMode;
    m->dirV = 1;
    m->Activate();
    // While alive is 0, CheckSpriteBounds leaves this mutant on even outside the drawn area.
    m->alive = 0;
    m->tint.a = 12; // drawn faint
    // The marker is consumed last, once the slot is filled. The early return above leaves it in
    // the room, so the cell can be tried again.
    placement::ConsumeMarker(m->markerCell, m->markerPiece, cell, marker);
}

// The live sprites of a table that a spawn point at (h, v) made join it.
void Relink(SpriteGH* table, int n, Generator& g, bool needsGenerator) {
    for (int i = n - 1; i >= 0; --i) {
        SpriteGH& s = table[i];
        if (!s.on || (needsGenerator && s.generator == -1))
            continue;
        // A sprite remembers its spawn point by position, so g.h and g.v must be final before this
        // runs. Each match takes the current generNum and counts as live, which keeps a rebuilt
        // spawn point from forgetting enemies it already made.
        if (s.genLinkA == g.h && s.genLinkB == g.v) {
            s.generator = generNum;
            ++g.liveCount;
        }
    }
}

void MutantGenerator(Rect cellRect, long cell, uint16_t marker, int16_t frameSet, uint8_t onFloor,
                     uint8_t count) {
    Generator* g = placement::TakeGenerator();
    if (!g)
        return;
    const Rect room = placement::Room().levelRect;
    g->Reset();
    g->active = 1;
    g->h = CentreH(cellRect);
    g->v = CentreV(cellRect);
    g->mutantMode = onFloor;
    // A spawn point in a cell flush with the room's side moves 32 pixels outwards: a cell from 0
    // to 32 in a room starting at 0 has centre 16 and spawns at -16.
    if (cellRect.left == room.left)
        g->h = short(g->h - 32);
    if (cellRect.right == room.right)
        g->h = short(g->h + 32);
    g->kind = frameSet;
    g->timer = int16_t(RandomRange(GameSecs(2.0f), GameSecs(4.0f)));
    g->maxCount = count;
    // This follows the sideways shift above, since the links are compared with the shifted
    // position. Mutants whose generator is -1 are left out.
    Relink(_MUTANT, kMutants, *g, true);
    placement::ConsumeMarker(g->markerCell, g->markerPiece, cell, marker);
}

void GuardGenerator(Rect cellRect, long cell, uint16_t marker, uint8_t armoured, uint8_t count) {
    Generator* g = placement::TakeGenerator();
    if (!g)
        return;
    g->Reset();
    g->active = 1;
    g->h = CentreH(cellRect);
    g->v = CentreV(cellRect);
    g->kind = kGuardKind;
    // An edge cell without tags arrives with count 0 and still has to produce a guard, so 0
    // becomes 1.
    g->maxCount = count == 0 ? 1 : count;
    g->guardValue = armoured; // 1: the armoured guards' colours
    g->timer = int16_t(RandomRange(GameSecs(1.0f), GameSecs(3.0f)));
    // Unlike mutants, guards are matched by position even when their generator is -1.
    Relink(_GUARD, kGuards, *g, false);
    placement::ConsumeMarker(g->markerCell, g->markerPiece, cell, marker);
}

// Two pieces share one placement: the pod's offset from the cell's centre and the way it faces.
// The first and third rows of the table mirror each other, as do the second and fourth.
struct PodPlace {
    uint16_t pieces[2];
    short dh, dv;
    int8_t facing;
};
constexpr PodPlace kPodPlaces[] = {
    {{9519, 10031}, 10, -3, 1},
    {{9775, 10287}, -10, -11, -1},
    {{9520, 10032}, -10, -3, -1},
    {{9776, 10288}, 10, -11, 1},
};

const PodPlace* PodPlaceOf(uint16_t piece) {
    for (const PodPlace& p : kPodPlaces)
        if (p.pieces[0] == piece || p.pieces[1] == piece)
            return &p;
    return nullptr;
}

// One skill level's bottle settings: delayA and delayB in seconds, turned into ticks by
// ActivateBottle, and odds, which goes into bottleValue unchanged.
struct BottleTiming {
    float delayA, delayB;
    int16_t odds;
};
constexpr BottleTiming kBottleTimings[4] = {
    {5.0f, 7.0f, 350}, {3.0f, 4.0f, 300}, {2.5f, 3.5f, 250}, {2.0f, 3.0f, 200}};

} // namespace

void ActivateMutant(Rect cellRect, long cell, uint16_t marker) {
    uint8_t count = 1, option = 0;
    // A tagged cell becomes a spawn point. A tag with count 0 places nothing and leaves the marker
    // where it is.
    const uint8_t found = CheckGeneratorTags(int32_t(cell), &count, &option);
    if (found && count == 0)
        return;
    cellRect = placement::Stamped(int32_t(cell), cellRect);
    // The floor is tried on a copy, because a sliding mutant must keep its height. The floor
    // counts when it is at most 32 pixels down: a bottom going from 200 to 230 is on the floor,
    // one going to 240 is not.
    Rect copy = cellRect;
    const uint8_t onFloor =
        AdjustRectToFloor(&copy, 0, kFloorMask) && copy.bottom - cellRect.bottom <= 32;
    const int16_t frameSet = option ? kMutantSlide : kMutantWalk;
    // The bobbing piece wins over the tags, so such a cell gives one bobbing mutant even when a
    // count was found.
    if (InRoom(cell) && placement::PieceAt(kGateLayer, cell) == kBobbingPiece)
        return BobbingMutant(cellRect, cell, marker);
    if (frameSet == kMutantWalk && onFloor)
        AdjustRectToFloor(&cellRect, 0, kFloorMask);
    if (found)
        return MutantGenerator(cellRect, cell, marker, frameSet, onFloor, count);
    if (!NewMutant(CentreH(cellRect), short(CentreV(cellRect) + 5), -1, frameSet, onFloor))
        return;
    // NewMutant leaves the slot it filled in mutantNum, so nothing that changes mutantNum may come
    // between the call and this line.
    SpriteGH& m = _MUTANT[mutantNum];
    placement::ConsumeMarker(m.markerCell, m.markerPiece, cell, marker);
}

void ActivateGuard(Rect cellRect, long cell, uint16_t marker, uint8_t armoured) {
    // Starts at 0, unlike the mutant's count: an untagged guard at the edge passes it on, and
    // GuardGenerator raises it to 1.
    uint8_t count = 0;
    const uint8_t found = CheckGeneratorTags(int32_t(cell), &count, nullptr);
    if (found && count == 0)
        return;
    const Rect room = placement::Room().levelRect;
    // A guard at the left or right edge is made a spawn point even without tags; elsewhere an
    // untagged marker gives a single guard.
    const bool edge = cellRect.left == room.left || cellRect.right == room.right;
    if (edge || found)
        return GuardGenerator(cellRect, cell, marker, armoured, count);
    if (!NewGuard(CentreH(cellRect), CentreV(cellRect), -1, armoured))
        return;
    SpriteGH& guard = _GUARD[guardNum];
    placement::ConsumeMarker(guard.markerCell, guard.markerPiece, cell, marker);
}

void ActivateMosquito(Rect cellRect, long cell, uint16_t marker) {
    SpriteGH* m = placement::TakeSlot(_PEST, pestNum);
    if (!m)
        return;
    m->Reset();
    placement::StartFrameSet(*m, kMosquitoSet, int8_t(SubRandom() & 1));
    placement::CentreOn(*m, CentreH(cellRect), CentreV(cellRect));
    m->Activate();
    // The bird starts out towards the hero: left when he is left of it, otherwise right, also when
    // both centres are equal.
    m->facing = CentreH(HERO.rect) < CentreH(m->rect) ? -1 : 1;
    m->flipH = m->facing == -1 ? 1 : 0;
    m->hSpeed = m->facing;
    m->vSpeed = 0;
    m->kind = 3;
    m->restFlag = 1;
    m->alive = 1;
    // Momentum and target both start at the bird's own centre, so this must come after CentreOn.
    m->momentum.v = CentreV(m->rect);
    m->momentum.h = CentreH(m->rect);
    m->targetH = CentreH(m->rect);
    m->targetV = CentreV(m->rect);
    placement::ConsumeMarker(m->markerCell, m->markerPiece, cell, marker);
}

// The book keeps its marker; its reach ends at the room's bottom edge.
void ActivateBook(Rect, long cell, uint16_t) {
    SpriteGH* book = placement::TakeSlot(_PEST, pestNum);
    if (!book)
        return;
    book->Reset();
    // The rectangle is read from the cell again, as the caller's one is ignored.
    const Rect r = placement::Stamped(int32_t(cell), placement::Room().GetPieceRect(cell));
    const int8_t frame = int8_t(SubRandom() & 1);
    placement::StartFrameSet(*book, kBookSet, frame);
    placement::CentreOn(*book, CentreH(r), short(CentreV(r) - 8));
    book->alive = 1;
    book->kind = 7;
    // The second frame sits 2 pixels lower and is mirrored half of the time.
    if (frame == 1) {
        if ((SubRandom() & 1) == 0)
            book->flipH = 1;
        OffsetSprite_GH(*book, 0, 2);
    }
    Rect reach = book->rect;
    reach.left = short(reach.left - 64);
    reach.right = short(reach.right + 64);
    const short bottom = placement::Room().levelRect.bottom;
    // The reach grows down in steps of 8 until its middle column meets wall or the room ends.
    // Widening both sides by 64 left that column where it was.
    while (reach.bottom < bottom && WallPixel(CentreH(reach), reach.bottom) < kFloorMask)
        reach.bottom = short(reach.bottom + 8);
    // The last step can overshoot: with the room's bottom at 400, a reach at 396 goes to 404 and
    // is cut back to 400.
    if (reach.bottom > bottom)
        reach.bottom = bottom;
    book->auxRect = reach;
    book->Activate();
}

void ActivatePlantPod(Rect, long cell, uint16_t marker) {
    // The piece is looked up before a slot is taken, so a cell with an unlisted piece uses no slot
    // and keeps its marker.
    const PodPlace* place = PodPlaceOf(placement::PieceAt(kObjectLayer, cell));
    if (!place)
        return;
    SpriteGH* pod = placement::TakeSlot(_PEST, pestNum);
    if (!pod)
        return;
    const Rect r = EdgeStamped(cell, placement::Room().GetPieceRect(cell));
    pod->Reset();
    placement::StartFrameSet(*pod, kPlantPodSet);
    // For piece 9519 a cell centre of (100, 60) puts the pod at (110, 57), facing right.
    placement::CentreOn(*pod, short(CentreH(r) + place->dh), short(CentreV(r) + place->dv));
    pod->facing = place->facing;
    pod->flipH = place->facing == -1 ? 1 : 0;
    pod->Activate();
    pod->alive = 1;
    pod->kind = 8;
    placement::ConsumeMarker(pod->markerCell, pod->markerPiece, cell, marker);
}

void ActivateBottle(Rect cellRect, long cell, uint16_t marker) {
    Generator* g = placement::TakeGenerator();
    if (!g)
        return;
    g->Reset();
    // The plain cell is the fallback area; it stays when no floor is found below.
    g->area = cellRect;
    const Rect r = EdgeStamped(cell, cellRect);
    g->maxCount = 0;
    g->active = 1;
    g->h = CentreH(r);
    g->v = CentreV(r);
    g->kind = kBottleKind;
    const BottleTiming& t = placement::BySkill(kBottleTimings);
    g->delayA = GameSecs(t.delayA);
    g->delayB = GameSecs(t.delayB);
    g->bottleValue = t.odds;
    // The floor is sought from the stamped rectangle, not the plain cell. The spawn position h, v
    // was taken before this and does not drop with it.
    Rect floor = r;
    if (AdjustRectToFloor(&floor, 0, kFloorMask))
        g->area = floor;
    placement::ConsumeMarker(g->markerCell, g->markerPiece, cell, marker);
}
