// The sprite model. A SpriteClass is a rectangle in level coordinates that
// shows one frame of a frame array (QN_Frames.h), with flips, quarter-turn
// rotation, a collision rectangle, clip and draw rectangles for the
// blitters, a tint, colour tables and four attached sub-sprites (Parts: an
// arm, a held weapon, a flying pack). SpriteBase is the state without
// virtual operations that both SpriteClass and Part begin with, so the
// alignment and frame routines (QN_SpriteAlign.h) work on either.
//
// Every SpriteClass joins the global sprite list when it is constructed and
// leaves it when it is destroyed. The game's sprites are static objects, so
// the list's order is their construction order: define them all in one
// source file (C++ fixes the order of construction within a file, not
// across files) and it is the order of their definitions, arrays element by
// element. The list's globals are constant-initialised, so sprites
// constructed during static initialisation always find them ready.
//
// The state bytes, words and longs are the game's: the engine only resets
// and copies them. Their names are the game's; those still marked stateByteN,
// stateWordN or stateLongN (N counting each kind from 1) have no use yet.
//
// Main thread only; walks of the list share the cursor curSPRITE and must
// not nest.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/QN_Array.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// Plain data, copied bytewise.
struct SpriteBase {
    SpriteBase() {
        on = 0;
        Reset();
    }

    // Sheets and frame set forgotten, rect and drawRect zero, frameIndex,
    // action, prevAction, animCount, flips, angle and on 0; nextAction and
    // frameArray are left.
    void Reset();
    void SetOn(unsigned char flag) { on = flag; }
    // Makes the array headed by `head` current: frameSet, frameArray (the
    // head's arraySize), and the head's sheet and alpha map when it has them.
    // A null head changes nothing. frameIndex, action and animCount are the
    // caller's.
    void SetFrame(Frame* head);
    // Frame i of the current array, or null when i is outside 0 .. the
    // head's arraySize - 1 (or there is no current array).
    Frame* GetFrame(short i) const;
    // The current array's registered name.
    void ActionString(StringPtr out) const;

    PixMapHandle pixMap = nullptr;
    PixMapHandle alphaMap = nullptr;
    Rect rect = {0, 0, 0, 0};     // level coordinates
    Rect drawRect = {0, 0, 0, 0}; // destination coordinates (SetDrawRect)
    int8_t frameIndex = 0;
    int16_t action = 0;     // frame-set number of the current array
    int16_t nextAction = 0; // the game's: where the current action leads
    int16_t prevAction = 0; // frame-set number before the last change
    int16_t animCount = 0;  // animation delay, 0 when an action starts
    int16_t flipH = 0;      // 0 or 1
    int16_t flipV = 0;      // 0 or 1
    int16_t angle = 0;      // quarter turns, 0 to 3; 1 and 3 swap width and height
    uint8_t on = 0;
    Frame* frameSet = nullptr; // head of the current array
    FrameArray frameArray;
};

// A sub-sprite; its rect is in its owner's level coordinates.
struct Part : SpriteBase {
    void Reset() {
        SpriteBase::Reset();
        partFlag = 0;
    }

    uint8_t partFlag = 0; // the game clears it whenever it starts a part
};

constexpr int kSpriteParts = 4;

class SpriteClass;
// Counts the changes of every sprite's ridden sprite: a walk that keeps the
// riders it found knows by it when to look again.
extern uint32_t rideLinkCHANGES;

// The sprite a sprite rides on: a pointer in use, whose every change is
// counted in rideLinkCHANGES.
class RideLink {
public:
    RideLink() = default;
    RideLink(const RideLink& other) : to_(other.to_) {}
    RideLink& operator=(SpriteClass* to) {
        if (to != to_) {
            to_ = to;
            ++rideLinkCHANGES;
        }
        return *this;
    }
    RideLink& operator=(const RideLink& other) { return *this = other.to_; }
    operator SpriteClass*() const { return to_; }
    SpriteClass* operator->() const { return to_; }
    SpriteClass* get() const { return to_; }

private:
    SpriteClass* to_ = nullptr;
};

class SpriteClass : public SpriteBase {
public:
    SpriteClass();
    ~SpriteClass();
    // Copies are made with SetTo (or assignment) between listed sprites;
    // a temporary copy would join the list.
    SpriteClass(const SpriteClass&) = delete;
    SpriteClass& operator=(const SpriteClass& other);

    // The size in bytes of the object's class; every derived class answers its own.
    virtual uint32_t ClassSize() { return sizeof(SpriteClass); }

    void Reset();
    // On, copying on, area and oldRect = rect, then SetDrawRect.
    void Activate();
    // Only while on: drawRect and drawClip in destination coordinates of
    // the main level (drawClip cut to its destination), and each active
    // part's drawRect.
    void SetDrawRect();
    // inBounds = rect overlaps the main level's rectangle (starts included,
    // ends excluded).
    void CheckInBounds();
    void MakeArea();
    Rect GetArea() const { return area; }
    // A null rectangle changes nothing.
    void SetClip(const Rect* r);
    void ResetClip() {}
    void TurnOffCopy();
    unsigned char CopyOn() const { return copyOn; }
    void DisableParts();
    // flipH = 1 when facing left (-1), else 0; answers it.
    char CalcFlipH();
    // Copies every field of the other sprite except the list links: this
    // sprite keeps its place in the list.
    void SetTo(const SpriteClass& other);
    void SetType(short newType) { type = newType; }

    Rect realRect = {0, 0, 0, 0}; // collision rectangle (SetSpriteReal)
    Rect oldRect = {0, 0, 0, 0};  // rect at the previous tick
    Rect saveRect = {0, 0, 0, 0}; // the game's; rect after Reset
    Rect clip = {0, 0, 0, 0};     // level coordinates
    Rect drawClip = {0, 0, 0, 0}; // destination coordinates, cut to the destination
    int8_t facing = 0;            // -1 left, 1 right
    // The first 13 state bytes (24 in fadeLevel after Reset, else 0).
    int8_t dirV = 0; // vertical direction
    uint8_t health = 0;
    uint8_t restFlag = 0;
    int8_t stepH = 0;
    int8_t stepV = 0;
    uint8_t inFlight = 0;  // the game's: a weapon or missile flies or swings
    uint8_t held = 0;      // the game's: a missile is in the hero's hand
    int8_t swayLimit = 0;  // the game's: the limit a swaying speed turns at
    int8_t frameRow = 0;   // the game's: row of a two-dimensional frame set
    uint8_t moveH = 0;     // the game's: a horizontal control is held this tick
    uint8_t moveV = 0;     // the game's: a vertical control is held this tick
    uint8_t fadeLevel = 0; // brightness 0 to 32
    uint8_t viaDoor = 0;   // the game's: going through a door or crawl-in
    int8_t animDir = 0;    // frames step by this; 1 after Reset, never 0 when stepping
    // The other 13 state bytes (0 after Reset).
    uint8_t kind = 0; // the object's kind within its table
    uint8_t alive = 0;
    uint8_t state = 0;
    uint8_t toggle = 0; // the game's flags, per kind
    uint8_t toggle2 = 0;
    uint8_t mark = 0;
    uint8_t squash = 0;
    uint8_t stunned = 0;
    uint8_t speed = 0; // the game's: speed factor of a missile moving by angle
    int8_t paramA = 0; // the game's parameter, variant and related-slot bytes
    int8_t paramB = 0;
    int8_t variant = 0;
    int8_t linkIndex = 0;
    uint8_t inBounds = 0; // CheckInBounds
    // The 9 state words.
    int16_t mode = 0;
    int16_t timer = 0;
    int16_t timer2 = 0;
    int16_t timer3 = 0;
    int16_t emitterPiece = 0;
    int16_t index = 0;
    int16_t stepVolume = 0; // the game's: volume of a sprite's next step sound
    int16_t floatLine = 0;  // the game's: the water line a floating object keeps to
    int16_t count1 = 0;     // the game's general counter
    int32_t cell = 0;       // a level cell index kept by the game
    // The first 11 state longs (65536, 1.0 in 16.16, in sizeScale after Reset).
    int32_t homeH = 0;
    int32_t homeV = 0;
    int32_t posH = 0; // the game's: a position in 1/256 pixel
    int32_t posV = 0;
    int32_t aux = 0;       // the game's general long
    int32_t sizeScale = 0; // 16.16 drawing scale
    int32_t fineH = 0;     // the game's: the centre in 1/256 pixel
    int32_t fineV = 0;
    int32_t doorShiftV = 0; // the game's: vertical shift per cycle in a passage
    int32_t stateLong10 = 0;
    int32_t stateLong11 = 0;
    int32_t hSpeed = 0; // pixels per tick
    int32_t vSpeed = 0;
    // The next 6 state longs.
    int32_t stateLong12 = 0;
    int32_t stateLong13 = 0;
    int32_t stateLong14 = 0;
    int32_t stateLong15 = 0;
    int32_t stateLong16 = 0;
    int32_t stateLong17 = 0;
    void* colorTable = nullptr; // lookup tables handed to the blitters
    void* colorTable2 = nullptr;
    int8_t generator = 0; // the spawner's slot, -1 after Reset
    SpriteClass* next = nullptr;
    SpriteClass* prev = nullptr;
    int32_t stateLong18 = 0;
    RideLink rideSprite; // the sprite this one rides on
    RGBAColor tint;
    int16_t stateWord10 = 0; // Reset leaves it
    Array<Part> parts;
    int16_t centerH = 0;
    int16_t centerV = 0;
    uint8_t copyOn = 0;
    Rect area = {0, 0, 0, 0}; // rect united with oldRect (MakeArea)
    int16_t type = -1;        // sprite type code (SetType)
};

// The global sprite list, in construction order.
extern SpriteClass* firstSPRITE;
extern SpriteClass* lastSPRITE;
// Counts the sprites made and gone: a walk that keeps what it found in the
// list knows by it when to look again.
extern uint32_t spriteListCHANGES;
// The list's sprites in list order, as an array made again only when the
// list has changed: a walk that only looks at each sprite reads it without
// following the links one by one.
const std::vector<SpriteClass*>& SpriteListArray();
// The positions in SpriteListArray of the sprites that ride on one (their
// rideSprite set), in list order, found again only when a ride or the list
// has changed.
const std::vector<uint32_t>& RiderPositions();
extern int16_t numSPRITES;
// The walks' shared cursor; null between walks.
extern SpriteClass* curSPRITE;

// For every active sprite of the list: oldRect = rect.
void SetSpriteOldRects();
// For every active sprite of the list: SetDrawRect.
void SetSpriteDrawRects();
