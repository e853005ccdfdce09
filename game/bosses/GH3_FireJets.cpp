/*
 * Counts a jet's timer down and, over its last values, hands flames to DoDragonFire, which drops
 * those that find no free slot.
 */
#include "game/bosses/GH3_FireJets.h"

#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_BossPowers.h"
#include "game/model/GH3_Sound.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_RoomSpecials.h"

namespace {

constexpr int16_t kBurstFrom = 5;
constexpr int kFlamesPerTick = 4;
constexpr short kMouthInset = 8;
constexpr int16_t kRoarVolume = 64;

} // namespace

void MoveFireJet() {
    Boss& jet = _BOSS[bossNum];
    if (jet.timer != 0)
        --jet.timer;
    if (jet.timer <= kBurstFrom) {
        if (jet.timer == kBurstFrom && jet.dirV == -1)
            PlayLevelSound_GH3(&firejetSND, NextChan(), &jet.rect, kRoarVolume, 60, -1, -1);
        const short x = placement::CentreH(jet.rect);
        const short y = jet.dirV == -1 ? short(jet.rect.bottom - kMouthInset)
                                       : short(jet.rect.top + kMouthInset);
        for (int n = 0; n < kFlamesPerTick; ++n)
            DoDragonFire(x, y, char(jet.dirV), 1);
    }
    // Reloading after the burst lets the value 0 fire too: with timer2 at 30 the jet rests for 24
    // ticks (29 to 6) and burns for 6.
    if (jet.timer == 0)
        jet.timer = jet.timer2;
}
