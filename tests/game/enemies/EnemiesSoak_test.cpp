// Mutants, guards, crows and vultures spawned at the room's corners and
// edges and left to run, hit now and then, for every skill: no loop may
// outlast the room, nothing may crash, and one seed gives one game.
#include <cstring>

#include "engine/levels/QN_Level.h"
#include "game/combat/GH3_EnemyDispatch.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "tests/game/combat/CombatFixture.h"
#include "tests/support/PlayLength.h"

namespace {

// Fills the room from a grid of 7 by 6 points, 42 in all. Each point gets a generator, a mutant, a
// guard or a door, a crow and a vulture. The tables fill up on the way and the results of the New
// calls are not looked at, so running out of slots is part of the test.
void Populate() {
    const Rect room = placement::Room().levelRect;
    // The points lie 40 pixels outside the room, on its edges, just inside them and in the middle.
    const short xs[] = {
        short(room.left - 40),  room.left,  short(room.left + 16), short(room.right / 2),
        short(room.right - 16), room.right, short(room.right + 40)};
    const short ys[] = {short(room.top - 40),   room.top,    short(room.bottom / 2),
                        short(room.bottom - 4), room.bottom, short(room.bottom + 40)};
    int n = 0;
    for (const short x : xs)
        for (const short y : ys) {
            // There may be more points than generators. The index wraps, so a later point resets
            // and moves a generator that earlier enemies are already linked to.
            Generator& g = _GENER[n % kGenerators];
            g.Reset();
            g.active = 1;
            g.h = x;
            g.v = y;
            const int16_t sets[] = {81, 85, 125};
            // Every third mutant gets no generator (-1). The others are tied to the one just
            // placed.
            NewMutant(x, y, (n % 3) ? int8_t(n % kGenerators) : int8_t(-1), sets[n % 3],
                      uint8_t(n & 1));
            // Odd points make a guard, with the last argument 1 for n = 1, 5, 9 and 0 for n = 3,
            // 7, 11. Even points make a door.
            if (n % 2)
                NewGuard(x, y, -1, uint8_t(n % 4 == 1));
            else
                NewGuardDoor(x, y, int8_t(n % kGenerators));
            NewCrow(x, y, -1, (n % 4 == 0) ? 145 : 0, uint8_t(n & 1));
            // Null when no pest slot is free, in which case this point gets no vulture.
            if (SpriteGH* v = placement::TakeSlot(_PEST, pestNum)) {
                v->Reset();
                placement::StartFrameSet(*v, FrameId::vultdiveFRAME);
                placement::CentreOn(*v, x, y);
                v->type = kTypePest;
                v->kind = 5;
                v->homeH = x;
                v->homeV = y;
                v->stepH = v->facing = (n & 1) ? 1 : -1;
                // The speed has to carry the sign of the facing: 40 for odd n and -40 for even n.
                v->hSpeed = 40 * v->facing;
                v->vSpeed = 40;
                v->Activate();
                v->alive = 1;
            }
            ++n;
        }
}

// A hash of every family's rectangles and states.
uint64_t Snapshot() {
    uint64_t h = 1469598103934665603ull;
    // Each value is mixed in and the result multiplied, so the order of the values counts as well
    // as the values themselves.
    auto mix = [&](int64_t v) { h = (h ^ uint64_t(v)) * 1099511628211ull; };
    for (const SpriteGH* table : {_MUTANT, _GUARD, _GDOOR, _ARROW})
        for (int i = 0; i < kGuards; ++i) {
            const SpriteGH& s = table[i];
            mix(s.on);
            mix(s.action);
            mix(s.frameIndex);
            mix(s.rect.left);
            mix(s.rect.top);
        }
    for (const SpriteGH& s : _CROW) {
        mix(s.on);
        mix(s.action);
        mix(s.rect.left);
        mix(s.rect.top);
    }
    for (const SpriteGH& s : _PEST) {
        mix(s.on);
        mix(s.action);
        mix(s.rect.left);
        mix(s.rect.top);
    }
    return h;
}

uint64_t RunEnemies(uint32_t seed, int ticks) {
    // Seeded before Populate, so that anything drawn while spawning comes from the seed as well.
    mainSEED = seed;
    Populate();
    const Rect room = placement::Room().levelRect;
    for (int tick = 0; tick < ticks; ++tick) {
        AnimateEnemies();
        MoveEnemies();
        if (tick % 7 == 0) {
            // x and y are drawn in separate statements, which fixes the order of the draws and
            // keeps a seed repeatable. The 48-pixel square may lie partly or wholly outside the
            // room.
            const short x = short(RandomRange(room.left - 64, room.right + 64));
            const short y = short(RandomRange(room.top - 64, room.bottom + 64));
            Rect area = {y, x, short(y + 48), short(x + 48)};
            rockNum = -1;
            HitEnemies(&HERO, &area, int8_t(RandomRange(3, 7)), 1);
        }
        // Refills the slots that hits and departures have freed, in ticks 0, 97, 194 and so on.
        if (tick % 97 == 0)
            Populate();
    }
    return Snapshot();
}

} // namespace

TEST_F(CombatTest, EnemiesAtTheRoomsEdgesRunOnEverySkill) {
    // Nothing is compared here: the test passes when every skill's run comes to its end.
    for (int skill = 0; skill <= 3; ++skill)
        InEffects(
            [] {
                HeroAt(kHeroRect);
                RunEnemies(4242, ByPlayLength(300, 1000));
            },
            skill);
}

TEST_F(CombatTest, OneSeedGivesOneGame) {
    // Kept outside the lambdas so that both runs can be compared after the room is left. 300 ticks
    // take in 43 hits and four refills, so the hash covers more than plain walking.
    uint64_t first = 0, second = 0;
    InEffects([&] {
        HeroAt(kHeroRect);
        first = RunEnemies(99, 300);
    });
    InEffects([&] {
        HeroAt(kHeroRect);
        second = RunEnemies(99, 300);
    });
    EXPECT_EQ(first, second);
}
