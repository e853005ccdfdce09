/*
 * Checks how a key press is translated, from an SDL scancode to a classic Mac key code, and from
 * there to a key index, a modifier bit and a character. The first tests cover the scancode table
 * by sample, at its limits and as a whole. The later ones start from key codes alone, so a failure
 * there does not come from the scancode table.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <map>

#include "engine/platform/QN_Events.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

TEST(KeyCodes, ScancodesGiveTheClassicKeyCodeAndKeyIndex) {
    struct Case {
        SDL_Scancode scancode;
        uint8_t keyCode;
        int keyIndex;
    };
    // In these rows the index is the key code with its lowest three bits flipped: 0x35 is 53,
    // which gives 50. Code 0x00 is the letter A, so zero cannot stand for "no key". The left
    // Control key gives 0x37, which is Command below, and the GUI key gives Control.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x35, 50},    {SDL_SCANCODE_LCTRL, 0x37, 48},
        {SDL_SCANCODE_LALT, 0x3A, 61},      {SDL_SCANCODE_CAPSLOCK, 0x39, 62},
        {SDL_SCANCODE_LGUI, 0x3B, 60},      {SDL_SCANCODE_LSHIFT, 0x38, 63},
        {SDL_SCANCODE_A, 0x00, 7},          {SDL_SCANCODE_S, 0x01, 6},
        {SDL_SCANCODE_B, 0x0B, 12},         {SDL_SCANCODE_Q, 0x0C, 11},
        {SDL_SCANCODE_P, 0x23, 36},         {SDL_SCANCODE_RETURN, 0x24, 35},
        {SDL_SCANCODE_SPACE, 0x31, 54},     {SDL_SCANCODE_TAB, 0x30, 55},
        {SDL_SCANCODE_BACKSPACE, 0x33, 52}, {SDL_SCANCODE_GRAVE, 0x32, 53},
        {SDL_SCANCODE_5, 0x17, 16},         {SDL_SCANCODE_6, 0x16, 17},
        {SDL_SCANCODE_0, 0x1D, 26},         {SDL_SCANCODE_PERIOD, 0x2F, 40},
        {SDL_SCANCODE_KP_ENTER, 0x4C, 75},  {SDL_SCANCODE_KP_0, 0x52, 85},
        {SDL_SCANCODE_KP_9, 0x5C, 91},      {SDL_SCANCODE_F1, 0x7A, 125},
        {SDL_SCANCODE_F12, 0x6F, 104},      {SDL_SCANCODE_HOME, 0x73, 116},
        {SDL_SCANCODE_DELETE, 0x75, 114},   {SDL_SCANCODE_LEFT, 0x7B, 124},
        {SDL_SCANCODE_RIGHT, 0x7C, 123},    {SDL_SCANCODE_DOWN, 0x7D, 122},
        {SDL_SCANCODE_UP, 0x7E, 121},       {SDL_SCANCODE_RCTRL, 0x36, 49},
        {SDL_SCANCODE_RSHIFT, 0x3C, 59},    {SDL_SCANCODE_RALT, 0x3D, 58},
        {SDL_SCANCODE_RGUI, 0x3E, 57},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacKeyCodeOfScancode(c.scancode), c.keyCode) << "scancode " << c.scancode;
        EXPECT_EQ(KeyIndexOfKeyCode(c.keyCode), c.keyIndex) << "key code " << int(c.keyCode);
    }
}

TEST(KeyCodes, UnknownScancodesHaveNoKey) {
    // Values below zero and past the last scancode have to be caught before they are used as an
    // index into a table.
    for (int scancode : {-1, int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_APPLICATION),
                         int(SDL_SCANCODE_POWER), int(SDL_NUM_SCANCODES), 100000})
        EXPECT_EQ(MacKeyCodeOfScancode(scancode), kNoKeyCode) << scancode;
}

// A typo in the table shows up as two keys sharing a code: only the
// aliases below may.
TEST(KeyCodes, EachKeyCodeBelongsToOneKeyExceptKnownAliases) {
    const std::map<SDL_Scancode, SDL_Scancode> aliases = {
        {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_BACKSLASH},
        {SDL_SCANCODE_INSERT, SDL_SCANCODE_HELP},
        {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_F13},
        {SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_F14},
        {SDL_SCANCODE_PAUSE, SDL_SCANCODE_F15},
    };
    // Remembers the first scancode seen for each key code.
    std::map<uint8_t, int> owner;
    int mapped = 0;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        uint8_t keyCode = MacKeyCodeOfScancode(s);
        if (keyCode == kNoKeyCode)
            continue;
        ++mapped;
        EXPECT_LT(keyCode, 128) << "scancode " << s;
        // When the code is already taken, emplace changes nothing and returns the entry of the
        // earlier scancode, which is then compared with this one.
        auto [it, fresh] = owner.emplace(keyCode, s);
        if (fresh)
            continue;
        auto alias = aliases.find(SDL_Scancode(s));
        // The pair is tried both ways because either key may have the lower scancode: Insert comes
        // before Help, but the non-US hash key comes after the backslash.
        bool allowed = (alias != aliases.end() && alias->second == it->second) ||
                       (aliases.count(SDL_Scancode(it->second)) != 0 &&
                        aliases.at(SDL_Scancode(it->second)) == SDL_Scancode(s));
        EXPECT_TRUE(allowed) << "scancodes " << it->second << " and " << s << " share "
                             << int(keyCode);
    }
    // Letters, digits, punctuation, editing keys, modifiers, keypad,
    // F1-F20, media and Japanese keys.
    EXPECT_EQ(mapped, 123);
}

TEST(KeyCodes, ModifierKeysGiveTheirBits) {
    // Left and right keys have different codes but share a bit. Escape and the letter A stand for
    // keys that are no modifiers and give zero.
    const std::pair<uint8_t, uint16_t> cases[] = {
        {0x37, cmdKey},     {0x36, cmdKey},    {0x38, shiftKey},  {0x3C, shiftKey},
        {0x39, alphaLock},  {0x3A, optionKey}, {0x3D, optionKey}, {0x3B, controlKey},
        {0x3E, controlKey}, {0x35, 0},         {0x00, 0},
    };
    for (auto [keyCode, bit] : cases)
        EXPECT_EQ(ModifierBitOfKey(keyCode), bit) << int(keyCode);
}

TEST(KeyCodes, CharactersFollowTheUsLayout) {
    struct Case {
        uint8_t keyCode;
        uint16_t modifiers;
        uint8_t character;
    };
    // Caps Lock acts on letters only: 0x12 stays '1' with it and becomes '!' with Shift. Command
    // leaves the letter small, and Shift does not change a keypad digit. Return and keypad Enter
    // differ, 0x0D against 0x03. A modifier key, or a code past 0x7F, gives no character.
    const Case cases[] = {
        {0x0C, 0, 'q'},        {0x0C, shiftKey, 'Q'}, {0x0C, alphaLock, 'Q'}, {0x0C, cmdKey, 'q'},
        {0x12, 0, '1'},        {0x12, shiftKey, '!'}, {0x12, alphaLock, '1'}, {0x1B, shiftKey, '_'},
        {0x2A, 0, '\\'},       {0x27, shiftKey, '"'}, {0x24, 0, 0x0D},        {0x4C, 0, 0x03},
        {0x35, 0, 0x1B},       {0x33, 0, 0x08},       {0x75, 0, 0x7F},        {0x7B, 0, 0x1C},
        {0x7C, 0, 0x1D},       {0x7E, 0, 0x1E},       {0x7D, 0, 0x1F},        {0x7A, 0, 0x10},
        {0x52, shiftKey, '0'}, {0x0A, 0, 0xA4},       {0x37, 0, 0},           {0x80, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformCharForKey(c.keyCode, c.modifiers), c.character)
            << "key " << int(c.keyCode) << " modifiers " << c.modifiers;
}
