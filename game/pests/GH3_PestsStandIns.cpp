#include "game/pests/GH3_PestsStandIns.h"

#include "game/combat/GH3_EnemyRemoval.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/model/GH3_Resources.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"
#include "game/world/GH3_LevelExtra.h"

namespace {

constexpr int16_t kSpiderSet = 141;
constexpr int16_t kRatWalk = 109;
constexpr int16_t kSnakeSet = 96;
constexpr int16_t kGrubSet = 151;
constexpr int16_t kMosquitoSet = 111;
constexpr int16_t kKillBirdSet = 122;
constexpr int16_t kWhiteBirdSet = 131;
constexpr int16_t kBottleShakeSet = 140;
constexpr uint8_t kVulture = 5;

// The creators' common end: the generator index kept, alive, and for a
// counted pest one more alive for its generator.
short Joined(short made, short generator, bool counted) {
    if (!made)
        return 0;
    SpriteGH& s = _PEST[pestNum];
    s.generator = int8_t(generator);
    s.alive = 1;
    if (Generator* g = GeneratorOf(s.generator); g && counted)
        ++g->liveCount;
    return made;
}

} // namespace

// Stand-in: what the stomp check was asked, for the tests.
std::vector<int8_t> stompCHECKS;

// Stand-in: pests against the hero.
uint8_t CheckPestStomp(uint8_t) {
    stompCHECKS.push_back(pestNum);
    return 0;
}

// Stand-in: pest spawning.
short NewSpider(short h, short v, short generator) {
    const short made = placement::CreateInSlot(_PEST, pestNum, kSpiderSet, 10, h, v);
    LogRequest("NewSpider", {h, v, generator, made});
    return Joined(made, generator, false);
}

// Stand-in: pest spawning.
short NewRat(short h, short v, short generator, uint8_t perched, char kind) {
    const short made = placement::CreateInSlot(_PEST, pestNum, kRatWalk, int8_t(kind), h, v);
    LogRequest("NewRat", {h, v, generator, perched, kind, made});
    return Joined(made, generator, true);
}

// Stand-in: pest spawning.
short NewSnake(short h, short v, short generator, uint8_t perched) {
    const short made = placement::CreateInSlot(_PEST, pestNum, kSnakeSet, 4, h, v);
    LogRequest("NewSnake", {h, v, generator, perched, made});
    return Joined(made, generator, true);
}

// Stand-in: pest spawning.
short NewGrub(short h, short v, short generator, uint8_t perched) {
    const short made = placement::CreateInSlot(_PEST, pestNum, kGrubSet, 11, h, v);
    LogRequest("NewGrub", {h, v, generator, perched, made});
    return Joined(made, generator, true);
}

// Stand-in: pest spawning.
short NewMosquitoBird(char kind, short h, short v) {
    const int16_t set = kind == 3                 ? kMosquitoSet
                        : levelEXTRA.birdKinds[2] ? kWhiteBirdSet
                                                  : kKillBirdSet;
    const short made = placement::CreateInSlot(_PEST, pestNum, set, int8_t(kind), h, v);
    LogRequest("NewMosquitoBird", {kind, h, v, made});
    return made;
}

// Stand-in: pest spawning.
short NewBottle(short h, short v, short generator) {
    const short made = placement::CreateInSlot(_PEST, pestNum, kBottleShakeSet, 9, h, v);
    LogRequest("NewBottle", {h, v, generator, made});
    return Joined(made, generator, true);
}

// Stand-in: hits on pests; the call is logged.
int16_t HitPest(int8_t hitKind) {
    LogRequest("HitPest", {pestNum, hitKind});
    return 1;
}

// Stand-in: pests against the hero; the call is logged.
void HeroTouchPests() {
    LogRequest("HeroTouchPests", {});
}

// Stand-in: hits on pests; the stone pest is killed without debris.
void PestShatter(SpriteGH* pest) {
    LogRequest("PestShatter", {long(pest - _PEST)});
    EnemyKill(pest);
}

// Stand-in: the pests' tick; the call is logged. Only the vultures move: a
// stone one as statues do, the others by their own tick.
void MovePests() {
    LogRequest("MovePests", {});
    for (pestNum = kPests - 1; pestNum >= 0; --pestNum) {
        SpriteGH& pest = _PEST[pestNum];
        if (!pest.on || pest.kind != kVulture)
            continue;
        if (stoneTABLE && pest.colorTable == stoneTABLE)
            MoveEnemy_Stoned(&pest, 0x8000);
        else
            MoveVultures();
    }
    pestNum = -1;
}

// Stand-in: the pests' tick; the call is logged. Only the vultures' delay
// is counted down.
void AnimatePests() {
    LogRequest("AnimatePests", {});
    for (pestNum = kPests - 1; pestNum >= 0; --pestNum) {
        SpriteGH& pest = _PEST[pestNum];
        if (pest.on && pest.kind == kVulture && !(stoneTABLE && pest.colorTable == stoneTABLE) &&
            pest.animCount != 0)
            --pest.animCount;
    }
    pestNum = -1;
}
