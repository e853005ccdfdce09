// The training record: whether training runs, the current lesson, when its
// text shows, and which of the hero's controls work. The lesson procedure
// writes it; the hero, weapon, enemy and switch code test its flags and
// report finished lessons with NextStage.
#pragma once

#include <cstdint>

class HelpSystem {
public:
    // Training on at lesson 0, text at once, every control off; the help
    // box's "Skip Help Screens" box (once it exists) unticked.
    void StartTraining();
    // Training off, lesson 0, no text ever (delay -1), the training marker
    // off, every control on.
    void EndTraining();
    // The next lesson, its text after `ticks` logic ticks.
    void NextStage(int16_t ticks);
    // Every control flag and every progress flag := on.
    void EnableControls(uint8_t on);
    void DisableAll() { EnableControls(0); }
    void EnableAll() { EnableControls(1); }

    uint8_t active = 0;
    uint8_t subStep = 0;   // lessons 1 and 3: the text was shown since the last reminder
    uint8_t boxClosed = 0; // a help box closed during this lesson
    int16_t delay = 0;     // ticks until the lesson's text; 0 now, -1 never
    int8_t stage = 0;      // the lesson, 0 to 26
    int8_t count = 0;      // moves done, markers reached, hits
    // One per hero control, 1 = it works.
    uint8_t allowRun = 0;
    uint8_t allowJump = 0;
    uint8_t allowDuck = 0;
    uint8_t allowCrawl = 0;
    uint8_t allowAim = 0;
    uint8_t allowStairs = 0;
    uint8_t allowLadders = 0;
    uint8_t allowDoors = 0;
    uint8_t allowPickup = 0;
    uint8_t allowAction = 0;
    uint8_t allowDrop = 0;
    uint8_t allowBombs = 0;
    uint8_t allowTeleport = 0;
    uint8_t allowShield = 0;
    uint8_t allowWeapon = 0;
    uint8_t allowExits = 0;
    uint8_t allowUp = 0;
    // One-shot marks of the moves of multi-move lessons.
    uint8_t duckDone = 0;
    uint8_t jumpDone = 0;
    uint8_t runJumpDone = 0;
    uint8_t jumpDownDone = 0;
    uint8_t swingDone = 0;
    uint8_t blockDone = 0;
};

extern HelpSystem helpSYST;
