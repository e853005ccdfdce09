// The game's object model: the sprite classes every game subsystem keeps in
// its object tables, the records beside them, and the global objects.
//
// Every object here is a static global, built before main and never created
// or destroyed during play. A spawner takes a free slot (from the top of its
// table down), calls the class's Reset, then fills in kind, position and its
// own fields; an object ends when its `on` flag is cleared. Reset is the only
// operation that brings a slot back to a known state.
//
// ObjectModel.cpp defines the globals in one fixed order, which is the
// order of the sprite list (C++ orders construction only within a file).
//
// ---- Names -------------------------------------------------------------------------------
// Each field has one name in code, but many are also known by other names.
// This table gives, for each name used in code, the other names that mean
// it. A name marked (!) also means something else: read its note.
//
// SpriteBase / Part
//   frameIndex    step, frame
//   action        frameSet (where it is the frame-set number), FrameSetId of the sprite
//   frameSet      frameTable (the head Frame of the current array)
//   frameArray    frames
//   nextAction    nextFrameSet
//   prevAction    prevFrameSet
//   animCount     frameDelay, delay, stepDelay
//   flipH         flip, mirror
//   angle         rotation
//   on            onFlag, active
//   drawRect      screenRect; (!) oldRect where that names "the rectangle as last drawn
//                 on the screen"
// SpriteClass
//   oldRect       tickRect, previous rectangle (the copy SetSpriteOldRects takes)
//   clip          clipRect (of a sprite; a FreeSprite has its own clipRect)
//   drawClip      (!) drawRect where that names the clip in screen coordinates
//   facing        dir
//   dirV          facingV, climbDir
//   restFlag      subMode
//   fadeLevel     brightness, shade, alpha (the byte; 24 after Reset)
//   animDir       animateFlag, stepDir
//   kind          objectKind
//   inFlight, held (inHand), swayLimit, frameRow, moveH (moving), moveV (movingV),
//   viaDoor, toggle, toggle2, mark, squash, stunned (stun, the hero's too), speed, paramA,
//   paramB, variant, linkIndex: flag and parameter bytes, 0 after Reset
//   mode          specialMode; (!) a byte called `mode` beside paramA and paramB is
//                 modeByte
//   timer         counter
//   timer2        interval
//   timer3        counter3
//   emitterPiece  usePiece
//   index         counter2
//   stepVolume    (the word after index)
//   floatLine     (the word after stepVolume)
//   count1        (a general counter, also a thrown weapon's); count2 is its own field
//   cell          actionCell, actionPiece
//   homeH, homeV  fixedH, fixedV
//   posH, posV    (kept apart from fineH, fineV until one operation uses both)
//   fineH, fineV, doorShiftV, aux
//   sizeScale     scale
//   hSpeed, vSpeed speedH, speedV, velH, velV
//   colorTable2   fadeTable
//   generator     generatorIndex
//   rideSprite    lift, ridingLift, the ridden lift
//   tint          its alpha is the training marker's showLevel / fade value
//   centerH, centerV (alignDH, alignDV are their own fields)
//   type          typeCode, the sprite type code
// SpriteBaseGH
//   moveDeltaV, moveDeltaH
//   frameStep, count2, targetPiece, subFlag: bytes and words any game sprite may use
//   modeByte      (!) the byte `mode`
//   timerWord     (!) the word `timer` that follows count2
//   alignDH, alignDV
// SpriteGH
//   homeRect      startRect (where the object was activated or placed)
//   auxRect       (!) homeRect where that names "a saved home rectangle" beside startRect
//   drawInFront   front (of a sprite; a Weapon's front is drawPass), inFront
//   diveFlag      diveOnArrival
//   exited        exiting
//   fallStart     fallStartV
//   ropeSlot      ropeIndex, ropePick
//   isPlatform    standable, solid
//   markerCell    32-bit, as cells are; -1 none after Reset
//   bounceFactor  extraF, bounce
//   driftV        gravity
//   genLinkA, genLinkB spawnH, spawnV (of a sprite)
//   linkedSprite  carried, link
//   soundChan     chan
//   glowColor     lightColor
//   eyeState, lookV, eyeMode, lastLookV, headPose, phase, subMode2, sparkB, gazeH, gazeV,
//   row, doneFlag, inHole, holdCount, holeRect, burning, ropeMode, treeHit,
//   ropeCount, keepLedge, lookH, lookAxis, wideCount: fields of their own,
//   0 after Reset
// The eyes (with the fields above): swayLimit the target look, lookV the target row,
//   lastLookV the current row, gazeH the drawn column, timer3 the rest timer
// Hero
//   footH         dizzyCenterH, dizzyH
//   walkDir       sidestepDir
//   deathCount    deathCountdown
//   struckFlag    shieldCharged, shieldHit
//   dizzy         dizzyStars, blink
//   sunk          doomed, sunkInDirt
//   landState     inHay
//   flying        packOn
//   behindFlag    behind
//   headFlag      fallFlag
//   dizzyCount    dizzyTimer
//   drainCount    healthDrain
//   poisonKind    poison, poisoned
//   stairState    onStairs, climbKind
//   downBlocked   autoUp
//   ropeGrabH     targetH
//   chopState     packTimer
//   dizzyTurns    dizzySpins
//   conveyorH     beltDrift
//   aimIndex      aimStep
//   runSpeed      runMomentum
//   swingJump     swingRelease
//   stayLow       crawlRelease: the crawl under a ceiling sets it, releasing
//                 the duck control reads it
//   ridePlatform  swing, swingSprite
//   stunned       stun: the sprite's byte (SpriteClass)
//   holdFlag      heroBusy (a scripted sequence: vultures and buckets leave him alone)
//   aimHold, fineAim, handRect, buttonDown, blinkPhase, blinkTicks,
//   soundDelay, shieldTimer, smokeDelay, climbSoundHold, jumpLock, clickLatch,
//   ropeSideLatch, landed, blinkFlip, immune, stunCount, holdEnemies, blinkFrame,
//   packFailCount, keyDir, shieldTicks, stairStepV,
//   pickingUp, sceneCount: fields of their own, 0 after Reset
// ItemGH
//   noteText      hintText
// The action key, items and weapons (the hero's fields)
//   cell          actionCell, actionPiece (a cell index)
//   index         counter2 (the touched _ITEM or _EXTRA slot)
//   restFlag      subMode (an item taken by a scripted sequence)
//   linkedSprite  carried (the rock, ball, orb or armour piece in his hand)
//   bobSpeed, bobLimit, bobOffset, bobDelay
// Boss
//   zoneRect      wallRect, the four counters of the chants
//   carrying, grabFlag, turned, inWater, flameCount, stirCount, teleportFlag: fields of their
//                 own, 0 after Reset
// The bosses (with the fields above)
//   the dragon    auxRect its start rectangle, homeRect its home (rest line), stepH the
//                 target speed, animDir the step direction, timer the countdown, timer2
//                 the second (sleep) counter, stunned the asleep flag, mark the falling flag
//   the gargoyle  timer the call count and drop delay, timer2 the respawn countdown,
//                 timer3 the respawn start, linkedSprite the carried hero, rideSprite its
//                 lift, animDir the wing beat, flameCount the burn counter
//   the big bird  timer the cries to come, toggle the swoop (attack) flag, speed the
//                 flight speed, fineH, fineV the fixed-point centre
//   _BOSSPOW      aux the size percentage of gas and flames, sizeScale the burst's and
//                 glow's 16.16 scale, angle the rotation, restFlag the phase byte (1 a
//                 slow flame), fineH, fineV the ship side's centre, doorShiftV its bob limit
// The armour pieces (_BOSSPOW, mgarmorFRAME)
//   bounceFactor  the drift factor; timer the countdown before the fade-in;
//                 sizeScale the scale; tint its alpha the fade-in
//   driftTargetH, driftTargetV (the target point), driftStateH, driftStateV
//   (the momentum state), driftLimitH, driftLimitV (the momentum limit): their
//   own, 0 after Reset
// The fire jets, the warthog, the skull jaw and the tentacle (with the fields above)
//   a fire jet    timer the countdown, timer2 the interval, dirV the direction (-1 up)
//   the skull jaw homeRect the start rectangle, dirV 1 while it acts, timer the countdown,
//                 timer2 the second (trembling) counter, sinkSpeed the sink speed
//   the tentacle  homeRect the home, timer the countdown, timer2 the second counter (a
//                 dying one's frame delay), fadeLevel the flash level, phase the phase,
//                 clip the clip rectangle (the water surface)
// The banshee, the wizard and the witch (with the fields above)
//   the banshee   mode its phase (-1 hidden and waiting, 0 flying), timer the call count,
//                 timer2 the respawn countdown (-1 off), timer3 the respawn start, part 0
//                 its arm, carrying, grabFlag and linkedSprite as the gargoyle's
//   the casters   kind the caster kind (12 wizard, 13 witch), zoneRect the chant
//                 rectangle, homeRect the wizard's home rectangle, linkedSprite SPELL
//   the wizard    subMode2 and sparkB the two magic counters (0 to 3), holdCount their
//                 toggle (0 and 1)
//   the witch     nextAction her plan (0 none, 350 cast, 351 spoon), stirCount the stir
//                 count, teleportFlag the teleport flag
//   the hero      mode 356 the zap mark (with deathCount), 5 the caster hold; staring
//                 the scripted-pose flag; headPose the aim byte; shieldTicks the shield
//                 counter the teleport spell counts down
// The eyes' own: reloadTimer, bobCount, glideH, glideState (the momentum state),
//   glideLimit (the momentum limit), volleyToggle; 0 after Reset. health the boss
//   eye's hits left, dirV its vertical direction, doorShiftV its target vertical speed
// Weapon
//   falling       (the loose stage)
//   onFloor       lying
//   drawPass      overHero, front (of a weapon), the second-pass flag
//   harmful       bounced (a cleaver that hit something, or a weapon's falling flag)
//   inFlight      the attack flag: swinging (the morning star) or thrown (flies and hurts)
//   count1        countdown, counter (the cleaver's slow-down, the morning star's swing ticks)
//   restFlag      mounted, subMode (hangs on a rack or a mount: it does not fall)
//   targetPiece   the mount or rack piece
//   heroDrop (heroDropped), markerCell, markerPiece (0 after Reset), master
//   spinCount, soundChan: fields of their own
// Generator
//   area          generatorRect
//   h, v          spawnH, spawnV (of a generator), the spawn point
//   kind          type (what it makes)
//   maxCount      maxAlive (compared as an int with the signed liveCount)
//   option        spawnFacing, direction (read as a signed byte: -1 is stored as 255)
//   facing        tagDirection, pest facing
//   ratFlag       tagRopes, rope-count maximum
//   timer         countdown
//   bottleValue   chance divisor
//   delayA        minDelay, minimum re-arm
//   delayB        maxDelay, maximum re-arm
//   active        on (of a generator)
//   mutantMode    start-on-floor flag
//   guardValue    colour table (1: armoured, a new door gets mgguardTABLE)
//   multiSpawn    ratMode, fixed re-arm flag (set for a multi-hole); 0 after Reset
// Combat's names for fields above
//   generator     a sprite's generator index (-1, stored 255, none)
//   hitDelay      the hero's bite guard
//   smokeDelay    the hero's poison-gas cooldown
//   struckFlag    the hero's lightning charge; landState his in-hay flag
//   broomFlag     a broom's hold flag
//   fightDelay    a henchman's recovery countdown, recover
//   homeH         a henchman's horizontal anchor, posH (whole pixels)
//   toggle        a henchman's follow-up flag, MORGRATH's fighting flag, a guard's
//                 noticed flag, a floating log's floating flag, the big bird's attack flag
//   aux           a dragon flame's, a gas cloud's or a small flame's size percentage,
//                 an acid puddle's smoke line (its bottom - 6)
//   posV          the hero's ground line (AdjustHero)
//   bounced       a mug's or the final boss's knife's falling flag
//   inFlight, harmful, count1 a cleaver's in-flight and falling flags and flight counter
// Henchman (_HENCH)
//   throwDelay    the throw timer, moveTimer
//   toggle        a bout or a throw is due (whip, cook), busy (the fighters)
//   timer         cracks (whip) or throws (cook) left
//   count1        ticks he stays down after a fall
//   moveH         squash (the hero's stomp on a fallen henchman)
//   linkedSprite  the rolling object in his hands (link)
//   soundChan     chan (his whip or knife sound)
//   hitPause, swingCount: the duel's hit-pause flag and wind-backs since a pause
//   Weapon: drawPass front, inFlight a knife's toggle (thrown), harmful its falling
//   Rolling objects: facing dir, driftV gravity, bounceFactor bounce, fineH and
//   fineV posH and posV
// Mutants (_MUTANT)
//   exited        exiting
//   ropeSlot      ropePick
//   linkedSprite  link: the _FIRE slot reserved for its rock (on the slot, the mutant)
//   soundChan     chan
//   genLinkA, genLinkB spawnH, spawnV
//   mode          specialMode (10: the floating mutant)
//   rideSprite    lift
//   homeH, homeV  the floating mutant's centre in 1/256 pixel (posH, posV)
//   kind          hops left after a wave, read signed (-1 after a landing)
// Guards, their doors and arrows (_GUARD, _GDOOR, _ARROW)
//   phase         aim level (1 lowered to 4 raised)
//   toggle        noticed flag
//   guardTimer    shot delay
//   timer         lying counter (-1 for good); a door's pause; an arrow's counter
//   animDir       step direction (+1 falling or opening, -1 getting up or closing)
//   doneFlag      smoke-done flag
//   mark          fall-sound flag
//   colorTable2   second colour table
//   genLinkA, genLinkB a door's spawn point, copied to its guard
// Crows (_CROW)
//   restFlag      stay-facing flag
//   stepH, stepV  target speeds (perched: stepH the hops left; falling: stepV the limit)
//   timer         idle counter
// Vultures (_PEST, kind 5)
//   homeH, homeV  home point (posH, posV)
//   stepH         home direction (paramA)
//   diveFlag      diveOnArrival
//   angle         rotation
//   count2        return countdown
// The air drop (levelEXTRA)
//   airborne      paradropOn
//   parachutes    paradropLeft
// HeroInfo (heroFILE.info)
//   lives         livesLeft
//   rocks, keys, gas rockCount, keyCount, gasCount
//   weaponSwing   weaponState (a swing started with the mouse is under way)
//   weaponHeld    weaponOut where that means "holds a weapon" (the hand flag)
//   weaponStowed  drawWeapon, weaponOut where that means "take the stored weapon out"
//   prevRoom      fromLevel
//   exitPiece     (!) exitCode where that names the pending exit's piece
//   exitCode      exitLevel, exitRoom (the pending exit's target)
// HeroFile (heroFILE)
//   weapon        storedWeapon (the weapon kept in the status bar's slot)
//   temporary     temporaryHero
//   special[kDemoComplete] savedOnce ("Demo Complete": the hero has stood in a save room)
// StatusBar (statusBAR)
//   refillAsk     statsCount, statsDelay (ticks left of the save room's stats display)
//   refillStep    refillOn (a lives refill is running)
// HelpSystem (helpSYST)
//   delay         stageDelay
//   count         stageCount
//   allowRun ... allowUp runOn, jumpOn, duckOn, crawlOn, mouseOn (allowAim), stairsOn,
//                 laddersOn, doorsOn, pickupOn, useOn (allowAction), duckDropOn (allowDrop),
//                 bombOn (allowBombs), warpOn (allowTeleport), shieldOn, weaponOn,
//                 exitOn (allowExits), upOn
//   duckDone      weapDuckDone
//   jumpDownDone  longJumpDone
//   NextStage     one form, helpSYST.NextStage(ticks): the next lesson's text that
//                 many logic ticks later
// trainMARK (the training marker, a SpriteGH)
//   homeH, homeV  the target point (where it was placed)
//   vSpeed        the bob step
//   swayLimit     the bob limit
//   realRect      the touch rectangle
//   tint          its alpha is the marker's visibility, showLevel, "the marker's
//                 count": 32 shown, 31 touched, lower fading, read signed
// ButtonList (the engine's; the themed controls' names for its fields)
//   srcPixMap     pictMap
//   dstPixMap     drawMap
//   copyPixMap    saveMap
//   on            active (of a button list)
//   autoFlush     flush
//   navLatch      moveLatch
// FreeSprite
//   turnSpeed     spin
//   frameSet      freeState (the first word)
//   anchorH, anchorV the first two longs
//   stateA, stateB, swingDir, swingStage, launchState: state bytes 1, 2, 5, 6, 7
//   swingLatch, stopRequest: the first two flags after shown
//   launchState   motion, state (the catapult's launch, the chandelier's fall: 2)
//   stateA        motionCount, count (the catapult's, the chandelier's shake ticks,
//                 the throne's jiggles and rocks)
//   stateB        stage (the chandelier's and the throne's shakes)
//   freeFrame     rate (the blade's swing speed, the candle flames' frame)
//   swingDir      dir
//   swingLatch    armed (the chandelier's creak)
//   anchorH, anchorV homeH, homeV (the centre of a rope's marker cell)
//   quad.alignPoints[1] endH, endV (a swing's end, where the hands go)
//   speedH, speedV, rockDir, pivotDrop, landed: their own
// ChopInfo (CHOP)
//   propFast      powered (the propeller at flying power)
//   propRow       propSide (the row of propeller pictures)
//   engineOn      running
//   tipped        failing
//   fuelTimer     gasTimer
//   sinkOffset    sputter
//   sinkTarget    sputterTarget
//   sputters      sputtersLeft
//   broken, checkpoints: their own
// Lifts (_LIFT)
//   restFlag      waiting flag (for its switch action)
//   index         switch action (the action + 1, 1 to 9)
//   animDir       state (logs, slide platforms)
//   kind          type (platform size; a slide platform's repeat)
//   timer, timer2 counter, second counter
//   stepV         target speed
//   paramA        break count
//   floatLine     water level
//   isPlatform    solid
// SWITCH
//   action        kind (235 chain, 236 lever, -1 plate)
//   timer         counter
//   toggle        double flag (a double chain)
//   cell          switch cell
//   homeH, homeV  target point (the lever's align point 0)
//   mode          reveal flag (the switch's action showed the jump puzzle)
// laserTIMER (GH3_RoomReset.h)
//   running       on
//   space         short delay
//   delay         long delay
//   current       index
// Pounders (_TRAP, frame set 345)
//   homeRect      travel zone
//   dirV          direction
//   toggle        thumped flag
// Moths (_FLY)
//   restFlag      mode (1 glowing)
//   fadeLevel     alpha
// levelEXTRA
//   itemChoice    slaveSide (the end of the slaves' chain that counts)
//   itemChoice    trapSide (the live kind of key hook); trapSet bucketLifted
// Doors and passages (the hero's fields)
//   stairStepV    doorShiftV (the hero's; other sprites keep doorShiftV)
//   emitterPiece  targetPiece (the worked door, lock or switch piece)
//   fadeLevel     shade, brightness (the walk-in's darkening, 32 full)
//   HeroInfo: exitPiece the door marker, exitCode its room; doorLocked
//   doorIsLock; HeroFile: customSlot tubeSlot
// Slot symbols (_EXTRA, slotsFRAME)
//   timer         count1 (the spin countdown); index timer (the machine)
//   count2        state (steps since the reels stopped, -1 a loss)
//   clip          clipRect (6 px narrower at each reel stop)
// Pests (_PEST)
//   restFlag      homing flag (a mosquito), restless flag (a hanging bat)
//   state         pest state (a bat 1 after take-off, a book triggered, a pod opening)
//   timer         countdown (a bat's, a book's or bottle's shake), a spider's drop countdown
//   timer2        second counter (a rat's grip on a pole), a spider's run countdown
//   timer3        cry countdown (a flying bat)
//   count1        fall-through count
//   pauseCount    climb cooldown
//   ropeSlot      pole skip count, rope count
//   exited        exit flag
//   bombBlocked   into-wall flag; probeRect the clip rectangle
//   auxRect       start rectangle (a book's trigger zone, a bottle's shelf zone)
//   homeRect      home rectangle (a plant pod's trigger zone)
//   homeH, homeV  a spider's anchor point; driftV its swing speed
//   targetH, targetV a homing mosquito's target point
// Brooms (_BROOM) and hopping buckets (_ENEMY, buckethopFRAME)
//   frameRow      a broom's size (0 large, 1 middle, 2 small)
//   timer         a broom's hold counter; toggle its split flag; keepLedge sure-footed
//   state         a bucket's hop state; animDir its step direction
// The end ship (DOOR the hull, BOLT the sails, WINCH the rigging, _BOSSPOW the spray)
//   dirV          the hull's bob direction
//   toggle        the hull's hull-mask selector (0 or 1)
//   linkedSprite  the hull's sails
//   sizeScale     a droplet's scale factor; angle its rotation; tint its brightness
//   timer         a droplet's lifetime, counted in steps of 3 ticks
//   facing        the hero's stance row on deck (0 or 1)
//   drawInFront   the prince's in-front flag
// The pouring stream (_SPEC, pourwaterFRAME)
//   doneFlag      mark (set at the tick's end once its column is walked)
//   trapSet       bucketActive, bucketLifted (the dragon's lair holds it)
#pragma once

#include <cstdint>

#include "engine/core/QN_LinkedList.h"
#include "engine/core/QN_Momentum.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_Ripple.h"
#include "engine/levels/QN_Sprites.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"
#include "game/model/GH3_FreeRect.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_HeroFile.h"

class Weapon;
struct MixerChannel;

// A SpriteClass with the move-delta accumulators of the in-between frames.
class SpriteBaseGH : public SpriteClass {
public:
    // SpriteClass::Reset, then the move deltas and the game's words below 0.
    void Reset();
    // On (SpriteClass::Activate), move deltas 0: the first tick reports no move.
    void Activate();

    int16_t moveDeltaV = 0; // pixels moved since last cleared
    int16_t moveDeltaH = 0;
    // Bytes and words any game sprite may use; 0 after Reset.
    uint16_t frameStep = 0;
    int16_t count2 = 0;
    uint16_t targetPiece = 0;
    uint8_t subFlag = 0;
    int8_t modeByte = 0;
    int16_t timerWord = 0;
    int16_t alignDH = 0;
    int16_t alignDV = 0;
};

class SpriteGH : public SpriteBaseGH {
public:
    // Builds momentum at its defaults; does not reset the sprite.
    SpriteGH() = default;

    uint32_t ClassSize() override { return sizeof(SpriteGH); }
    // See ObjectModel.cpp: the clip, the reference rectangles, the state
    // bytes and counters, markers -1, the weapon let go. The fields marked
    // kept stay.
    void Reset();
    // clip = the main level's room rectangle (levelRect).
    void ResetClip();
    // Only for a weapon nobody holds; a weapon this sprite may hold already
    // is not looked at.
    void LinkWeapon(Weapon* w);
    void UnlinkWeapon();
    // The held weapon when id < 1 or its frame set is id (as unsigned 16 bits).
    Weapon* HasWeapon(int16_t id) const;

    Rect auxRect = {0, 0, 0, 0};
    Rect homeRect = {0, 0, 0, 0}; // where the object was activated or placed
    uint8_t hitState = 0;
    uint8_t drawInFront = 0; // the drawing pass that draws it
    uint8_t diveFlag = 0;
    uint8_t fadeAway = 0;
    uint8_t mutantFlag = 0;
    uint8_t exited = 0; // left through the room's exit
    uint8_t bounced = 0;
    uint8_t subState = 0;
    uint8_t fightDelay = 0;
    uint8_t fadeCount = 0;
    int16_t fallStart = 0; // bottom edge where the current fall began
    int16_t guardTimer = 0;
    int16_t pauseCount = 0;
    uint8_t hitKind = 0;
    int8_t fadeDir = 0;     // kept
    uint8_t fadeDelay = 0;  // kept
    MomentumPoint momentum; // kept
    int16_t targetV = 0;    // kept
    int16_t targetH = 0;    // kept
    uint8_t scratchA = 0;
    uint8_t scratchB = 0;
    int16_t scratchC = 0;
    int16_t scratchD = 0;
    uint8_t landedFlag = 0;
    uint8_t ropeSlot = 0; // the hero's rope, 255 none
    uint8_t mutantStep = 0;
    uint8_t broomFlag = 0;
    uint8_t isPlatform = 0; // carries the hero like a lift
    uint8_t bombBlocked = 0;
    Rect probeRect = {0, 0, 0, 0}; // kept
    int32_t markerCell = -1;       // the marker-layer cell it came from, -1 none
    int16_t markerPiece = -1;      // the marker piece taken from there
    int16_t throwDelay = 0;
    float bounceFactor = 0.0f;
    float driftV = 0.0f;
    uint8_t itemStepA = 0;
    uint8_t itemStepB = 0;
    uint8_t itemStepC = 0;
    uint8_t itemStepD = 0; // kept
    int16_t genLinkA = 0;  // the spawning generator's point (h, v)
    int16_t genLinkB = 0;
    SpriteGH* linkedSprite = nullptr;
    Weapon* weapon = nullptr;
    // Fields of their own (see the table above); 0 after Reset.
    MixerChannel* soundChan = nullptr;
    uint16_t glowColor = 0; // RGB555
    uint8_t eyeState = 0;
    int8_t lookV = 0;
    uint8_t eyeMode = 0;
    int8_t lastLookV = 0;
    int8_t headPose = 0;
    uint8_t phase = 0;
    int8_t subMode2 = 0;
    uint8_t sparkB = 0;
    uint8_t gazeH = 0;
    uint8_t gazeV = 0;
    uint8_t row = 0;
    uint8_t doneFlag = 0;
    uint8_t inHole = 0;
    int16_t holdCount = 0;
    Rect holeRect = {0, 0, 0, 0};
    uint8_t burning = 0;
    uint8_t ropeMode = 0;
    uint8_t treeHit = 0;
    int8_t ropeCount = 0;
    uint8_t keepLedge = 0;
    int8_t lookH = 0;        // an eye's current horizontal look, -2 to 2
    uint8_t lookAxis = 0;    // an eye settles its look before its row when set
    int16_t wideCount = 0;   // ticks the boss eye stays wide open
    int16_t reloadTimer = 0; // an eye's ticks before it may shoot or drip again
    int16_t bobCount = 0;    // the boss eye's ticks before its bob turns
    int32_t glideH = 0;      // the boss eye's glide target x
    int8_t glideState = 0;   // the boss eye's momentum state and limit (MomentumCoord)
    int16_t glideLimit = 0;
    uint8_t volleyToggle = 0; // the boss eye's volleys alternate 5 and 4 balls
    int32_t driftTargetH = 0; // an armour piece's target point
    int32_t driftTargetV = 0;
    int8_t driftStateH = 0; // an armour piece's momentum state and limit per axis
    int8_t driftStateV = 0;
    int16_t driftLimitH = 0;
    int16_t driftLimitV = 0;

private:
    void ResetOwnFields();
};

class Hero : public SpriteGH {
public:
    uint32_t ClassSize() override { return sizeof(Hero); }
    // SpriteGH::Reset, the hero's fields to 0 and testRect = rect; footH,
    // walkDir, dizzyAlpha and ropeGrabH stay.
    void Reset();

    int16_t armFrame = 0;
    int16_t aimState = 0;
    int16_t armAngle = 0; // degrees
    int16_t footH = 0;    // kept
    uint8_t bombSlot = 0;
    int8_t walkDir = 0; // kept
    Rect testRect = {0, 0, 0, 0};
    uint8_t itemFlag = 0;
    uint8_t bombPlaced = 0;
    uint8_t aiming = 0;
    uint8_t deathCount = 0;
    uint8_t struckFlag = 0;
    uint8_t staring = 0;
    uint8_t dizzy = 0;
    uint8_t dizzyAlpha = 0; // kept
    uint8_t sunk = 0;
    uint8_t landState = 0;
    uint8_t flying = 0;
    uint8_t behindFlag = 0;
    uint8_t holdFlag = 0;
    uint8_t headFlag = 0;
    uint8_t starsFrame = 0;
    int8_t teeter = 0;
    uint8_t dizzyCount = 0;
    uint8_t actionFlag = 0;
    uint8_t drainCount = 0;
    uint8_t beepCount = 0;
    uint8_t poisonKind = 0;
    int8_t hitDelay = 0; // ticks harm is ignored; -1 holds while in hay
    int16_t ropeH = 0;
    int16_t ropeGrabH = 0; // kept
    uint8_t jumpDelay = 0;
    uint8_t stairState = 0;
    uint8_t ropeDelay = 0;
    uint8_t chopState = 0;
    uint8_t longJump = 0;
    uint8_t shakeFlag = 0;
    uint8_t shakeCount = 0;
    // stunned is the sprite's byte (SpriteClass).
    uint8_t jumpLatch = 0;
    uint8_t aimMark = 0;
    uint8_t swingJump = 0;
    uint8_t runStart = 0;
    uint8_t entryFlag = 0;
    int8_t runSpeed = 0;
    FreeSprite* ridePlatform = nullptr;
    // Fields of their own (see the table above); 0 after Reset.
    int16_t aimIndex = 0;
    int16_t aimHold = 0;
    int16_t fineAim = 0;
    Rect handRect = {0, 0, 0, 0};
    uint8_t buttonDown = 0;
    uint8_t blinkPhase = 0;
    uint8_t blinkTicks = 0;
    int8_t conveyorH = 0;
    uint8_t soundDelay = 0;
    uint8_t shieldTimer = 0;
    int8_t smokeDelay = 0;
    uint8_t climbSoundHold = 0;
    uint8_t jumpLock = 0;
    uint8_t dizzyTurns = 0;
    uint8_t clickLatch = 0;
    uint8_t ropeSideLatch = 0;
    uint8_t landed = 0;
    uint8_t blinkFlip = 0;
    uint8_t immune = 0;
    uint8_t stunCount = 0;
    uint8_t stayLow = 0;
    uint8_t downBlocked = 0; // the up control acts as held, the down control is ignored
    uint8_t holdEnemies = 0;
    int8_t blinkFrame = 0;
    int8_t packFailCount = 0;
    int8_t keyDir = 0;
    int8_t shieldTicks = 0;
    int32_t stairStepV = 0;
    uint8_t pickingUp = 0;
    int16_t sceneCount = 0; // ticks within a stage of the scripted ending
};

class ItemGH : public SpriteGH {
public:
    uint32_t ClassSize() override { return sizeof(ItemGH); }

    Str255 noteText = {0}; // a note item's text
    // The bobbing of a floating item; not touched by Reset.
    int8_t bobSpeed = 0;
    int8_t bobLimit = 0;
    int8_t bobOffset = 0;
    uint8_t bobDelay = 0;
};

class Henchman : public SpriteGH {
public:
    uint32_t ClassSize() override { return sizeof(Henchman); }
    // SpriteGH::Reset, then the options, floorRect and the duel's words 0.
    void Reset();

    uint8_t lobBoulders = 0; // the room's "Lob Boulders" option
    uint8_t passFloors = 0;  // the room's "Pass Floors" option
    Rect floorRect = {0, 0, 0, 0};
    uint16_t hitPause = 0;  // a struck pose has paused this strike
    int16_t swingCount = 0; // wind-backs since the last pause
};

class Boss : public SpriteGH {
public:
    uint32_t ClassSize() override { return sizeof(Boss); }
    // SpriteGH::Reset, then zoneRect, pitFlag and the fields below 0.
    void Reset();

    Rect zoneRect = {0, 0, 0, 0};
    uint8_t pitFlag = 0;
    uint8_t carrying = 0;     // the gargoyle holds the hero (also its claw frame)
    uint8_t grabFlag = 0;     // the gargoyle may still grab; a burning one still falls
    uint8_t turned = 0;       // the carrying gargoyle turned back at the view's edge
    uint8_t inWater = 0;      // the shot big bird sank into water, swamp or trees
    int16_t flameCount = 0;   // ticks a burnt-out gargoyle waits before it fades
    int8_t sinkSpeed = 0;     // the skull jaw's pixels a tick downward, 0 to 4
    int16_t stirCount = 0;    // the witch's passes still to stir before her plan
    int16_t teleportFlag = 0; // the witch has used her spoon: her next cast teleports
};

class Weapon : public SpriteBaseGH {
public:
    uint32_t ClassSize() override { return sizeof(Weapon); }
    // SpriteBaseGH::Reset, then the weapon's bytes and markers 0 and no
    // master. The former holder's weapon field is not touched.
    void Reset();
    SpriteGH* MasterSprite() const { return master; }

    uint8_t falling = 0;
    uint8_t onFloor = 0;
    uint8_t harmful = 0;  // a cleaver that bounced: it drops
    uint8_t heroDrop = 0; // the hero carried it
    int32_t markerCell = 0;
    int16_t markerPiece = 0;
    uint8_t drawPass = 0; // 0 drawn before the hero, else after him
    SpriteGH* master = nullptr;
    uint8_t spinCount = 0;             // flight spin counter, 0 at rest
    MixerChannel* soundChan = nullptr; // the landing sounds of one fall
};

// A spawning point of _GENER.
struct Generator {
    // Every field but area, facing, ratFlag, delayA and delayB := 0.
    void Reset();

    Rect area = {0, 0, 0, 0}; // kept
    int16_t h = 0;
    int16_t v = 0;
    int16_t kind = 0;
    int8_t liveCount = 0; // never below 0
    uint8_t maxCount = 0;
    uint8_t option = 0;
    int8_t facing = 0;   // kept
    uint8_t ratFlag = 0; // kept
    int16_t timer = 0;
    int16_t bottleValue = 0;
    int16_t delayA = 0; // kept
    int16_t delayB = 0; // kept
    int32_t speedUp = 0;
    uint8_t active = 0;
    uint8_t mutantMode = 0;
    int32_t guardValue = 0;
    int32_t markerCell = 0;
    int16_t markerPiece = 0;
    uint8_t multiSpawn = 0;
};

// A particle of _SPARK.
struct Spark {
    // drawH, drawV := the spark's place in the view.
    void SetDrawLoc();

    RGBAColor color;
    int32_t x = 0; // 1/256 pixel
    int32_t y = 0;
    int32_t speed = 0; // 1/256 pixel per tick
    int32_t dx = 0;
    int32_t dy = 0;
    int16_t angle = 0; // degrees
    int16_t drawH = 0;
    int16_t drawV = 0;
    uint8_t speedStep = 0;
    uint8_t active = 0;
    uint8_t falls = 0;
};

// The flying machine's state.
struct ChopInfo {
    // Every field 0.
    void Reset();

    uint8_t propFast = 0;    // flying power: a fuel unit every 25 ticks, else 90
    uint8_t propRow = 0;     // the row of propeller pictures: 1 in flight, 0 on the ground
    uint8_t engineOn = 0;    // the pack can be steered
    uint8_t tipped = 0;      // the failure countdown ends in a fall
    uint8_t broken = 0;      // the propeller is broken: no fuel burnt, no steering
    uint8_t fuelTimer = 0;   // ticks to the next fuel unit or sputter
    int8_t sinkOffset = 0;   // added to the vertical motion; moves 1 a tick toward sinkTarget
    int8_t sinkTarget = 0;   // 3 while a sputter drags the pack down, else 0
    uint8_t sputters = 0;    // sputters left before the engine dies
    uint8_t checkpoints = 0; // flying checkpoints left in a room entered flying
};

// The room's fireplace. The strips are rectangles of the temporary pixel
// map in which the fire is prepared, set once at start-up.
struct Fireplace {
    // The two flags 0 and the ripple at rest.
    void Init();

    uint8_t on = 0;
    uint8_t frame = 0;                // the flicker step, 0 to 3
    Rect rippleSource = {0, 0, 0, 0}; // the picture the ripple distorts
    Rect rippled[2] = {};             // the rippled result the fireplace is drawn from
    Rect frontRect = {0, 0, 0, 0};    // the front copied over the fire while it burns
    Rect sideRects[2] = {};
    Rect rect = {0, 0, 0, 0}; // the fire in level pixels
    RippleInfo ripple = {};
};

// The status bar's rectangles: SetupFrames fills them in bar coordinates
// (0 to 40 down, 0 to 640 across), SetupStatusBar moves them onto the
// screen below the 440-pixel view.
struct StatusBar {
    Rect barRect;
    Rect nameRect;
    Rect skillRect;
    Rect rocksRect;
    Rect healthRect;
    Rect scoreRect;
    Rect livesRect;
    Rect elixirsRect;
    Rect warpsRect;
    Rect keysRect;
    Rect bombsRect;
    Rect gasRect;
    Rect timeRect;
    Rect powerRects[4];
    Rect weaponRect;
    Rect armorRects[4];
    // The counters below; the rectangles stay.
    void Reset();

    uint8_t refillAsk = 0;        // the save room asks for a refill (CheckHeroStats)
    Rect faceRect = {0, 0, 0, 0}; // the lives icon (BuildStatusBar)
    uint8_t refillStep = 0;
    uint8_t livesGlow = 0; // logic ticks left of the glow over the lives
    uint8_t refillDelay = 0;
    Rect scoreIconRect = {0, 0, 0, 0}; // the score icon (BuildStatusBar)
    uint8_t scoreGlow = 0;
};

struct SkyInfo {
    RGBAColor color;
};

// The gang of chained slaves.
struct SlaveGang {
    Rect heads[3] = {};
    Rect groupRect = {0, 0, 0, 0};
    int8_t headFrame = 0;
    int8_t nodDir = 0;
    int8_t flinch = 0;
    uint8_t active = 0;
    uint8_t nodding = 0;
    int16_t heroAmong = 0;
};

constexpr int kItems = 32;
constexpr int kWeapons = 10;
constexpr int kHenchmen = 2;
constexpr int kBosses = 3;
constexpr int kLifts = 16;
constexpr int kGenerators = 16;
constexpr int kSparks = 1024;
constexpr int kSkyInfos = 4;
constexpr int kRopes = 2;
constexpr int kPests = 36;
constexpr int kTraps = 32;
constexpr int kExtras = 32;
constexpr int kClouds = 2;
constexpr int kLasers = 6;
constexpr int kBossPows = 100;
constexpr int kMutants = 8;
constexpr int kGuards = 8;
constexpr int kCrows = 16;
constexpr int kEyes = 2;
constexpr int kBrooms = 12;
constexpr int kEnemies = 16;
constexpr int kStalactites = 24;
constexpr int kTorches = 8;
constexpr int kSpecials = 32;
constexpr int kBombs = 4;
constexpr int kFlies = 16;
constexpr int kMugs = 4;
constexpr int kFires = 16;
constexpr int kBoulders = 8;
constexpr int kExplosions = 32;

extern Hero HERO;
extern Hero heroSTART; // the hero as he stands at the room's entry
extern Hero TAVRIN;
extern SpriteGH MORGRATH;
extern ItemGH _ITEM[kItems];
extern Weapon _WEAP[kWeapons];
extern Henchman _HENCH[kHenchmen];
extern Boss _BOSS[kBosses];
extern SpriteGH _LIFT[kLifts];
// The rope winch; its hook is part 0.
extern SpriteGH WINCH;
extern SpriteGH trainMARK;
// The pointer that sways beside a side exit the hero heads for.
extern SpriteGH exitMARK;
// The status bar's animated icons: the armour pieces, and the power or
// stored weapon.
constexpr int kArmorIcons = 4;
extern SpriteGH statARMOR[kArmorIcons];
extern SpriteGH statPOW;
extern Generator _GENER[kGenerators];
extern Spark _SPARK[kSparks];
extern ChopInfo CHOP;
extern Fireplace FPLACE;
extern SkyInfo skyINFO[kSkyInfos];
extern FreeSprite CHAND;
extern FreeSprite swingBLADE;
extern FreeSprite CATAPULT;
extern FreeSprite cataBOWL;
extern FreeSprite freeCHOP;
extern FreeSprite _ROPE[kRopes];
extern SlaveGang SLAVES;
extern StatusBar statusBAR;
// The giant tree of the hedge-maze rooms; off in every other room.
extern SpriteGH TREE;
// The room's placed and activated objects: pests (vultures, mosquitoes,
// books ...), traps, the extra props (cogwheels, clocks), storm clouds,
// laser beams and the boss's helpers (the ship's side among them).
extern SpriteGH _PEST[kPests];
extern SpriteGH _TRAP[kTraps];
extern SpriteGH _EXTRA[kExtras];
extern SpriteGH _CLOUD[kClouds];
extern SpriteGH _LASER[kLasers];
extern SpriteGH _BOSSPOW[kBossPows];
// The room's door sprite; on the main screen the drawbridge.
extern SpriteGH DOOR;
// The lock bolt of the door being unlocked or locked again.
extern SpriteGH BOLT;
// The switch being animated: a pulled chain (235), a wall switch (236) or a
// pressed floor plate (-1); cell holds the switch's cell. While it is on no
// other switch is worked.
extern SpriteGH SWITCH;
// The room's barrier or spike wall.
extern SpriteGH BARRIER;
// The enemies and props the view activation makes from the marker layer
// (the torches also light the main screen).
extern SpriteGH _MUTANT[kMutants];
extern SpriteGH _GUARD[kGuards];
// The guards' doors and arrows share the guards' cursor.
extern SpriteGH _GDOOR[kGuards];
extern SpriteGH _ARROW[kGuards];
extern SpriteGH _CROW[kCrows];
extern SpriteGH _EYE[kEyes];
extern SpriteGH _BROOM[kBrooms];
extern SpriteGH _ENEMY[kEnemies];
extern SpriteGH _STALAC[kStalactites];
extern SpriteGH _TORCH[kTorches];
// The pick-up effect over the hero (the ring of light of a fireball,
// stoneball or armour pick-up).
extern SpriteGH SPELL;
// The camera pin: rect the pinned area, restFlag the axes it holds (0
// horizontal, 1 vertical, 2 both).
extern SpriteGH cameraPIN;
// The rocks; held marks a rock in the hero's hand.
constexpr int kRocks = 8;
extern SpriteGH _ROCK[kRocks];
extern SpriteGH _SPEC[kSpecials];
// Lit and falling bombs, moths, the final boss's mugs, fires, boulders and
// explosion flames.
extern SpriteGH _BOMB[kBombs];
extern SpriteGH _FLY[kFlies];
extern SpriteGH _MUG[kMugs];
extern SpriteGH _FIRE[kFires];
extern SpriteGH _BOULD[kBoulders];
extern SpriteGH _EXPL[kExplosions];
// The water a tipped bucket pours; the orb in the hero's hand or being
// placed (fadeLevel its pulsing glow).
extern SpriteGH WATER;
extern SpriteGH ORB;
// The held weapon drawn last among the weapons, or none.
extern Weapon* topWEAP;
// The sky's objects: the sun (0) and the moon (1), the stars and the sky
// clouds, placed again whenever the sun or the moon restarts.
constexpr int kSunMoon = 2;
constexpr int kStars = 50;
constexpr int kSkyClouds = 16;
extern SpriteGH SUNMOON[kSunMoon];
extern SpriteGH _STAR[kStars];
extern SpriteGH skyCLOUD[kSkyClouds];
// The current room's name, whole: kMaxRoomName characters at most
// (GH3_RoomIdentity.h).
extern Str63 levelNAME;
extern uint16_t levelNUM; // its 'levl' id, 0 before the first room of a game

// The tables' cursors: the slot a spawner took or a routine works on.
extern int8_t itemNum;
extern int8_t weapNum;
extern int8_t henchNum; // -1 none
extern int8_t bossNum;
extern int8_t liftNum;
extern int8_t generNum;
extern int16_t sparkNum;
extern int8_t ropeNum;
extern int8_t pestNum;
extern int8_t trapNum;
extern int8_t extraNum;
extern int8_t cloudNum;
extern int8_t laserNum;
extern int8_t bossPowNum;
extern int8_t rockNum;
extern int8_t mutantNum;
extern int8_t guardNum;
extern int8_t crowNum;
extern int8_t eyeNum;
extern int8_t broomNum;
extern int8_t enemyNum;
extern int8_t stalacNum;
extern int8_t torchNum;
extern int8_t specNum;
extern int8_t bombNum;
extern int8_t flyNum;
extern int8_t mugNum;
extern int8_t fireNum;
extern int8_t bouldNum;
extern int8_t explNum;
extern int8_t starNum;
// Ticks until a grub may drop from the roots again; 0 at each new game.
extern int16_t grubDelay;
// The pounders' slam sound that plays next (0 or 1); 0 at each new game.
extern uint8_t whichPounderSound;

// The current room's lift stoppers; the list owns them.
class Stopper;
extern LinkedList<Stopper*> stopLIST;

// Clears what the classes' resets keep, so that nothing of one game reaches
// the next: the Hero, SpriteGH, Generator and FreeSprite kept fields and
// every sprite's nextAction and stateWord10; the sun, moon, stars and sky
// clouds are switched off. Start-up's settings (colour
// tables, sprite types, the fireplace's rectangle) and the training record
// stay. The game screen's opening calls it first.
void ResetGameObjects();
