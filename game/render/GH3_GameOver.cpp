/*
 * Ends the game when the last life is gone: it restores the profile, plays the closing scene for a
 * hero that is not temporary, and raises the flags gameOVER and gameQUIT. The scene copies the
 * last picture to savePMAP once and builds each step from that copy, so the tints do not pile up.
 * Two fading passes are followed by a loop that waits for input. HERO's colour table is noted
 * before the restore and put back after it, because the scene still draws him as he died.
 */
#include "game/render/GH3_GameOver.h"

#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "game/hero/GH3_DrawHero.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/pests/GH3_Rats.h"
#include "game/render/GH3_EnemyDrawers.h"
#include "game/render/GH3_GameView.h"
#include "game/world/GH3_LevelMusic.h"

extern uint16_t* poisonTABLE;

namespace {

const unsigned char* const kQuestEnded = "Your quest has ended..."_p;
// Centred in mainRECT, 240 x 48.
constexpr Rect kTextBox = {216, 200, 264, 440};
constexpr int16_t kTextSize = 24;
constexpr int16_t kTextColor = 104; // of mainCLUT
constexpr int16_t kStepTicks = 3;
constexpr int16_t kSteps = 32; // each of the two passes runs 32 down to 0
constexpr int kDeathRats = 2;
constexpr int16_t kRatKind = 2;

void DrawQuestEnded() {
    TextFont(blackmoorFONT);
    TextSize(kTextSize);
    if (mainCLUT && *mainCLUT)
        RGBForeColor(&(**mainCLUT).ctTable[kTextColor].rgb);
    // The text is centred on column 320: a width of 200 starts it at 220.
    MoveTo(int16_t(320 - StringWidth(kQuestEnded) / 2), 240);
    DrawString(kQuestEnded);
    // Black is left as the fore colour, and the waiting loop's PaintRect relies on it to clear the
    // picture.
    RGBForeColor(&blackRGB);
}

// The last picture of play, tinted, over the whole picture.
void CopySaved(const Rect& area, const RGBAColor* tint) {
    CopySpriteRGB(savePMAP, buildPMAP, nullptr, &area, &area, &mainRECT, 0, -1, nullptr, tint, 0, 0,
                  0, nullptr, nullptr, nullptr);
}

// Two rats from the highest free pests, beside the hero's feet; three
// draws of mainSEED each: facing, frame, offset.
void PlaceDeathRats() {
    // With every pest switched off the search below starts from free slots, so the first rat takes
    // slot kPests - 1.
    for (SpriteGH& pest : _PEST)
        pest.on = 0;
    const int16_t centre = int16_t(HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2);
    for (int n = 0; n < kDeathRats; ++n) {
        int slot = kPests - 1;
        while (slot >= 0 && _PEST[slot].on)
            --slot;
        if (slot < 0)
            continue;
        SpriteGH& rat = _PEST[slot];
        rat.Reset();
        rat.facing = int8_t(SubRandom() & 1 ? 1 : -1);
        rat.prevAction = rat.action;
        rat.SetFrame(ratwalkFRAME);
        rat.action = FrameId::ratwalkFRAME;
        rat.frameIndex = int8_t(SubRandom() % 4);
        rat.animCount = 0;
        rat.DisableParts();
        // A remainder of 0 puts the rat 128 pixels right of the hero's centre, and 255 puts it 127
        // pixels left.
        const int16_t h = int16_t(centre - int16_t(SubRandom() % 256) + 128);
        if (const Frame* frame = rat.GetFrame(rat.frameIndex))
            CenterRectToFrame(&rat.rect, h, int16_t(HERO.rect.bottom - 4), *frame);
        rat.Activate();
        rat.flipH = 0;
        // The rat runs the way it faces, 2 pixels a step.
        rat.hSpeed = 2 * rat.facing;
        rat.kind = kRatKind;
        rat.timer = 0;
    }
}

// The hero's rectangle fitted to his frame, his centre and bottom kept.
void FitHeroToFrame() {
    // Without a frame the rectangle stays as it is, but the draw rectangle is still refreshed.
    if (const Frame* frame = HERO.GetFrame(HERO.frameIndex)) {
        const int16_t w = int16_t(frame->frameRect.right - frame->frameRect.left);
        const int16_t h = int16_t(frame->frameRect.bottom - frame->frameRect.top);
        const int16_t centre = int16_t(HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2);
        HERO.rect.left = int16_t(centre - w / 2);
        HERO.rect.right = int16_t(HERO.rect.left + w);
        HERO.rect.top = int16_t(HERO.rect.bottom - h);
    }
    HERO.SetDrawRect();
}

void PlayScene() {
    PlaySound(&gameoverSND, NextChan(), 60);
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PushTextParams();
    // The copy must be taken before the rats and the words are drawn, since later steps start from
    // it.
    CopyBits(buildPMAP, savePMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    PlaceDeathRats();
    FitHeroToFrame();

    // The picture darkens to a deep blue while the words show through.
    for (int16_t k = kSteps; k >= 0; --k) {
        StartTicks();
        SystemIdle();
        // The tint runs from 32, 32, 32 at k = 32 to 16, 0, 32 at k = 0.
        CopySaved(mainRECT, TempRGBA(uint16_t(k / 2 + 16), uint16_t(k), 32, 32));
        DrawHero();
        DrawQuestEnded();
        // The saved picture is laid over the words with an alpha of k: at 32 it hides them, at 0
        // it leaves them plain.
        CopySaved(kTextBox, TempRGBA(uint16_t(k / 2 + 16), uint16_t(k), 32, uint16_t(k)));
        FlushToScreen_GH();
        WaitTicks(kStepTicks);
    }
    // Then to black while the rats come.
    for (int16_t k = kSteps; k >= 0; --k) {
        StartTicks();
        SystemIdle();
        MoveDeathRats();
        // This pass begins at 16, 0, 32, just where the first one ended, so the join does not
        // show, and it ends at 0, 0, 0.
        CopySaved(mainRECT, TempRGBA(uint16_t(k / 2), 0, uint16_t(k), 32));
        DrawHero();
        DrawDeathRats(int8_t(kSteps - k));
        DrawQuestEnded();
        FlushToScreen_GH();
        WaitTicks(kStepTicks);
    }
    ModalWaitBegin("GameOver");
    bool answered = false;
    while (!answered) {
        StartTicks();
        ModalWaitPass("GameOver", ModalStage::AwaitPress);
        HandleInputs();
        MoveDeathRats();
        PaintRect(&mainRECT);
        DrawHero();
        DrawDeathRats(kSteps - 1);
        DrawQuestEnded();
        FlushToScreen_GH();
        // A request to quit also ends the wait, so the scene cannot hold up the program's exit.
        answered = AnyInput() != 0 || ModalWaitQuitAsked();
        WaitTicks(kStepTicks);
    }
    ModalWaitEnd("GameOver");
    // The pops run in the reverse order of the pushes at the start of the scene.
    PopTextParams();
    PopPort();
}

} // namespace

void GameOver() {
    if (DemoRunning()) {
        gameOVER = 1;
        gameQUIT = 1;
        return;
    }
    // Both states are read before Restore, which may replace them. Stone wins when the hero is
    // also poisoned.
    const bool stone = HERO.colorTable == stoneTABLE;
    const bool poisoned = HERO.poisonKind != 0;
    mainMUSIC.FadeOut(0.5f);
    inMAZE = inLABY = mazeSliceCHANGE = 0;
    heroFILE.Restore();
    if (stone)
        HERO.colorTable = stoneTABLE;
    else if (poisoned)
        HERO.colorTable = poisonTABLE;
    // This is read after Restore, so the saved profile decides, not the play that was just lost.
    if (!heroFILE.special[kDemoComplete])
        gameQUIT = 1;
    if (!heroFILE.temporary)
        PlayScene();
    gameOVER = 1;
}
