// Bosses and vultures: each marker takes a slot of _BOSS or _PEST, loads
// the boss's own sheet into one of the two boss pixel maps and gives the
// object the start state its mover takes over from.
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_RoomSpecials.h"
#include "game/world/GH3_Stamps.h"

using namespace placement;

namespace {

constexpr int16_t kDragonFrame = 57;
constexpr int16_t kVultureDiveFrame = 100;
constexpr int16_t kVultureFlapFrame = 101;
constexpr int16_t kBansheeFrame = 134;
constexpr int16_t kTentacleFrame = 346;
constexpr int16_t kWitchStirFrame = 349;
constexpr int16_t kWizardReadFrame = 353;
// The gargoyle and the big bird start without a sheet or frame set, so action holds a negative
// waiting state instead of a frame set number.
constexpr int16_t kGargoyleWaiting = -1;
constexpr int16_t kBigBirdApproaching = -2;
constexpr uint8_t kVulture = 5;
constexpr uint8_t kWizard = 12;
constexpr uint8_t kWitch = 13;
constexpr uint8_t kFloor = 140;
// Ticks left below which a reset restarts the big bird's approach.
constexpr int16_t kBigBirdRestartBelow = 21;
constexpr uint16_t kWizardDesk[3] = {8615, 8616, 8617};
// The last cell whose wizard gets his chant zones (cell + 17 <= 278).
constexpr int32_t kWizardZoneLastCell = 261;
constexpr int8_t kTrainingNoVultures = 18;

// Gargoyle delays by skill: whole seconds from lo to hi - 1.
constexpr int32_t kGargoyleSecs[4][2] = {{32, 37}, {27, 30}, {15, 19}, {12, 17}};
constexpr float kBigBirdSecs[4] = {35, 30, 25, 15};

// The slot comes back already reset, so callers set just what differs from that state. Null means
// no slot, and each caller then places nothing.
Boss* TakeBoss() {
    Boss* boss = TakeSlot(_BOSS, bossNum);
    if (boss)
        boss->Reset();
    return boss;
}

// Keeps the table lookups in bounds: a skill outside 0 to 3 reads the first row.
int8_t SkillIndex() {
    const int8_t skill = Skill();
    return skill >= 0 && skill <= 3 ? skill : 0;
}

// A range of 0 gives 0 instead of dividing by zero.
uint32_t RandomMod(uint32_t n) {
    return n ? SubRandom() % n : 0;
}

} // namespace

PixMapHandle BossPixmap(ConstStringPtr name, Rect* bounds) {
    // Without a rectangle from the caller the bounds go to the shared bossRECT, overwriting those
    // of an earlier boss.
    Rect* out = bounds ? bounds : &bossRECT;
    *out = Rect{0, 0, 0, 0};
    // The maps are tried in order and the first that accepts the picture is returned. An absent
    // map is skipped, and null means that none took it.
    for (PixMapHandle sheet : bossPMAP)
        if (sheet && PlacePicture_Smart(FourCC("PICT"), name, sheet, nullptr, out))
            return sheet;
    return nullptr;
}

void PlaceDragon(Rect cellRect, uint16_t marker) {
    Boss* boss = TakeBoss();
    if (!boss)
        return;
    // When the sheet cannot be had, the function returns before Activate, so the slot is reset but
    // not started.
    boss->pixMap = BossSheet("Dragon"_p, nullptr);
    if (!boss->pixMap)
        return;
    StartFrameSet(*boss, kDragonFrame);
    boss->facing = marker == 0x509 ? 1 : -1;
    boss->flipH = boss->facing == -1 ? 1 : 0;
    Rect r = cellRect;
    const short w = FrameWidth(*boss);
    // The edge behind the dragon stays on the cell and the frame's width extends forwards from it.
    if (boss->facing == 1)
        r.right = short(r.left + w);
    else
        r.left = short(r.right - w);
    r.top = short(r.bottom - FrameHeight(*boss));
    // Shifts the dragon back by its own width, against its facing. Facing right at cell left 200
    // with a width of 120, it goes from 200..320 to 80..200, so its speed of 12 carries it into
    // the cell.
    boss->rect = Offset(r, short((r.left - r.right) * boss->facing), -8);
    boss->auxRect = boss->rect;
    boss->homeRect = boss->rect;
    // The home rectangle keeps the dragon's starting width but takes its height from the cell,
    // reaching 64 pixels above it.
    boss->homeRect.top = short(cellRect.top - 64);
    boss->homeRect.bottom = cellRect.bottom;
    boss->Activate();
    boss->hSpeed = 12 * boss->facing;
    boss->stepH = int8_t(2 * boss->facing);
    boss->timer2 = 5;
    boss->timer = 25;
    boss->animDir = 1;
    boss->alive = 1;
}

void PlaceTentacle(Rect cellRect, uint16_t) {
    Boss* boss = TakeBoss();
    if (!boss)
        return;
    boss->pixMap = BossSheet("Tentacle"_p, nullptr);
    if (!boss->pixMap)
        return;
    boss->alphaMap = GetPixMapAlpha(boss->pixMap);
    if (boss->alphaMap) {
        // The alpha picture is read from the graphics file; the push and pop around it put the
        // current file back afterwards.
        PushFile();
        SwitchFile(&grafxFILE);
        PlacePicture_Point(FourCC("PICT"), "Tentacle (alpha)"_p, boss->alphaMap, 0, 0, nullptr,
                           nullptr);
        PopFile();
    }
    StartFrameSet(*boss, kTentacleFrame);
    boss->rect = Offset(StandOnBottom(cellRect, FrameWidth(*boss), FrameHeight(*boss)), 0, -16);
    boss->homeRect = boss->rect;
    // The tentacle's range is the cell plus 96 pixels on both sides, so a cell 32 wide gives 224.
    boss->homeRect.left = short(cellRect.left - 96);
    boss->homeRect.right = short(cellRect.right + 96);
    boss->clip = Room().levelRect;
    // The clip must be taken while the tentacle still stands at full height. It ends 12 pixels
    // above the standing bottom, and the shift by a whole height below then hides the sprite
    // completely under that line.
    boss->clip.bottom = short(boss->rect.bottom - 12);
    boss->Activate();
    SetSpriteReal(boss, 0);
    boss->rect = Offset(boss->rect, 0, short(boss->rect.bottom - boss->rect.top));
    const uint32_t reach = uint32_t(boss->homeRect.right - boss->homeRect.left);
    // A random place within the range, with a guard against a zero width. The centre can come
    // anywhere from the left edge to one pixel short of the right one.
    const short r = short(reach ? SubRandom() % reach : 0);
    CentreOn(*boss, short(boss->homeRect.left + r), CentreV(boss->rect));
    boss->health = 100;
    boss->timer = 45;
    boss->alive = 1;
    boss->fadeLevel = 32;
}

void PlaceGargoyle() {
    Boss* boss = TakeBoss();
    if (!boss)
        return;
    boss->action = kGargoyleWaiting;
    boss->facing = 0;
    const int32_t* secs = kGargoyleSecs[SkillIndex()];
    // Both timers start from the same draw, so they hold equal values.
    boss->timer2 = boss->timer3 = GameSecs(float(RandomRange(secs[0], secs[1])));
    boss->timer = 4;
    boss->Activate();
}

void PlaceBanshee() {
    Boss* boss = TakeBoss();
    if (!boss)
        return;
    boss->action = kBansheeFrame;
    boss->mode = -1;
    boss->facing = 0;
    boss->timer3 = -1;
    boss->timer2 = -1;
    boss->timer = 4;
    boss->Activate();
}

void PlaceBigBird(Rect cellRect) {
    Boss* boss = TakeBoss();
    if (!boss)
        return;
    boss->action = kBigBirdApproaching;
    // The bird faces the middle of the room from whichever half its marker is in; a marker exactly
    // in the middle faces left.
    boss->facing = CentreH(cellRect) < CentreH(Room().levelRect) ? 1 : -1;
    if (!levelEXTRA.bigBirdSet) {
        // The first placing sets the times and later ones reuse them. At skill 0 the approach time
        // is 35 seconds and the first delay 40, because 5 seconds are added once.
        levelEXTRA.bigBirdTime = GameSecs(kBigBirdSecs[SkillIndex()]);
        levelEXTRA.bigBirdDelay = int16_t(levelEXTRA.bigBirdTime + GameSecs(5));
        levelEXTRA.bigBirdSet = 1;
    } else if (levelEXTRA.bigBirdDelay < kBigBirdRestartBelow) {
        // A delay of 20 ticks or less starts over at the full time, without the 5 extra seconds; a
        // longer one runs on where it was.
        levelEXTRA.bigBirdDelay = levelEXTRA.bigBirdTime;
    }
    boss->timer = 3;
    boss->Activate();
}

// The witch's sheet bounds go to a scratch rectangle of her own: nothing
// else is meant to receive them.
void PlaceWitch(Rect cellRect, int32_t) {
    Boss* boss = TakeBoss();
    if (!boss)
        return;
    // The floor fit comes first, because both the witch's stand and her zone are taken from this
    // rectangle.
    AdjustRectToFloor(&cellRect, 0, kFloor);
    Rect bounds = {0, 0, 0, 0};
    boss->pixMap = BossSheet("Witch"_p, &bounds);
    if (!boss->pixMap)
        return;
    StartFrameSet(*boss, kWitchStirFrame);
    boss->rect = StandOnBottom(cellRect, FrameWidth(*boss), FrameHeight(*boss));
    boss->Activate();
    boss->kind = kWitch;
    // The zone is the fitted cell grown 32 pixels upwards and moved 96 right: a cell at left 200,
    // top 100, 32 by 32, gives 296 to 328 across and 68 to 132 down.
    Rect zone = cellRect;
    zone.top = short(zone.top - 32);
    boss->zoneRect = Offset(zone, 96, 0);
}

void PlaceWizard(Rect cellRect, int32_t) {
    Boss* boss = TakeBoss();
    if (!boss)
        return;
    AdjustRectToFloor(&cellRect, 0, kFloor);
    // The cell is worked out again after the floor fit, since the fit may have moved the wizard to
    // another row.
    const int32_t c = Room().GetPieceNumber(CentreH(cellRect), CentreV(cellRect));
    // The three desk pieces go to the left neighbour, the cell itself and the right neighbour.
    // This comes before the sheet is loaded, so the desk is there even when the wizard cannot be
    // placed.
    for (short dh = -1; dh <= 1; ++dh)
        SetPiece_Safe(4, c, dh, 0, kWizardDesk[dh + 1], 0);
    boss->pixMap = BossSheet("Wizard"_p, nullptr);
    if (!boss->pixMap)
        return;
    const Rect r = Offset(cellRect, 0, -33);
    StartFrameSet(*boss, kWizardReadFrame, 1);
    CentreOn(*boss, short(CentreH(r) - 20), CentreV(r));
    boss->Activate();
    boss->kind = kWizard;
    boss->animDir = 1;
    boss->linkedSprite = nullptr;
    boss->cell = c;
    if (c <= kWizardZoneLastCell) {
        boss->zoneRect = Offset(r, -110, 0);
        boss->zoneRect.bottom = short(boss->zoneRect.bottom + 32);
        // Counted from the wizard's own rectangle, the home zone lies 78 pixels to the left, as
        // -110 and 32 add up.
        boss->homeRect = Offset(boss->zoneRect, 32, 0);
    }
    // The wizard stands 20 left of the centre and the fire 24 right of it, 44 pixels apart.
    NewFire(short(CentreH(r) + 24), short(CentreV(r) + 4));
}

void PlaceVulture(Rect cellRect, int32_t cell, uint16_t marker) {
    if (helpSYST.active == 1 && helpSYST.stage >= kTrainingNoVultures)
        return;
    SpriteGH* v = TakeSlot(_PEST, pestNum);
    if (!v)
        return;
    v->Reset();
    StartFrameSet(*v, kVultureDiveFrame);
    CentreOn(*v, CentreH(cellRect), CentreV(cellRect));
    CheckOffsetStamp(cell, -1, &v->rect);
    // Home is recorded after the offset stamp, which may have moved the rectangle.
    v->homeH = CentreH(v->rect);
    v->homeV = CentreV(v->rect);
    const bool right = marker == 0x107 || marker == 0x207 || marker == 0x307;
    v->stepH = right ? 1 : -1;
    v->facing = v->stepH;
    v->hSpeed = 40 * v->facing;
    v->vSpeed = 40;
    v->flipH = v->facing == -1 ? 1 : 0;
    v->Activate();
    v->alive = 1;
    v->kind = kVulture;
    // One vulture in three gets the dive flag, and none in a space level. At skill 0 three
    // quarters of those lose it again, leaving one in twelve.
    v->diveFlag = RandomMod(3) == 0 && !spaceLevel ? 1 : 0;
    if (Skill() == 0 && RandomMod(100) < 75)
        v->diveFlag = 0;
    if (helpSYST.active)
        v->diveFlag = 0;
    // In the maze the diving start is replaced: a random frame of the flapping set, no speed and
    // no mirroring. The new set can have another size, so the vulture is centred on its home
    // again.
    if (inMAZE) {
        StartFrameSet(*v, kVultureFlapFrame, int8_t(RandomMod(6)));
        CentreOn(*v, short(v->homeH), short(v->homeV));
        v->hSpeed = v->vSpeed = 0;
        v->flipH = 0;
        v->frameStep = 0;
    }
    // Counted once the vulture is in place; the early returns above leave the count alone.
    ++vultCount;
}
