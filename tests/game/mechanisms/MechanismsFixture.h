// Games in "Zoo Switches" for the switches' and lifts' tests: each check
// runs inside the room's first logic tick with every sprite, the switch
// sprite and the winch cleared, so it sets up exactly what it looks at. The
// room (20 x 15 cells of 32 pixels): floor in rows 13 and 14 (from y 416);
// a pressure plate at column 3 of row 12 stamped with action 0; two lifts
// moving right at column 8, rows 8 (action 0) and 4 (action 1).
#pragma once

#include <functional>
#include <vector>

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

class MechanismsTest : public PlayTest {
protected:
    void InSwitches(std::function<void()> check, int skill = 1) {
        InRoom("Zoo Switches", skill, [&] {
            Clear();
            check();
            Clear();
        });
    }

    static void Clear() {
        ClearSprites(0);
        for (SpriteGH& lift : _LIFT)
            lift.on = 0;
        SWITCH.on = WINCH.on = DOOR.on = BARRIER.on = 0;
        QuietAllChans();
        for (uint32_t i = 0; i < levelEXTRA.switchReady.Size(); ++i)
            levelEXTRA.switchReady[i] = 1;
        levelEXTRA.comboStep = 0;
        levelEXTRA.comboSolved = 0;
    }

    static Level& Room() { return *APPL.mainLevel; }
    static int32_t Cell(int column, int row) { return row * Room().sizeX + column; }
    static uint16_t At(char layer, int column, int row) {
        return Room().GetPiece(layer, Cell(column, row));
    }
    static void Put(char layer, int column, int row, uint16_t piece) {
        Room().SetPiece(layer, Cell(column, row), piece);
    }

    // A lift in slot `slot` waiting for action (0 to 8).
    static void WaitingLift(int slot, int action) {
        SpriteGH& lift = _LIFT[slot];
        lift.Reset();
        lift.on = 1;
        lift.action = 242;
        lift.restFlag = 1;
        lift.index = int16_t(action + 1);
    }
    // One waiting lift for each action 0 to 8, in slots 0 to 8.
    static void WaitingLifts() {
        for (int a = 0; a <= 8; ++a)
            WaitingLift(a, a);
    }
    // The actions whose waiting lift (of WaitingLifts) was released.
    static std::vector<int> Released() {
        std::vector<int> actions;
        for (int a = 0; a <= 8; ++a)
            if (_LIFT[a].on && _LIFT[a].restFlag == 0)
                actions.push_back(a);
        return actions;
    }

    // The pool channel playing the sound, or null.
    static MixerChannel* ChannelOf(const SndCommand2* sound) {
        for (MixerChannel* chan : sndCHAN)
            if (chan && chan->sound == sound)
                return chan;
        return nullptr;
    }
};
