// The lists' drawing: the title, the rows (the roster's with their
// columns), the choice's blink, the selection's frame and the pulsing
// arrows.
#include "engine/app/QN_Startup.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_RoundRects.h"

#include <cstdio>

namespace {

constexpr int16_t kTitleSize = 28;
constexpr int16_t kEntrySize = 16;
constexpr int16_t kNameSize = 12;
constexpr int16_t kScoreSize = 14;
constexpr int16_t kSmallSize = 12;
// The baseline sits this far above a row's bottom; the text starts this far in.
constexpr int16_t kBaseline = 7;
constexpr int16_t kTextInset = 4;
constexpr int16_t kIconSize = 16;
// The skill's column starts this far left of a row's right edge (28 left
// of the orbs' icon, 68 from the edge); a name ends a gap before it.
constexpr int16_t kSkillColumn = 96;
constexpr int16_t kColumnGap = 6;
// Colours of the game's palette: the selection's frame, the orbs and skill.
constexpr long kFrameColor = 104;
constexpr long kDetailColor = 106;
// The blink blends the chosen row 23 % toward black.
constexpr uint16_t kBlinkWeight = 15000;
constexpr int16_t kBlinkCorner = 8;
constexpr int16_t kFrameCorner = 16;
constexpr int16_t kFramePen = 2;
constexpr int8_t kBlinkDraws = 3;
constexpr uint16_t kPulseStep = 8;
constexpr uint16_t kOpaque = 32;
// The black and white video mode.
constexpr int8_t kBlackWhiteMode = 3;

const ConstStringPtr kSkillAbbreviations[] = {"Nov."_p, "Beg."_p, "Int."_p, "Adv."_p};

// A colour of the game's palette; false while the palette is not loaded.
bool PaletteColor(long index, RGBColor* color) {
    if (!mainCLUT)
        return false;
    Index2Color(index, color);
    return true;
}

void ForePaletteColor(long index) {
    RGBColor color;
    if (PaletteColor(index, &color))
        RGBForeColor(&color);
}

void DrawNumber(long value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", value);
    Str255 text;
    CToPStr(digits, text);
    DrawString(text);
}

// The text as it fits in width pixels in the port's text settings: cut
// with an ellipsis when it is wider.
void FitToWidth(ConstStringPtr text, int16_t width, Str255 out) {
    CopyString(text, out);
    if (StringWidth(out) <= width)
        return;
    const unsigned char ellipsis[] = {1, 0xC9};
    const int16_t room = int16_t(width - StringWidth(ellipsis));
    while (out[0] > 0 && StringWidth(out) > room)
        --out[0];
    out[++out[0]] = 0xC9;
}

// Starts drawing a list's rows: drawMap current, the entries' font.
void BeginRows(PixMapHandle map, int16_t font) {
    PushPort();
    SetPort_(map, nullptr);
    PushTextParams();
    TextFont(font);
    TextFace(kItalicStyle);
    TextSize(kEntrySize);
}

void EndRows() {
    RGBForeColor(&blackRGB);
    PopTextParams();
    PopPort();
}

} // namespace

void GH3List::DrawTitle() {
    PushTextParams();
    TextFont(chanceryFONT);
    TextFace(kItalicStyle);
    TextSize(kTitleSize);
    MoveTo(int16_t(frameRect.left + (frameRect.right - frameRect.left) / 2 -
                   StringWidth(title) / 2 - 4),
           int16_t(frameRect.top + 36));
    DrawString(title);
    PopTextParams();
}

void GH3List::DrawEntries() {
    if (!active || !drawMap)
        return;
    BeginRows(drawMap, font);
    for (int16_t r = 0; r < rows; ++r) {
        const Rect& row = entryRect[r];
        MoveTo(int16_t(row.left + kTextInset), int16_t(row.bottom - kBaseline));
        if (PositionOf(r) >= count)
            continue;
        RGBForeColor(&blackRGB);
        DrawString(entryStr[sort[PositionOf(r)]]);
    }
    RGBColor frame;
    DrawChoice(PaletteColor(kFrameColor, &frame) ? &frame : nullptr);
    EndRows();
}

void GH3List::DrawChoice(const RGBColor* frameColor) {
    if (chosen != 0 && done == 0) {
        if (blinkCount % 2 == 0)
            DarkenRoundRect(drawMap, EntryRect(), kBlinkCorner, kBlinkWeight);
        if (++blinkCount >= kBlinkDraws)
            done = 1;
    }
    const int16_t row = int16_t(selection - top);
    if (selection < 0 || row < 0 || row >= rows)
        return;
    const Rect& r = entryRect[row];
    const Rect ring = {int16_t(r.top - 2), int16_t(r.left - 2), int16_t(r.bottom + 2),
                       int16_t(r.right + 2)};
    if (frameColor)
        RGBForeColor(frameColor);
    FrameRoundRect(ring, kFrameCorner, kFramePen);
    RGBForeColor(&blackRGB);
}

void GH3List::DrawArrows() {
    if (!active || !drawMap)
        return;
    // 8, 16, 24, 32, 24, ... 0, 8: the arrows fade in and out.
    const int next = int(arrowTint.a) + kPulseStep * pulseDir;
    arrowTint.a = uint16_t(next <= 0 ? 0 : (next >= kOpaque ? kOpaque : next));
    if (arrowTint.a == kOpaque || arrowTint.a == 0)
        pulseDir = int8_t(-pulseDir);
    if (!arrowMap)
        return;
    PixMapHandle alpha = GetPixMapAlpha(arrowMap);
    if (ArrowOn(0))
        CopySpriteRGB(arrowMap, drawMap, nullptr, &arrowRect, &upArrowRect, &mainRECT, 0, -1,
                      nullptr, &arrowTint, 0, 0, 0, nullptr, alpha, nullptr);
    if (ArrowOn(1))
        CopySpriteRGB(arrowMap, drawMap, nullptr, &arrowRect, &downArrowRect, &mainRECT, 0, -1,
                      nullptr, &arrowTint, 0, 1, 0, nullptr, alpha, nullptr);
}

void HeroList::DrawEntries() {
    if (!active || !drawMap)
        return;
    BeginRows(drawMap, font);
    Str255 percent;
    for (int16_t r = 0; r < rows; ++r) {
        const Rect& row = entryRect[r];
        TextFont(font);
        TextFace(kItalicStyle);
        TextSize(kEntrySize);
        MoveTo(int16_t(row.left + kTextInset), int16_t(row.bottom - kBaseline));
        if (PositionOf(r) >= count)
            continue;
        const short e = sort[PositionOf(r)];
        RGBForeColor(&blackRGB);
        // The name keeps to its column: left of the skill with details,
        // else inside the row.
        int16_t nameRight = int16_t(row.right - kTextInset);
        if (details) {
            Move(16, 0);
            TextSize(kNameSize);
            nameRight = int16_t(row.right - kSkillColumn - kColumnGap);
        }
        Point pen;
        GetPen(&pen);
        Str255 name;
        FitToWidth(entryStr[e], int16_t(nameRight - pen.h), name);
        DrawString(name);
        TextSize(kEntrySize);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", int(score[e]));
        CToPStr(digits, percent);
        if (!details)
            continue;

        TextSize(kScoreSize);
        MoveTo(int16_t(row.right - StringWidth(percent) - 14), int16_t(row.bottom - kBaseline));
        DrawString(percent);
        Move(2, 0);
        DrawString("%"_p);
        TextFont(font);
        TextFace(kItalicStyle);

        const int16_t iconTop = int16_t(row.top + (row.bottom - row.top) / 2 - 8);
        const Rect icon = {iconTop, int16_t(row.right - 68), int16_t(iconTop + kIconSize),
                           int16_t(row.right - 68 + kIconSize)};
        CopyBits(guiPMAP, buildPMAP, &miniorbPICT, &icon, transparent, nullptr);
        MoveTo(int16_t(icon.right - 1), int16_t(row.bottom - kBaseline));
        TextSize(kSmallSize);
        ForePaletteColor(kDetailColor);
        DrawNumber(orbs[e]);
        TextSize(kEntrySize);

        MoveTo(int16_t(row.right - kSkillColumn), int16_t(row.bottom - kBaseline));
        TextSize(kSmallSize);
        ForePaletteColor(kDetailColor);
        if (skill[e] >= 0 && skill[e] <= 3)
            DrawString(kSkillAbbreviations[int(skill[e])]);
        RGBForeColor(&blackRGB);
        TextSize(kEntrySize);

        const Rect face = {iconTop, row.left, int16_t(iconTop + kIconSize),
                           int16_t(row.left + kIconSize)};
        CopySprite(heroPMAP, buildPMAP, nullptr, &facePICT, &face, nullptr, 1, -1, table[e],
                   nullptr, 0, 0, 0, nullptr);
        RGBForeColor(&blackRGB);
    }
    RGBColor frame;
    const bool grey = heroFILE.videoMode == kBlackWhiteMode;
    DrawChoice(PaletteColor(grey ? grayINDEX[8] : kFrameColor, &frame) ? &frame : nullptr);
    EndRows();
}
