// The final boss's health, his defeat and its two endings, and what the
// hero's held weapon does to him.
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "game/bosses/GH3_Gargoyle.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/bosses/GH3_MorgrathArmor.h"
#include "game/ending/GH3_Story.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelMusic.h"

// Damage per sword hit, smaller at higher skill. From 100 health, 11 a hit needs 10 hits and 5 a
// hit needs 20.
const int8_t mgWeaponDAMAGE[4] = {11, 9, 7, 5};
const int8_t fireballDAMAGE[4] = {6, 5, 4, 3};

namespace {

constexpr uint8_t kNote = 60;
constexpr int8_t kAdvanced = 3;
constexpr int kArmourPieces = 12;
constexpr int32_t kFullScale = 65536;
constexpr float kArmourDrift = 0.25f;

// The burst or the glow, drawn from the prince's sheet with its alpha.
void DefeatEffect() {
    SpriteGH* s = placement::TakeSlot(_BOSSPOW, bossPowNum);
    if (!s)
        return;
    s->Reset();
    // TAVRIN.on tells which ending is running, so MG_Defeat must call ActivateTavrin before this.
    // The burst sits on TAVRIN's centre; the glow is aligned to the boss, who stays in the other
    // ending.
    if (!TAVRIN.on) {
        placement::StartFrameSet(*s, FrameId::mgglowFRAME);
        AlignSprite(s, 0, &MORGRATH, 3);
    } else {
        placement::StartFrameSet(*s, FrameId::mgexplodeFRAME);
        AlignSpriteToCoord(s, 0, placement::CentreH(TAVRIN.rect), placement::CentreV(TAVRIN.rect));
        PlayLevelSound_GH3(&mgarmorSND, loopCHAN[1], &MORGRATH.rect, 255, kNote, -1, -1);
        mainMUSIC.FadeOut(0.5f);
    }
    s->Activate();
    s->pixMap = tavrinPMAP;
    s->alphaMap = tavrinPMAP ? GetPixMapAlpha(tavrinPMAP) : nullptr;
    s->sizeScale = kFullScale;
}

} // namespace

// Adds delta, negative for harm, and holds the result within 0 to 100: health 3 with delta -11
// ends at 0, not at a wrapped byte. Only a noDefeat of exactly 1 holds back MG_Defeat; the 5
// passed by HitMorgrath_Weapon lets it run.
void MG_Health(int8_t delta, uint8_t noDefeat) {
    // Health is a byte: sum in a wider type and stop at the ends.
    int health = int(MORGRATH.health) + delta;
    if (health < 0)
        health = 0;
    if (health > 100)
        health = 100;
    MORGRATH.health = uint8_t(health);
    if (health == 0 && noDefeat != 1)
        MG_Defeat();
}

void MG_Defeat() {
    // The flags and the score check come before Save, so the file records the defeat.
    heroFILE.special[kMGDefeated] = 1;
    heroFILE.special[kGotSword] = 1;
    CheckScore(0);
    heroFILE.Save(); // a failure is reported there; the defeat goes on
    if (heroFILE.SkillLevel() == kAdvanced)
        ActivateTavrin();
    else
        MG_Laugh();
    // Follows the choice of ending because it reads what that choice set up: TAVRIN.on and the
    // places of both sprites.
    DefeatEffect();
    DisableGargoyle();
    whiteFade = 32;
    if (buildPMAP && savePMAP)
        CopyBits(buildPMAP, savePMAP, &statusBAR.barRect, &statusBAR.barRect, srcCopy, nullptr);
    inputsLOCK = 1;
    HERO.conveyorH = 1;
    PlayLevelSound_GH3(&mgexplodeSND, NextChan(), &MORGRATH.rect, 255, kNote, -1, -1);
}

void ActivateTavrin() {
    mainMUSIC.FadeOut(0.25f);
    TAVRIN.Reset();
    tavrinINPUT.Reset();
    placement::StartFrameSet(TAVRIN, FrameId::standFRAME);
    TAVRIN.rect = MORGRATH.rect;
    effects::RefitBottom(TAVRIN);
    TAVRIN.Activate();
    TAVRIN.drawInFront = 1;
    TAVRIN.health = 100;
    HeroDizzy(&TAVRIN);
    // Brings the hero's feet level with TAVRIN's: bottoms of 410 and 400 move him down 10 px. It
    // has to follow the refit, which settles TAVRIN's rectangle.
    OffsetSprite(HERO, 0, short(TAVRIN.rect.bottom - HERO.rect.bottom));
    armorBounds = Rect{256, 64, 320, 576};
    // All pieces start on the centre of the boss's realRect, so the armour seems to come apart
    // where he stood.
    const short h = placement::CentreH(MORGRATH.realRect);
    const short v = placement::CentreV(MORGRATH.realRect);
    for (int i = 0; i < kArmourPieces; ++i) {
        SpriteGH* piece = NewArmourPiece(int8_t(i));
        if (!piece)
            continue;
        if (const Frame* f = piece->GetFrame(short(i)))
            CenterRectToFrame(&piece->rect, h, v, *f);
        // Targets may lie anywhere in the 640 x 480 picture, which sends the pieces off in
        // different directions. DriftArmourPiece clamps them into armorBounds at the end of its
        // first step.
        piece->driftTargetH = int32_t(SubRandom() % 640);
        piece->driftTargetV = int32_t(SubRandom() % 480);
        piece->bounceFactor = kArmourDrift;
        FinishArmourPiece(*piece);
    }
    // He goes off only after his rectangles have been read. They keep their values, and MG_Defeat
    // still places the explosion sound by them.
    MORGRATH.on = 0;
    // Opens the timed events in MoveMorgrathArmor. MG_Laugh leaves this flag alone, so that ending
    // does not start them from here.
    morgrathDEFEAT = 1;
    armorChase = 0;
    ClearStoryText();
}

void MG_Laugh() {
    mainMUSIC.FadeOut(0.5f);
    // Below the advanced skill LoadMorgrath put the winning sound into this slot.
    PlaySound(&mgarmorSND, loopCHAN[1], kNote);
    placement::StartFrameSet(MORGRATH, FrameId::mglaughFRAME);
    effects::RefitBottom(MORGRATH);
    MORGRATH.animCount = 1;
    MORGRATH.colorTable = nullptr;
    MORGRATH.timer = GameSecs(2.0f);
}

Weapon* HitMorgrath_Weapon() {
    Weapon* weapon = HERO.HasWeapon(0);
    if (!weapon)
        return nullptr;
    // Only the sword harms him. Any other weapon just makes the guard sound, yet in both cases the
    // swing is turned back and the weapon returned; null means the hero held none.
    if (weapon->action == FrameId::swordFRAME) {
        MG_Health(int8_t(-placement::BySkill(mgWeaponDAMAGE)), 5);
        // A killing blow skips the hit sounds, as MG_Defeat has already played the explosion.
        if (MORGRATH.health > 0) {
            PlayLevelSound_GH3(&pummelSND, NextChan(), &MORGRATH.rect, 255, kNote, -1, -1);
            PlayLevelSound_GH3(&hgroanSND, NextChan(), &MORGRATH.rect, 255, kNote, -1, -1);
        }
    } else {
        PlayLevelSound_GH3(&guardhitSND, NextChan(), &MORGRATH.rect, 256, 58, -1, -1);
    }
    HeroReverseWeaponSwing();
    return weapon;
}
