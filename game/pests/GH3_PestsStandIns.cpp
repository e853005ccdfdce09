#include "game/pests/GH3_PestsStandIns.h"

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
    return made;
}

// Stand-in: pest spawning.
short NewRat(short h, short v, short generator, uint8_t perched, char kind) {
    const short made = placement::CreateInSlot(_PEST, pestNum, kRatWalk, int8_t(kind), h, v);
    LogRequest("NewRat", {h, v, generator, perched, kind, made});
    return made;
}

// Stand-in: pest spawning.
short NewSnake(short h, short v, short generator, uint8_t perched) {
    const short made = placement::CreateInSlot(_PEST, pestNum, kSnakeSet, 4, h, v);
    LogRequest("NewSnake", {h, v, generator, perched, made});
    return made;
}

// Stand-in: pest spawning.
short NewGrub(short h, short v, short generator, uint8_t perched) {
    const short made = placement::CreateInSlot(_PEST, pestNum, kGrubSet, 11, h, v);
    LogRequest("NewGrub", {h, v, generator, perched, made});
    return made;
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

// Stand-in: the pests' tick; the call is logged.
void MovePests() {
    LogRequest("MovePests", {});
}

// Stand-in: the pests' tick; the call is logged.
void AnimatePests() {
    LogRequest("AnimatePests", {});
}
