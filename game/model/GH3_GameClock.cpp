#include "game/model/GH3_GameClock.h"

#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_Resources.h"

extern Level mainLEVEL;

Time gameTIME;

void Time::Set(Time* time, int8_t h, int8_t m, int8_t s) {
    time->hour = h;
    time->minute = m;
    time->second = s;
}

void CalcSkyColors() {}

// Shows the first sky layer in the room's background picture.
void UpdateSkyColors(uint8_t) {
    const SkyMap& sky = mainLEVEL.skyMap;
    if (!sky.skyPmap[0] || !scenePMAP)
        return;
    const Rect area = {0, 0, 480, 640};
    CopyBits(sky.skyPmap[0], scenePMAP, &area, &area, srcCopy, nullptr);
}
