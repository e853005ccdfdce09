/*
 * Keeps every sprite in one doubly linked global list and handles the bookkeeping around it:
 * resetting, copying, frame selection and the rectangles used for drawing. Construction appends a
 * sprite and destruction unlinks it, each raising spriteListCHANGES, by which the cached arrays of
 * sprites and riders know they are stale. In a tick, rect is the position in the level; it is
 * saved to oldRect, joined with it into area, and shifted by the main level's scroll into
 * drawRect. Only a sprite that is on gets new old and draw rectangles, so Activate must switch it
 * on before asking for them.
 */
#include "engine/levels/QN_Sprites.h"

#include <algorithm>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteRects.h"

// Constant-initialised, so they are ready before any static sprite is built.
constinit SpriteClass* firstSPRITE = nullptr;
constinit SpriteClass* lastSPRITE = nullptr;
constinit int16_t numSPRITES = 0;
constinit SpriteClass* curSPRITE = nullptr;
constinit uint32_t spriteListCHANGES = 0;
constinit uint32_t rideLinkCHANGES = 0;

using namespace qn_sprite_rects;

namespace {

constexpr int32_t kUnitScale = 65536; // 1.0 in 16.16 fixed point

// Half-open ranges overlap when either one's start lies inside the other.
bool RangesMeet(int16_t start1, int16_t end1, int16_t start2, int16_t end2) {
    // With a level range of 0 to 512, a sprite from -20 to 0 does not meet it, since neither start
    // lies in the other range, while one from -20 to 1 does. An empty range at 5 still counts as
    // meeting, because only its start is tested.
    return (start1 >= start2 && start1 < end2) || (start2 >= start1 && start2 < end1);
}

} // namespace

void SpriteBase::Reset() {
    pixMap = nullptr;
    alphaMap = nullptr;
    frameSet = nullptr;
    rect = Rect{0, 0, 0, 0};
    drawRect = rect;
    frameIndex = 0;
    action = 0;
    prevAction = 0;
    animCount = 0;
    flipH = 0;
    flipV = 0;
    angle = 0;
    on = 0;
}

// A head without its own sheet or alpha map leaves the previous one in place, so the sprite goes
// on using the maps it had.
void SpriteBase::SetFrame(Frame* head) {
    if (!head)
        return;
    frameSet = head;
    frameArray.Set(head, head->arraySize);
    if (head->pixMap)
        pixMap = head->pixMap;
    if (head->alphaMap)
        alphaMap = head->alphaMap;
}

Frame* SpriteBase::GetFrame(short i) const {
    // frameSet is tested first because the upper bound is read through it. An arraySize of 4
    // admits 0 to 3.
    if (!frameSet || i < 0 || i >= frameSet->arraySize)
        return nullptr;
    return frameSet + i;
}

void SpriteBase::ActionString(StringPtr out) const {
    if (frameSet)
        CopyString(frameSet->arrayName, out);
    else
        out[0] = 0;
}

SpriteClass::SpriteClass() : parts(kSpriteParts, "part"_p) {
    // The cursor is left on the newest sprite until a walk or a destructor moves it.
    curSPRITE = this;
    if (numSPRITES == 0) {
        firstSPRITE = this;
        prev = nullptr;
    } else {
        // The old tail must be linked to this sprite before lastSPRITE is overwritten below, or
        // the chain would break.
        lastSPRITE->next = this;
        prev = lastSPRITE;
    }
    lastSPRITE = this;
    next = nullptr;
    ++numSPRITES;
    ++spriteListCHANGES;
    // Runs after linking, which is harmless because Reset does not touch next or prev.
    Reset();
}

// A sprite that goes away takes itself out of the list, so no walk follows
// a link to it.
SpriteClass::~SpriteClass() {
    (prev ? prev->next : firstSPRITE) = next;
    (next ? next->prev : lastSPRITE) = prev;
    // Keeps the shared cursor from pointing at a destroyed sprite.
    if (curSPRITE == this)
        curSPRITE = next;
    --numSPRITES;
    ++spriteListCHANGES;
}

// The result refers to one shared vector, which the first call after a list change clears and
// refills. Iterators into it do not survive that call, and until then it may still hold a pointer
// to a destroyed sprite.
const std::vector<SpriteClass*>& SpriteListArray() {
    static std::vector<SpriteClass*> sprites;
    static uint32_t seen = 0;
    static bool made = false;
    if (!made || seen != spriteListCHANGES) {
        sprites.clear();
        for (SpriteClass* s = firstSPRITE; s; s = s->next)
            sprites.push_back(s);
        seen = spriteListCHANGES;
        made = true;
    }
    return sprites;
}

const std::vector<uint32_t>& RiderPositions() {
    static std::vector<uint32_t> riders;
    static uint32_t listSeen = 0;
    static uint32_t ridesSeen = 0;
    static bool made = false;
    const std::vector<SpriteClass*>& sprites = SpriteListArray();
    // Both counters matter: a new ride changes who is listed, and a sprite leaving the list shifts
    // the positions of those after it.
    if (!made || listSeen != spriteListCHANGES || ridesSeen != rideLinkCHANGES) {
        riders.clear();
        for (uint32_t i = 0; i < sprites.size(); ++i)
            if (sprites[i]->rideSprite)
                riders.push_back(i);
        listSeen = spriteListCHANGES;
        ridesSeen = rideLinkCHANGES;
        made = true;
    }
    return riders;
}

SpriteClass& SpriteClass::operator=(const SpriteClass& other) {
    SetTo(other);
    return *this;
}

// A field added to SpriteClass must be added here too, or the copy silently keeps its old value.
void SpriteClass::SetTo(const SpriteClass& other) {
    if (this == &other)
        return;
    SpriteClass* const keepNext = next;
    SpriteClass* const keepPrev = prev;
    // Assigns just the SpriteBase portion, including nextAction and frameArray, which the base
    // Reset leaves alone.
    static_cast<SpriteBase&>(*this) = other;
    realRect = other.realRect;
    oldRect = other.oldRect;
    saveRect = other.saveRect;
    clip = other.clip;
    drawClip = other.drawClip;
    facing = other.facing;
    dirV = other.dirV;
    health = other.health;
    restFlag = other.restFlag;
    stepH = other.stepH;
    stepV = other.stepV;
    inFlight = other.inFlight;
    held = other.held;
    swayLimit = other.swayLimit;
    frameRow = other.frameRow;
    moveH = other.moveH;
    moveV = other.moveV;
    fadeLevel = other.fadeLevel;
    viaDoor = other.viaDoor;
    animDir = other.animDir;
    kind = other.kind;
    alive = other.alive;
    state = other.state;
    toggle = other.toggle;
    toggle2 = other.toggle2;
    mark = other.mark;
    squash = other.squash;
    stunned = other.stunned;
    speed = other.speed;
    paramA = other.paramA;
    paramB = other.paramB;
    variant = other.variant;
    linkIndex = other.linkIndex;
    inBounds = other.inBounds;
    mode = other.mode;
    timer = other.timer;
    timer2 = other.timer2;
    timer3 = other.timer3;
    emitterPiece = other.emitterPiece;
    index = other.index;
    stepVolume = other.stepVolume;
    floatLine = other.floatLine;
    count1 = other.count1;
    cell = other.cell;
    homeH = other.homeH;
    homeV = other.homeV;
    posH = other.posH;
    posV = other.posV;
    aux = other.aux;
    sizeScale = other.sizeScale;
    fineH = other.fineH;
    fineV = other.fineV;
    doorShiftV = other.doorShiftV;
    stateLong10 = other.stateLong10;
    stateLong11 = other.stateLong11;
    hSpeed = other.hSpeed;
    vSpeed = other.vSpeed;
    stateLong12 = other.stateLong12;
    stateLong13 = other.stateLong13;
    stateLong14 = other.stateLong14;
    stateLong15 = other.stateLong15;
    stateLong16 = other.stateLong16;
    stateLong17 = other.stateLong17;
    colorTable = other.colorTable;
    colorTable2 = other.colorTable2;
    generator = other.generator;
    stateLong18 = other.stateLong18;
    // Goes through RideLink's assignment, so a different target raises rideLinkCHANGES and
    // RiderPositions rebuilds its array.
    rideSprite = other.rideSprite;
    tint = other.tint;
    stateWord10 = other.stateWord10;
    for (int i = 0; i < kSpriteParts; ++i)
        parts[uint32_t(i)] = other.parts[uint32_t(i)];
    centerH = other.centerH;
    centerV = other.centerV;
    copyOn = other.copyOn;
    area = other.area;
    type = other.type;
    next = keepNext;
    prev = keepPrev;
}

// Clip, drawClip, type, stateWord10, frameArray and the list links keep their values, so a reused
// sprite needs its clip set again if the old one does not suit.
void SpriteClass::Reset() {
    SpriteBase::Reset();
    // Depends on the base Reset having just zeroed rect and drawRect; all five rectangles here
    // take that zero.
    saveRect = drawRect = realRect = area = oldRect = rect;

    animCount = 0;
    facing = 0;
    dirV = 0;
    health = 0;
    restFlag = 0;
    stepH = 0;
    stepV = 0;
    inFlight = held = swayLimit = frameRow = moveH = moveV = 0;
    fadeLevel = 24;
    viaDoor = 0;
    animDir = 1;
    kind = 0;
    alive = 0;
    state = 0;
    toggle = toggle2 = mark = squash = stunned = 0;
    speed = paramA = paramB = variant = linkIndex = 0;
    inBounds = 0;
    frameIndex = 0;
    flipH = 0;
    flipV = 0;
    copyOn = 0;
    on = 0;
    generator = -1;

    action = nextAction = prevAction = angle = 0;
    mode = timer = timer2 = timer3 = emitterPiece = index = 0;
    stepVolume = floatLine = count1 = 0;
    cell = 0;
    homeH = homeV = posH = posV = aux = 0;
    sizeScale = kUnitScale;
    fineH = fineV = doorShiftV = stateLong10 = stateLong11 = 0;
    hSpeed = vSpeed = 0;
    stateLong12 = stateLong13 = stateLong14 = stateLong15 = stateLong16 = stateLong17 = 0;

    centerH = centerV = 0;
    rideSprite = nullptr;
    stateLong18 = 0;
    tint.Reset();
    colorTable = nullptr;
    colorTable2 = nullptr;
    for (int i = 0; i < kSpriteParts; ++i)
        parts[uint32_t(i)].Reset();
}

void SpriteClass::Activate() {
    on = 1;
    copyOn = 1;
    area = rect;
    // Starting oldRect at the current place keeps the next MakeArea from stretching back to
    // wherever the sprite was last.
    oldRect = area;
    SetDrawRect();
}

void SpriteClass::SetDrawRect() {
    if (!on)
        return;
    drawRect = rect;
    drawClip = clip;
    for (int i = 0; i < kSpriteParts; ++i) {
        Part& part = parts[uint32_t(i)];
        if (part.on)
            part.drawRect = part.rect;
    }
    // A main level must exist by now, as it is used without a test.
    Level* level = APPL.mainLevel;
    short h = 0;
    short v = 0;
    Rect dest;
    level->GetXY(&h, &v);
    level->GetDestRect(&dest);
    // Level to destination: with the scroll h at 100 and dest.left at 0, a left edge of 150 lands
    // at 50.
    OffsetRect16(&drawRect, dest.left - h, dest.top - v);
    OffsetRect16(&drawClip, dest.left - h, dest.top - v);
    // The clip has to be shifted before this cut, since dest is in destination coordinates. A clip
    // wholly outside becomes all zero.
    drawClip = SectRect16(drawClip, dest);
    // Parts move by the scroll alone; with the destination at the picture's
    // origin, as the game has it, that is the same offset.
    for (int i = 0; i < kSpriteParts; ++i) {
        Part& part = parts[uint32_t(i)];
        if (part.on)
            OffsetRect16(&part.drawRect, -h, -v);
    }
}

void SpriteClass::CheckInBounds() {
    const Rect& level = APPL.mainLevel->levelRect;
    inBounds = RangesMeet(rect.left, rect.right, level.left, level.right) &&
               RangesMeet(rect.top, rect.bottom, level.top, level.bottom);
}

// Empty rectangles get no special treatment: an all-zero oldRect with a rect from 100 to 150 gives
// an area from 0 to 150.
void SpriteClass::MakeArea() {
    area.top = std::min(rect.top, oldRect.top);
    area.left = std::min(rect.left, oldRect.left);
    area.bottom = std::max(rect.bottom, oldRect.bottom);
    area.right = std::max(rect.right, oldRect.right);
}

void SpriteClass::SetClip(const Rect* r) {
    if (r)
        clip = *r;
}

// Does nothing while the sprite is on, so copying can end only after it has been switched off.
void SpriteClass::TurnOffCopy() {
    if (!on)
        copyOn = 0;
}

void SpriteClass::DisableParts() {
    for (int i = 0; i < kSpriteParts; ++i)
        parts[uint32_t(i)].on = 0;
}

char SpriteClass::CalcFlipH() {
    flipH = facing == -1 ? 1 : 0;
    return char(flipH);
}

void SetSpriteOldRects() {
    // Through the list's array: its loads do not wait on one another as a
    // walk of the links does.
    for (SpriteClass* s : SpriteListArray())
        if (s->on)
            s->oldRect = s->rect;
    // Leaves the cursor null, just as a completed walk of the links would.
    curSPRITE = nullptr;
}

void SetSpriteDrawRects() {
    // The global cursor itself drives the loop, so nothing called from SetDrawRect may start
    // another walk with it.
    for (curSPRITE = firstSPRITE; curSPRITE; curSPRITE = curSPRITE->next)
        if (curSPRITE->on)
            curSPRITE->SetDrawRect();
}
