#include "game/combat/GH3_EnemyRemoval.h"

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Random.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_RoomSpecials.h"

namespace {

constexpr int16_t kGuardDoors = 78;
constexpr int16_t kWalkingMutants = 81;
constexpr int16_t kSlidingMutants = 85;
constexpr int16_t kSnakes = 96;
constexpr int16_t kRats = 109;
constexpr int16_t kGrubs = 151;
constexpr uint8_t kVulture = 5;

// By skill, Novice to Advanced.
constexpr float kDoorSeconds[4] = {10.0f, 8.0f, 6.0f, 5.0f};
constexpr float kRatSeconds[4] = {10.0f, 8.0f, 6.0f, 4.0f};
// Whole seconds, RandomRange(lo, hi).
constexpr int32_t kSnakeSeconds[4][2] = {{15, 20}, {13, 18}, {8, 10}, {5, 7}};

bool KnownSkill(int8_t skill) {
    return skill >= 0 && skill <= 3;
}

bool Petrified(const SpriteClass& s) {
    return stoneTABLE && s.colorTable == stoneTABLE;
}

int16_t BetweenDelays(const Generator& g) {
    // Reversed or missing tag delays make a range the generator cannot
    // have meant; the value wraps to the countdown's 16 bits.
    return int16_t(RandomRange(g.delayA, g.delayB));
}

void ArrayName(int16_t set, Str255 out) {
    out[0] = 0;
    if (set >= 0 && set < kFrameSetCount && frameLIST[set])
        frameLIST[set]->GetArrayName(out);
}

// A type without a re-arm rule: the parachute and bottle generators' sprites
// carry their index too, so this happens in play. It is reported for the
// developer only; the countdown stays.
void ReportUnknownType(const Generator& g, const SpriteClass& sprite) {
    Str255 name;
    ArrayName(g.kind, name);
    DebugDialog("Unknown generator type"_p, name, 0);
    ArrayName(sprite.action, name);
    DebugDialog("Sprite action"_p, name, 0);
}

} // namespace

Generator* GeneratorOf(int8_t index) {
    return index >= 0 && index < kGenerators ? &_GENER[index] : nullptr;
}

void EnemyOff(SpriteClass* sprite) {
    const bool stone = Petrified(*sprite);
    const uint8_t killed = sprite->alive == 0 || stone ? 1 : 0;
    if (Generator* g = GeneratorOf(sprite->generator)) {
        // A generator switched off while its enemies lived may be another
        // spawn point's by now: the count never goes below 0.
        if (g->liveCount > 0)
            --g->liveCount;
        ResetGenerator(sprite, killed);
    }
    sprite->generator = -1;
    sprite->on = 0;
    if (sprite->type == kTypePest && sprite->kind == kVulture && !inMAZE && !spaceLevel && !stone) {
        sprite->on = 1;
        sprite->action = -1;
        sprite->colorTable = nullptr;
        SetVultureDelay(static_cast<SpriteGH*>(sprite));
    }
}

void EnemyKill(SpriteClass* sprite) {
    sprite->alive = 0;
    EnemyOff(sprite);
}

void ResetGenerator(SpriteClass* sprite, uint8_t killed) {
    Generator* g = GeneratorOf(sprite->generator);
    if (!g)
        return;
    const int8_t skill = heroFILE.SkillLevel();
    switch (g->kind) {
    case kSlidingMutants:
        if (g->timer < 30)
            g->timer = int16_t(SubRandom() % 20 + 20);
        break;
    case kWalkingMutants:
        g->timer = int16_t(RandomRange(GameSecs(5.0f), GameSecs(10.0f)));
        break;
    case kGuardDoors:
        if (KnownSkill(skill))
            g->timer = GameSecs(kDoorSeconds[skill]);
        break;
    case kRats:
        if (killed && !g->multiSpawn)
            SetRatRespawnTime(g);
        else
            g->timer = BetweenDelays(*g);
        break;
    case kSnakes:
    case kGrubs:
        if (killed && !g->multiSpawn) {
            if (KnownSkill(skill))
                g->timer =
                    GameSecs(float(RandomRange(kSnakeSeconds[skill][0], kSnakeSeconds[skill][1])));
        } else {
            g->timer = BetweenDelays(*g);
        }
        break;
    default:
        ReportUnknownType(*g, *sprite);
        break;
    }
}

void SetRatRespawnTime(Generator* g) {
    if (g->maxCount == 0) {
        g->timer = int16_t(BetweenDelays(*g) + GameSecs(1.0f));
        return;
    }
    const int8_t skill = heroFILE.SkillLevel();
    if (KnownSkill(skill))
        g->timer = GameSecs(kRatSeconds[skill]);
    const int16_t extra = GameSecs(2.0f);
    if (extra != 0)
        g->timer = int16_t(g->timer + int16_t(SubRandom() % uint32_t(extra)));
}
