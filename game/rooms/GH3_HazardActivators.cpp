// The hazard and item activators: fire jets, stalactites, items, hint notes
// and timed item generators.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Items.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_OptionTags.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kFireJetSet = -3;
constexpr int16_t kStalactiteSet = 240;
constexpr uint8_t kHintKind = 8;
// The fire jet's burst interval per skill, in seconds.
constexpr float kJetInterval[4] = {1.5f, 1.25f, 1.0f, 0.75f};

bool IsLargeStalactite(uint16_t marker) {
    return marker == 0x402 || marker == 0x502 || marker == 0x602;
}

uint8_t StalactiteTier(uint16_t marker) {
    // The high byte less 4: 0x402 gives 0, 0x502 gives 1 and 0x602 gives 2.
    // ThinOverlappingStalactites compares this with the skill.
    return uint8_t((marker >> 8) - 4);
}

bool SpritesOverlap(const Rect& s, const Rect& t) {
    return SpansOverlap(s.left, s.right, t.left, t.right) &&
           SpansOverlap(s.top, s.bottom, t.top, t.bottom);
}

// Of overlapping stalactites, one whose tier is the skill stays and puts
// out the others; otherwise the higher slot stays.
void ThinOverlappingStalactites() {
    const int8_t skill = placement::Skill();
    // With skill 1, take slot 5 of tier 0 over slot 3 of tier 1. Slot 5 spares slot 3 because its
    // tier is the skill, then slot 3 puts out slot 5. Two that both match the skill both stay.
    for (int s = kStalactites - 1; s >= 0; --s) {
        if (!_STALAC[s].on)
            continue;
        for (int t = 0; t < kStalactites; ++t) {
            SpriteGH& other = _STALAC[t];
            if (t == s || !other.on || other.kind == skill)
                continue;
            if (SpritesOverlap(_STALAC[s].rect, other.rect))
                other.on = 0;
        }
    }
}

void MakeStalactite(long cell, Rect rect, uint16_t marker, SpriteGH& s) {
    s.Reset();
    const Rect r = placement::Stamped(int32_t(cell), rect);
    placement::StartFrameSet(s, kStalactiteSet, IsLargeStalactite(marker) ? 1 : 0);
    placement::CentreOn(s, CentreH(r), CentreV(r));
    AdjustSpriteToCeiling(&s, 0, kFloorMask);
    s.Activate();
    // The random wait of 5 to 30 seconds goes in first, as CheckTimingTags is then handed the
    // timer's address and can replace it.
    s.timer = int16_t(RandomRange(GameSecs(5.0f), GameSecs(30.0f)));
    CheckTimingTags(int32_t(cell), &s.timer);
    s.hSpeed = s.vSpeed = 0;
    s.tint.r = s.tint.g = s.tint.b = 24;
    s.alive = 1;
    if (IsLevel("Witch's Cave"_p))
        s.colorTable = purpleTABLE;
    s.kind = StalactiteTier(marker);
    placement::ConsumeMarker(s.markerCell, s.markerPiece, cell, marker);
}

// Makes a generator in place of the item. Its kind is the marker's low byte, and both delays and
// the running timer start at the same value. With no generator free the marker stays.
void TimedItem(long cell, uint16_t marker, const Rect& r, int16_t delay) {
    Generator* g = placement::TakeGenerator();
    if (!g)
        return;
    g->Reset();
    g->active = 1;
    g->h = CentreH(r);
    g->v = CentreV(r);
    g->kind = int16_t(marker & 0xff);
    g->delayA = g->delayB = g->timer = delay;
    placement::ConsumeMarker(g->markerCell, g->markerPiece, cell, marker);
}

// The hint's note; false (the item put out again) when it has none or the
// hero has read it.
bool KeepHint(ItemGH& item, long cell) {
    item.cell = int32_t(cell);
    if (GetNoteText(int32_t(cell), item.noteText) && !heroFILE.CheckHint(levelNAME, int16_t(cell)))
        return true;
    // Switching the item off frees its slot. ActivateItem then returns without consuming the
    // marker, so a later scan can try the hint again.
    item.on = 0;
    return false;
}

} // namespace

void ActivateFireJet(Rect rect, long cell, uint16_t marker) {
    Boss* jet = placement::TakeSlot(_BOSS, bossNum);
    if (!jet)
        return;
    const Rect r = placement::Stamped(int32_t(cell), rect);
    jet->Reset();
    jet->action = kFireJetSet;
    jet->rect = r;
    // Skill 0 waits 1.5 seconds and skill 3 waits 0.75. The running timer is then set to the full
    // interval.
    jet->timer2 = GameSecs(placement::BySkill(kJetInterval));
    jet->timer = jet->timer2;
    jet->dirV = marker == 0x2643 ? -1 : 1;
    jet->on = 1;
    placement::ConsumeMarker(jet->markerCell, jet->markerPiece, cell, marker);
}

void ActivateStalactite(long cell, Rect rect, uint16_t marker) {
    if (SpriteGH* s = placement::TakeSlot(_STALAC, stalacNum))
        MakeStalactite(cell, rect, marker, *s);
    // Runs even when no slot was free, and after MakeStalactite has set the rectangle and tier it
    // compares.
    ThinOverlappingStalactites();
}

void ActivateItem(Rect rect, long cell, uint16_t marker) {
    const char kind = char(marker & 0xff);
    const Rect r = placement::Stamped(int32_t(cell), rect);
    int16_t delay = -1;
    const uint8_t timed = CheckTimingTags(int32_t(cell), &delay);
    // A hint is kept out of the timed path because its note is stored in the item itself, which
    // KeepHint fills.
    if (timed && kind != kHintKind)
        return TimedItem(cell, marker, r, delay);
    // An item is 16 px high, so a centre 8 px above the bottom stands it there: bottom 200 gives v
    // 192 and a span of 184 to 200. The final 1 asks for it to be lowered to the floor.
    if (!NewItem(kind, CentreH(r), short(r.bottom - 8), 1))
        return;
    ItemGH& item = _ITEM[itemNum];
    if (kind == kHintKind && !KeepHint(item, cell))
        return;
    placement::ConsumeMarker(item.markerCell, item.markerPiece, cell, marker);
}
