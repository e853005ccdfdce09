/*
 * Turns a switch stamp into an effect elsewhere in the room and moves the chain, lever or plate
 * that fired it. AnimateSwitches steps the sprite; a chain or lever passes its stamp to
 * DoSwitchPiece at the end of its travel, a plate as soon as it is pressed. DoSwitchAction then
 * tries matching cells in index order through ActOnTarget, stops at the first that acts, and
 * otherwise looks for a waiting lift. A firing that did nothing becomes a combination step in
 * levelEXTRA, and the solved combination fires action 8. The three kinds share the one sprite
 * SWITCH, so it must be off before another starts.
 */
#include "game/mechanisms/GH3_Switches.h"

#include "engine/app/QN_Demo.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/mechanisms/GH3_DoorCells.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/mechanisms/GH3_SlidePlatforms.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_ShellLink.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/objects/GH3_Chandelier.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Swings.h"
#include "game/objects/GH3_Traps.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_DoorMarkers.h"
#include "game/world/GH3_JumpPuzzle.h"

using namespace doors;

namespace {

constexpr char kMarkerLayer = 8;
constexpr uint16_t kFirstStamp = 1802;
constexpr uint16_t kLastStamp = 1809;
constexpr uint16_t kAllStamp = 1810;
constexpr uint16_t kSlotMachine = 1759;
constexpr int kAllAction = 8;
constexpr uint8_t kNote = 60;
// The prize kind (the item a win hands out) of a slot display, by action.
constexpr uint8_t kPrizeKind[8] = {1, 2, 3, 5, 7, 9, 7, 8};

bool IsStamp(int32_t piece) {
    return piece >= kFirstStamp && piece <= kLastStamp;
}

void PlayAt(SndCommand2* sound, const Rect& r, int16_t volume = 255, uint8_t note = kNote) {
    Rect copy = r;
    PlayLevelSound_GH3(sound, NextChan(), &copy, volume, note, -1, -1);
}

// switchReady is one charge per action. A step that finds it set and acts clears it through UseUp,
// which shuts out the later Ready steps of the same firing, and of later firings while it stays 0.
bool Ready(int n) {
    return levelEXTRA.switchReady[uint32_t(n)] != 0;
}

void UseUp(int n) {
    levelEXTRA.switchReady[uint32_t(n)] = 0;
}

// Half-open overlap of two rectangles.
bool Overlap(const Rect& a, const Rect& b) {
    // Edges that only touch do not count: a hero whose bottom is 196 is not on a plate whose top
    // is 196, since 196 < 196 is false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Holds(const Rect& r, int h, int v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

void StartSlotDisplay(int32_t cell, int n) {
    const Rect r = CellRect(cell);
    // Played before the slot is looked for, so the machine is heard even when _EXTRA is full and
    // no display appears.
    PlayAt(&slotsSND[0], r);
    SpriteGH* display = placement::TakeSlot(_EXTRA, extraNum);
    if (!display)
        return;
    display->Reset();
    placement::StartFrameSet(*display, FrameId::slotsFRAME);
    // The display must be in place before clip is copied from rect, or the window would stay where
    // the sprite stood before.
    placement::CentreOn(*display, short(r.left - 1), short(r.top - 2));
    // The reels' window: the symbol is drawn inside it, narrowed as each
    // reel stops.
    display->clip = display->rect;
    display->Activate();
    display->timer = GameSecs(3.0f);
    display->cell = cell;
    // The mask keeps the index within the eight entries: action 5 gives kind 9, and action 8 would
    // wrap to entry 0 and give kind 1.
    display->kind = kPrizeKind[n & 7];
    display->index = int16_t(n);
}

// The combination's third step: judged at the first 1810 cell.
void JudgeCombination(uint16_t switchCell) {
    int32_t first = -1;
    for (int32_t c = 0; c < mainLEVEL.NumPieces(); ++c)
        if (mainLEVEL.GetPiece(kMarkerLayer, c) == kAllStamp) {
            first = c;
            break;
        }
    // A room without an 1810 cell ends the try silently; DoSwitchPiece still sets the step count
    // back to 0 afterwards.
    if (first < 0)
        return;
    const Rect r = CellRect(first);
    // The order of the three actions counts: 2, 5, 1 entered against 2, 1, 5 is a miss.
    bool match = true;
    for (uint32_t i = 0; i < 3; ++i)
        match = match && levelEXTRA.comboSwitch[i] == levelEXTRA.comboMatch[i];
    if (match) {
        PlayAt(&barrierSND[1], r);
        // Set before the nested call, which also passes all as 1; either one makes DoSwitchPiece
        // return ahead of its combination code, so a solved combination cannot feed itself.
        levelEXTRA.comboSolved = 1;
        DoSwitchPiece(switchCell, 1);
    } else {
        PlayAt(&barrierSND[0], r);
        if (Piece(4, first) == 285 && !BARRIER.on)
            DoBarrier(first, 285, 0, 0);
    }
}

// The steps of one target cell, in order; true when any acted.
bool ActOnTarget(int32_t i, int n, uint8_t all) {
    // The steps guarded by Ready share one charge, so at most one of them acts in a firing. The
    // lattice, blade, 285 barrier and winch steps need no charge and may act on the same cell as
    // well, which is why acted is collected to the end instead of returning early.
    const Rect R = CellRect(i);
    bool acted = false;

    if (Ready(n) && CHAND.active && CHAND.frameSet == 1) {
        // Only the upper half of the chandelier answers: bounds from 100 to 180 are cut to 100 to
        // 140, so a target cell lower down does not shake it.
        Rect upper = CHAND.GetBounds();
        upper.bottom = short(upper.top + (upper.bottom - upper.top) / 2);
        if (Overlap(R, upper)) {
            ChandelierShake();
            UseUp(n);
            acted = true;
        }
    }

    if (!acted) {
        bool throne = false;
        // The throne may be on layer 3 or layer 2 and covers this cell and the next. Both pieces
        // are overwritten with those 256 lower, so a second firing no longer matches here and no
        // charge is needed.
        if (Piece(3, i) == 13875) {
            Put(3, i, 13619);
            Put(3, i + 1, 13620);
            throne = true;
        } else if (Piece(2, i) == 13877) {
            Put(2, i, 13621);
            Put(2, i + 1, 13622);
            throne = true;
        }
        if (throne) {
            acted = true;
            Rect debris = {short(R.top + 4), short(R.left + 16 + 8), short(R.bottom - 4),
                           short(R.right + 16 - 8)};
            DoShatter(&debris, FrameId::stoneFRAME, 4, 1, 0, 1);
            PlayAt(&morgrathSND[0], debris);
            RockThrone();
        }
    }

    const int32_t lattice = Piece(3, i);
    if (lattice == 2344 || lattice == 2345 || lattice == 2600 || lattice == 2601) {
        // One lattice target changes the whole room: each 2600 and 2601 on layer 3 is replaced,
        // while 2344 and 2345 only trigger the step and stay as they are.
        for (int32_t c = mainLEVEL.NumPieces() - 1; c >= 0; --c) {
            const int32_t p = Piece(3, c);
            if (p == 2600)
                Put(3, c, 2856);
            else if (p == 2601)
                Put(3, c, 2857);
        }
        // Holds the switch sprite still for 1.2 seconds through the countdown in AnimateSwitches,
        // so a lever stays down while the puzzle shows. The mode flag then lets HideJumpPuzzle
        // know there is something to hide on the way back.
        SWITCH.animCount = GameSecs(1.2f);
        SWITCH.mode = 1;
        jumpPuzzleREVEAL = 1;
        acted = true;
    }

    const int32_t hanger = Piece(7, i);
    if (Ready(n) && (hanger == 4048 || hanger == 4303 || hanger == 4305)) {
        DropWeight(i, uint16_t(hanger));
        UseUp(n);
        acted = true;
    }

    if (swingBLADE.active) {
        // The pivot is kept in 1/256 pixel, so 25600 >> 8 is pixel 100. The cell is widened by 8
        // on both sides, so a pivot slightly beside it still counts.
        const Rect wide = {R.top, short(R.left - 8), R.bottom, short(R.right + 8)};
        if (Holds(wide, swingBLADE.quad.pivotH >> 8, swingBLADE.quad.pivotV >> 8)) {
            StopSwingBlade();
            acted = true;
        }
    }

    const int32_t p4 = Piece(4, i);
    // With a barrier already moving this whole step is passed over. Piece 285 acts even if an
    // earlier step did; 284 and the spike walls give way to one that acted.
    if (!BARRIER.on) {
        if (p4 == 285) {
            DoBarrier(i, 285, 1, all == 0);
            acted = true;
        } else if (!acted && p4 == 284) {
            DoBarrier(i, 285, 0, all == 0);
            acted = true;
        } else if (!acted && (p4 == 1309 || p4 == 1565)) {
            LowerSpikeWall(i, int16_t(p4));
            acted = true;
        }
    }

    short h = short(R.left + (R.right - R.left) / 2);
    short v = short(R.top + (R.bottom - R.top) / 2);
    // The gate's start cell need not be the target cell, so the pieces are read at the answer. An
    // answer at or beyond the piece count means no gate here.
    const int32_t gate = GetDoorStartPiece(h, v, R);
    if (gate < mainLEVEL.NumPieces() && Ready(n)) {
        if (Piece(3, gate) == 3150) {
            OpenGate(gate, 1);
            UseUp(n);
            acted = true;
        } else if (Piece(3, gate) == 2894) {
            CloseGate(gate);
            UseUp(n);
            acted = true;
        }
    }

    if (Ready(n)) {
        const int32_t side = Piece(4, i);
        if (side == 2126 || side == 2127) {
            OpenSideGate(i, side == 2127, 1);
            UseUp(n);
            acted = true;
        } else if (side == 1870 || side == 1871) {
            CloseSideGate(i, side == 1871);
            UseUp(n);
            acted = true;
        }
    }

    if (Ready(n)) {
        const int32_t slide = Piece(4, i);
        if (slide == 2839 || slide == 2841) {
            // Piece 2839 starts in and slides out with the first sound; 2841 starts out and slides
            // back with the second.
            PlayAt(&slideSND[slide == 2839 ? 0 : 1], R, 256, 66);
            SlidePlatform(i, R, 0, slide == 2841, 16);
            UseUp(n);
            acted = true;
        }
    }

    if (Piece(4, i) == 28) {
        DropRopeWinch(i);
        acted = true;
    }

    if (Ready(n)) {
        const int32_t p = Piece(3, i);
        if (p == 2632 || p == 2633 || p == 2634) {
            PlayAt(&secretSND, R);
            // 2634 lies one cell right of where the secret starts, so the call is moved to its
            // left neighbour; 2637 on layer 2 below works the same way.
            OpenSecret(p == 2634 ? i - 1 : i, 3, 1);
            UseUp(n);
            acted = true;
        }
    }
    if (Ready(n)) {
        const int32_t p = Piece(2, i);
        if (p == 2635 || p == 2636 || p == 2637) {
            PlayAt(&secretSND, R);
            OpenSecret(p == 2637 ? i - 1 : i, 2, 1);
            UseUp(n);
            acted = true;
        }
    }

    if (acted && helpSYST.active && helpSYST.stage == 24) {
        PlayLevelSound(&orbSND[1], NextChan(), &trainMARK.rect, 255, 72, -1, -1);
        trainMARK.tint.a = uint16_t(int16_t(trainMARK.tint.a) - 1);
        helpSYST.NextStage(GameSecs(1.0f));
    }
    return acted;
}

// The first waiting lift of action n, from the top slot down; liftNum on it.
bool ReleaseWaitingLift(int n) {
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum) {
        SpriteGH& lift = _LIFT[liftNum];
        // index is one more than the action the lift waits for: index 3 answers action 2, and
        // index 0 answers none.
        if (!lift.on || lift.restFlag != 1 || lift.index - 1 != n)
            continue;
        if (lift.action == FrameId::slideplatFRAME) {
            // A slide platform that is moving, or whose charge is spent, stays as it is, yet the
            // function still answers true. That keeps the firing from being taken for a
            // combination step.
            if (lift.animDir == 0 && Ready(n)) {
                PlayAt(&slideSND[0], lift.rect, 256, 66);
                if (lift.frameIndex == 0)
                    lift.animDir = 1;
                else if (lift.frameIndex == 6)
                    lift.animDir = -1;
                UseUp(n);
            }
        } else {
            lift.restFlag = 0;
            if (lift.action == FrameId::rockliftFRAME)
                lift.isPlatform = 1;
        }
        return true;
    }
    return false;
}

// The align point 0 of the lever on its target point.
void HoldLever() {
    // Called again after each frame change, so the lever turns about a fixed point whatever the
    // frame's own align point.
    AlignSpriteToCoord(&SWITCH, 0, short(SWITCH.homeH), short(SWITCH.homeV));
}

void StartSwitchSprite(int16_t set, short h, short v) {
    SWITCH.Reset();
    placement::StartFrameSet(SWITCH, set);
    placement::CentreOn(SWITCH, h, v);
    SWITCH.Activate();
}

void WriteChain() {
    const int32_t c = SWITCH.cell;
    const int32_t above = c - pieceROW;
    // Puts back exactly the cells DoPullChain emptied: two for a single chain, four for a double
    // one.
    if (SWITCH.toggle) {
        Put(4, above, 539);
        Put(4, above + 1, 540);
        Put(4, c, 795);
        Put(4, c + 1, 796);
    } else {
        Put(4, above, 538);
        Put(4, c, 794);
    }
}

void CustomLevelsChain(int32_t t) {
    // Choosers open only outside demos. Recording shows a notice instead, and playback steps past
    // that notice at the same place.
    const int16_t demo = mainDEMO.GetState();
    if (demo == kDemoRecording) {
        LinkHelpBox("These switches are not used during demo recording."_p, 0, 0, 0);
        return;
    }
    if (demo == kDemoPlaying) {
        PassOverRecordingNotice();
        return;
    }
    // The sign that picks the chooser is three rows above t and one cell left: with rows of 20
    // cells, t = 105 reads cell 44.
    switch (Piece(3, t - 3 * pieceROW - 1)) {
    case 16073:
        LinkChooseCustomLevels(0);
        break;
    case 15563:
        LinkChooseCustomLevels(1);
        break;
    case 15564:
        LinkChooseCustomLevels(2);
        break;
    case 15565:
        LinkChooseCustomLevels(3);
        break;
    default:
        break;
    }
}

void ChainStep() {
    // From frame 0 a pull takes two waiting ticks, two frames down with the sound on the second,
    // and the firing on the fifth tick. Three more waiting ticks, two frames back and the restored
    // pieces end it on the eleventh, later if a reveal set animCount.
    if (SWITCH.timer != 0) {
        --SWITCH.timer;
        return;
    }
    if (SWITCH.animDir == -1) {
        if (SWITCH.frameIndex > 0) {
            --SWITCH.frameIndex;
            return;
        }
        WriteChain();
        HideJumpPuzzle(&SWITCH);
        SWITCH.on = 0;
        return;
    }
    if (SWITCH.frameIndex == 1)
        PlayAt(&chainSND, SWITCH.rect);
    if (SWITCH.frameIndex < 2) {
        ++SWITCH.frameIndex;
        return;
    }
    // The stamp is in the row above the chain's cell, and for a double chain it may be over the
    // right half. A chain in the top row gives a negative t: it fires nothing but still goes back
    // up.
    const int32_t t = int32_t(uint16_t(SWITCH.cell)) - pieceROW;
    if (t >= 0) {
        if (IsStamp(Piece(kMarkerLayer, t)))
            DoSwitchPiece(uint16_t(t), 0);
        else if (SWITCH.toggle && IsStamp(Piece(kMarkerLayer, t + 1)))
            DoSwitchPiece(uint16_t(t + 1), 0);
        else if (!SWITCH.toggle && Piece(3, t) == 15823)
            CustomLevelsChain(t);
    }
    SWITCH.animDir = -1;
    SWITCH.timer = 3;
}

void RoomSparks() {
    PlaySound_GH3(&electricSND, heroCHAN, &SWITCH.drawRect, 255, kNote, -1, -1);
    const Rect c130 = CellRect(130);
    const Rect c136 = CellRect(136);
    // Points are written v before h. They are the lever, the middle of cell 130 moved 4 right, and
    // the bottom right corner of cell 136.
    const Point points[3] = {
        {short(SWITCH.rect.top + (SWITCH.rect.bottom - SWITCH.rect.top) / 2 - 8),
         short(SWITCH.rect.left + (SWITCH.rect.right - SWITCH.rect.left) / 2)},
        {short(c130.top + (c130.bottom - c130.top) / 2),
         short(c130.left + (c130.right - c130.left) / 2 + 4)},
        {c136.bottom, c136.right},
    };
    RGBAColor spark;
    spark.r = 31;
    spark.g = 24;
    spark.b = 8;
    spark.a = 32;
    for (const Point& p : points) {
        DoSparks(25, 5, 10, spark, p.h, p.v, 0, -1, -1, 1);
        CandleLight(0, 0, p.h, p.v, 1);
    }
}

void LeverStep() {
    if (SWITCH.animDir == -1) {
        // Frame 4 is seen once on the way back, so the puzzle is hidden and the sound played a
        // single time, before the lever starts to move.
        if (SWITCH.frameIndex == 4 && HideJumpPuzzle(&SWITCH))
            PlayAt(&switchSND, SWITCH.rect);
        if (SWITCH.frameIndex > 0) {
            --SWITCH.frameIndex;
            HoldLever();
            return;
        }
        // DoPullSwitch took 256 off the piece while the sprite stood in for it; adding 256
        // restores it, for example 1556 to 1300 and back.
        if (Inside(SWITCH.cell))
            SetUpdatePiece(4, long(SWITCH.cell),
                           uint16_t(mainLEVEL.GetPiece(4, SWITCH.cell) + 256));
        SWITCH.on = 0;
        return;
    }
    if (SWITCH.frameIndex < 4) {
        ++SWITCH.frameIndex;
        HoldLever();
        if (SWITCH.frameIndex == 2)
            PlayAt(&switchSND, SWITCH.rect);
        return;
    }
    // A lever without a stamp still moves, but the hero gives up, and in level 163 sparks fly as
    // well.
    if (IsStamp(Piece(kMarkerLayer, SWITCH.cell))) {
        DoSwitchPiece(uint16_t(SWITCH.cell), 0);
    } else {
        HERO.mode = FrameId::giveupFRAME;
        if (IsLevel(int16_t(163)))
            RoomSparks();
    }
    SWITCH.animDir = -1;
}

void PlateStep() {
    // The plate stays down while the hero overlaps its strip, except during the chopfly action,
    // which releases it at once.
    if (Overlap(HERO.realRect, SWITCH.rect) && HERO.action != FrameId::chopflyFRAME)
        return;
    PlayAt(&plateSND[1], CellRect(SWITCH.cell));
    Put(4, SWITCH.cell, 2584);
    HideJumpPuzzle(&SWITCH);
    SWITCH.on = 0;
}

} // namespace

uint8_t DoSwitchPiece(uint16_t cell, uint8_t all) {
    const int32_t marker = all ? kAllStamp : Piece(kMarkerLayer, cell);
    // Only the low byte counts: 1802 is 0x070A, so 10 - 10 gives action 0, 1809 gives 7 and 1810
    // gives 8; -1, from outside the room, gives -11 and is refused. Other pieces can share these
    // low bytes, so the callers here that pass all as 0 test IsStamp first.
    const int n = int8_t(uint8_t(marker)) - 10;
    if (!all && (n < 0 || n > 7))
        return 0;
    uint8_t acted = DoSwitchAction(int8_t(n), cell, all);
    if (Inside(cell) && Piece(4, cell) == kSlotMachine) {
        StartSlotDisplay(cell, n);
        acted = 1;
    }
    if (all || levelEXTRA.comboSolved || acted)
        return acted;
    // Clamped so a stored step outside 0 to 2 cannot index past the three entries. From step 2 the
    // action goes into entry 2, the count becomes 3 and the combination is judged.
    const int step = levelEXTRA.comboStep < 0   ? 0
                     : levelEXTRA.comboStep > 2 ? 2
                                                : levelEXTRA.comboStep;
    levelEXTRA.comboSwitch[uint32_t(step)] = char(n);
    levelEXTRA.comboStep = int8_t(step + 1);
    if (levelEXTRA.comboStep < 3)
        return 0;
    JudgeCombination(cell);
    levelEXTRA.comboStep = 0;
    return 0;
}

uint8_t DoSwitchAction(int8_t action, int32_t switchCell, uint8_t all) {
    // switchReady has an entry for each action 0 to 8: other numbers act on
    // nothing rather than read past it.
    if (action < 0 || action > kAllAction)
        return 0;
    const int n = action;
    bool acted = false;
    for (int32_t i = 0; i < mainLEVEL.NumPieces() && !acted; ++i) {
        const int32_t marker = Piece(kMarkerLayer, i);
        const bool target =
            (marker - kFirstStamp == n && i != switchCell) || (marker == kAllStamp && all);
        if (target)
            acted = ActOnTarget(i, n, all);
    }
    if (acted)
        return 1;
    return ReleaseWaitingLift(n) ? 1 : 0;
}

void DoPullChain(int32_t cell) {
    const Rect R = CellRect(cell);
    short h = short(R.left + (R.right - R.left) / 2 + 2);
    const short v = short(R.top + (R.bottom - R.top) / 2 - 16);
    // Must return before the pieces are cleared: with SWITCH taken, no sprite would be there to
    // put the chain back.
    if (SWITCH.on)
        return;
    uint8_t doubled = 0;
    if (Piece(4, cell) == 794) {
        Put(4, cell, 0);
        Put(4, cell - pieceROW, 0);
    } else {
        Put(4, cell, 0);
        Put(4, cell + 1, 0);
        Put(4, cell - pieceROW, 0);
        Put(4, cell - pieceROW + 1, 0);
        doubled = 1;
        h = short(h + 16);
    }
    StartSwitchSprite(kChainSwitch, h, v);
    SWITCH.toggle = doubled;
    SWITCH.animDir = 1;
    SWITCH.timer = 2;
    SWITCH.cell = cell;
    SWITCH.flipH = 0;
}

void DoPullSwitch(int32_t cell) {
    const Rect R = CellRect(cell);
    const int32_t P = Piece(4, cell);
    const int F = HERO.facing < 0 ? -1 : 1;
    const short centreH = short(R.left + (R.right - R.left) / 2);
    // The offset follows the hero's side: with the centre at 100 and facing 1, pieces 1556 and
    // 1557 give 94 and others 110; facing -1 gives 106 and 90.
    const short h = (P == 1556 || P == 1557) ? short(centreH - 6 * F) : short(centreH + 10 * F);
    const short v = short(R.top + (R.bottom - R.top) / 2 + 11);
    Put(4, cell, uint16_t(P - 256));
    StartSwitchSprite(kLeverSwitch, h, v);
    SWITCH.animDir = 1;
    SWITCH.animCount = 2;
    SWITCH.cell = cell;
    SWITCH.flipH = HERO.flipH;
    SWITCH.facing = HERO.facing;
    SWITCH.mode = 0;
    SWITCH.homeH = h;
    SWITCH.homeV = v;
    HoldLever();
}

void AnimateSwitches() {
    if (!SWITCH.on)
        return;
    if (SWITCH.animCount != 0) {
        --SWITCH.animCount;
        return;
    }
    switch (SWITCH.action) {
    case kChainSwitch:
        ChainStep();
        break;
    case kLeverSwitch:
        LeverStep();
        break;
    case kPlateSwitch:
        PlateStep();
        break;
    default:
        break;
    }
}

bool PlateSwitchBusy() {
    return SWITCH.on != 0;
}

void StartPlateSwitch(int32_t cell) {
    SWITCH.Reset();
    SWITCH.action = kPlateSwitch;
    SWITCH.rect = CellRect(cell);
    SWITCH.rect.top = short(SWITCH.rect.bottom - 4);
    SWITCH.cell = cell;
    SWITCH.Activate();
    // Fired last, after Reset: a reveal sets animCount and mode on SWITCH, and a later reset would
    // lose both.
    if (IsStamp(Piece(kMarkerLayer, cell)))
        DoSwitchPiece(uint16_t(cell), 0);
}
