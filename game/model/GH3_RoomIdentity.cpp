/*
 * Answers which room is being played from the level APPL.mainLevel points to, together with
 * levelNAME or levelNUM, and guards the length of room names. Both forms of IsLevel answer no
 * while there is no level or the level is not built in.
 */
#include "game/model/GH3_RoomIdentity.h"

#include <cstring>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"

Level mainLEVEL;

static_assert(sizeof levelNAME == kMaxRoomName + 1, "levelNAME holds every name the game enters");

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

const char* RoomNameRefusal(ConstStringPtr name) {
    if (name && name[0] > kMaxRoomName)
        return "Its name is longer than 63 characters, the most a room\xD5s name can have.";
    return nullptr;
}

void ShownRoomName(ConstStringPtr name, StringPtr out) {
    out[0] = 0;
    if (!name)
        return;
    const uint8_t kept = name[0] > kMaxRoomName ? kMaxRoomName : name[0];
    std::memcpy(out + 1, name + 1, kept);
    out[0] = kept;
    // A 70-character name keeps 63, then the length byte grows to 64 and the ellipsis lands in
    // out[64], so out needs room for 65 bytes.
    if (kept < name[0])
        out[++out[0]] = 0xC9; // the ellipsis
}
