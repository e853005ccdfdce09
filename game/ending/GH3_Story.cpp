/*
 * Types dialogue into a two-line box over fading bars. AnimateStoryText drives it each logic tick:
 * it moves the bars' opacity, reveals a character by raising the line's length byte, and hands
 * over to NextStoryText once the line is full. That waits for storyTextPAUSE and storyTextDELAY to
 * reach 0, scrolls the box and has FetchLine pick the text by storyTextNUM. Fetching or finishing
 * certain ending lines also moves tavrinEndSTAGE and holvikEndSTAGE, so reordering the table
 * changes the scene as well as the words. DrawLetterbox paints the result.
 */
#include "game/ending/GH3_Story.h"

#include <cstring>

#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"

Array<Str255> storyTEXT(2, "storyTEXT"_p);
int8_t textLineNum = 0;
int8_t letterboxDir = 0;
int8_t letterboxAlpha = 0;

namespace {

constexpr int kBoxLines = 2;
// NextStoryText lowers only pauses above 0, so -1 holds the text until some code sets the pause to
// 0, as LineTyped does.
constexpr int16_t kWait = -1;
constexpr uint8_t kQuote = '"';
// A quote beyond this many revealed characters pauses: the opening quote
// after a short speaker name ("Holvik:  ") does not, the one after
// "Morgrath:  " and every closing quote do.
constexpr int kQuotePauseAfter = 11;
constexpr int16_t kTextColour = 103;
constexpr int16_t kTextSize = 14;
constexpr int16_t kBarHeight = 48;
// The bars' opacity once they are in (of 32).
constexpr int8_t kFullBars = 32;

constexpr float kWaitSecs = -1.0f;

// A line of the ending's dialogue and the pause set at its fetch: seconds,
// none (0) or a wait for a scene script.
struct EndingLine {
    const char* text;
    // Set at the fetch but counted down only once the line is fully typed, because
    // AnimateStoryText does not reach NextStoryText before that.
    float pause;
};

// The ending's dialogue, fetched in order while morgrathDEFEAT is set.
const EndingLine kEndingLines[] = {
    {"Old Man:  \"At last, I'm free!\"", 0},
    {"Holvik:  \"Wha...  Who are you!?\"", 0},
    {"Old Man:  \"No time to explain!  Hurry!  Follow me!\"", kWaitSecs},
    {"Holvik:  \"Wait!  Tell me who you are!\"", 1.5f},
    {"Old Man:  \"...I'm Prince Tavrin.\"", 2.0f},
    {"\"At least I was many years ago.  When I defeated the Morgrath, I fell under", 0},
    {"the spell of his magic armor.  I've been trapped in that cursed stuff ever since.\"", 0},
    {"Tavrin:  \"My eternal gratitude to you for rescuing me, sir.  What is your name?\"",
     kWaitSecs},
    {"Holvik:  \"You...  You're really Prince Tavrin?  I'm your nephew!\"", 1.0f},
    {"Tavrin:  \"Holvik, my boy!  You were just a young lad when I left.  I...  HOLVIK, RUN!\"",
     kWaitSecs},
    {"Tavrin:  \"Look!  We can escape on the Morgrath's ship!\"", 0},
    {"Holvik:  \"What about the village?  Shouldn't we return and let everyone know what has "
     "happened?\"",
     1.0f},
    {"Tavrin:  \"All in good time, nephew.  Our first priority is to get away from that armor.\"",
     0},
    {"\"Besides... There is someplace I've always wanted to see._ Let's get out of here.\"",
     kWaitSecs},
};
constexpr int kEndingLineCount = int(sizeof(kEndingLines) / sizeof(kEndingLines[0]));

// The throne room's greeting (0) and taunt (1), by skill; the taunt has no
// line on Advanced.
const char* const kThroneLines[2][4] = {
    {"Morgrath:  \"How did you get here so quickly?  You better not be cheating!\"",
     "Morgrath:  \"Ah, there you are.  I hope my guards didn't give you too much trouble.\"",
     "Morgrath:  \"It's about time you showed up.  Do you know how bored I get up here by "
     "myself?\"",
     "Morgrath:  \"What took you so long?  I was about to come see if you needed any help.\""},
    {"Morgrath:  \"Don't make me laugh! Did you really expect to see an ending on Novice?\"",
     "Morgrath:  \"Hah!  You'll have to try harder than that if you want to see a real ending!\"",
     "Morgrath:  \"Not bad, but you still don't deserve an ending.  Come back when you're "
     "worthy!\"",
     nullptr},
};

int16_t PauseTicks(float secs) {
    return secs < 0 ? kWait : GameSecs(secs);
}

// The box is made on demand: a ClearStoryText always leaves 2 lines, but
// the end screen may leave more.
bool BoxReady() {
    return storyTEXT.Size() >= kBoxLines;
}

// Stores the whole text at once but leaves the length byte at 0, so nothing shows yet;
// storyTextSIZE keeps the full length for the typing to climb to. The cut at 255 is the most a
// length byte can hold.
void PutLine(int line, const char* text) {
    Str255& dest = storyTEXT[uint32_t(line)];
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    std::memcpy(dest + 1, text, n);
    storyTextSIZE = int16_t(n);
    dest[0] = 0;
}

// The fetch of the line numbered storyTextNUM; false when it has none.
bool FetchLine(int line) {
    if (morgrathDEFEAT) {
        if (storyTextNUM < 0 || storyTextNUM >= kEndingLineCount)
            return false;
        const int n = storyTextNUM;
        if (n == 4)
            Tavrin_FaceHero();
        // Both stage machines step on together as this line starts, and their scene counters
        // restart with them.
        if (n == 9) {
            ++tavrinEndSTAGE;
            ++holvikEndSTAGE;
            HERO.sceneCount = TAVRIN.sceneCount = 0;
        }
        // The last line sets the stage outright instead of stepping it, so it is 7 whatever was
        // reached before.
        if (n == 13) {
            tavrinEndSTAGE = 7;
            TAVRIN.sceneCount = 0;
        }
        storyTextPAUSE = PauseTicks(kEndingLines[n].pause);
        PutLine(line, kEndingLines[n].text);
        ++storyTextNUM;
        return true;
    }
    if (storyTextNUM != 0 && storyTextNUM != 1)
        return false;
    // Set before the text is looked up, so a skill without a line also waits instead of fetching
    // again every tick. storyTextNUM does not advance here: the throne room's lines do not follow
    // each other by themselves.
    storyTextPAUSE = kWait;
    const char* text = placement::BySkill(kThroneLines[storyTextNUM]);
    if (!text)
        return false;
    PutLine(line, text);
    return true;
}

// The character just revealed holds the next one back this many ticks.
int16_t DelayAfter(Str255& line) {
    const int at = line[0];
    const uint8_t c = line[at];
    const uint8_t n = at < storyTextSIZE ? line[at + 1] : 0;
    // The underscore is a mark for a one-second pause and is overwritten with a space before it
    // can be drawn.
    if (c == '_') {
        line[at] = ' ';
        return GameSecs(1.0f);
    }
    // Punctuation right before a quote leaves the pause to the quote. In "Wha...  Who are you!?"
    // each dot holds for half a second, the "!" is skipped because "?" follows, the "?" because
    // the quote follows, and the closing quote pauses.
    const bool pause = (c == '.' && n != kQuote) ||
                       (c == '!' && n != kQuote && n != '?' && n != '!') ||
                       (c == '?' && n != kQuote) || (c == kQuote && at > kQuotePauseAfter);
    return pause ? GameSecs(0.5f) : 0;
}

void LineTyped() {
    if (storyTextNUM == 8) {
        ++holvikEndSTAGE;
        storyTextPAUSE = 0;
        HERO.sceneCount = 0;
    } else if (storyTextNUM == 9) {
        ++tavrinEndSTAGE;
    }
}

// Blends a colour over a rectangle of buildPMAP in place, with alpha out of 32. Each call adds to
// what is already there, so the pixels below must be fresh for every picture.
void Shade(const Rect& r, int32_t colour, uint16_t r5, uint16_t alpha) {
    RGBAColor tint;
    tint.r = tint.g = tint.b = r5;
    tint.a = alpha;
    CopySpriteRGB(buildPMAP, buildPMAP, nullptr, &r, &r, &mainRECT, 0, colour, nullptr, &tint, 0, 0,
                  0, nullptr, nullptr, nullptr);
}

} // namespace

void StoryMode(uint8_t on) {
    if (on) {
        // A finished fade-out leaves the opacity below 0, and AnimateStoryText would switch the
        // bars straight off again from there. Bars still fading out keep their opacity and turn
        // back from it.
        if (!letterboxOn)
            letterboxAlpha = 1;
        letterboxDir = 1;
        letterboxOn = 1;
    } else {
        letterboxDir = -1;
    }
    storyMODE = on;
}

void AnimateStoryText() {
    // Two steps of opacity a tick: from 1 the bars pass 3, 5 and so on to 31, then 33 is cut to 32
    // on the sixteenth tick.
    int16_t alpha = int16_t(letterboxAlpha + 2 * letterboxDir);
    if (alpha > kFullBars)
        alpha = kFullBars;
    if (alpha < 0)
        letterboxOn = 0;
    // The opacity keeps sinking after the bars are off, since letterboxDir stays -1. The floor
    // keeps it in range: -130 stored in 8 bits would come back as 126.
    letterboxAlpha = int8_t(alpha < -128 ? -128 : alpha);
    // The flash fades with the logic, not with the pictures drawn: a replay
    // must not depend on the frame rate.
    if (whiteFade > 0)
        --whiteFade;
    if (!storyMODE)
        return;
    // The text waits for the bars to come in: its lines lie over the status
    // bar's room name, which shows through until the bottom bar is dark.
    if (letterboxDir > 0 && letterboxAlpha < kFullBars)
        return;
    if (!BoxReady())
        ClearStoryText();
    if (storyTextDELAY > 0)
        --storyTextDELAY;
    // An empty box has no line to type, so the first fetch happens here.
    if (textLineNum <= 0) {
        NextStoryText();
        return;
    }
    Str255& line = storyTEXT[uint32_t(textLineNum - 1)];
    if (line[0] < storyTextSIZE) {
        if (storyTextDELAY == 0) {
            ++line[0];
            storyTextDELAY = DelayAfter(line);
        }
        // The last character's delay is already set at this point and still holds back the next
        // fetch.
        if (line[0] >= storyTextSIZE)
            LineTyped();
        return;
    }
    NextStoryText();
}

void NextStoryText() {
    // The pause and the typing delay run side by side, the delay being lowered in
    // AnimateStoryText, so the next line waits for the longer of the two, not for their sum.
    if (storyTextPAUSE != 0 || storyTextDELAY != 0) {
        if (storyTextPAUSE > 0)
            --storyTextPAUSE;
        return;
    }
    if (!BoxReady())
        ClearStoryText();
    // Scrolls a full box: the lower line moves up with its length byte, so it stays revealed, and
    // the new text goes into the lower line. If the fetch then fails, textLineNum stays 1 and the
    // box does not scroll again.
    if (textLineNum >= kBoxLines) {
        std::memcpy(storyTEXT[0], storyTEXT[1], sizeof(Str255));
        storyTEXT[1][0] = 0;
        textLineNum = 1;
    }
    if (textLineNum < 0)
        textLineNum = 0;
    if (FetchLine(textLineNum))
        ++textLineNum;
}

// Leaves storyTextNUM alone, so the next fetch goes on with the line it names.
void ClearStoryText() {
    storyTEXT.ManualInit(kBoxLines);
    storyTEXT.SetName("storyTEXT"_p, -1);
    for (int i = 0; i < kBoxLines; ++i)
        storyTEXT[uint32_t(i)][0] = 0;
    textLineNum = 0;
    storyTextDELAY = 0;
    storyTextPAUSE = 0;
}

void DrawLetterbox() {
    TraceDraw("DrawLetterbox");
    if (letterboxOn) {
        // The status bar is put back before shading, or the bottom bar could darken further with
        // each picture drawn over the last.
        CopyBits(statusPMAP, buildPMAP, &statusBAR.barRect, &statusBAR.barRect, srcCopy, nullptr);
        DrawStatusBar();
        const uint16_t alpha = uint16_t(letterboxAlpha < 0 ? 0 : letterboxAlpha);
        Shade(Rect{0, 0, kBarHeight, 640}, 0, 32, alpha);
        // Covers rows 432 to 479; the text baselines at 450 and 470 lie inside it.
        Shade(Rect{int16_t(480 - kBarHeight), 0, 480, 640}, 0, 32, alpha);
    }
    if (whiteFade > 0) {
        CopyBits(savePMAP, buildPMAP, &statusBAR.barRect, &statusBAR.barRect, srcCopy, nullptr);
        Shade(mainRECT, 0x7FFF, 32, whiteFade);
    }
    if (!storyMODE || !BoxReady())
        return;
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PushTextParams();
    ForeClut(kTextColour);
    TextFont(appleChanceryFONT);
    TextSize(kTextSize);
    // Mode 1 is QuickDraw's srcOr: only the letters' own pixels are painted and the bar shows
    // between them.
    TextMode(1);
    MoveTo(8, 450);
    DrawString(storyTEXT[0]);
    MoveTo(8, 470);
    DrawString(storyTEXT[1]);
    RGBForeColor(&blackRGB);
    PopTextParams();
    PopPort();
}

// With morgrathDEFEAT at 0, number 0 selects the throne room's greeting for the current skill
// instead of the ending's first line.
void TestStory() {
    StoryMode(1);
    storyTextNUM = 0;
    tavrinEndSTAGE = 0;
    holvikEndSTAGE = 0;
    morgrathDEFEAT = 0;
    inputsLOCK = 1;
}

// For the 5 characters "ab", return, "cd" the return is at 3: the 2 characters after it move to
// the front, the length becomes 2 and the answer is 3. The ranges can overlap, hence memmove.
int16_t StripString_Line(StringPtr text) {
    const int length = text[0];
    for (int i = 1; i <= length; ++i) {
        if (text[i] != 13)
            continue;
        const int rest = length - i;
        std::memmove(text + 1, text + i + 1, size_t(rest));
        text[0] = uint8_t(rest);
        return int16_t(i);
    }
    return 0;
}
