/*
 * Takes items into the hero's stock, starts the pick-up rings, places bombs, tests for graves and
 * times the stats refill. In a pick-up the kind is found first, then Apply changes heroFILE.info
 * or passes the effect on, and its answer decides both the sound and whether the item goes. The
 * rings share the one SPELL sprite, so a new ring replaces the last. FreeBomb must run before
 * HeroPlaceBomb, which reads its slot from bombNum. CheckHeroStats starts a countdown that
 * CountDownStatsDelay runs down to RefillHeroStats.
 */
#include "game/hero/GH3_HeroItems.h"

#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_ShellLink.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Graves.h"
#include "game/objects/GH3_Splashes.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr char kItemLayer = 4;
constexpr char kGraveLayer = 3;
constexpr int16_t kArmorItem = 275;
// Rocks are refused when the sum reaches the limit: 79 become 89, but 80 are refused because 80 +
// 10 is 90.
constexpr int kRockLimit = 90;
constexpr int kRocksPerItem = 10;
constexpr int kElixirLimit = 99;
constexpr int kWarpLimit = 3;
constexpr int kKeyLimit = 9;
constexpr int kBombLimit = 50;
constexpr int kGasLimit = 99;
constexpr int kGasPerItem = 10;
constexpr int kFullHealth = 100;
constexpr uint16_t kTombstone = 0x12e0;
constexpr int8_t kBombLesson = 21;
constexpr int16_t kWizardCasting = 355;
constexpr uint16_t kGraveLeftEnd = 0x13df;

// These numbers are matched against layer-4 pieces and the kind field of item sprites, so they
// cannot be renumbered here alone. 0 is no kind and ends in Apply's default case.
enum ItemKind : int8_t {
    kTreasure = -1,
    kRocks = 1,
    kElixir,
    kWarp,
    kPoison,
    kBomb,
    kHealth,
    kGas,
    kHint,
    kKey,
};

// Valid cells run from 0 to NumPieces() - 1. The -1 that marks a sprite item fails the test too.
bool InRoom(int64_t cell) {
    return cell >= 0 && cell < mainLEVEL.NumPieces();
}

// The layer's piece at the cell; 0xffff outside the room.
uint16_t PieceOf(char layer, int64_t cell) {
    // 0xffff equals none of the grave pieces tested below, so a spot outside the room counts as no
    // grave.
    return InRoom(cell) ? mainLEVEL.GetPiece(layer, long(cell)) : uint16_t(0xffff);
}

ItemGH* ItemSlot(int8_t slot) {
    return slot >= 0 && slot < kItems ? &_ITEM[slot] : nullptr;
}

// A sprite item with a bad slot gives 0, which Apply refuses as unknown. A cell that is neither -1
// nor in the room counts as treasure.
int8_t KindOfItem(int8_t slot) {
    if (HERO.cell == -1) {
        const ItemGH* item = ItemSlot(slot);
        return item ? int8_t(item->kind) : int8_t(0);
    }
    // Just the low byte counts, read as signed, so a piece of 0x00ff becomes -1, kTreasure.
    if (InRoom(HERO.cell))
        return int8_t(uint8_t(mainLEVEL.GetPiece(kItemLayer, long(HERO.cell))));
    return kTreasure;
}

// An armour item skips the sound, the piece and the save, but the score is still checked. Without
// a sprite the treasure is sounded and saved, and its piece is left to GetItem.
void TakeTreasure(int8_t slot) {
    const ItemGH* item = ItemSlot(slot);
    if (!item || item->action != kArmorItem) {
        PlayLevelSound_GH3(&goldSND, NextChan(), &HERO.rect, 255, kNote, -1, -1);
        if (item && InRoom(item->cell))
            SetUpdatePiece(kItemLayer, long(item->cell), 0);
        heroFILE.SaveTreasure(levelNAME);
    }
    CheckScore(1);
}

void ShowHint(int8_t slot) {
    ItemGH* item = ItemSlot(slot);
    // Without a sprite there is no text to show or save, yet Apply still reports the hint as
    // taken.
    if (!item)
        return;
    LinkHelpBox(item->noteText, 0, 0, 0);
    heroFILE.SaveHint(levelNAME, int16_t(item->cell), item->noteText);
}

// Applies the kind; false when refused.
bool Apply(int8_t kind, int8_t slot) {
    HeroInfo& info = heroFILE.info;
    switch (kind) {
    case kTreasure:
        TakeTreasure(slot);
        return true;
    case kRocks:
        if (info.rocks + kRocksPerItem >= kRockLimit)
            return false;
        info.rocks = uint8_t(info.rocks + kRocksPerItem);
        DisplayRocks();
        return true;
    case kElixir:
        if (info.elixirs >= kElixirLimit)
            return false;
        ++info.elixirs;
        DisplayElixirs();
        return true;
    case kWarp:
        if (info.warps >= kWarpLimit)
            return false;
        ++info.warps;
        DisplayWarps();
        return true;
    case kPoison:
        HeroPoison(1);
        return true;
    case kBomb:
        if (info.bombs >= kBombLimit)
            return false;
        ++info.bombs;
        DisplayBombs();
        return true;
    case kHealth:
        if (HERO.health >= kFullHealth)
            return false;
        HeroHealth(kFullHealth);
        return true;
    case kGas:
        if (info.gas >= kGasLimit)
            return false;
        // The cap is applied before the narrowing to eight bits: 95 + 10 is cut from 105 to 99.
        info.gas = uint8_t(info.gas + kGasPerItem > kGasLimit ? kGasLimit : info.gas + kGasPerItem);
        DisplayGas();
        return true;
    case kHint:
        ShowHint(slot);
        return true;
    case kKey:
        if (info.keys >= kKeyLimit)
            return false;
        ++info.keys;
        DisplayKeys();
        return true;
    default:
        DebugDialog("Unknown item!"_p, "GetItem()"_p, 0);
        return false;
    }
}

// vSpeed is positive down the screen, so a ring starting at the head needs a positive speed and
// one at the feet a negative one to pass over the body.
struct Ring {
    int8_t step;
    bool atFeet;
    uint16_t* table;
    int8_t vSpeed;
};

void StartRing(const Ring& ring, bool enemySheet) {
    SpriteGH& s = SPELL;
    s.Reset();
    placement::StartFrameSet(s, fbringFRAME, ring.step);
    const short h = placement::CentreH(HERO.rect);
    const short v = ring.atFeet ? short(HERO.rect.bottom - 4) : HERO.rect.top;
    placement::CentreOn(s, h, v);
    if (enemySheet)
        s.pixMap = enemyPMAP;
    s.Activate();
    s.timer = 1;
    s.colorTable = ring.table;
    s.hSpeed = 0;
    s.vSpeed = ring.vSpeed;
    s.dirV = 1;
    HERO.headPose = 0;
    // alive is cleared without HeroDeath, so no death countdown starts from here. StartRing does
    // not set it back.
    HERO.alive = 0;
}

bool WizardCasting() {
    // The loop counts with the shared bossNum, which is left on the casting boss, or at -1 when
    // there is none. A caller must not expect its own bossNum to survive.
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum)
        if (_BOSS[bossNum].on && _BOSS[bossNum].action == kWizardCasting)
            return true;
    return false;
}

// The hero's rectangle takes the current frame's size around its vertical
// centre, with one side on x (left when fromLeft, else right).
void FitToSide(short x, bool fromLeft) {
    const short w = placement::FrameWidth(HERO);
    const short h = placement::FrameHeight(HERO);
    const short midV = placement::CentreV(HERO.rect);
    // The bottom is derived from the top, so the height stays exact when halving rounds: 45 high
    // around 100 gives 78 to 123.
    HERO.rect.top = short(midV - h / 2);
    HERO.rect.bottom = short(HERO.rect.top + h);
    if (fromLeft) {
        HERO.rect.left = x;
        HERO.rect.right = short(x + w);
    } else {
        HERO.rect.right = x;
        HERO.rect.left = short(x - w);
    }
}

void DirtSplash(const Rect& grave) {
    const short c = placement::CentreH(HERO.rect);
    if (!DoSplash(splashFRAME, c, short(grave.bottom - 4), 0, 0, 0, 0x10000))
        return;
    // extraNum is used as the slot of the new splash, so it is checked before it indexes _EXTRA.
    if (extraNum < 0 || extraNum >= kExtras)
        return;
    SpriteGH& splash = _EXTRA[extraNum];
    splash.colorTable = dirtTABLE;
    // 0xc000 is three quarters of the 0x10000 given to DoSplash, so the rectangle shrinks by the
    // same share. Its bottom stays, which keeps the dirt on the grave line.
    splash.sizeScale = 0xc000;
    const short w = short(placement::FrameWidth(splash) * 3 / 4);
    const short h = short(placement::FrameHeight(splash) * 3 / 4);
    const short mid = placement::CentreH(splash.rect);
    splash.rect.left = short(mid - w / 2);
    splash.rect.right = short(splash.rect.left + w);
    splash.rect.top = short(splash.rect.bottom - h);
}

void SinkIntoGrave(const Rect& grave) {
    PlayLevelSound_GH3(&mudSND, NextChan(), &HERO.rect, 255, kNote, -1, -1);
    PlayLevelSound_GH3(&deathSND[1], heroCHAN, &HERO.rect, 255, kNote, -1, -1);
    if (HERO.flying)
        HeroFall_Chopper();
    else
        HeroFall(0, 0);
    // These are written after the fall call, so nothing the fall sets can undo them. With sunk
    // set, HeroCheckGraveDirt answers 0 from then on and he sinks once.
    HERO.alive = 0;
    HERO.ropeSlot = 255;
    HERO.sunk = 1;
    HeroDeath();
    DirtSplash(grave);
}

} // namespace

bool GetItem(int8_t slot) {
    const int8_t kind = KindOfItem(slot);
    // Copied before Apply, so the removal below goes to the cell the kind was read from, whatever
    // the effect does to HERO.cell.
    const int32_t itemCell = HERO.cell;
    if (!Apply(kind, slot)) {
        PlaySound_GH3(&groanSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
        return false;
    }
    if (kind == kPoison)
        PlaySound_GH3(&yuckSND, NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
    else
        PlaySound_GH3(&yeahSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
    // A sprite item is switched off by its flag. If it was ordinary treasure, TakeTreasure has
    // already cleared the piece at its cell.
    if (itemCell == -1) {
        if (ItemGH* item = ItemSlot(slot))
            item->on = 0;
    } else if (InRoom(itemCell)) {
        SetUpdatePiece(kItemLayer, long(itemCell), 0);
    }
    return true;
}

int8_t KeysLimit() {
    return kKeyLimit;
}

void HeroGetFireball() {
    PlaySound_GH3(&fballgetSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
    // The ring starts at his head and moves down. It is drawn from the enemy sheet only while a
    // boss is casting.
    StartRing({0, false, fireTABLE, 5}, WizardCasting());
}

void HeroGetStoneball() {
    PlaySound_GH3(&fballgetSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
    StartRing({1, true, shieldTABLE, -5}, true);
}

void HeroGetArmor() {
    StartRing({1, true, purpleTABLE, -5}, true);
}

void HeroPlaceBomb() {
    // In the bomb lesson he may place one only with his centre at 250 or less and his feet at 350
    // or higher up. Elsewhere the call does nothing and the stock is kept.
    if (helpSYST.active && helpSYST.stage == kBombLesson &&
        (placement::CentreH(HERO.rect) > 250 || HERO.rect.bottom > 350))
        return;
    // Stock and slot are not tested here: the caller needs at least one bomb and a bombNum other
    // than -1, which would be stored as 255.
    HERO.bombSlot = uint8_t(bombNum);
    --heroFILE.info.bombs;
    DisplayBombs();
    if (HERO.action == chopflyFRAME) {
        HERO.prevAction = HERO.action;
        HERO.SetFrame(FrameSetHead(chopleanFRAME));
        HERO.action = chopleanFRAME;
        HERO.frameIndex = 0;
        HERO.animCount = 0;
        HERO.DisableParts();
        HERO.animDir = 1;
        // By now the bomb is off the stock and the lean has begun; with fewer than three parts
        // just the arms and the pack are not set up.
        if (HERO.parts.Size() < 3)
            return;
        const int16_t arms[2] = {armbombFRAME, armleanFRAME};
        for (int8_t n = 0; n < 2; ++n) {
            SetPartFrameSet(n, arms[n], 0);
            HERO.parts[uint32_t(n)].on = 1;
            AlignPart(&HERO.parts[uint32_t(n)], 0, &HERO, 0);
        }
        Part& pack = HERO.parts[2];
        // The pack sits 2 pixels behind his back: with the centre at 100 and facing 1, mid is 98
        // and the pack spans 84 to 112. The rectangle is filled in the order top, left, bottom,
        // right.
        const short mid = short(placement::CentreH(HERO.rect) - 2 * HERO.facing);
        pack.rect = {short(HERO.rect.top + 3), short(mid - 14), short(HERO.rect.top + 11),
                     short(mid + 14)};
        pack.on = 1;
        return;
    }
    SetHeroFrameSet(placebombFRAME, 0, HeroAnchorH::back);
    HERO.animDir = 1;
    HERO.hSpeed = 0;
    HERO.mode = 0;
}

int8_t FreeRock() {
    placement::TakeSlot(_ROCK, rockNum);
    return rockNum;
}

int8_t FreeBomb() {
    placement::TakeSlot(_BOMB, bombNum);
    return bombNum;
}

bool CheckTombstone() {
    // The probe is 16 pixels above the feet, so it finds the piece he stands in, not the floor
    // under him. Adding pieceROW then gives the cell one row down.
    const int32_t cell =
        mainLEVEL.GetPieceNumber(placement::CentreH(HERO.rect), short(HERO.rect.bottom - 16));
    if (PieceOf(kGraveLayer, cell) != kTombstone)
        return false;
    BreakTombstone(cell + pieceROW, 1);
    return true;
}

uint8_t HeroCheckGraveDirt(uint8_t kill) {
    if (HERO.sunk ||
        !In(HERO.action, {standFRAME, runFRAME, crawlFRAME, weapstandFRAME, weaprunFRAME, landFRAME,
                          fallFRAME, choplandFRAME, chopflyFRAME, chopturnFRAME}))
        return 0;
    const int32_t cell =
        mainLEVEL.GetPieceNumber(placement::CentreH(HERO.rect), short(HERO.rect.bottom - 16));
    const Rect r = mainLEVEL.GetPieceRect(cell);
    const uint16_t p = PieceOf(kGraveLayer, cell);
    const bool leftEnd = p == kGraveLeftEnd;
    const bool rest = In(p, {0x13e0, 0x14e0, 0x13e1, 0x14e1});
    if (!leftEnd && !rest)
        return 0;
    // The clip is reset before its bottom is set, so no older limit remains. Whatever hangs below
    // the line, 4 pixels above the piece's bottom, is not drawn.
    HERO.ResetClip();
    HERO.clip.bottom = short(r.bottom - 4);
    // The left end stops him from sticking out on the left, the other grave pieces on the right.
    // He is moved only when he crosses that side.
    if (leftEnd && HERO.rect.left < r.left)
        FitToSide(r.left, true);
    if (rest && HERO.rect.right > r.right)
        FitToSide(r.right, false);
    if (kill)
        SinkIntoGrave(r);
    return 1;
}

void CheckHeroStats() {
    if (!InSaveRoom()) {
        gameSAVE = 1;
        return;
    }
    // The tick counts are kept in eight bits, so they must stay below 256. The plain case uses 1,
    // not 0, because 0 means that no countdown runs.
    statusBAR.refillAsk = HERO.mode == 255   ? uint8_t(GameSecs(1.0f))
                          : HERO.mode == 200 ? uint8_t(GameSecs(4.5f))
                                             : uint8_t(1);
}

void RefillHeroStats() {
    // The room is tested again because it may have changed while the countdown ran.
    if (!InSaveRoom())
        return;
    if (heroFILE.info.lives < heroFILE.MaxLives())
        statusBAR.refillStep = 1;
    else
        CheckLives();
}

void CountDownStatsDelay() {
    // 0 is the idle value, so the refill runs once, on the step from 1 to 0.
    if (statusBAR.refillAsk == 0)
        return;
    if (--statusBAR.refillAsk == 0)
        RefillHeroStats();
}

void HeroUseKey() {
    SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
    // The turn plays first; the reach is queued as the action to follow it.
    HERO.nextAction = reachpocketFRAME;
    HERO.vSpeed = HERO.hSpeed = 0;
    HERO.animDir = 1;
}
