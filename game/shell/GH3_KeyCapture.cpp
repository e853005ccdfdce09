// The configuration panel's key boxes and the capture of a key into one:
// the box blinks until a key is pressed; a key another control uses is
// refused, its boxes flashing red while it is held.
#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_HeroConfig.h"

Str255 keySTR = {0};

namespace {

constexpr int16_t kCharacterSize = 12;
constexpr int16_t kNameSize = 9;
constexpr int16_t kBaseline = 18;
constexpr int16_t kFramePen = 3;
constexpr int16_t kFrameCorner = 4;
constexpr int16_t kChicagoSize = 12;
// The frame shows for 10 passes and hides for 11.
constexpr int8_t kBlinkShown = 9;
constexpr int8_t kBlinkLast = 19;
constexpr int16_t kKeyNumbers = 128;
// Caps Lock is a toggle, and virtual key code 0x7F is no key: neither is
// bound.
constexpr int16_t kCapsLockKey = 62;
constexpr int16_t kNoKey = 120;
constexpr int16_t kVolume = 255;
constexpr uint8_t kNote = 60;
constexpr uint16_t kEveryEvent = 0xFFFF;
constexpr const char* kWaitName = "Configure";

enum BoxState : int8_t { kPlain, kSelected, kConflict };

void PlayAt(SndCommand2* sound, const Rect& where) {
    PlaySound_Stereo(sound, NextChan(), &where, kVolume, kNote, 0, 0);
}

// A wait for the player to let go; each look is one pass of the modal wait.
template <typename Held> void WaitWhile(Held held) {
    while (held() && !ModalWaitQuitAsked()) {
        ModalWaitPass(kWaitName, ModalStage::AwaitRelease);
        SystemIdle();
        SleepTicks(1);
    }
}

void WaitForButtonUp() {
    WaitWhile([] { return Button2() != 0; });
}

void WaitForKeyUp(int16_t key) {
    WaitWhile([key] { return KeyDown(key) != 0; });
}

void Select(HeroFile* hero, int8_t box, int8_t* selected) {
    PlayAt(&plateSND[1], configKeyRECT[box]);
    hero->DrawKey(*selected, kPlain, 1);
    *selected = box;
    hero->DrawKey(box, kSelected, 1);
    WaitForButtonUp();
}

// The lowest key number held, Caps Lock and 0x7F passed over; -1 for none.
int16_t FirstKeyDown() {
    for (int16_t k = 0; k < kKeyNumbers; ++k)
        if (k != kCapsLockKey && k != kNoKey && TaskKey(k))
            return k;
    return -1;
}

// The key of the pass's key-down event, for a tap let go before the key
// task saw it down; -1 for none.
int16_t TappedKey() {
    if (theEVENT.what != keyDown)
        return -1;
    const int16_t key = int16_t(KeyIndexOfKeyCode(uint8_t((theEVENT.message & keyCodeMask) >> 8)));
    return key == kCapsLockKey || key == kNoKey ? -1 : key;
}

// The key-down event of the key, when one is still queued; otherwise the
// event of the pass stays readable with its kind made null.
void TakeKeyEvent() {
    EventRecord next;
    if (GetEvent(keyDownMask, &next))
        theEVENT = next;
    else
        theEVENT.what = nullEvent;
}

// Binds key to the selected slot unless another slot has it; true when
// bound.
bool TakeKey(HeroFile* hero, int8_t selected, int16_t key) {
    bool conflict[kBoundKeys] = {};
    bool any = false;
    for (int8_t slot = 0; slot < kBoundKeys; ++slot) {
        conflict[slot] = slot != selected && uint8_t(hero->keyNums[uint32_t(slot)]) == key;
        any = any || conflict[slot];
    }
    if (!any) {
        hero->keyNums[uint32_t(selected)] = char(key);
        hero->keyChars[uint32_t(selected)] = SpecialKey(key) ? '_' : char(theEVENT.message & 0xFF);
        PlayAt(&checkboxSND, configKeyRECT[selected]);
        hero->DrawKey(selected, kSelected, 1);
        WaitForKeyUp(key);
        hero->DrawKey(selected, kPlain, 1);
        return true;
    }
    for (int8_t slot = 0; slot < kBoundKeys; ++slot)
        if (conflict[slot])
            hero->DrawKey(slot, kConflict, 1);
    PlayAt(&barrierSND[0], configKeyRECT[selected]);
    WaitForKeyUp(key);
    for (int8_t slot = 0; slot < kBoundKeys; ++slot)
        if (conflict[slot])
            hero->DrawKey(slot, kPlain, 1);
    return false;
}

} // namespace

void HeroFile::DrawKey(int8_t slot, int8_t state, uint8_t flush) {
    if (slot < 0 || slot >= kBoundKeys)
        return;
    PushPort();
    SetPort_(buildPMAP, nullptr);
    const uint8_t named = GetKeyString(slot, keySTR, 0);
    TextFont(named ? genevaFONT : castleFONT);
    TextSize(named ? kNameSize : kCharacterSize);
    const Rect& box = configKeyRECT[slot];
    CopyBits(backPMAP, buildPMAP, &box, &box, srcCopy, nullptr);
    if (state == kSelected || state == kConflict) {
        RGBForeColor(state == kSelected ? &blackRGB : &redRGB);
        PenSize(kFramePen, kFramePen);
        FrameRoundRect(&box, kFrameCorner, kFrameCorner);
        PenNormal();
    }
    RGBForeColor(&blackRGB);
    MoveTo(int16_t(box.left + (box.right - box.left) / 2 - StringWidth(keySTR) / 2),
           int16_t(box.top + kBaseline));
    DrawString(keySTR);
    if (flush)
        FlushToScreen_GH();
    TextFont(chicagoFONT);
    TextSize(kChicagoSize);
    PopPort();
}

int8_t KeyBoxAt(Point where) {
    for (int8_t box = 0; box < kBoundKeys; ++box) {
        const Rect& r = configKeyRECT[box];
        if (r.left <= where.h && where.h < r.right && r.top <= where.v && where.v < r.bottom)
            return box;
    }
    return -1;
}

void CaptureKeys(HeroFile* hero, int8_t box, int8_t* selected) {
    int8_t blink = 0;
    Select(hero, box, selected);
    bool done = false;
    while (!done) {
        StartTicks();
        ModalWaitPass(kWaitName, ModalStage::AwaitPress);
        GetEvent(kEveryEvent, nullptr);
        SystemIdle();
        blink = blink > kBlinkLast ? 0 : int8_t(blink + 1);
        hero->DrawKey(*selected, blink <= kBlinkShown ? kSelected : kPlain, 1);
        if (ClickEvent(&theMOUSE.h, &theMOUSE.v)) {
            hero->DrawKey(*selected, kPlain, 1);
            const int8_t under = KeyBoxAt(theMOUSE);
            if (under >= 0)
                Select(hero, under, selected);
            else
                done = true;
            blink = 0;
        }
        int16_t key = FirstKeyDown();
        const bool tapped = key < 0;
        if (tapped)
            key = TappedKey();
        if (key >= 0 && !done) {
            // A tap's character is in the pass's own event.
            if (!tapped)
                TakeKeyEvent();
            done = TakeKey(hero, *selected, key);
            WaitForKeyUp(key);
        }
        if (ModalWaitQuitAsked())
            done = true;
        WaitTicks(1);
    }
    PlatformFlushEvents(kInputEventsMask);
}
