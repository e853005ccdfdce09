/*
 * Defines the one global room record and the room-wide values beside it; the record sizes its
 * arrays when built, zeroes its exits on request and frees its tag tree at the end.
 */
#include "game/world/GH3_LevelExtra.h"

#include <initializer_list>

LevelExtra levelEXTRA;
int16_t pieceROW = 0;
Rect warpRectLEFT = {0, 0, 0, 0};
Rect warpRectRIGHT = {0, 0, 0, 0};

LevelExtra::LevelExtra()
    : sideExit(4, "sideExit"_p), sideExit2(4, "sideExit2"_p), doorExit(8, "doorExit"_p),
      comboMatch(3, "comboMatch"_p), comboSwitch(3, "comboSwitch"_p),
      switchReady(9, "switchReady"_p), startSwitch(8, "startSwitch"_p),
      bombWall(0, "levelEXTRA.bombWall"_p) {}

LevelExtra::~LevelExtra() {
    DeleteChildren();
}

void LevelExtra::ClearExits() {
    for (Array<short>* exits : {&sideExit, &sideExit2, &doorExit})
        for (uint32_t i = 0; i < exits->Size(); ++i)
            (*exits)[i] = 0;
}
