// The small bosses of the dispatch: the fire jets' bursts, the warthog's
// run, turns and marker, the skull jaw's opening and the hero's behind
// flag, and the tentacle's wait, rise, dive and flash.
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_Sounds.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomSpecials.h"
#include "tests/game/combat/CombatFixture.h"

using namespace FrameId;

namespace {

constexpr int16_t kFireJet = -3;

int BossFire() {
    int n = 0;
    for (const SpriteGH& s : _BOSSPOW)
        n += s.on && s.action == dragfireFRAME;
    return n;
}

void ClearBossFire() {
    for (SpriteGH& s : _BOSSPOW)
        if (s.action == dragfireFRAME)
            s.on = 0;
}

int ActiveSparks() {
    int n = 0;
    for (const Spark& s : _SPARK)
        n += s.active;
    return n;
}

// A warthog standing on the floor of "Zoo Effects" (y 416) centred on h.
Boss& Hog(short h, int8_t facing) {
    Boss& hog = _BOSS[0];
    hog.Reset();
    placement::StartFrameSet(hog, hogrunFRAME);
    effects::StandOn(hog, h, 416);
    hog.facing = facing;
    hog.CalcFlipH();
    hog.hSpeed = 8;
    hog.alive = 1;
    hog.Activate();
    return hog;
}

Boss* FindBoss(int16_t set) {
    for (Boss& b : _BOSS)
        if (b.on && b.action == set)
            return &b;
    return nullptr;
}

} // namespace

// The jets of "Zoo Jets" as placement makes them, and a jet's period: the
// burst on the countdown's last six values, four flames a tick, the roar
// only at 5 and only upward; with _BOSSPOW full the count still runs.
TEST_F(CombatTest, AnAdvancedJetFiresSixTicksOfElevenAndOnlyAnUpwardOneRoars) {
    InRoom("Zoo Jets", 3, [] {
        Boss* jets[2] = {nullptr, nullptr};
        for (Boss& b : _BOSS)
            if (b.on && b.action == kFireJet) {
                EXPECT_EQ(b.timer2, 11);
                jets[b.dirV == -1 ? 0 : 1] = &b;
            }
        ASSERT_TRUE(jets[0] && jets[1]);
        // The roar is loaded only in the room whose jets roar in the game.
        ASSERT_EQ(LoadGHSound(&firejetSND, "Objects/Fire Jet"), noErr);
        for (Boss* jet : jets) {
            const int8_t dir = jet->dirV;
            SCOPED_TRACE(int(dir));
            for (Boss& b : _BOSS)
                b.on = &b == jet;
            jet->timer = jet->timer2;
            std::vector<int> flames;
            std::vector<bool> roars;
            for (int tick = 0; tick < 22; ++tick) {
                QuietAllChans();
                MoveBosses();
                flames.push_back(BossFire());
                roars.push_back(ChannelOf(&firejetSND) != nullptr);
                if (tick == 5) {
                    // From the middle column, 8 px inside the mouth, along
                    // the jet's direction.
                    for (const SpriteGH& f : _BOSSPOW)
                        if (f.on && f.action == dragfireFRAME) {
                            EXPECT_EQ(f.angle, 1);
                            EXPECT_TRUE(dir == -1 ? f.vSpeed < 0 : f.vSpeed > 0);
                        }
                }
                ClearBossFire();
            }
            const std::vector<int> period = {0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4};
            EXPECT_EQ(std::vector<int>(flames.begin(), flames.begin() + 11), period);
            EXPECT_EQ(std::vector<int>(flames.begin() + 11, flames.end()), period);
            for (int tick = 0; tick < 22; ++tick)
                EXPECT_EQ(roars[size_t(tick)], dir == -1 && (tick == 5 || tick == 16)) << tick;
            EXPECT_EQ(jet->timer, 11);
        }
        // _BOSSPOW full: no flame, the countdown still runs and reloads.
        for (SpriteGH& s : _BOSSPOW)
            Placed(s, mgarmorFRAME, {0, 0, 1, 1});
        jets[0]->on = 1;
        for (int tick = 0; tick < 11; ++tick)
            MoveBosses();
        EXPECT_EQ(jets[0]->timer, 11);
        EXPECT_EQ(BossFire(), 0);
        ClearSprites(0);
        QuietAllChans();
        DisposeSound(&firejetSND);
    });
}

// A warthog runs 8 px a tick and snorts at frame 0 of each cycle while it
// is in view; out of view it stays quiet.
TEST_F(CombatTest, TheWarthogSnortsOnceACycleOnlyInView) {
    InEffects([] {
        HeroAt(kHeroRect);
        Rect& view = placement::Room().viewRect;
        const Rect shown = view;
        for (bool inView : {true, false}) {
            SCOPED_TRACE(inView);
            Boss& hog = Hog(200, -1);
            // Out of view: a view that overlaps nothing; the area around
            // it, which keeps the warthog in play, stays.
            view = inView ? shown : Rect{0, 0, 0, 0};
            std::vector<int> snorts;
            for (int tick = 0; tick < 16; ++tick) {
                QuietAllChans();
                const short left = hog.rect.left;
                MoveBosses();
                EXPECT_EQ(hog.rect.left, left - 8);
                if (ChannelOf(&warthogSND[0]))
                    snorts.push_back(tick);
            }
            EXPECT_EQ(snorts, inView ? (std::vector<int>{0, 8}) : std::vector<int>{});
            EXPECT_EQ(hog.frameIndex, 0);
        }
        view = shown;
    });
}

// At the pit's edge (x 320) the warthog backs off pixel by pixel until its
// probe 24 px ahead finds floor again and turns in the same tick; a
// petrified one neither snorts nor turns.
TEST_F(CombatTest, TheWarthogBacksOffAndTurnsAtALedgeButAStoneOneNever) {
    InEffects([] {
        HeroAt(kHeroRect);
        Boss& hog = Hog(300, 1);
        const short bottom = hog.rect.bottom;
        MoveBosses();
        EXPECT_EQ(hog.facing, -1);
        EXPECT_EQ(hog.flipH, 1);
        EXPECT_EQ(hog.rect.bottom, bottom) << "it stays on the ledge";
        EXPECT_TRUE(CheckFloors(&hog, 24, 4, 0)) << "backed off until the probe is clear";
        OffsetSprite(hog, 1, 0);
        EXPECT_FALSE(CheckFloors(&hog, 24, 4, 0)) << "and not a pixel further";
        // Running on, it keeps its new facing.
        MoveBosses();
        EXPECT_EQ(hog.facing, -1);

        Boss& stone = Hog(300, 1);
        stone.colorTable = stoneTABLE;
        for (int tick = 0; tick < 12; ++tick) {
            QuietAllChans();
            MoveBosses();
            EXPECT_EQ(stone.facing, 1);
            EXPECT_EQ(ChannelOf(&warthogSND[0]), nullptr);
        }
    });
}

// Leaving the area around the view, a living warthog gives its marker back
// (a cell within the room only) and the slot is free; a dead one does not.
TEST_F(CombatTest, AWarthogLeavingPlayGivesItsMarkerBackOnlyWhileItLives) {
    InEffects([] {
        HeroAt(kHeroRect);
        Level& room = placement::Room();
        const long cell = 40;
        struct Case {
            bool alive;
            int32_t cell;
            uint16_t expected;
        };
        for (const Case& c : {Case{true, int32_t(cell), 1033}, Case{false, int32_t(cell), 0},
                              Case{true, int32_t(room.NumPieces()), 0}}) {
            room.SetPiece(placement::kMarkerLayer, cell, 0);
            Boss& hog = Hog(200, 1);
            OffsetSprite(hog, 0, short(effects::OuterActionRect().bottom + 100 - hog.rect.top));
            hog.alive = c.alive;
            hog.markerCell = c.cell;
            hog.markerPiece = 1033;
            MoveBosses();
            EXPECT_FALSE(hog.on);
            EXPECT_EQ(room.GetPiece(placement::kMarkerLayer, cell), c.expected);
        }
    });
}

namespace {

// The jaw of "Ante Room ll" (placed open, all ten orbs being in place) put
// back to its start rectangle with its passage cleared.
Boss& ClosedJaw() {
    Boss* jaw = FindBoss(skulljawFRAME);
    EXPECT_NE(jaw, nullptr);
    OffsetSprite(*jaw, 0, short(jaw->homeRect.top - jaw->rect.top));
    return *jaw;
}

} // namespace

// A rebuilt room with the orbs in place starts open: 74 px down, the
// passage written, and the jaw stays where it is.
TEST_F(CombatTest, TheJawOfARebuiltRoomStartsOpenAndStaysThere) {
    InRoom("Ante Room ll", 1, [] {
        Boss* jaw = FindBoss(skulljawFRAME);
        ASSERT_NE(jaw, nullptr);
        EXPECT_EQ(jaw->rect.top - jaw->homeRect.top, 74);
        const int32_t cell =
            placement::Room().GetPieceNumber(short(jaw->rect.left + 16), short(jaw->rect.top + 16));
        EXPECT_EQ(placement::PieceAt(3, cell), 17893);
        EXPECT_EQ(placement::PieceAt(3, cell + 1), 17894);
        const Rect open = jaw->rect;
        for (int tick = 0; tick < 20; ++tick)
            MoveBosses();
        EXPECT_EQ(jaw->rect.top, open.top);
    });
}

// From the tenth orb (countdown 10): music and rumble on tick 10, 33 ticks
// of trembling, then the sink; at rest on tick 70, 74 px down, with the
// passage written and the hero let go. Dust falls only while the jaw is
// less than 64 px down.
TEST_F(CombatTest, FromTheTenthOrbTheJawRestsOnTick70At74PxDown) {
    InRoom("Ante Room ll", 1, [] {
        Boss* open = FindBoss(skulljawFRAME);
        ASSERT_NE(open, nullptr);
        const int32_t cell = placement::Room().GetPieceNumber(short(open->rect.left + 16),
                                                              short(open->rect.top + 16));
        Boss& jaw = ClosedJaw();
        placement::Room().SetPiece(3, cell, 0);
        placement::Room().SetPiece(3, cell + 1, 0);
        jaw.timer = 10;
        HERO.nextAction = turnforwFRAME;
        altMUSIC.loop = 1;
        int restTick = 0;
        for (int tick = 1; tick <= 80 && restTick == 0; ++tick) {
            for (Spark& s : _SPARK)
                s.active = 0;
            const short down = short(jaw.rect.top - jaw.homeRect.top);
            MoveBosses();
            if (tick < 10) {
                EXPECT_EQ(jaw.rect.top, jaw.homeRect.top) << tick;
            }
            if (tick == 10) {
                EXPECT_EQ(altMUSIC.loop, 0) << "the alternative music plays once";
            }
            if (tick >= 10) {
                EXPECT_EQ(ActiveSparks() > 0, down < 64) << tick << " at " << down;
            }
            if (tick < 70) {
                EXPECT_EQ(placement::PieceAt(3, cell), 0) << tick;
            }
            if (jaw.vSpeed == 0 && tick > 10)
                restTick = tick;
        }
        EXPECT_EQ(restTick, 70);
        EXPECT_EQ(jaw.rect.top - jaw.homeRect.top, 74);
        EXPECT_EQ(jaw.sinkSpeed, 0);
        EXPECT_EQ(placement::PieceAt(3, cell), 17893);
        EXPECT_EQ(placement::PieceAt(3, cell + 1), 17894);
        EXPECT_EQ(HERO.nextAction, standFRAME);
        EXPECT_EQ(HERO.animCount, 20);
        EXPECT_EQ(HERO.animDir, -1);
    });
}

// The behind flag: set for a hero inside the jaw whose bottom is less than
// 20 px below its top, or entering a door; cleared otherwise; a jaw that
// does not act (dirV not 1) leaves it.
TEST_F(CombatTest, TheJawDrawsAHeroInItsOpeningBehindTheScenery) {
    InRoom("Ante Room ll", 1, [] {
        Boss& jaw = ClosedJaw();
        const Rect j = jaw.rect;
        struct Case {
            short bottom;
            short left;
            int16_t action;
            uint8_t behind;
        };
        const Case cases[] = {
            {short(j.top + 19), short(j.left + 4), standFRAME, 1},
            {short(j.top + 20), short(j.left + 4), standFRAME, 0},
            {short(j.top + 10), short(j.right + 40), standFRAME, 0},
            {short(j.top + 300), short(j.right + 200), enterdoorFRAME, 1},
        };
        for (const Case& c : cases) {
            HeroAt({short(c.bottom - 96), c.left, c.bottom, short(c.left + 32)});
            HERO.action = c.action;
            HERO.behindFlag = uint8_t(1 - c.behind);
            MoveBosses();
            EXPECT_EQ(HERO.behindFlag, c.behind) << c.bottom - j.top << " " << c.left - j.left;
        }
        jaw.dirV = 0;
        HERO.behindFlag = 1;
        HeroAt({0, 0, 96, 32});
        MoveBosses();
        EXPECT_EQ(HERO.behindFlag, 1);
    });
}

namespace {

// The tentacle of "Zoo Bosses" alone in its room (the gargoyle and the
// wizard switched off).
Boss& Tentacle() {
    for (Boss& b : _BOSS)
        if (b.action != tentacleFRAME)
            b.on = 0;
    Boss* t = FindBoss(tentacleFRAME);
    EXPECT_NE(t, nullptr);
    return *t;
}

// Moves and animates until the phase is `phase`, at most `limit` ticks;
// the ticks taken.
int TicksUntil(Boss& t, uint8_t phase, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
        AnimateBosses();
        MoveBosses();
        if (!t.on || t.phase == phase)
            return n;
    }
    return -1;
}

} // namespace

// Through a whole cycle by skill: the wait of 3 s after placement, the
// surfacing splash at the home bottom, 15 ticks at the surface, the rise
// and the dive ending exactly on the home top and bottom, the drift toward
// the hero and the wait under water by skill.
TEST_F(CombatTest, TheTentacleDriftsAndWaitsBySkill) {
    for (int skill = 0; skill <= 3; ++skill) {
        SCOPED_TRACE(skill);
        InRoom("Zoo Bosses", skill, [skill] {
            Boss& t = Tentacle();
            ASSERT_EQ(t.phase, 0);
            // The hero far to the left: the drift goes left.
            HeroAt({t.homeRect.top, 0, short(t.homeRect.top + 96), 32});
            t.timer = 45;
            EXPECT_EQ(TicksUntil(t, 1), 46);
            EXPECT_EQ(t.rect.top, t.homeRect.bottom - 32);
            bool surfaced = false;
            for (const SpriteGH& e : _EXTRA)
                surfaced |= e.on && e.action == splashFRAME && e.rect.bottom == t.homeRect.bottom;
            EXPECT_TRUE(surfaced) << "the splash at the home bottom";
            EXPECT_EQ(t.timer, 15);
            for (int n = 0; n < 15; ++n) {
                MoveBosses();
                EXPECT_EQ(t.rect.top, t.homeRect.bottom - 32);
            }
            TicksUntil(t, 2);
            EXPECT_EQ(t.rect.top, t.homeRect.top);
            EXPECT_EQ(t.hSpeed, -1 - skill);
            EXPECT_EQ(t.vSpeed, 0);
            TicksUntil(t, 0);
            EXPECT_EQ(t.rect.top, t.homeRect.bottom);
            EXPECT_EQ(t.hSpeed, 0);
            EXPECT_EQ(t.timer, (std::vector<int>{60, 45, 30, 15})[size_t(skill)]);
            const short cx = placement::CentreH(t.rect);
            EXPECT_TRUE(cx >= t.homeRect.left && cx < t.homeRect.right) << cx;
        });
    }
}

// An empty home span surfaces at its left edge; the sway's splashes are
// silent, 8 px above the home bottom and spread up to 16 px beyond the
// collision rectangle's right.
TEST_F(CombatTest, AnEmptySpanSurfacesAtItsLeftAndTheSwaySplashesNearTheSurface) {
    InRoom("Zoo Bosses", 1, [] {
        Boss& t = Tentacle();
        t.homeRect.right = t.homeRect.left;
        t.phase = 2;
        t.timer = 0;
        OffsetSprite(t, 0, short(t.homeRect.bottom - 1 - t.rect.top));
        TicksUntil(t, 0);
        EXPECT_EQ(placement::CentreH(t.rect), t.homeRect.left);
        t.phase = 1;
        t.timer = 40;
        for (int n = 0; n < 30; ++n) {
            for (SpriteGH& e : _EXTRA)
                e.on = 0;
            QuietAllChans();
            AnimateBosses();
            MoveBosses();
            const bool sways = t.frameIndex == 3 || t.frameIndex == 0;
            int splashes = 0;
            for (const SpriteGH& e : _EXTRA) {
                if (!e.on)
                    continue;
                ++splashes;
                EXPECT_EQ(e.rect.bottom, t.homeRect.bottom - 8);
                const short x = placement::CentreH(e.rect);
                EXPECT_TRUE(x >= t.realRect.left - 1 && x <= t.realRect.right + 16) << x;
            }
            EXPECT_EQ(splashes, sways ? 1 : 0) << n;
            EXPECT_EQ(ChannelOf(&splashSND[0]), nullptr);
        }
    });
}

// A hit flash fades 2 a tick into the tint: a living tentacle's green back
// to 32, a killed one's red pulsing 38, 36, 34, 40; the killed one slows
// (each frame step a tick longer), finishes its rise and dive and is gone.
TEST_F(CombatTest, AKilledTentaclePulsesRedFinishesItsDiveAndIsGone) {
    InRoom("Zoo Bosses", 1, [] {
        Boss& t = Tentacle();
        t.fadeLevel = 40;
        std::vector<int> greens;
        for (int n = 0; n < 5; ++n) {
            AnimateBosses();
            greens.push_back(t.tint.g);
        }
        EXPECT_EQ(greens, (std::vector<int>{38, 36, 34, 32, 32}));

        t.timer = 0;
        TicksUntil(t, 1);
        t.alive = 0;
        t.fadeLevel = 40;
        t.animCount = 0;
        std::vector<int> reds;
        std::vector<int> steps;
        for (int n = 0; n < 8; ++n) {
            const int8_t frame = t.frameIndex;
            AnimateBosses();
            reds.push_back(t.tint.r);
            if (t.frameIndex != frame)
                steps.push_back(n);
        }
        EXPECT_EQ(reds, (std::vector<int>{38, 36, 34, 40, 38, 36, 34, 40}));
        EXPECT_EQ(steps, (std::vector<int>{0, 2, 5})) << "each step waits a tick longer";
        ASSERT_EQ(t.phase, 1);
        TicksUntil(t, 2, 2000);
        EXPECT_EQ(t.rect.top, t.homeRect.top) << "the rise is finished";
        EXPECT_TRUE(t.on);
        TicksUntil(t, 0, 2000);
        EXPECT_FALSE(t.on);
        EXPECT_EQ(t.rect.top, t.homeRect.bottom);
    });
}
