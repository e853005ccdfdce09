// The hero's controls pressed and let go through the headless event queue,
// as the random-key soaks and replays drive them. The presses and releases
// reach the queue in a fixed order (key codes ascending), so a seed plays
// the same game every time.
#pragma once

#include <cstdint>
#include <random>
#include <set>

#include "engine/platform/QN_Events.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"

// The key code bound to the hero's control slot, 0xFF when no key is.
inline uint8_t KeyCodeOfSlot(int slot) {
    for (uint8_t code = 0; code < 0x80; ++code)
        if (KeyIndexOfKeyCode(code) == uint8_t(heroFILE.keyNums[uint32_t(slot)]))
            return code;
    return 0xFF;
}

// The hero's nine controls by their binding slots.
constexpr int kHeroControls = 9;

class HeldKeys {
public:
    ~HeldKeys() { ReleaseAll(); }

    // Lets go of every key held.
    void ReleaseAll() {
        for (uint8_t code : held_)
            HeadlessKeyUp(code);
        held_.clear();
    }

    // Holds exactly the keys wanted: the others are let go first, then the
    // new ones pressed.
    void Hold(const std::set<uint8_t>& wanted) {
        for (uint8_t code : std::set<uint8_t>(held_))
            if (!wanted.count(code)) {
                HeadlessKeyUp(code);
                held_.erase(code);
            }
        for (uint8_t code : wanted)
            if (held_.insert(code).second)
                HeadlessKeyDown(code);
    }

    // Presses the key when it is up, lets it go when it is held.
    void Toggle(uint8_t code) {
        if (held_.erase(code)) {
            HeadlessKeyUp(code);
        } else {
            held_.insert(code);
            HeadlessKeyDown(code);
        }
    }

    // Presses the key unless it is held already.
    void Press(uint8_t code) {
        if (held_.insert(code).second)
            HeadlessKeyDown(code);
    }

    // A new game: the next RandomHold draws a new set at once.
    void NewGame() { holdLeft_ = 0; }

    // Once the last set has run out, a new random set of the hero's
    // controls, each held with a chance of one in four, for 1 to
    // `longestHold` ticks.
    void RandomHold(std::mt19937& random, int longestHold) {
        if (holdLeft_ > 0) {
            --holdLeft_;
            return;
        }
        holdLeft_ = int(random() % uint32_t(longestHold));
        std::set<uint8_t> wanted;
        for (int slot = 0; slot < kHeroControls; ++slot)
            if (random() % 4 == 0)
                wanted.insert(KeyCodeOfSlot(slot));
        Hold(wanted);
    }

private:
    std::set<uint8_t> held_;
    int holdLeft_ = 0;
};
