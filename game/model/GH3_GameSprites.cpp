// Resets of the game's sprite classes and records, and the weapon link.
#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"

// Parent first, then the class's own fields: the sprite resets below keep this order, so a derived
// class's values win over those of its parent.
void SpriteBaseGH::Reset() {
    SpriteClass::Reset();
    moveDeltaV = moveDeltaH = 0;
    frameStep = 0;
    count2 = 0;
    targetPiece = 0;
    subFlag = 0;
    modeByte = 0;
    timerWord = 0;
    alignDH = alignDV = 0;
}

void SpriteBaseGH::Activate() {
    SpriteClass::Activate();
    moveDeltaV = moveDeltaH = 0;
}

// The whole room: a clip made from the view of the moment would hide the
// sprite once the view scrolls away from where it was. Before any room is
// loaded the clip stays.
void SpriteGH::ResetClip() {
    if (const Level* level = APPL.mainLevel)
        clip = level->levelRect;
}

void SpriteGH::Reset() {
    SpriteBaseGH::Reset();
    ResetClip();
    // Copied after the base reset, so both rectangles take whatever rect holds once that has run.
    homeRect = rect;
    auxRect = homeRect;
    ResetOwnFields();
    // ResetOwnFields leaves the weapon pointer alone because this call still needs it. Were it
    // cleared earlier, the weapon would keep this sprite as its master and LinkWeapon would refuse
    // it from then on.
    UnlinkWeapon();
}

// Every field whose reset value is 0 (or -1, or null); fadeDir, fadeDelay,
// momentum, targetV, targetH, probeRect and itemStepD stay for their owners
// to set when they start.
void SpriteGH::ResetOwnFields() {
    hitState = drawInFront = diveFlag = fadeAway = mutantFlag = exited = bounced = 0;
    subState = fightDelay = fadeCount = 0;
    fallStart = guardTimer = pauseCount = 0;
    hitKind = 0;
    scratchA = scratchB = 0;
    scratchC = scratchD = 0;
    landedFlag = ropeSlot = mutantStep = broomFlag = isPlatform = bombBlocked = 0;
    markerCell = -1;
    markerPiece = -1;
    throwDelay = 0;
    bounceFactor = 0.0f;
    driftV = 0.0f;
    itemStepA = itemStepB = itemStepC = 0;
    genLinkA = genLinkB = 0;
    linkedSprite = nullptr;

    soundChan = nullptr;
    glowColor = 0;
    eyeState = eyeMode = 0;
    lookV = lastLookV = headPose = subMode2 = 0;
    phase = sparkB = gazeH = gazeV = row = doneFlag = inHole = 0;
    holdCount = 0;
    holeRect = Rect{0, 0, 0, 0};
    burning = ropeMode = treeHit = keepLedge = 0;
    ropeCount = 0;
    lookH = 0;
    lookAxis = 0;
    wideCount = 0;
    reloadTimer = bobCount = 0;
    glideH = 0;
    glideState = 0;
    glideLimit = 0;
    volleyToggle = 0;
    driftTargetH = driftTargetV = 0;
    driftStateH = driftStateV = 0;
    driftLimitH = driftLimitV = 0;
}

// A weapon that already has a master is refused, so it cannot be taken from its holder this way. A
// sprite already holding a weapon must call UnlinkWeapon first, since the pointer is simply
// overwritten here.
void SpriteGH::LinkWeapon(Weapon* w) {
    if (!w || w->master)
        return;
    weapon = w;
    w->master = this;
}

// Clears both ends of the link, the weapon's first, while the pointer to it is still there.
void SpriteGH::UnlinkWeapon() {
    if (!weapon)
        return;
    weapon->master = nullptr;
    weapon = nullptr;
}

// An id below 1 accepts whatever weapon is held; otherwise the weapon's action must equal the id.
// Null means no weapon or a different one.
Weapon* SpriteGH::HasWeapon(int16_t id) const {
    if (weapon && (id < 1 || uint16_t(weapon->action) == uint16_t(id)))
        return weapon;
    return nullptr;
}

void Hero::Reset() {
    SpriteGH::Reset();
    armFrame = aimState = armAngle = 0;
    bombSlot = 0;
    // Taken after the shared reset, like homeRect, so it matches the rect that reset leaves.
    testRect = rect;
    itemFlag = bombPlaced = aiming = deathCount = struckFlag = staring = dizzy = 0;
    sunk = landState = flying = behindFlag = holdFlag = headFlag = starsFrame = 0;
    teeter = 0;
    dizzyCount = actionFlag = drainCount = beepCount = poisonKind = hitDelay = 0;
    ropeH = 0;
    jumpDelay = stairState = ropeDelay = chopState = longJump = shakeFlag = shakeCount = 0;
    jumpLatch = aimMark = swingJump = runStart = entryFlag = 0;
    runSpeed = 0;
    ridePlatform = nullptr;

    aimIndex = aimHold = fineAim = 0;
    handRect = Rect{0, 0, 0, 0};
    buttonDown = blinkPhase = blinkTicks = 0;
    conveyorH = smokeDelay = 0;
    soundDelay = shieldTimer = climbSoundHold = jumpLock = dizzyTurns = 0;
    clickLatch = ropeSideLatch = landed = blinkFlip = immune = stunCount = 0;
    stayLow = downBlocked = holdEnemies = pickingUp = 0;
    blinkFrame = packFailCount = keyDir = shieldTicks = 0;
    stairStepV = 0;
    sceneCount = 0;
}

// The shared reset also drops the weapon, so a henchman comes out unarmed and has to be linked to
// one again.
void Henchman::Reset() {
    SpriteGH::Reset();
    lobBoulders = passFloors = 0;
    floorRect = Rect{0, 0, 0, 0};
    hitPause = 0;
    swingCount = 0;
}

void Boss::Reset() {
    SpriteGH::Reset();
    zoneRect = Rect{0, 0, 0, 0};
    pitFlag = carrying = grabFlag = turned = inWater = 0;
    flameCount = 0;
    sinkSpeed = 0;
    stirCount = teleportFlag = 0;
}

void Weapon::Reset() {
    SpriteBaseGH::Reset();
    falling = onFloor = harmful = heroDrop = drawPass = 0;
    markerCell = 0;
    markerPiece = 0;
    // Clears only the weapon's end of the link. A weapon still held should be released through its
    // holder's UnlinkWeapon first, or the holder goes on pointing at it.
    master = nullptr;
    spinCount = 0;
    soundChan = nullptr;
}

// The kind and the counts go too, so a generator must be set up anew afterwards.
void Generator::Reset() {
    h = v = kind = 0;
    liveCount = maxCount = option = 0;
    timer = bottleValue = 0;
    speedUp = 0;
    active = mutantMode = 0;
    guardValue = 0;
    markerCell = 0;
    markerPiece = 0;
    multiSpawn = 0;
}

// Assigning a fresh value applies the struct's own defaults, so a field added there needs no line
// here.
void ChopInfo::Reset() {
    *this = ChopInfo{};
}

void Fireplace::Init() {
    on = frame = 0;
    ripple.Init();
}
