/*
 * Pins, class by class, which fields a reset clears, which get a default other than 0 and which
 * survive. The tests fill an object with values no reset would leave, reset it and compare. The
 * last test does the same to the global objects through ResetGameObjects, which also clears fields
 * the single resets keep but leaves the settings made at start-up. Whoever adds a field to a
 * reset, or takes one out, has to move its expectation between these groups.
 */
#include <gtest/gtest.h>

#include "game/model/ObjectModel.h"
#include "game/shell/GH3_GameScreens.h"
#include "tests/game/GameFixtures.h"

namespace {

// The view and the room differ in every edge, so a clip taken from the wrong one shows at once.
constexpr Rect kView = {32, 64, 472, 704};
constexpr Rect kRoomRect = {0, 0, 1024, 2048};
constexpr Rect kSpriteRect = {100, 200, 140, 230};

// A sprite with every field a reset may touch set to a non-default value.
void Dirty(SpriteGH& s) {
    s.rect = kSpriteRect;
    s.clip = Rect{1, 2, 3, 4};
    s.auxRect = s.homeRect = Rect{5, 6, 7, 8};
    s.moveDeltaV = s.moveDeltaH = 9;
    s.hitState = s.drawInFront = s.exited = s.subState = s.fadeCount = 3;
    s.fallStart = s.guardTimer = s.throwDelay = 11;
    s.markerCell = 77;
    s.markerPiece = 2050;
    s.bounceFactor = 0.65f;
    s.driftV = 10.0f;
    s.itemStepA = s.itemStepB = s.itemStepC = 4;
    s.genLinkA = s.genLinkB = 12;
    // Any pointer that is not null would do; the reset must drop it.
    s.linkedSprite = &s;
    s.glowColor = 0x7C00;
    s.holdCount = 13;
    s.fadeDir = -1;
    s.fadeDelay = 8;
    s.momentum.h = 40;
    s.targetV = 41;
    s.targetH = 42;
    s.probeRect = Rect{10, 20, 30, 40};
    s.itemStepD = 43;
    // The defaults of these two are 24 and 65536, so even 0 and 1 count as changed values.
    s.fadeLevel = 0;
    s.sizeScale = 1;
}

TEST(ObjectModelResets, SpriteGHResetTable) {
    ScopedGameLevel level(kView);
    // The room must be set before the reset, which reads it for the clip.
    level.level.levelRect = kRoomRect;
    SpriteGH s;
    Dirty(s);
    s.Reset();

    // The clip is the whole room, not the view of the moment; the references
    // take the rectangle as SpriteClass::Reset leaves it.
    EXPECT_TRUE(SameRect(s.clip, kRoomRect));
    EXPECT_TRUE(SameRect(s.homeRect, s.rect));
    EXPECT_TRUE(SameRect(s.auxRect, s.rect));
    EXPECT_EQ(s.markerCell, -1);
    EXPECT_EQ(s.markerPiece, -1);
    EXPECT_EQ(s.moveDeltaV, 0);
    EXPECT_EQ(s.moveDeltaH, 0);
    // These defaults are not 0, so clearing the whole record to zero bytes would not serve as a
    // reset.
    EXPECT_EQ(s.fadeLevel, 24);
    EXPECT_EQ(s.sizeScale, 65536);
    EXPECT_EQ(s.animDir, 1);
    EXPECT_EQ(s.generator, -1);
    // The fields differ in width, so they are widened to int to be checked in one loop.
    const int zeros[] = {s.hitState,  s.drawInFront, s.exited,     s.subState,  s.fadeCount,
                         s.fallStart, s.guardTimer,  s.throwDelay, s.itemStepA, s.itemStepB,
                         s.itemStepC, s.genLinkA,    s.genLinkB,   s.glowColor, s.holdCount};
    for (int value : zeros)
        EXPECT_EQ(value, 0);
    EXPECT_EQ(s.bounceFactor, 0.0f);
    EXPECT_EQ(s.driftV, 0.0f);
    EXPECT_EQ(s.linkedSprite, nullptr);

    // Kept for their owners.
    EXPECT_EQ(s.fadeDir, -1);
    EXPECT_EQ(s.fadeDelay, 8);
    EXPECT_EQ(s.momentum.h, 40);
    EXPECT_EQ(s.targetV, 41);
    EXPECT_EQ(s.targetH, 42);
    EXPECT_TRUE(SameRect(s.probeRect, Rect{10, 20, 30, 40}));
    EXPECT_EQ(s.itemStepD, 43);
}

TEST(ObjectModelResets, HeroResetKeepsItsFourFields) {
    ScopedGameLevel level(kView);
    Hero hero;
    // A Hero is a SpriteGH as well, so the common fields are filled here and the hero's own ones
    // below.
    Dirty(hero);
    hero.footH = 300;
    hero.walkDir = -1;
    hero.dizzyAlpha = 20;
    hero.ropeGrabH = 310;
    hero.armAngle = 45;
    hero.deathCount = 30;
    hero.sunk = hero.flying = hero.dizzy = 1;
    hero.runSpeed = -3;
    hero.ridePlatform = &CHAND;
    hero.testRect = Rect{0, 0, 1, 1};
    hero.stunned = 1;
    hero.Reset();

    // These four survive Hero::Reset; only ResetGameObjects, tested further down, takes them back
    // to 0.
    EXPECT_EQ(hero.footH, 300);
    EXPECT_EQ(hero.walkDir, -1);
    EXPECT_EQ(hero.dizzyAlpha, 20);
    EXPECT_EQ(hero.ropeGrabH, 310);
    EXPECT_EQ(hero.armAngle, 0);
    EXPECT_EQ(hero.deathCount, 0);
    EXPECT_EQ(hero.sunk + hero.flying + hero.dizzy + hero.stunned, 0);
    EXPECT_EQ(hero.runSpeed, 0);
    EXPECT_EQ(hero.ridePlatform, nullptr);
    // The test rectangle is set from the sprite's rectangle as the reset leaves it, not cleared.
    EXPECT_TRUE(SameRect(hero.testRect, hero.rect));
    // Dirty set this to 77, so -1 shows that the reset of the sprite part ran as well.
    EXPECT_EQ(hero.markerCell, -1);
}

TEST(ObjectModelResets, HenchmanBossAndWeaponResets) {
    ScopedGameLevel level(kView);
    Henchman hench;
    hench.lobBoulders = hench.passFloors = 1;
    hench.floorRect = Rect{1, 1, 9, 9};
    hench.Reset();
    EXPECT_EQ(hench.lobBoulders + hench.passFloors, 0);
    // The henchman's floor and the boss's zone below are emptied, unlike the hero's test
    // rectangle, which follows the sprite.
    EXPECT_TRUE(SameRect(hench.floorRect, Rect{0, 0, 0, 0}));
    EXPECT_EQ(hench.markerCell, -1);

    Boss boss;
    boss.zoneRect = Rect{1, 1, 9, 9};
    boss.pitFlag = 1;
    boss.Reset();
    EXPECT_TRUE(SameRect(boss.zoneRect, Rect{0, 0, 0, 0}));
    EXPECT_EQ(boss.pitFlag, 0);

    Weapon weapon;
    weapon.falling = weapon.onFloor = weapon.harmful = weapon.heroDrop = weapon.drawPass = 1;
    weapon.markerCell = 12;
    weapon.markerPiece = 0x640;
    weapon.moveDeltaH = 5;
    weapon.Reset();
    EXPECT_EQ(weapon.falling + weapon.onFloor + weapon.harmful + weapon.heroDrop + weapon.drawPass,
              0);
    // Not -1 as for sprites: a weapon's markers reset to 0.
    EXPECT_EQ(weapon.markerCell, 0);
    EXPECT_EQ(weapon.markerPiece, 0);
    EXPECT_EQ(weapon.moveDeltaH, 0);
    EXPECT_EQ(weapon.MasterSprite(), nullptr);
}

TEST(ObjectModelResets, ClassSizeIsPerClass) {
    SpriteGH s;
    Hero hero;
    ItemGH item;
    Henchman hench;
    Boss boss;
    Weapon weapon;
    // The calls go through base pointers, so each size has to come from the object's real class
    // and not from the pointer's type.
    SpriteClass* const sprites[] = {&s, &hero, &item, &hench, &boss, &weapon};
    const uint32_t sizes[] = {sizeof(SpriteGH), sizeof(Hero), sizeof(ItemGH),
                              sizeof(Henchman), sizeof(Boss), sizeof(Weapon)};
    for (size_t i = 0; i < std::size(sprites); ++i)
        EXPECT_EQ(sprites[i]->ClassSize(), sizes[i]) << i;
    // SpriteBaseGH answers with the size of SpriteClass.
    SpriteBaseGH base;
    EXPECT_EQ(base.ClassSize(), sizeof(SpriteClass));
}

TEST(ObjectModelResets, GeneratorResetKeepsAreaFacingAndDelays) {
    Generator g;
    g.area = Rect{1, 2, 3, 4};
    g.h = g.v = g.kind = g.timer = g.bottleValue = 5;
    g.liveCount = g.maxCount = g.option = g.active = g.multiSpawn = g.mutantMode = 6;
    g.facing = -1;
    g.ratFlag = 1;
    g.delayA = 30;
    g.delayB = 60;
    g.speedUp = g.guardValue = 256;
    g.markerCell = 7;
    g.markerPiece = 8;
    g.Reset();
    // The place, the facing, the rat flag and both delays outlive the reset, so a generator that
    // is reset keeps its setup.
    EXPECT_TRUE(SameRect(g.area, Rect{1, 2, 3, 4}));
    EXPECT_EQ(g.facing, -1);
    EXPECT_EQ(g.ratFlag, 1);
    EXPECT_EQ(g.delayA, 30);
    EXPECT_EQ(g.delayB, 60);
    // The markers go to 0 here, as they do for a weapon, and not to -1 as for a sprite.
    const int zeros[] = {g.h,          g.v,        g.kind,       g.timer,      g.bottleValue,
                         g.liveCount,  g.maxCount, g.option,     g.active,     g.multiSpawn,
                         g.mutantMode, g.speedUp,  g.guardValue, g.markerCell, g.markerPiece};
    for (int value : zeros)
        EXPECT_EQ(value, 0);
}

TEST(ObjectModelResets, HeroInfoResetKeepsTheInventory) {
    // A fresh stand-in profile: one a game earlier in the process played
    // counts that game's progress.
    heroFILE.New(1);
    // The score is worked out from the progress, so the profile is emptied to make the expected
    // score 0.
    heroFILE.heroData.DeleteChildren();
    HeroInfo& info = heroFILE.info;
    // A score of 55 without progress behind it shows whether the reset recalculates or merely
    // keeps the number.
    info.score = 55;
    info.lives = info.throwFlag = info.weaponStep = info.doorState = 3;
    info.rocks = 9;
    info.elixirs = 2;
    info.warps = 1;
    info.keys = 4;
    info.bombs = 5;
    info.gas = 6;
    info.weaponHeld = 1;
    info.aimMode = 2;
    info.objectsFlag = 255;
    info.prevRoom = info.exitCode = info.exitPiece = 170;
    info.Reset();
    // What belongs to the current room or action is cleared; the supplies, the held weapon and the
    // aim mode below stay.
    EXPECT_EQ(info.lives + info.throwFlag + info.weaponStep + info.doorState, 0);
    EXPECT_EQ(info.prevRoom + info.exitCode + info.exitPiece, 0);
    EXPECT_EQ(info.rocks, 9);
    EXPECT_EQ(info.elixirs, 2);
    EXPECT_EQ(info.warps, 1);
    EXPECT_EQ(info.keys, 4);
    EXPECT_EQ(info.bombs, 5);
    EXPECT_EQ(info.gas, 6);
    EXPECT_EQ(info.weaponHeld, 1);
    EXPECT_EQ(info.aimMode, 2);
    EXPECT_EQ(info.objectsFlag, 255);
    // Recalculated from the progress, of which this profile has none.
    EXPECT_EQ(info.score, 0);
}

TEST(ObjectModelResets, RecordDefaults) {
    MomentumPoint point;
    EXPECT_EQ(point.accelH, 2);
    EXPECT_EQ(point.accelV, 2);
    EXPECT_EQ(point.maxSpeed, 32);
    ChopInfo chop;
    chop.propFast = chop.checkpoints = 1;
    // A negative value checks that the reset sets the target to 0 whatever its sign.
    chop.sinkTarget = -3;
    chop.Reset();
    EXPECT_EQ(chop.propFast + chop.checkpoints + chop.sinkTarget, 0);
    EXPECT_EQ(gameSCREEN.normalEvents, 1);
    EXPECT_EQ(endSCREEN.normalEvents, 1);
    // The names are length-prefixed: byte 0 is the length, byte 1 the first letter.
    EXPECT_EQ(gameSCREEN.name[0], 10);
    EXPECT_EQ(endSCREEN.name[1], 'E');
}

TEST(ObjectModelResets, ResetGameObjectsClearsWhatResetsKeep) {
    ScopedGameLevel level(kView);
    // Hero::Reset keeps these four, so finding them at 0 later proves that ResetGameObjects goes
    // further.
    HERO.footH = 12;
    HERO.walkDir = 1;
    HERO.ropeGrabH = 13;
    HERO.dizzyAlpha = 14;
    // SpriteGH::Reset keeps the probe rectangle, the momentum and itemStepD, so these too depend
    // on the wider reset.
    _LIFT[3].probeRect = Rect{1, 2, 3, 4};
    _LIFT[3].momentum.h = 9;
    _ITEM[5].itemStepD = 7;
    _ITEM[5].noteText[0] = 3;
    // targetH also survives SpriteGH::Reset. The list takes one object of each of these kinds,
    // with various slots of the arrays.
    for (SpriteGH* s : {&BARRIER, &BOLT, &SWITCH, &_GDOOR[7], &_ARROW[0], &_BOMB[3], &_FLY[15],
                        &_MUG[0], &_FIRE[7], &_BOULD[2], &_EXPL[31], &WATER, &ORB})
        s->targetH = 6;
    topWEAP = &_WEAP[1];
    _GENER[2].delayA = 40;
    _GENER[2].area = Rect{1, 2, 3, 4};
    CHAND.clipRect = Rect{1, 2, 3, 4};
    MORGRATH.nextAction = 202;
    MORGRATH.stateWord10 = 5;
    // From here on come settings of start-up, which the reset must leave as they are.
    _HENCH[1].type = 7;
    int table = 0;
    _HENCH[0].colorTable = &table;
    FPLACE.rippleSource = Rect{0, 56, 144, 112};
    statusBAR.barRect = Rect{440, 0, 480, 640};
    // An earlier test may have left training on or off, so the value is compared with itself and
    // not with a constant.
    const uint8_t trainingActive = helpSYST.active;

    ResetGameObjects();

    EXPECT_EQ(HERO.footH + HERO.walkDir + HERO.ropeGrabH + HERO.dizzyAlpha, 0);
    EXPECT_TRUE(SameRect(_LIFT[3].probeRect, Rect{0, 0, 0, 0}));
    EXPECT_EQ(_LIFT[3].momentum.h, 0);
    // The momentum goes back to its defaults and not to plain zeros: the speed limit is 32 again.
    EXPECT_EQ(_LIFT[3].momentum.maxSpeed, 32);
    EXPECT_EQ(_ITEM[5].itemStepD, 0);
    EXPECT_EQ(_ITEM[5].noteText[0], 0);
    for (SpriteGH* s : {&BARRIER, &BOLT, &SWITCH, &_GDOOR[7], &_ARROW[0], &_BOMB[3], &_FLY[15],
                        &_MUG[0], &_FIRE[7], &_BOULD[2], &_EXPL[31], &WATER, &ORB})
        EXPECT_EQ(s->targetH, 0);
    EXPECT_EQ(topWEAP, nullptr);
    EXPECT_EQ(_GENER[2].delayA, 0);
    EXPECT_TRUE(SameRect(_GENER[2].area, Rect{0, 0, 0, 0}));
    EXPECT_TRUE(SameRect(CHAND.clipRect, Rect{0, 0, 0, 0}));
    EXPECT_EQ(MORGRATH.nextAction, 0);
    EXPECT_EQ(MORGRATH.stateWord10, 0);
    // Start-up's settings stay.
    EXPECT_EQ(_HENCH[1].type, 7);
    EXPECT_EQ(_HENCH[0].colorTable, &table);
    EXPECT_TRUE(SameRect(FPLACE.rippleSource, Rect{0, 56, 144, 112}));
    EXPECT_TRUE(SameRect(statusBAR.barRect, Rect{440, 0, 480, 640}));
    // The henchman is global and the table is local to this test, so the pointer has to be dropped
    // before the table goes out of scope.
    _HENCH[0].colorTable = nullptr;
    EXPECT_EQ(helpSYST.active, trainingActive);
}

} // namespace
