/*
 * Holds the game's time of day, wraps clock values into range, supplies the count the clock steps
 * by and writes the time as text.
 */
#include "game/model/GH3_GameClock.h"

#include "engine/platform/QN_Clock.h"
#include "game/model/GH3_GameState.h"

namespace {

constexpr uint8_t kClockTicksPerLogicTick = 4;

int8_t WrapField(int8_t value, int range) {
    // The remainder keeps the value's sign, so -1 over 60 stays -1 until adding the range makes it
    // 59.
    const int wrapped = value % range;
    return int8_t(wrapped < 0 ? wrapped + range : wrapped);
}

} // namespace

Time gameTIME;
TimeInfo timeINFO;
int16_t timeSPEED = 0;
uint32_t logicTICKS = 0;

void Time::Set(Time* time, int8_t h, int8_t m, int8_t s) {
    time->hour = h;
    time->minute = m;
    time->second = s;
}

void WrapTime(Time* time) {
    time->hour = WrapField(time->hour, 24);
    time->minute = WrapField(time->minute, 60);
    time->second = WrapField(time->second, 60);
}

uint32_t GameClockTicks() {
    return gamePLAY ? logicTICKS * kClockTicksPerLogicTick : PlatformTickCount();
}

void GetRealTime(StringPtr text) {
    if (!text)
        return;
    int hour = gameTIME.hour;
    if (hour > 12)
        hour -= 12;
    if (hour == 0)
        hour = 12;
    uint8_t n = 0;
    if (hour >= 10)
        text[++n] = uint8_t('0' + hour / 10);
    text[++n] = uint8_t('0' + hour % 10);
    text[++n] = ':';
    const int minute = gameTIME.minute;
    if (minute < 10)
        text[++n] = '0';
    else
        text[++n] = uint8_t('0' + minute / 10 % 10);
    text[++n] = uint8_t('0' + (minute < 0 ? 0 : minute % 10));
    // A Pascal string: characters start at index 1 and byte 0 takes the length, so "12:30" fills
    // six bytes.
    text[0] = n;
}
