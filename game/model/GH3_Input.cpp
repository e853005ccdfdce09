// The pad hooks, the bound-key reads and the two small key helpers.
#include "game/model/GH3_Input.h"

#include <cstring>

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/platform/QN_BigEndian.h"
#include "game/model/GH3_HeroFile.h"

InputData heroINPUT;
InputData tavrinINPUT;
uint8_t inputsLOCK = 0;
uint8_t padReadInTick = 0;
uint8_t escapeTrig = 0;
PwrtElementRef* theElement = nullptr;

namespace {

// A need: its name, kind, the label that hints at the pad layer's default
// assignment, and the byte of InputData it sets (null for the axis, which
// is read as a state). "Jump" carries the label 'fire' and "Shoot" 'jump'.
struct Need {
    const char* name;
    OSType kind;
    OSType label;
    uint8_t InputData::*button;
};

const Need kNeeds[kInputNeeds] = {
    {"Up", kPwrtButtonKind, FourCC("move"), &InputData::up},
    {"Down", kPwrtButtonKind, FourCC("move"), &InputData::down},
    {"Left", kPwrtButtonKind, FourCC("move"), &InputData::left},
    {"Right", kPwrtButtonKind, FourCC("move"), &InputData::right},
    {"Jump", kPwrtButtonKind, FourCC("fire"), &InputData::jump},
    {"Shoot", kPwrtButtonKind, FourCC("jump"), &InputData::shoot},
    {"Action", kPwrtButtonKind, FourCC("none"), &InputData::action},
    {"Duck", kPwrtButtonKind, FourCC("none"), &InputData::duck},
    {"Aim Up", kPwrtButtonKind, FourCC("none"), &InputData::aimUp},
    {"Aim Down", kPwrtButtonKind, FourCC("none"), &InputData::aimDown},
    {"Aiming", kPwrtAxisKind, FourCC("none"), nullptr},
    {"Teleport", kPwrtButtonKind, FourCC("optn"), &InputData::teleport},
    {"Weapon", kPwrtButtonKind, FourCC("none"), &InputData::weapon},
    {"Pause", kPwrtButtonKind, FourCC("paus"), &InputData::pause},
    {"Escape", kPwrtButtonKind, FourCC("strt"), &InputData::escape},
};

const PadSource kPadLayer = {PwrtElementList_GetNextEvent, PwrtElement_GetComplexState};
const PadSource* padSource = &kPadLayer;

void ReadAimingAxis() {
    // At rest until the layer answers, should it not.
    uint32_t state[3] = {0x80000000u, 0x80000000u, 0};
    uint8_t bytes[kPwrtStateSize];
    std::memcpy(bytes, state, sizeof bytes);
    // Without declared needs no element is named, and the layer refuses it.
    padSource->complexState(theElement ? theElement[kAimingNeed] : 0, kPwrtStateSize, bytes);
    std::memcpy(state, bytes, sizeof bytes);
    heroINPUT.aimH = AxisValue(state[0]);
    heroINPUT.aimV = AxisValue(state[1]);
    heroINPUT.aimShift = heroINPUT.aimV;
}

// A press of a button AnyHIDInput counts arrived since TakePadPress last
// answered.
uint8_t padPress = 0;

void ApplyElementEvent(const PwrtElementEvent& event) {
    const uint32_t index = event.refCon;
    if (index >= kInputNeeds || index == kAimingNeed)
        return;
    if (event.data == 1 || event.data == 0)
        heroINPUT.*kNeeds[index].button = uint8_t(event.data);
    if (event.data == 1 && AnyHIDInput(0))
        padPress = 1;
}

} // namespace

void InputData::Reset() {
    left = right = up = down = 0;
    jump = shoot = action = duck = 0;
    aimUp = aimDown = 0;
    teleport = weapon = pause = escape = 0;
}

int16_t AxisValue(uint32_t raw) {
    int32_t value = int32_t(raw >> 25) - 64;
    // The positive end is stretched from 63 to 64.
    if (value > 0)
        value = value * 64 / 63;
    return int16_t(value);
}

void BuildNeedRecord(int index, uint8_t* record) {
    std::memset(record, 0, kPwrtNeedSize);
    const Need& need = kNeeds[index];
    const size_t length = std::strlen(need.name);
    record[0] = uint8_t(length);
    std::memcpy(record + 1, need.name, length);
    uint8_t* codes = record + 68;
    PutU32(codes, need.kind);
    PutU32(codes, need.label);
}

void InitInputNeeds() {
    if (!ispREADY)
        return;
    APPL.inputNeedCount = kInputNeeds;
    theElement = new PwrtElementRef[kInputNeeds]();
    APPL.inputNeeds = theElement;
    uint8_t needs[kInputNeeds][kPwrtNeedSize];
    for (int i = 0; i < kInputNeeds; ++i)
        BuildNeedRecord(i, needs[i]);
    PwrtInit(kInputNeeds, needs, theElement, APPL.creator, 1, 0, 128, 0);
}

void ResetInputs() {
    heroINPUT.Reset();
    padPress = 0;
}

uint8_t TakePadPress() {
    const uint8_t pressed = padPress;
    padPress = 0;
    return pressed;
}

int32_t AnyHIDInput(uint32_t) {
    const InputData& in = heroINPUT;
    return in.jump || in.shoot || in.action || in.pause || in.escape ? 1 : 0;
}

void ProcessInputs() {
    if (inputsLOCK)
        return;
    const int16_t demo = mainDEMO.GetState();
    if ((demo == kDemoRecording || demo == kDemoPlaying) && !padReadInTick)
        return;
    ReadAimingAxis();
    heroINPUT.pause = 0;
    for (;;) {
        uint8_t bytes[kPwrtEventSize];
        bool found = false;
        if (padSource->nextEvent(elementList, kPwrtEventSize, bytes, &found) != noErr || !found)
            return;
        PwrtElementEvent event;
        std::memcpy(&event, bytes, sizeof event);
        ApplyElementEvent(event);
    }
}

void DoInterruptInput(int16_t*, int16_t*, uint8_t*, uint8_t*, uint8_t*) {}

void HoldEscapeUntilLetGo() {
    escapeTrig = 1;
    heroINPUT.escape = 0;
}

uint8_t EscapeActs(uint8_t down) {
    if (!down)
        escapeTrig = 0;
    return down && !escapeTrig ? 1 : 0;
}

uint8_t PlayerKey(int16_t key) {
    if (inputsLOCK)
        return 0;
    return DemoKey(key);
}

uint8_t AnyInput() {
    for (int i = 0; i < kBoundKeys; ++i)
        if (PlayerKey(heroFILE.keyNums[i]))
            return 1;
    if (Button2())
        return 1;
    return uint8_t(AnyHIDInput(0));
}

uint8_t SpecialKey(int16_t key) {
    switch (key) {
    case 35:  // Return
    case 48:  // Command
    case 50:  // Escape
    case 52:  // Delete
    case 54:  // Space
    case 55:  // Tab
    case 60:  // Control
    case 61:  // Option
    case 62:  // Caps Lock
    case 63:  // Shift
    case 64:  // keypad Clear
    case 75:  // keypad Enter
    case 121: // Up arrow
    case 122: // Down arrow
    case 123: // Right arrow
    case 124: // Left arrow
        return 1;
    default:
        return 0;
    }
}

// The first deflection past the dead zone presses at once; a held axis
// presses again each time the accumulator has gathered six more steps.
void UseAnalog(int8_t axis, uint8_t* minus, uint8_t* plus, uint8_t* active, int8_t* accumulator) {
    if (axis >= -1 && axis <= 1) {
        if (*active) {
            *active = 0;
            *minus = 0;
            *plus = 0;
        }
        return;
    }
    *minus = 0;
    *plus = 0;
    if (!*active) {
        *active = 1;
        *accumulator = axis < 0 ? -6 : 6;
    }
    if (*accumulator < -5) {
        *minus = 1;
        *accumulator = int8_t(*accumulator + 6);
    } else if (*accumulator > 5) {
        *plus = 1;
        *accumulator = int8_t(*accumulator - 6);
    }
    const int8_t step = axis < -6 ? -6 : axis > 6 ? 6 : axis;
    *accumulator = int8_t(*accumulator + step);
}

void SetPadSource(const PadSource* source) {
    padSource = source ? source : &kPadLayer;
}
