/*
 * Runs the burning part of an explosion and throws out the debris of blasts and broken bricks.
 * MoveExplosions walks _EXPL with the global explNum: a lit flame first spreads if it still has
 * to, then is tested against the wall, the hero and the enemies, in that order. FireBlast and
 * BreakBrick take their sprites from _SPEC and _EXTRA; a full table costs the smoke, or makes
 * BreakBrick give up before it has touched the room.
 */
#include "game/combat/GH3_Explosions.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/combat/GH3_Touch.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Bombs.h"
#include "game/objects/GH3_BreakWalls.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Sparks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

constexpr uint8_t kNote = 60;
constexpr uint16_t kBrick = 149;

bool IsBlastWall(uint16_t piece) {
    return In(int16_t(piece), {1408, 1409, 2176, 2177, 896, 897, 8237});
}

// A flame at solid wall (or the low-ceiling mask 4) goes out, and opens the
// breakable wall there; true when it went out.
bool WallAt(SpriteGH& flame, short h, short v) {
    const uint8_t mask = WallPixel(h, v);
    if (mask < 252 && mask != 4)
        return false;
    // The flame dies at solid wall whether or not the piece can be opened. MoveExplosions does not
    // look at on again, so it still reaches the hero and enemy tests of this tick.
    flame.on = 0;
    flame.alive = 0;
    Level& room = placement::Room();
    const int32_t cell = room.GetPieceNumber(h, v);
    if (IsBlastWall(placement::PieceAt(4, cell)))
        BlastWall(cell);
    return true;
}

} // namespace

void MoveExplosions() {
    for (explNum = kExplosions - 1; explNum >= 0; --explNum) {
        SpriteGH& flame = _EXPL[explNum];
        if (!flame.on)
            continue;
        // A one-shot: cleared before the call, toggle makes the flame spread a single time.
        if (flame.toggle) {
            flame.toggle = 0;
            // The walk runs on a global, so its place is kept and put back whatever DoExplosion
            // leaves in explNum.
            const int8_t cursor = explNum;
            DoExplosion(&flame, flame.facing, flame.dirV, 0,
                        static_cast<uint16_t*>(flame.colorTable));
            explNum = cursor;
        }
        const short h = placement::CentreH(flame.rect);
        const short v = placement::CentreV(flame.rect);
        // With a clear centre the probe looks 8 pixels ahead: a flame at (100, 60) with facing 1
        // and dirV 0 tests (108, 60).
        if (!WallAt(flame, h, v))
            WallAt(flame, short(h + 8 * flame.facing), short(v + 8 * flame.dirV));
        if (!HERO.landState && combat::Touches(flame.rect, HERO.realRect))
            HeroKill(placement::CentreH(HERO.realRect) < h ? -1 : 1);
        HitEnemies(&flame, &flame.rect, kHitBlast, 1);
    }
}

void FireBlast(SpriteGH* sprite, int8_t count, int8_t sparkCount, uint8_t smoke, Rect* area) {
    SpriteGH& s = *sprite;
    const short width = short(s.rect.right - s.rect.left);
    for (int8_t n = 0; n < count && smoke; ++n) {
        SpriteGH* cloud = effects::StartEffect(_SPEC, specNum, FrameId::smokecloudFRAME);
        if (!cloud)
            continue;
        // Sprites at most 32 px wide put every cloud at their left + 16.
        const short r = width > 32 ? short(SubRandom() % uint32_t(width - 32)) : short(0);
        // For a width of 64, r is 0 to 31 and the centres lie 16 to 47 pixels from the left edge.
        placement::CentreOn(*cloud, short(s.rect.left + r + 16), placement::CentreV(s.rect));
        cloud->count1 = 1;
        effects::SetRGB(cloud->tint, 12, 12, 12);
        cloud->tint.a = 16;
        cloud->vSpeed = (SubRandom() & 1) ? -2 : -1;
        cloud->Activate();
        cloud->hSpeed = 0;
        if (SubRandom() & 1)
            cloud->hSpeed = -cloud->hSpeed;
        cloud->animDir = 1;
        cloud->animCount = int16_t(cloud->count1 + int(SubRandom() % 3));
    }
    const Rect& at = area ? *area : s.drawRect;
    DoSparks(sparkCount, 1, 20, *TempRGBA(31, 24, 12, 32), placement::CentreH(at),
             placement::CentreV(at), 1, -1, -1, 1);
}

uint8_t BreakBrick(int32_t cell) {
    SpriteGH* brick = effects::StartEffect(_EXTRA, extraNum, FrameId::breakbrickFRAME);
    if (!brick)
        return 0;
    Level& room = placement::Room();
    brick->rect = room.GetPieceRect(cell);
    PlayLevelSound_GH3(&hiteyeSND, NextChan(), &brick->rect, 256, 66, -1, -1);
    brick->tint.SetBright(48);
    brick->fadeLevel = 32; // the flash level it fades from
    brick->cell = cell;
    // The cell is cleared before the scan, which would otherwise find this very brick and hold
    // back the switch action.
    SetUpdatePiece(4, long(cell), 0);
    brick->Activate();
    for (long c = 0; c < room.NumPieces(); ++c)
        if (room.GetPiece(4, c) == kBrick)
            return 1;
    PlaySound(&secretSND, NextChan(), kNote);
    DoSwitchAction(0, -1, 0);
    return 1;
}
