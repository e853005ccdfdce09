// The game's input: the player's pad record, filled from the game-pad layer
// once per screen pass, the hooks through which the engine drives it, and
// the one way a bound key is read (PlayerKey, through the demo recorder, so
// that a recorded demo replays the same keys).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_GamePads.h"

// One pass of pad input for a hero: 1 pressed, 0 released.
struct InputData {
    InputData() { Reset(); }
    // Clears the buttons; actionLatch and the three aim values stay.
    void Reset();

    uint8_t left;
    uint8_t right;
    uint8_t up;
    uint8_t down;
    uint8_t jump;
    uint8_t shoot;
    uint8_t action;
    // Set by the hero's action code once a press has been used; never
    // written by the pad code.
    uint8_t actionLatch = 0;
    uint8_t duck;
    uint8_t aimUp;
    uint8_t aimDown;
    int16_t aimShift = 0; // -64 to 64, added to the aim point every logic tick
    uint8_t teleport;
    uint8_t weapon;
    uint8_t pause; // 1 only for the pass in which the press arrived
    uint8_t escape;
    int16_t aimV = 0; // the aiming axis, -64 to 64
    int16_t aimH = 0;
};

extern InputData heroINPUT;
extern InputData tavrinINPUT;
// Freezes the player's input during cut-scenes: PlayerKey answers 0 and
// ProcessInputs leaves heroINPUT as it is.
extern uint8_t inputsLOCK;
// Set by the logic tick around its HandleInputs. While a demo records or
// plays, ProcessInputs reads the pad only there, just before the demo
// stream passes heroINPUT: the logic that runs earlier in a tick sees what
// the stream passed the tick before, in the recording as in the playback.
// The pad's events wait in the pad layer meanwhile.
extern uint8_t padReadInTick;

// Set as a help box or the handbook closes: the Escape key acts in play
// again only once a read has found it up, so that the press that closed a
// box, held on, does not open the next one. A new game starts with it
// clear. The pad's escape needs no latch: the boxes clear its byte as they
// close, and the pad reports a press only when the button goes down again.
extern uint8_t escapeTrig;
// What a box that Escape can close does as it closes: the latch set, the
// pad's escape cleared.
void HoldEscapeUntilLetGo();
// Whether Escape read as down (in the logic tick, through the demo stream)
// acts: not while the latch holds. A read that finds the key up clears it.
uint8_t EscapeActs(uint8_t down);

// The game's needs, in index order: the index names the control in the
// pad layer's events.
constexpr int kInputNeeds = 15;
constexpr int kAimingNeed = 10;
// The element references the pad layer gave the needs (the array APPL
// holds); null before InitInputNeeds.
extern PwrtElementRef* theElement;

// The 96-byte need record of index i (0 to 14), big-endian, as the pad
// layer takes it.
void BuildNeedRecord(int index, uint8_t* record);

// The hooks (APPL's InitInputNeeds, ResetInputs, AnyISInput, ProcessInputs
// and DoInterruptInput slots); the engine calls them only while the pad
// layer is ready.
void InitInputNeeds();
void ResetInputs();
// 1 when jump, shoot, action, pause or escape of heroINPUT is set; the
// mask is not used.
int32_t AnyHIDInput(uint32_t mask);
// 1 once after the pad pressed one of those buttons (an event of the pad
// layer, whatever the demo stream put in heroINPUT since): how a player
// interrupts a demo's playback, whose recorded pad input fills heroINPUT.
uint8_t TakePadPress();
void ProcessInputs();
// Does nothing: pad motion never steers the pointer.
void DoInterruptInput(int16_t* dh, int16_t* dv, uint8_t* button, uint8_t* returnKey,
                      uint8_t* escapeKey);

// 1 when any of the nine keys bound in the hero profile is down (read in
// binding order), else when the mouse or a device button is down, else
// AnyHIDInput.
uint8_t AnyInput();
// Whether the bound key with that key number is down, read through the
// demo stream; 0 without reading while inputsLOCK is set.
uint8_t PlayerKey(int16_t key);
// 1 for the sixteen key numbers of keys without a printable character.
uint8_t SpecialKey(int16_t key);
// Turns a signed axis into repeated presses of minus and plus (see the
// .cpp). No part of the game calls it yet.
void UseAnalog(int8_t axis, uint8_t* minus, uint8_t* plus, uint8_t* active, int8_t* accumulator);

// The converted aiming axis: a raw 32-bit state value (0 to 0xFFFFFFFF)
// to -64 .. 64.
int16_t AxisValue(uint32_t raw);

// Where ProcessInputs reads the pad layer; tests put a scripted source in
// place of the game-pad layer's own calls. Null restores those.
struct PadSource {
    OSStatus (*nextEvent)(PwrtElementListRef list, uint32_t size, void* event, bool* wasEvent);
    OSStatus (*complexState)(PwrtElementRef element, uint32_t size, void* state);
};
void SetPadSource(const PadSource* source);
