// The story in the letterbox (the bars' fades, the typing and its pauses,
// the scroll, the lines and their stage changes) and the prince's placement,
// input and darkening.
#include <string>

#include "game/ending/GH3_Story.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

// The story lines are Pascal strings: byte 0 holds the length and the characters start at byte 1.
// The length is passed on, so no terminating zero is relied on.
std::string Line(int i) {
    const Str255& s = storyTEXT[uint32_t(i)];
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Ticks until the line being typed is complete.
int TypeLine() {
    // Needs a line already fetched: with textLineNum at 0 the unsigned index would wrap far past
    // the array. The count includes pauses inside the line, and the cap of 1000 ends the loop if
    // typing stalls.
    int ticks = 0;
    while (storyTEXT[uint32_t(textLineNum - 1)][0] < storyTextSIZE && ticks < 1000) {
        AnimateStoryText();
        ++ticks;
    }
    return ticks;
}

// Leaves HERO, TAVRIN, the skill, storyTextPAUSE and storyTextDELAY without a direct write, so
// tests that change those set them by hand.
void Calm() {
    storyMODE = letterboxOn = 0;
    letterboxAlpha = letterboxDir = 0;
    morgrathDEFEAT = 0;
    storyTextNUM = 0;
    tavrinEndSTAGE = holvikEndSTAGE = 0;
    ClearStoryText();
}

} // namespace

TEST_F(CombatTest, TheBarsFadeInIn16TicksAndOutIn17) {
    InEffects([] {
        Calm();
        StoryMode(1);
        EXPECT_EQ(letterboxAlpha, 1);
        storyMODE = 0; // the bars alone
        // The opacity starts at 1 and rises by 2 a tick: 1 + 15 * 2 = 31. The sixteenth tick stops
        // at 32 instead of reaching 33.
        for (int n = 0; n < 15; ++n)
            AnimateStoryText();
        EXPECT_EQ(letterboxAlpha, 31);
        AnimateStoryText();
        EXPECT_EQ(letterboxAlpha, 32);
        StoryMode(0);
        // 32 falls to 0 in 16 ticks, yet the letterbox stays on for that last step. It takes one
        // more tick to switch it off.
        for (int n = 0; n < 16; ++n)
            AnimateStoryText();
        EXPECT_EQ(letterboxOn, 1);
        AnimateStoryText();
        EXPECT_EQ(letterboxOn, 0) << "off 17 ticks after the fade began";

        StoryMode(1);
        for (int n = 0; n < 16; ++n)
            AnimateStoryText();
        // Turned round halfway: five ticks out take 32 down to 22, and opening again must go on
        // from 22 rather than jump back to 1.
        StoryMode(0);
        for (int n = 0; n < 5; ++n)
            AnimateStoryText();
        EXPECT_EQ(letterboxAlpha, 22);
        StoryMode(1);
        EXPECT_EQ(letterboxAlpha, 22) << "resumed from its opacity";
        Calm();
    });
}

TEST_F(CombatTest, TypingPausesAfterStopsAndTheThirdLineScrolls) {
    InEffects([] {
        Calm();
        morgrathDEFEAT = 1;
        StoryMode(1);
        // Nothing is typed while the bars come in: the text would lie over
        // the status bar's room name.
        for (int n = 0; n < 15; ++n)
            AnimateStoryText();
        EXPECT_EQ(letterboxAlpha, 31);
        EXPECT_EQ(textLineNum, 0);
        EXPECT_EQ(storyTextNUM, 0);
        AnimateStoryText(); // the bars are in: line 0 fetched
        EXPECT_EQ(textLineNum, 1);
        const std::string first = "Old Man:  \"At last, I'm free!\"";
        EXPECT_EQ(storyTextSIZE, int16_t(first.size()));
        // No pause inside: the quote after a short name and the "!" before a
        // quote; the closing quote holds the next fetch 7 ticks.
        EXPECT_EQ(TypeLine(), int(first.size()));
        EXPECT_EQ(storyTextDELAY, 7);
        EXPECT_EQ(Line(0), first);
        // Up to 8 ticks cover the delay of 7 and the fetch. The loop stops on the fetch itself, so
        // TypeLine starts with nothing of the new line typed.
        for (int n = 0; n < 8 && textLineNum < 2; ++n)
            AnimateStoryText();
        EXPECT_EQ(textLineNum, 2);
        // "Wha..." pauses after each dot.
        const std::string second = "Holvik:  \"Wha...  Who are you!?\"";
        // One tick for each of the 32 characters plus 6 extra after each of the three dots makes
        // 50. The "!?" before the closing quote adds nothing.
        EXPECT_EQ(TypeLine(), int(second.size()) + 3 * 6);
        for (int n = 0; n < 8 && storyTextNUM < 3; ++n)
            AnimateStoryText();
        EXPECT_EQ(Line(0), second) << "the third line scrolls the box up";
        EXPECT_EQ(storyTextPAUSE, -1) << "line 2 waits for the scene";
        Calm();
    });
}

TEST_F(CombatTest, StoryLinesMoveTheStagesAndTheThroneLinesFollowTheSkill) {
    InEffects([] {
        Calm();
        morgrathDEFEAT = 1;
        StoryMode(1);
        storyTextNUM = 9;
        tavrinEndSTAGE = holvikEndSTAGE = 3;
        HERO.sceneCount = TAVRIN.sceneCount = 5;
        NextStoryText();
        EXPECT_EQ(tavrinEndSTAGE, 4);
        EXPECT_EQ(holvikEndSTAGE, 4);
        EXPECT_EQ(HERO.sceneCount, 0);
        EXPECT_EQ(TAVRIN.sceneCount, 0);
        storyTextPAUSE = 0;
        storyTextNUM = 13;
        // Puts the next line in slot 0, where Line(0) reads it.
        textLineNum = 0;
        NextStoryText();
        EXPECT_EQ(tavrinEndSTAGE, 7);
        // "_" shows as a blank and costs 15 ticks.
        while (Line(0).find("see. ") == std::string::npos && storyTEXT[0][0] < storyTextSIZE)
            AnimateStoryText();
        // The loop stops on the tick that types the blank, before a later tick can count the delay
        // down.
        EXPECT_EQ(storyTextDELAY, 15);
        EXPECT_EQ(Line(0).back(), ' ');
        // With both waits cleared, only the line number can keep the next fetch from happening.
        storyTextPAUSE = storyTextDELAY = 0;
        storyTextNUM = 14;
        const std::string kept = Line(0);
        NextStoryText();
        EXPECT_EQ(Line(0), kept) << "past 13 nothing is fetched";

        Calm();
        heroFILE.skill = 3;
        StoryMode(1);
        storyTextNUM = 1;
        NextStoryText();
        EXPECT_EQ(textLineNum, 0) << "no taunt on Advanced";
        EXPECT_EQ(storyTextPAUSE, -1) << "but the wait";
        // Calm does not touch the skill, so it is set back here.
        heroFILE.skill = 1;
        Calm();
    });
}

TEST_F(CombatTest, StripStringLineDropsTheFirstLine) {
    // The literal is split because a hex escape takes in every hex digit that follows, and "a" and
    // "b" are hex digits. The result 3 counts "ab" and the return character.
    Str255 text = "\x05"
                  "ab\rcd";
    EXPECT_EQ(StripString_Line(text), 3);
    EXPECT_EQ(text[0], 2);
    EXPECT_EQ(text[1], 'c');
    Str255 one = "\x02"
                 "ab";
    // Without a return character there is no first line to drop: the result is 0 and the text
    // stays whole.
    EXPECT_EQ(StripString_Line(one), 0);
    EXPECT_EQ(one[0], 2) << "kept";
}

TEST_F(CombatTest, ThePrinceFacesByHisPlaceUsesAJumpOnceAndDarkens) {
    InEffects([] {
        // 319 and 320 lie on either side of the place where his facing switches.
        for (short h : {319, 320}) {
            PlaceTavrin(h, 380);
            EXPECT_EQ(TAVRIN.facing, h == 319 ? 1 : -1);
            EXPECT_EQ(TAVRIN.action, FrameId::standFRAME);
            EXPECT_EQ(placement::CentreH(TAVRIN.rect), h);
        }
        tavrinINPUT.jump = 1;
        MoveTavrin();
        EXPECT_EQ(tavrinINPUT.jump, 0) << "one jump per write";
        TAVRIN.tint.Reset();
        DarkenHero(TAVRIN);
        EXPECT_EQ(TAVRIN.tint.r, 31);
        // Darkening takes one step from the tint and stops at 0, so a further call cannot push it
        // below black.
        TAVRIN.tint.SetBright(0);
        DarkenHero(TAVRIN);
        EXPECT_EQ(TAVRIN.tint.r, 0);
        TAVRIN.on = 0;
        tavrinINPUT.Reset();
    });
}

TEST_F(CombatTest, AfterTheShakeBothTurnToTheViewerThenTurnBackAndStand) {
    InEffects([] {
        Calm();
        HeroAt(kHeroRect);
        PlaceTavrin(100, 400);
        TavrinTurnForward();
        EXPECT_EQ(storyMODE, 1);
        EXPECT_EQ(TAVRIN.action, FrameId::turnforwFRAME);
        EXPECT_EQ(TAVRIN.facing, 1) << "toward the hero";
        EXPECT_EQ(HERO.action, FrameId::turnforwFRAME);
        EXPECT_EQ(HERO.facing, -1);
        EXPECT_EQ(HERO.animDir, -1);
        for (int n = 0; n < 4; ++n)
            AnimateTavrin();
        EXPECT_EQ(TAVRIN.action, FrameId::turnforwFRAME) << "alone he keeps facing the viewer";

        // The end of his shake: both turn to the viewer, then he turns back
        // and stands.
        Calm();
        // Sets up the last moment of the shake, with no shakes left, so a single AnimateTavrin
        // call runs its ending.
        SetHeroFrameSet(TAVRIN, FrameId::shakeFRAME, 0);
        TAVRIN.animDir = 1;
        TAVRIN.shakeCount = 0;
        TAVRIN.mode = 12;
        AnimateTavrin();
        EXPECT_EQ(TAVRIN.action, FrameId::turnforwFRAME);
        EXPECT_EQ(HERO.action, FrameId::turnforwFRAME);
        EXPECT_EQ(storyMODE, 1);
        // The same four ticks left him facing the viewer above; reached through the end of the
        // shake, they bring him back to standing.
        for (int n = 0; n < 4; ++n)
            AnimateTavrin();
        EXPECT_EQ(TAVRIN.action, FrameId::standFRAME);
        TAVRIN.on = 0;
        Calm();
    });
}
