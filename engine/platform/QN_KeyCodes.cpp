// Characters and modifier bits of the Mac's virtual key codes.
#include <cstdint>

#include "engine/platform/QN_Events.h"

namespace {

struct KeyChars {
    uint8_t plain;
    uint8_t shifted;
};

// The US layout by key code, 0x00..0x7F; {0, 0} for keys without a character.
constexpr KeyChars kKeyChars[128] = {
    {'a', 'A'},   {'s', 'S'},   {'d', 'D'},   {'f', 'F'},   // 0x00
    {'h', 'H'},   {'g', 'G'},   {'z', 'Z'},   {'x', 'X'},   // 0x04
    {'c', 'C'},   {'v', 'V'},   {0xA4, 0xB1}, {'b', 'B'},   // 0x08: 0x0A is the ISO key, § and ±
    {'q', 'Q'},   {'w', 'W'},   {'e', 'E'},   {'r', 'R'},   // 0x0C
    {'y', 'Y'},   {'t', 'T'},   {'1', '!'},   {'2', '@'},   // 0x10
    {'3', '#'},   {'4', '$'},   {'6', '^'},   {'5', '%'},   // 0x14
    {'=', '+'},   {'9', '('},   {'7', '&'},   {'-', '_'},   // 0x18
    {'8', '*'},   {'0', ')'},   {']', '}'},   {'o', 'O'},   // 0x1C
    {'u', 'U'},   {'[', '{'},   {'i', 'I'},   {'p', 'P'},   // 0x20
    {0x0D, 0x0D}, {'l', 'L'},   {'j', 'J'},   {'\'', '"'},  // 0x24: Return
    {'k', 'K'},   {';', ':'},   {'\\', '|'},  {',', '<'},   // 0x28
    {'/', '?'},   {'n', 'N'},   {'m', 'M'},   {'.', '>'},   // 0x2C
    {0x09, 0x09}, {' ', ' '},   {'`', '~'},   {0x08, 0x08}, // 0x30: Tab, Space, `, Delete
    {},           {0x1B, 0x1B}, {},           {},           // 0x34: Escape
    {},           {},           {},           {},           // 0x38: modifiers
    {},           {},           {},           {},           // 0x3C: right modifiers, fn
    {0x10, 0x10}, {'.', '.'},   {},           {'*', '*'},   // 0x40: F17, keypad . and *
    {},           {'+', '+'},   {},           {0x1B, 0x1B}, // 0x44: keypad +, Clear
    {},           {},           {},           {'/', '/'},   // 0x48: volume keys, keypad /
    {0x03, 0x03}, {},           {'-', '-'},   {0x10, 0x10}, // 0x4C: Enter, keypad -, F18
    {0x10, 0x10}, {'=', '='},   {'0', '0'},   {'1', '1'},   // 0x50: F19, keypad = 0 1
    {'2', '2'},   {'3', '3'},   {'4', '4'},   {'5', '5'},   // 0x54: keypad
    {'6', '6'},   {'7', '7'},   {0x10, 0x10}, {'8', '8'},   // 0x58: keypad, F20
    {'9', '9'},   {},           {},           {},           // 0x5C: keypad 9
    {0x10, 0x10}, {0x10, 0x10}, {0x10, 0x10}, {0x10, 0x10}, // 0x60: F5 F6 F7 F3
    {0x10, 0x10}, {0x10, 0x10}, {},           {0x10, 0x10}, // 0x64: F8 F9, F11
    {},           {0x10, 0x10}, {0x10, 0x10}, {0x10, 0x10}, // 0x68: F13 F16 F14
    {},           {0x10, 0x10}, {},           {0x10, 0x10}, // 0x6C: F10, F12
    {},           {0x10, 0x10}, {0x05, 0x05}, {0x01, 0x01}, // 0x70: F15, Help, Home
    {0x0B, 0x0B}, {0x7F, 0x7F}, {0x10, 0x10}, {0x04, 0x04}, // 0x74: Page Up, Del, F4, End
    {0x10, 0x10}, {0x0C, 0x0C}, {0x10, 0x10}, {0x1C, 0x1C}, // 0x78: F2, Page Down, F1, Left
    {0x1D, 0x1D}, {0x1F, 0x1F}, {0x1E, 0x1E}, {},           // 0x7C: Right, Down, Up
};

bool IsLetter(uint8_t c) {
    return c >= 'a' && c <= 'z';
}

} // namespace

uint16_t ModifierBitOfKey(uint8_t keyCode) {
    switch (keyCode) {
    case 0x36: // right Command
    case kKeyCodeCommand:
        return cmdKey;
    case kKeyCodeShift:
    case kKeyCodeRightShift:
        return shiftKey;
    case kKeyCodeCapsLock:
        return alphaLock;
    case kKeyCodeOption:
    case kKeyCodeRightOption:
        return optionKey;
    case kKeyCodeControl:
    case kKeyCodeRightControl:
        return controlKey;
    default:
        return 0;
    }
}

uint8_t PlatformCharForKey(uint8_t keyCode, uint16_t modifiers) {
    if (keyCode >= 128)
        return 0;
    const KeyChars& chars = kKeyChars[keyCode];
    bool shift = (modifiers & shiftKey) != 0;
    // Caps Lock makes letters capitals and leaves the other keys alone.
    if ((modifiers & alphaLock) != 0 && IsLetter(chars.plain))
        shift = true;
    return shift ? chars.shifted : chars.plain;
}
