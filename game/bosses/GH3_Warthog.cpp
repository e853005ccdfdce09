#include "game/bosses/GH3_Warthog.h"

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/world/GH3_FloorFit.h"

namespace {

constexpr int8_t kRunFrames = 8;
constexpr int8_t kProbeAhead = 24;
constexpr int8_t kStepUp = -4;
constexpr int8_t kDropBelow = 4;

// A wall or a step up ahead, or no floor under the feet ahead.
bool Blocked(Boss& hog) {
    const int8_t ahead = int8_t(kProbeAhead * hog.facing);
    return CheckFloors(&hog, ahead, kStepUp, 0) || !CheckFloors(&hog, ahead, kDropBelow, 0);
}

// Out of the area around the view: a living warthog's marker goes back, so
// that a fresh one comes when its cell is seen again.
void LeavePlay(Boss& hog) {
    Level& room = placement::Room();
    if (hog.alive && hog.markerCell >= 0 && hog.markerCell < room.NumPieces())
        room.SetPiece(placement::kMarkerLayer, hog.markerCell, uint16_t(hog.markerPiece));
    hog.on = 0;
}

} // namespace

void MoveWarthog() {
    Boss& hog = _BOSS[bossNum];
    if (hog.colorTable == stoneTABLE) {
        MoveEnemy_Stoned(&hog, 0x10000);
        return;
    }
    if (hog.frameIndex == 0 && Overlaps(hog.rect, placement::Room().viewRect))
        PlayLevelSound_GH3(&warthogSND[0], NextChan(), &hog.rect, 255, 60, -1, -1);
    hog.frameIndex = int8_t((hog.frameIndex + 1) % kRunFrames);
    OffsetSprite_GH(hog, short(hog.hSpeed * hog.facing), 0);
    if (Blocked(hog)) {
        // Backs off pixel by pixel until the probe is clear; the room's size
        // bounds the search, whatever its masks read.
        for (int n = effects::PushLimit(); n > 0 && Blocked(hog); --n)
            OffsetSprite_GH(hog, short(-hog.facing), 0);
        hog.facing = int8_t(-hog.facing);
        hog.CalcFlipH();
    }
    if (effects::LeftPlay(hog.rect))
        LeavePlay(hog);
}
