#include "game/model/GH3_RoomIdentity.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"

Level mainLEVEL;

unsigned char IsLevel(ConstStringPtr name) {
    const Level* level = APPL.mainLevel;
    return level && level->builtIn && EqualStr(name, levelNAME, true, true) ? 1 : 0;
}

bool IsLevel(int16_t n) {
    // The current room, as the name form reads it.
    const Level* level = APPL.mainLevel;
    return level && level->builtIn && levelNUM == uint16_t(n);
}

bool InSaveRoom() {
    return IsLevel(int16_t(129)) || IsLevel(int16_t(160)) || IsLevel(int16_t(172));
}
