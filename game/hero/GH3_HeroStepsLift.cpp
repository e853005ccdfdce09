// The hero's reach (191: keys from a hook, the morning star from its rack,
// a hidden switch, the ledge) and his lift and set-down (188: an orb, a
// trophy or an armour piece raised above his head, an orb set onto its
// pedestal), and the pedestal's change when the turn into the room starts
// the lift.
#include <algorithm>

#include "engine/app/QN_Demo.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/hero/GH3_Orbs.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Traps.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_RoomSpecials.h"

// Moves objects between the room's pieces and the hero's hands. HeroLiftFromPedestal prepares a
// lift: it empties the pedestal and stores the orb or item in HERO.linkedSprite, without which
// LiftSteps moves nothing. LiftSteps then goes by HERO.animDir to Lift or SetDown, which change
// the hero's frame, shift the object's homeH and homeV by a path table and let Hold place it
// there. The reach is separate and carries no object along: at its turning point ReachEffect acts
// on the pieces in the hero's cell.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr int16_t kLedgeMode = 228;
constexpr int16_t kFinaleMode = 7;
constexpr uint8_t kNote = 60;

bool InRoom(long cell) {
    return cell >= 0 && cell < mainLEVEL.NumPieces();
}

// A cell outside the room gives -1, which matches no piece number tested here, so callers may look
// a row up or a cell to the right without a check of their own. Trapped, for one, finds no hanger
// when cell - pieceROW falls below 0.
int32_t PieceOf(char layer, long cell) {
    return InRoom(cell) ? int32_t(mainLEVEL.GetPiece(layer, cell)) : -1;
}

void Step(int8_t by) {
    HERO.frameIndex = int8_t(HERO.frameIndex + by);
    ReanchorHero(HERO);
}

void HeroSound(SndCommand2* sound) {
    PlaySound_GH3(sound, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
}

// ---- 191: the reach ---------------------------------------------------------------------------

// A hook of the first kind is a trap under a 4303 hanger when the visit's
// side is 0; of the second kind under 4305 when it is 1.
bool Trapped(int32_t hook, long cell) {
    const int32_t hanger = PieceOf(7, cell - pieceROW);
    const bool first = hook == 1304 || hook == 1560;
    return first ? hanger == 4303 && levelEXTRA.itemChoice == 0
                 : hanger == 4305 && levelEXTRA.itemChoice == 1;
}

void TakeKeys(int32_t hook, long cell) {
    const int8_t limit = KeysLimit();
    // At the limit the hero just groans: the hook keeps its keys, and a trapped one is not set
    // off.
    if (int8_t(heroFILE.info.keys) >= limit) {
        HeroSound(&groanSND);
        return;
    }
    HeroSound(&keySND);
    if (Trapped(hook, cell)) {
        DropWeight(int32_t(cell), 0);
    } else {
        // Hooks 1304 and 1305 give one key, 1560 and 1561 five, cut off at the limit. With a limit
        // of 10 and 8 keys held, a five-key hook leaves 10. A trapped hook gives none, yet it is
        // emptied below like the others.
        const int more = hook == 1304 || hook == 1305 ? 1 : 5;
        heroFILE.info.keys = uint8_t(std::min<int>(heroFILE.info.keys + more, limit));
        DisplayKeys();
    }
    const bool first = hook == 1304 || hook == 1560;
    SetUpdatePiece(4, cell, first ? 1916 : 1917);
}

void TakeMorningStar(int32_t rack, long cell) {
    // The search leaves the global weapNum on a free slot, or at -1 when all are in use. In that
    // case the rack stays full and nothing sounds.
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum)
        if (!_WEAP[weapNum].on)
            break;
    if (weapNum < 0)
        return;
    PlaySound_GH3(&keySND, NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
    const uint16_t empty = rack == 5832 ? 6088 : rack == 5835 ? 5578 : rack == 5833 ? 6089 : 5581;
    SetUpdatePiece(4, cell, empty);
    SetUpdatePiece(4, cell, -1, 0);
    HeroHoldMStar();
}

void ReachEffect() {
    const long cell = HERO.cell;
    const int32_t p = PieceOf(4, cell);
    if (p == 1304 || p == 1305 || p == 1560 || p == 1561) {
        TakeKeys(p, cell);
    } else if (p == 5832 || p == 5833 || p == 5835 || p == 5836) {
        TakeMorningStar(p, cell);
    } else if (p == 10028) {
        PlayLevelSound_GH3(&chainSND, heroCHAN, &HERO.rect, 255, kNote, -1, -1);
        if (DoSwitchPiece(uint16_t(cell), 0))
            PlaySound(&secretSND, NextChan(), kNote);
    }
    // Layer 2 is looked at whatever layer 4 held, so one reach can work on both.
    const int32_t q = PieceOf(2, cell);
    if (q == 1816 || q == 1817) {
        PlayLevelSound_GH3(&chainSND, heroCHAN, &HERO.rect, 255, kNote, -1, -1);
        DoSwitchPiece(uint16_t(cell), 0);
    }
}

void Reach() {
    const int8_t f = HERO.facing;
    if (HERO.animDir == 1) {
        if (HERO.frameIndex <= 0) {
            Step(1);
            // This shift of 2 against the facing is taken back when the way back reaches frame 0
            // again.
            if (HERO.frameIndex == 1)
                OffsetSprite(HERO, short(-2 * f), 0);
            return;
        }
        ReachEffect();
        // On the ledge the reach runs on into the end of the climb instead of coming back. The top
        // anchor and the shift of 4 forward and 8 up apply to the new frame set.
        if (HERO.mode == kLedgeMode) {
            SetHeroFrameSet(endclimbFRAME, 0, HeroAnchorH::centre, HeroAnchorV::top);
            OffsetSprite_GH(HERO, short(4 * HERO.facing), -8);
        } else {
            HERO.animDir = -1;
        }
    } else if (HERO.animDir == -1) {
        if (HERO.frameIndex > 0) {
            Step(-1);
            if (HERO.frameIndex == 0)
                OffsetSprite(HERO, short(2 * f), 0);
            return;
        }
        // The turn is played backward from frame 1, and nextAction names the stand that follows
        // it.
        SetHeroFrameSet(turnbackFRAME, 1);
        HERO.nextAction = standFRAME;
        if (HERO.mode != kLedgeMode)
            HERO.mode = 0;
        HERO.animDir = -1;
        OffsetSprite(HERO, short(2 * f), 0);
    }
}

// ---- 188: the lift and the set-down -----------------------------------------------------------

bool SwitchMarker(long cell) {
    const int32_t m = PieceOf(8, cell);
    return m >= 1802 && m <= 1809;
}

// The switch marker at the lifted object's place (the cell, the cell above,
// or the right half of a two-cell pedestal) fires on every lift call.
void SwitchesAtPlace() {
    const uint16_t a = uint16_t(HERO.cell);
    const uint16_t b = uint16_t(a - pieceROW);
    // The first marker found wins, so one call fires at most one switch. The cells to the right
    // count only when the piece there is the right half of an empty two-cell pedestal, 8354 or
    // 8357.
    if (SwitchMarker(a)) {
        DoSwitchPiece(a, 0);
    } else if (SwitchMarker(b)) {
        DoSwitchPiece(b, 0);
    } else if (const int32_t right = PieceOf(4, long(a) + 1); right == 8354 || right == 8357) {
        if (SwitchMarker(long(a) + 1))
            DoSwitchPiece(uint16_t(a + 1), 0);
        else if (SwitchMarker(long(b) + 1))
            DoSwitchPiece(uint16_t(b + 1), 0);
    }
}

// The carried object centred on its hold point, its parts with it, sized by
// its scale when one is set.
void Hold(SpriteGH& c, bool scaled) {
    const Frame* frame = CurrentFrame(c);
    if (!frame)
        return;
    const Rect before = c.rect;
    Rect after = before;
    CenterRectToFrame(&after, short(c.homeH), short(c.homeV), *frame);
    c.rect = before;
    // The sprite is moved by the distance between the two centres so that its parts come along.
    // Setting the rect alone would leave them behind, and it is set afterwards only to take the
    // frame's size.
    OffsetSprite(c, short(CentreH(after) - CentreH(before)),
                 short(CentreV(after) - CentreV(before)));
    c.rect = after;
    if (!scaled || c.sizeScale == 0)
        return;
    // sizeScale is a 16.16 fraction, and 0 stands for full size. At 52429, about 0.8, a frame 40
    // wide becomes 40 * 52429 >> 16 = 32. The smaller rect keeps the centre of the full one.
    const int32_t w = ((frame->frameRect.right - frame->frameRect.left) * c.sizeScale) >> 16;
    const int32_t h = ((frame->frameRect.bottom - frame->frameRect.top) * c.sizeScale) >> 16;
    const short ch = CentreH(c.rect);
    const short cv = CentreV(c.rect);
    c.rect.left = short(ch - w / 2);
    c.rect.right = short(c.rect.left + w);
    c.rect.top = short(cv - h / 2);
    c.rect.bottom = short(c.rect.top + h);
}

// Fits the rect to the current frame about its own centre. It is needed after a change of frame,
// when the rect still has the size of the frame before.
void Refit(SpriteGH& c) {
    if (const Frame* frame = CurrentFrame(c))
        CenterRectToFrame(&c.rect, CentreH(c.rect), CentreV(c.rect), *frame);
}

struct PathStep {
    int8_t hero, h, v; // moves in units of facing (hero, h) and pixels (v)
    // "Unchanged" has to be -1 because 0 is a real value here: it brings the object back to full
    // size.
    int32_t scale;     // -1 unchanged
};
// Indexed by the new step of the lift.
constexpr PathStep kLiftPath[15] = {
    {0, 0, 0, -1},    {0, 0, -8, -1},   {0, 0, -8, -1},    {0, 0, -12, -1}, {2, 4, 0, -1},
    {-1, -3, 0, -1},  {-2, -4, 0, -1},  {1, 3, 0, -1},     {0, 0, 0, -1},   {0, 0, 2, 52429},
    {0, 0, 1, 39322}, {0, 0, 1, 26214}, {0, -1, 1, 16384}, {1, -10, 5, -1}, {-1, 0, 0, -1},
};
// Indexed by the new step of the set-down.
constexpr PathStep kDownPath[14] = {
    {0, 0, 8, -1},     {0, 0, 8, -1},     {0, 0, 12, -1},   {-2, -4, 0, -1}, {1, 3, 0, -1},
    {2, 4, 0, -1},     {-1, -3, 0, -1},   {0, 0, 0, -1},    {0, 0, -2, 0},   {0, 0, -1, 52429},
    {0, 0, -1, 39322}, {0, 1, -1, 26214}, {-1, 10, -5, -1}, {1, 0, 0, -1},
};

void Follow(SpriteGH& c, const PathStep& s) {
    const int8_t f = HERO.facing;
    if (s.hero != 0)
        OffsetSprite(HERO, short(s.hero * f), 0);
    // The moves add up in the hold point, and the object itself stays where it is until Hold runs.
    // Follow therefore has to come before Hold in each step.
    c.homeH += s.h * f;
    c.homeV += s.v;
    if (s.scale >= 0)
        c.sizeScale = s.scale;
}

void WinTrophy() {
    // A profile that cannot be read again is told and not written over.
    const OSErr restored = heroFILE.Restore(1);
    // A trophy of the built-in rooms (customSlot -1) has no flag to record.
    const int8_t slot = heroFILE.customSlot;
    if (!testRunMODE && slot >= 0 && slot < kCustomLevelSlots) {
        // The flag is set even when Restore failed, but then SavePrefs is left out and the flag
        // stays in memory only.
        heroFILE.customTrophies[heroFILE.SkillLevel()][slot] = 1;
        if (restored == noErr)
            heroFILE.SavePrefs();
    }
    // A recording ends with the trophy, and the game with it (a stopped
    // recorder closes the screen). Its playback ends here too, in the same
    // tick, rather than at its next read past the stream; and the recorded
    // game quits as its playback's temporary hero does, rather than
    // entering the Laboratory in its last tick.
    const bool recordingEnds = mainDEMO.GetState() == kDemoRecording;
    if (recordingEnds)
        APPL.SaveDemo();
    else if (mainDEMO.GetState() == kDemoPlaying)
        mainDEMO.Stop();
    if (!heroFILE.temporary && !recordingEnds) {
        HERO.linkedSprite = nullptr;
        GoToLevel("Laboratory"_p, 0, 0);
    } else {
        gameQUIT = 1;
    }
}

// True when the trophy stops the call here.
bool TrophyStep(SpriteGH& c) {
    // This runs before Step, so the tests look at the frame the hero is about to leave.
    if (HERO.frameIndex == 0) {
        PlayLevelSound_GH3(&goldSND, NextChan(), &HERO.rect, 256, 48, -1, -1);
        c.frameIndex = 1;
        Refit(c);
    } else if (HERO.frameIndex == 5) {
        PlaySound(&bonusSND, NextChan(), kNote);
        c.drawInFront = 1;
    } else if (HERO.frameIndex == 8) {
        // The trophy is held up at frame 8 while its timer, set in HeroLiftFromPedestal, runs out.
        // Returning true skips the HERO.timer delay at the end of Lift, so once the pause is under
        // way each call counts one down. The hero does not step past frame 8 with a trophy,
        // because WinTrophy also ends the call.
        if (c.timer != 0) {
            --c.timer;
            return true;
        }
        WinTrophy();
        return true;
    }
    return false;
}

void Lift(SpriteGH& c) {
    SwitchesAtPlace();
    const bool item = c.action == trophyFRAME || c.action == armorFRAME;
    // An orb gets index 3 at frame 8, and its lift stands still until the index is 0 again. The
    // trophy and the armour are not held up by it.
    if (c.index != 0 && !item)
        return;
    // Testing before the step keeps the table index in range: frame 13 still steps to 14, the last
    // of the 15 entries in kLiftPath.
    if (HERO.frameIndex > 13) {
        SetHeroFrameSet(putawayFRAME, 0);
        OffsetSprite(HERO, short(-2 * HERO.facing), 0);
        HERO.animDir = 1;
        // The hold point is taken after the hero has shifted into the putaway frames, so it fits
        // his new place: 10 pixels behind his centre and 3 below it.
        c.homeH = CentreH(HERO.rect) - 10 * HERO.facing;
        c.homeV = CentreV(HERO.rect) + 3;
        Hold(c, true);
        return;
    }
    if (c.action == trophyFRAME && TrophyStep(c))
        return;
    if (c.action == armorFRAME && HERO.frameIndex == 5)
        PlaySound(&armorSND[0], NextChan(), kNote);
    Step(1);
    Follow(c, kLiftPath[HERO.frameIndex]);
    if (HERO.frameIndex == 7)
        c.drawInFront = 1;
    if (HERO.frameIndex == 8 && c.action != trophyFRAME) {
        c.index = 3;
        c.animDir = 1;
        // The armour has no index wait, so the hero's own frame is held for a second and a half
        // instead.
        if (c.action == armorFRAME)
            HERO.animCount = int8_t(GameSecs(1.5f));
    }
    Hold(c, true);
    if (HERO.frameIndex == 8 && c.action == orbFRAME)
        DoOrbGlow();
    // LiftSteps spends the next call counting this down, so the lift moves on every second call.
    HERO.timer = 1;
}

void PedestalShowsOrb() {
    const long cell = HERO.cell;
    // Puts back what EmptyPedestal took away. Piece 8352 is the one-cell pedestal, and any other
    // piece is treated as the two-cell one, which also fills the cell to the right.
    if (PieceOf(4, cell) == 8352) {
        SetUpdatePiece(4, cell, -1, 7840);
        SetUpdatePiece(4, cell, 8096);
    } else {
        SetUpdatePiece(4, cell, -1, 7841);
        SetUpdatePiece(4, cell + 1, -1, 7842);
        SetUpdatePiece(4, cell, 8097);
        SetUpdatePiece(4, cell + 1, 8098);
    }
}

void Finale() {
    for (specNum = kSpecials - 1; specNum >= 0; --specNum) {
        SpriteGH& shine = _SPEC[specNum];
        if (!shine.on || shine.action != orbshineFRAME)
            continue;
        shine.prevAction = orbshineFRAME;
        shine.SetFrame(FrameSetHead(glowFRAME));
        shine.action = glowFRAME;
        shine.frameIndex = 0;
        shine.animCount = 0;
        shine.DisableParts();
        // The glow frame may differ in size from the shine, so the rect is refitted about its
        // centre before the small shift.
        Refit(shine);
        OffsetSprite(shine, 5, -3);
        shine.fadeLevel = 0;
        shine.animDir = 1;
        shine.restFlag = 1;
    }
    // This replaces the stand that OrbInPlace has just set as the next action, so Finale has to
    // run after that assignment.
    HERO.nextAction = turnforwFRAME;
    HERO.mode = kFinaleMode;
    for (bossNum = kBosses - 1; bossNum >= 0; --bossNum)
        if (_BOSS[bossNum].on && _BOSS[bossNum].action == skulljawFRAME)
            _BOSS[bossNum].timer = 10;
}

void OrbInPlace(SpriteGH& c) {
    SetHeroFrameSet(turnbackFRAME, 1);
    HERO.nextAction = standFRAME;
    HERO.animDir = -1;
    HERO.alive = 1;
    PedestalShowsOrb();
    orbShineNow = 1;
    // The pieces and orbShineNow are set first, so the view's sprites are activated with the orb
    // already on its pedestal.
    ActivateViewSprites(1);
    c.on = 0;
    HERO.linkedSprite = nullptr;
    // PlaceOrb has already run, on the step to frame 0, before the orbs are counted here. The
    // gate's sound gets the main rectangle moved 640 pixels to the left as its place.
    if (heroFILE.QuestOrbCount(-1) == 5) {
        Rect left = mainRECT;
        left.left = short(left.left - 640);
        left.right = short(left.right - 640);
        PlaySound_GH3(&bigGateSND, NextChan(), &left, 255, kNote, -1, -1);
    }
    if (CheckAllOrbs())
        Finale();
}

void SetDown(SpriteGH& c) {
    // Any index other than 0 halts the set-down. The step to frame 8 sets it to 3, so the orb's
    // glow comes in before the hero goes on.
    if (c.index != 0)
        return;
    if (HERO.frameIndex <= 0) {
        OrbInPlace(c);
        return;
    }
    Step(-1);
    // kDownPath mirrors the lift: entry n undoes entry n + 1 of kLiftPath, as 8 down in entry 0
    // answers 8 up in entry 1. A change to one table needs the same change in the other. The hero
    // must come in at frame 14 or lower, since the table ends at 13.
    Follow(c, kDownPath[HERO.frameIndex]);
    if (HERO.frameIndex == 8) {
        c.index = 3;
        c.animDir = 1;
    }
    if (HERO.frameIndex == 6)
        c.drawInFront = 0;
    if (HERO.frameIndex == 0) {
        PlaySound_GH3(&orbSND[1], heroCHAN, &c.drawRect, 255, kNote, -1, -1);
        PlaceOrb();
    }
    Hold(c, true);
    if (HERO.frameIndex == 8)
        DoOrbGlow();
    HERO.timer = 1;
}

void LiftSteps() {
    // The cast is unchecked, so whatever is linked during this action has to be a SpriteGH.
    SpriteGH* c = static_cast<SpriteGH*>(HERO.linkedSprite);
    if (HERO.timer != 0) {
        --HERO.timer;
        return;
    }
    if (!c)
        return;
    if (HERO.animDir == 1)
        Lift(*c);
    else if (HERO.animDir == -1)
        SetDown(*c);
}

// The pedestal's pieces when its object is taken.
void EmptyPedestal(long cell) {
    // Except for 9120, the emptied piece is the full one plus 256, as 8096 becomes 8352. The
    // two-cell pedestals 8097 and 8100 change the cell to the right as well, and a piece not
    // listed stays as it is.
    switch (PieceOf(4, cell)) {
    case 8096:
        SetUpdatePiece(4, cell, -1, 0);
        SetUpdatePiece(4, cell, 8352);
        break;
    case 8097:
        SetUpdatePiece(4, cell, -1, 0);
        SetUpdatePiece(4, cell + 1, -1, 0);
        SetUpdatePiece(4, cell, 8353);
        SetUpdatePiece(4, cell + 1, 8354);
        break;
    case 8099:
        SetUpdatePiece(4, cell, -1, 0);
        SetUpdatePiece(4, cell, 8355);
        break;
    case 8100:
        SetUpdatePiece(4, cell, -1, 0);
        SetUpdatePiece(4, cell + 1, -1, 0);
        SetUpdatePiece(4, cell, 8356);
        SetUpdatePiece(4, cell + 1, 8357);
        break;
    case 9120:
        SetUpdatePiece(4, cell, -1, 8865);
        SetUpdatePiece(4, cell, 9121);
        break;
    default:
        break;
    }
}

void LiftOrb() {
    ORB.prevAction = ORB.action;
    ORB.SetFrame(FrameSetHead(orbFRAME));
    ORB.action = orbFRAME;
    ORB.frameIndex = 0;
    ORB.animCount = 0;
    ORB.DisableParts();
    ORB.homeH = CentreH(HERO.rect);
    // The orb starts 32 pixels above the hero's feet, and steps 1 to 3 of the lift raise it by 8 +
    // 8 + 12 = 28.
    ORB.homeV = HERO.rect.bottom - 32;
    // Held unscaled because sizeScale may still have the value of an earlier lift; it is cleared a
    // few lines down.
    Hold(ORB, false);
    ORB.on = 1;
    ORB.fadeLevel = 0;
    ORB.index = 0;
    ORB.sizeScale = 0;
    ORB.drawInFront = 0;
    for (specNum = kSpecials - 1; specNum >= 0; --specNum) {
        SpriteGH& shine = _SPEC[specNum];
        // A shine that overlaps the hero belongs to the pedestal being emptied and is switched off
        // with it.
        if (shine.on && shine.action == orbshineFRAME && Overlaps(shine.rect, HERO.rect))
            shine.on = 0;
    }
    HERO.linkedSprite = &ORB;
}

} // namespace

void HeroLiftFromPedestal() {
    HERO.alive = 0;
    HERO.holdEnemies = 1;
    DisableEyes();
    EmptyPedestal(HERO.cell);
    // HERO.mode tells what stands on the pedestal: the trophy, the armour or, for any other value,
    // the orb.
    const bool item = HERO.mode == trophyFRAME || HERO.mode == armorFRAME;
    if (!item) {
        LiftOrb();
        return;
    }
    if (HERO.index < 0 || HERO.index >= kItems)
        return;
    ItemGH& c = _ITEM[HERO.index];
    HERO.linkedSprite = &c;
    c.homeH = CentreH(HERO.rect) + (HERO.mode == trophyFRAME ? 1 : 0);
    c.homeV = HERO.rect.bottom - 28;
    c.restFlag = 1;
    c.drawInFront = 0;
    // TrophyStep counts this down while the trophy is held up.
    c.timer = GameSecs(1.5f);
    c.index = 0;
    c.sizeScale = 0;
}

void HeroSteps_Reach() {
    Reach();
}

void HeroSteps_Lift() {
    LiftSteps();
}
