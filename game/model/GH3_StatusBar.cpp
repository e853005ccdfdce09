/*
 * Draws the status bar and runs the changes that animate in it. SetupStatusBar places the
 * rectangles, BuildStatusBar paints the empty bar with its icons into statusPMAP, and the Display
 * functions draw current values into buildPMAP, most of them after copying the background of their
 * box from backPMAP. That background must therefore be in backPMAP before values are drawn. The
 * Check and Status functions change heroFILE first or together with the sprites statPOW and
 * statARMOR, which show the change as a fade.
 */
#include "game/model/GH3_StatusBar.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/QN_Startup.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"

extern Level mainLEVEL;

namespace {

// Entries of mainCLUT.
constexpr int16_t kNumberColor = 104;
// These are indexes into mainCLUT and not colours, so a different table gives the bar different
// colours without a change here.
constexpr int16_t kLabelColor = 105;
constexpr int16_t kHighlightColor = 0;
constexpr int16_t kHealthLowEnd = 67;
constexpr int16_t kHealthHighEnd = 162;
constexpr int16_t kHealthLowColor = 3;
constexpr int16_t kPoisonColor = 222;

constexpr int16_t kNumberSize = 10;
constexpr int16_t kLabelSize = 9;
constexpr int16_t kNameSize = 18;
constexpr int16_t kNameShift = 4;
constexpr int16_t kGlowTicks = 32;
constexpr int16_t kArmorShowTicks = 48;
// An armour icon whose counter is still above this keeps its counter when it is shown again with
// sound; at 40 or below it starts over at 48.
constexpr int16_t kArmorShowKeep = 40;

// The two ends of the health blend, read from mainCLUT once by HealthBarColor and kept. They stay
// black until the table is loaded.
RGBColor healthRgb[2] = {};
uint8_t initHealth = 0;

bool ClutLoaded() {
    return mainCLUT && *mainCLUT;
}

// Gives false and leaves out untouched when the table is not loaded or the index is outside it, so
// callers can preset a fallback. ctSize holds the last index and not the number of entries: with
// ctSize 255, index 255 is still valid.
bool ClutColor(int16_t index, RGBColor* out) {
    if (!ClutLoaded() || index < 0 || index > (**mainCLUT).ctSize)
        return false;
    *out = (**mainCLUT).ctTable[index].rgb;
    return true;
}

// Both maps use the same coordinates, so one box serves as source and destination. It erases the
// old value; without it new digits would be drawn over the old ones.
void RestoreFromBack(const Rect* box) {
    CopyBits(backPMAP, buildPMAP, box, box, srcCopy, nullptr);
}

// Writes the digits behind the length byte of a Pascal string and then sets that byte: 120 becomes
// 3, '1', '2', '0'. The limit of 254 counts the closing zero, so the length fits in a byte.
void DrawNumberText(long number) {
    Str255 text;
    std::snprintf(reinterpret_cast<char*>(text + 1), 254, "%ld", number);
    text[0] = uint8_t(std::strlen(reinterpret_cast<char*>(text + 1)));
    DrawString(text);
}

// Text drawing into buildPMAP in a font, size and colour; the port and the
// text settings are put back by the caller's BarText scope.
struct BarText {
    BarText() {
        PushPort();
        SetPort_(buildPMAP, nullptr);
        PushTextParams();
    }
    // Undoes the constructor in reverse. The text settings are put back while buildPMAP is still
    // the current port, because they were saved from that port; popping the port first would apply
    // them to the caller's port.
    ~BarText() {
        RGBForeColor(&blackRGB);
        PopTextParams();
        PopPort();
    }
    // Mode 1 is QuickDraw's srcOr, which draws the glyphs and leaves the background between them.
    // May be called several times in one scope, as for a label followed by a number.
    void Use(int16_t font, int16_t size, int16_t color) {
        TextFont(font);
        TextSize(size);
        TextMode(1);
        ForeClut(color);
    }
};

// box narrowed to the frame's size around its centre.
Rect NarrowToFrame(const Rect& box, const Frame* frame) {
    // With no frame the box is returned as it is. Otherwise a box from 100 to 131 and a frame 20
    // wide give 231 / 2 - 10 = 105 for the left and 125 for the right. A frame larger than the box
    // sticks out on both sides.
    Rect r = box;
    if (!frame)
        return r;
    const int16_t w = int16_t(frame->frameRect.right - frame->frameRect.left);
    const int16_t h = int16_t(frame->frameRect.bottom - frame->frameRect.top);
    r.left = int16_t((box.left + box.right) / 2 - w / 2);
    r.top = int16_t((box.top + box.bottom) / 2 - h / 2);
    r.right = int16_t(r.left + w);
    r.bottom = int16_t(r.top + h);
    return r;
}

// Resets the sprite before filling it, so callers set action, tint, fadeDir and state after this
// call and read any old value they need before it.
void ShowStatusSprite(SpriteGH& sprite, Frame* head, int8_t frame, const Rect& box) {
    sprite.Reset();
    sprite.SetFrame(head);
    sprite.frameIndex = frame;
    sprite.DisableParts();
    sprite.rect = NarrowToFrame(box, sprite.GetFrame(frame));
    sprite.Activate();
}

// Copies the icon entry of the sheet into the 16 x 16 square at the box's
// top-left corner of statusPMAP, transparently.
void PlaceIcon(const Rect& source, const Rect& box) {
    Rect icon;
    GetStatusIconRect(&icon, &box);
    CopyBits(otherPMAP, statusPMAP, &source, &icon, transparent, nullptr);
}

// Stops at 255 characters, the most a length byte can hold, and drops the rest.
void Append(StringPtr line, ConstStringPtr more) {
    for (int i = 1; i <= more[0] && line[0] < 255; ++i)
        line[++line[0]] = more[i];
}

// Gives StringWidth the signature SplitTextLines takes. It measures in the font and size of the
// current port, which must be set first.
int16_t PortStringWidth(ConstStringPtr text) {
    return StringWidth(text);
}

// The day text as last drawn into buildPMAP: the time box's pixels, with
// the background they were drawn over and the colours they were drawn in.
// The clock steps every few ticks but the day changes once a game day, and
// drawing its text renders glyphs: a step in the same day copies the kept
// pixels back instead. Anything the pixels depend on (the day, the box's
// background, the colours) draws the text anew, so a new game, room or bar
// never shows a stale day. Drawing state: the game's logic never reads it.
struct DayText {
    // False means that drawn can't be used and the next call has to draw the text.
    bool kept = false;
    int32_t day = 0;
    RGBColor label{};
    RGBColor number{};
    // Compared with backPMAP on the next call: a difference means the background under the text
    // has changed.
    std::vector<uint16_t> back;
    std::vector<uint16_t> drawn;
};
DayText dayText;

bool SameRGB(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A 16-bit map whose bounds hold the non-empty box.
bool Inside16(const PixMap* map, const Rect& box) {
    // Row16 and the box functions below check nothing themselves, so a box has to pass here before
    // its pixels are touched.
    return map && map->baseAddr && map->pixelSize == 16 && box.left < box.right &&
           box.top < box.bottom && box.left >= map->bounds.left && box.top >= map->bounds.top &&
           box.right <= map->bounds.right && box.bottom <= map->bounds.bottom;
}

// The first pixel of the box's row v in a map Inside16 accepted.
uint16_t* Row16(const PixMap* map, const Rect& box, int v) {
    // Offsets count from the map's bounds, which need not start at 0: with bounds.left 0 and
    // box.left 500 the row starts 1000 bytes in, at two bytes a pixel.
    auto* base = reinterpret_cast<uint8_t*>(map->baseAddr);
    return reinterpret_cast<uint16_t*>(base + size_t(v - map->bounds.top) * PixMapRowBytes(map) +
                                       size_t(box.left - map->bounds.left) * 2);
}

// Packs the rows without the map's padding: a box 60 wide and 16 high gives 960 pixels, row v
// starting at (v - top) * 60.
void ReadBox16(const PixMap* map, const Rect& box, std::vector<uint16_t>& out) {
    const size_t width = size_t(box.right - box.left);
    out.resize(width * size_t(box.bottom - box.top));
    for (int v = box.top; v < box.bottom; ++v)
        std::memcpy(&out[size_t(v - box.top) * width], Row16(map, box, v), width * 2);
}

bool SameBox16(const PixMap* map, const Rect& box, const std::vector<uint16_t>& pixels) {
    const size_t width = size_t(box.right - box.left);
    // Comes before the comparison, which would read past the end of a vector kept for a smaller
    // box or not filled yet.
    if (pixels.size() != width * size_t(box.bottom - box.top))
        return false;
    for (int v = box.top; v < box.bottom; ++v)
        if (std::memcmp(&pixels[size_t(v - box.top) * width], Row16(map, box, v), width * 2) != 0)
            return false;
    return true;
}

// Needs a vector of exactly the box's size. DisplayDays ensures it: back and drawn are filled
// together from one box, and SameBox16 has just checked the size of back.
void WriteBox16(PixMap* map, const Rect& box, const std::vector<uint16_t>& pixels) {
    const size_t width = size_t(box.right - box.left);
    for (int v = box.top; v < box.bottom; ++v)
        std::memcpy(Row16(map, box, v), &pixels[size_t(v - box.top) * width], width * 2);
}

} // namespace

// When the colour can't be read the port keeps its current foreground colour, so text is still
// drawn.
void ForeClut(int16_t index) {
    RGBColor color;
    if (ClutColor(index, &color))
        RGBForeColor(&color);
}

// Clears the counters alone. The rectangles keep the positions SetupStatusBar gave them.
void StatusBar::Reset() {
    refillAsk = refillStep = livesGlow = refillDelay = scoreGlow = 0;
}

// ---- Set-up ------------------------------------------------------------------------------

void SetupStatusBar() {
    // Call it once: the rectangles are moved relative to where they are, so a second call would
    // push them another 440 pixels down, from 445 to 885 for example.
    StatusBar& s = statusBAR;
    s.barRect = Rect{440, 0, 480, 640};
    // The bar is as wide as the screen, so mapping (0, 0, 40, 640) onto it
    // moves every rectangle down by its top.
    const int16_t dv = s.barRect.top;
    for (Rect* r :
         {&s.nameRect,      &s.skillRect,   &s.rocksRect,     &s.healthRect,    &s.scoreRect,
          &s.livesRect,     &s.elixirsRect, &s.warpsRect,     &s.keysRect,      &s.bombsRect,
          &s.gasRect,       &s.timeRect,    &s.powerRects[0], &s.powerRects[1], &s.powerRects[2],
          &s.powerRects[3], &s.weaponRect,  &s.armorRects[0], &s.armorRects[1], &s.armorRects[2],
          &s.armorRects[3]}) {
        r->top = int16_t(r->top + dv);
        r->bottom = int16_t(r->bottom + dv);
    }
    // The map gets the bar's screen rectangle as its bounds, so the same rectangles address
    // statusPMAP and buildPMAP.
    Rect bar = s.barRect;
    if (!statusPMAP)
        CreatePixMap(16, &statusPMAP, &bar, 1, 1, 1);
}

void GetStatusIconRect(Rect* out, const Rect* box) {
    *out = Rect{box->top, box->left, int16_t(box->top + 16), int16_t(box->left + 16)};
}

void BuildStatusBar() {
    StatusBar& s = statusBAR;
    PushPort();
    PushFile();
    // The two pictures are looked up in this file; PopFile puts the caller's file back once they
    // are drawn.
    SwitchFile(&grafxFILE);
    PlacePicture_Rect(FourCC("PICT"), "Status Bar Back"_p, statusPMAP, &s.barRect, nullptr,
                      nullptr);
    SetPort_(buildPMAP, nullptr);
    // buildPMAP serves as scratch space here. The erase gives it a plain background, which the
    // transparent copy below leaves out, so "Status Bar" lands on top of "Status Bar Back" and old
    // pixels don't come along.
    EraseRect(&s.barRect);
    PlacePicture_Rect(FourCC("PICT"), "Status Bar"_p, buildPMAP, &s.barRect, nullptr, nullptr);
    SetPort_(statusPMAP, nullptr);
    CopyBits(buildPMAP, statusPMAP, &s.barRect, &s.barRect, transparent, nullptr);
    PopFile();

    // The index is the icon's place on the sheet, which does not follow the order of the boxes in
    // the bar.
    PlaceIcon(itemPICT[0], s.rocksRect);
    PlaceIcon(itemPICT[1], s.elixirsRect);
    PlaceIcon(itemPICT[4], s.bombsRect);
    PlaceIcon(itemPICT[6], s.gasRect);
    PlaceIcon(itemPICT[2], s.warpsRect);
    PlaceIcon(itemPICT[8], s.keysRect);
    PlaceIcon(itemPICT[5], s.healthRect);

    Rect square;
    GetStatusIconRect(&square, &s.scoreRect);
    // Grows the 16 pixel square by 4 on each side, to 24 by 24, and keeps it in scoreIconRect. A
    // box whose corner is at 100 gives 96 to 120.
    s.scoreIconRect = Rect{int16_t(square.top - 4), int16_t(square.left - 4),
                           int16_t(square.top + 20), int16_t(square.left + 20)};
    CopySpriteRGB(otherPMAP, statusPMAP, nullptr, &scorePICT, &s.scoreIconRect, nullptr, 0, -1,
                  nullptr, nullptr, 0, 0, 0, nullptr, GetPixMapAlpha(otherPMAP), &scorePICT);

    GetStatusIconRect(&s.faceRect, &s.livesRect);
    // The face is drawn with the hero's own colour table and becomes part of the bar's picture, so
    // after a change of hero the bar has to be built again.
    CopySpriteRGB(heroPMAP, statusPMAP, nullptr, &facePICT, &s.faceRect, nullptr, 0, -1,
                  heroFILE.colorTable, nullptr, 0, 0, 0, nullptr, nullptr, nullptr);

    GetStatusIconRect(&square, &s.timeRect);
    CopyBits(otherPMAP, statusPMAP, &sunmoonPICT, &square, transparent, nullptr);
    PopPort();
}

// ---- Drawing ----------------------------------------------------------------------------

void DrawStatusBar() {
    if (morgrathDEFEAT)
        return;
    // Draws the values in their present state, without glow, and ends with a health change of 0,
    // which redraws the bar of health. It does not copy the empty bar itself.
    DrawLevelName();
    DisplaySkill();
    DisplayRocks();
    DisplayScore();
    DisplayLives(0);
    DisplayElixirs();
    DisplayWarps();
    DisplayGas();
    DisplayKeys();
    DisplayBombs();
    DisplayTime();
    DisplayPowers();
    DisplayWeapon();
    HeroHealth(0);
}

int SplitTextLines(ConstStringPtr text, int16_t limit, TextWidthProc width, StringPtr first,
                   StringPtr second) {
    // Clears both results before reading text, so neither of them may be the same string as text.
    first[0] = second[0] = 0;
    const int words = CountWords(text);
    // A single word can't be divided, so it is returned as one line even when it is too wide.
    if (width(text) <= limit || words < 2) {
        CopyString(text, first);
        return 1;
    }
    int next = 1;
    // With 10 pixels a character and a limit of 90, "Dark Wood Gate" first takes "Dark ", then
    // "Dark Wood" at exactly 90. The space added after it makes 100 and ends the loop, which
    // leaves "Gate" for the second line.
    while (next <= words && width(first) <= limit) {
        Str255 candidate;
        CopyString(first, candidate);
        AddStringWord(next, text, candidate);
        // The first word is taken even when it is wider than the limit; otherwise the first line
        // would stay empty.
        if (width(candidate) > limit && next > 1)
            break;
        CopyString(candidate, first);
        Append(first, " "_p);
        ++next;
    }
    // Whatever is left goes into the second line without being measured, so that line can be wider
    // than the limit.
    for (; next <= words; ++next) {
        if (second[0])
            Append(second, " "_p);
        AddStringWord(next, text, second);
    }
    return second[0] ? 2 : 1;
}

void DrawLevelName() {
    const StatusBar& s = statusBAR;
    const int16_t width = int16_t(s.nameRect.right - s.nameRect.left);
    const int16_t height = int16_t(s.nameRect.bottom - s.nameRect.top);
    // The name is drawn at twice its size into the top-left corner of backPMAP and halved by the
    // last copy. The pixels backPMAP held in that corner are lost, so it has to be drawn before
    // that part of backPMAP is filled or be followed by a redraw.
    const int16_t size = kNameSize * 2;
    const int16_t shift = kNameShift * 2;
    // Leaves 4 pixels free on each side at the final size.
    const int16_t limit = int16_t((width - 8) * 2);
    const Rect area = {0, 0, int16_t(height * 2), int16_t(width * 2)};
    CopyBits(statusPMAP, backPMAP, &s.nameRect, &area, srcCopy, nullptr);

    Str255 name, first, second;
    mainLEVEL.GetName(name);
    PushPort();
    SetPort_(backPMAP, nullptr);
    PushTextParams();
    TextFont(chanceryFONT);
    TextSize(size);
    TextMode(1);
    ForeClut(kNumberColor);
    const int lines = SplitTextLines(name, limit, PortStringWidth, first, second);
    const int16_t centre = int16_t(area.right / 2);
    if (lines == 1) {
        MoveTo(int16_t(centre - StringWidth(first) / 2), int16_t(area.bottom / 2 + shift));
        DrawString(first);
    } else {
        // For a box 30 high the area is 60: the baselines are 60 / 3 + 8 = 28 and 56, and a single
        // line would sit at 60 / 2 + 8 = 38.
        const int16_t v1 = int16_t(area.bottom / 3 + shift);
        MoveTo(int16_t(centre - StringWidth(first) / 2), v1);
        DrawString(first);
        MoveTo(int16_t(centre - StringWidth(second) / 2), int16_t(v1 * 2));
        DrawString(second);
    }
    RGBForeColor(&blackRGB);
    PopTextParams();
    PopPort();
    CopyBits(backPMAP, buildPMAP, &area, &s.nameRect, ditherCopy, nullptr);
}

// Draws in the current port with the font, size and colour the caller has set, and erases nothing.
// In a box 30 high one line has its baseline 18 below the top, two lines have theirs at 13 and 25.
void DrawTextBox(ConstStringPtr text, const Rect* box) {
    const int16_t width = int16_t(box->right - box->left);
    const int16_t height = int16_t(box->bottom - box->top);
    const int16_t centre = int16_t(box->left + width / 2);
    Str255 first, second;
    const int lines = SplitTextLines(text, int16_t(width - 8), PortStringWidth, first, second);
    if (lines == 1) {
        MoveTo(int16_t(centre - StringWidth(first) / 2), int16_t(box->top + height / 2 + 3));
        DrawString(first);
        return;
    }
    MoveTo(int16_t(centre - StringWidth(first) / 2), int16_t(box->top + height / 3 + 3));
    DrawString(first);
    MoveTo(int16_t(centre - StringWidth(second) / 2), int16_t(box->top + (height / 3) * 2 + 5));
    DrawString(second);
}

// Draws over what is there without restoring the background; a level outside 0 to 3 has no picture
// and draws nothing.
void DisplaySkill() {
    const int8_t skill = heroFILE.SkillLevel();
    if (skill < 0 || skill > 3)
        return;
    CopyBits(otherPMAP, buildPMAP, &skillPICT[skill], &statusBAR.skillRect, transparent, nullptr);
}

void DrawStatusAmount(int8_t count, Rect box, uint8_t highlight) {
    // The background in the box includes the icon, so icon and empty space come back together
    // before the text is drawn to the right of it.
    RestoreFromBack(&box);
    BarText text;
    text.Use(newyorkFONT, kLabelSize, kLabelColor);
    MoveTo(int16_t(box.left + 15), int16_t(box.top + 13));
    DrawString("x"_p);
    // Moves on from where the "x" ended, so the gap stays 3 pixels whatever the width of the
    // letter.
    Move(3, 0);
    text.Use(hoboFONT, kNumberSize, highlight ? kHighlightColor : kNumberColor);
    DrawNumberText(count);
}

void DisplayRocks() {
    DrawStatusAmount(int8_t(heroFILE.info.rocks), statusBAR.rocksRect, 0);
}
void DisplayElixirs() {
    DrawStatusAmount(int8_t(heroFILE.info.elixirs), statusBAR.elixirsRect, 0);
}
void DisplayWarps() {
    DrawStatusAmount(int8_t(heroFILE.info.warps), statusBAR.warpsRect, 0);
}
void DisplayKeys() {
    DrawStatusAmount(int8_t(heroFILE.info.keys), statusBAR.keysRect, 0);
}
void DisplayBombs() {
    DrawStatusAmount(int8_t(heroFILE.info.bombs), statusBAR.bombsRect, 0);
}
void DisplayGas() {
    DrawStatusAmount(int8_t(heroFILE.info.gas), statusBAR.gasRect, 0);
}
void DisplayLives(uint8_t highlight) {
    DrawStatusAmount(int8_t(heroFILE.info.lives), statusBAR.livesRect, highlight);
}

void DisplayScore() {
    const Rect& box = statusBAR.scoreRect;
    RestoreFromBack(&box);
    BarText text;
    text.Use(hoboFONT, kNumberSize, kNumberColor);
    const int16_t score = int16_t(heroFILE.info.score);
    // One and two digit scores start 3 pixels further right: 99 at left + 21, 100 at left + 18.
    // The percent sign follows the pen.
    MoveTo(int16_t(box.left + 18 + (score < 100 ? 3 : 0)), int16_t(box.top + 13));
    DrawNumberText(score);
    Move(2, 0);
    text.Use(monacoFONT, kLabelSize, kLabelColor);
    DrawString("%"_p);
}

void DisplayTime() {
    DisplayDays();
}

void DisplayDays() {
    const Rect& box = statusBAR.timeRect;
    const PixMap* back = backPMAP ? *backPMAP : nullptr;
    PixMap* build = buildPMAP ? *buildPMAP : nullptr;
    RGBColor label{}, number{};
    // Keeping pixels needs both colours and two 16-bit maps that hold the whole box; otherwise the
    // text is drawn on each call.
    const bool keepable = ClutColor(kLabelColor, &label) && ClutColor(kNumberColor, &number) &&
                          Inside16(back, box) && Inside16(build, box);
    DayText& kept = dayText;
    if (keepable && kept.kept && kept.day == heroFILE.day && SameRGB(kept.label, label) &&
        SameRGB(kept.number, number) && SameBox16(back, box, kept.back)) {
        WriteBox16(build, box, kept.drawn);
        return;
    }
    RestoreFromBack(&box);
    Point pen{};
    {
        BarText text;
        text.Use(newyorkFONT, kLabelSize, kLabelColor);
        MoveTo(int16_t(box.left + 18), int16_t(box.top + 13));
        DrawString("Day"_p);
        text.Use(hoboFONT, kNumberSize, kNumberColor);
        MoveTo(int16_t(box.left + 40), int16_t(box.top + 13));
        DrawNumberText(heroFILE.day);
        // Read inside the scope, while buildPMAP is still the current port; after it the pen would
        // be the caller's.
        GetPen(&pen);
    }
    // A number running past the box leaves pixels outside it that a copy
    // of the box would not bring back: such a day is drawn every time.
    kept.kept = keepable && pen.h <= box.right;
    if (!kept.kept)
        return;
    kept.day = heroFILE.day;
    kept.label = label;
    kept.number = number;
    // Stored after the text is drawn, from both maps, so that back and drawn belong to the same
    // day and box.
    ReadBox16(back, box, kept.back);
    ReadBox16(build, box, kept.drawn);
}

void DisplayPowers() {
    const StatusBar& s = statusBAR;
    for (int n = 0; n < 4; ++n) {
        if (heroFILE.powers[n])
            CopyBits(otherPMAP, buildPMAP, &powerFRAME[n].frameRect, &s.powerRects[n], transparent,
                     nullptr);
        // The ground is copied from statusPMAP first, because the icon has soft edges from its
        // alpha map and drawing it repeatedly over itself would thicken them. An entry that is 0
        // draws nothing and erases nothing.
        if (heroFILE.armor[n]) {
            CopyBits(statusPMAP, buildPMAP, &s.armorRects[n], &s.armorRects[n], srcCopy, nullptr);
            CopySpriteRGB(otherPMAP, buildPMAP, nullptr, &armorFRAME[n].frameRect, &s.armorRects[n],
                          &s.barRect, 0, -1, nullptr, nullptr, 0, 0, 0, nullptr,
                          GetPixMapAlpha(otherPMAP), &armorFRAME[n].frameRect);
        }
    }
}

// Turns the stored weapon's number into its place in weaponFRAME. The order of the frames is not
// the order of the numbers: 325 is frame 2 and 321 is frame 3. Zero, an empty slot, and unlisted
// numbers give -1, so a new weapon needs a case here to show in the bar.
int8_t GetStatusWeaponStep() {
    switch (heroFILE.weapon) {
    case 262:
        return 0;
    case 320:
        return 1;
    case 325:
        return 2;
    case 321:
        return 3;
    case 328:
        return 4;
    case 334:
        return 5;
    default:
        return -1;
    }
}

void DisplayWeapon() {
    const int8_t step = GetStatusWeaponStep();
    if (step == -1)
        return;
    CopySpriteRGB(otherPMAP, buildPMAP, nullptr, &weaponFRAME[step].frameRect,
                  &statusBAR.weaponRect, &mainRECT, 0, -1, nullptr, nullptr, 0, 0, 0, nullptr,
                  nullptr, nullptr);
}

// ---- Health -----------------------------------------------------------------------------

void BlendRGBColors(const RGBColor* a, const RGBColor* b, RGBColor* out, int16_t num, int16_t den) {
    // The difference is taken in signed 32 bits so that a falling component works: from 1000 to
    // 400 at 30 of 60 is 1000 + 30 * -600 / 60 = 700. den must not be 0, and num has to lie
    // between 0 and den to stay between the two colours.
    auto blend = [num, den](uint16_t from, uint16_t to) {
        return uint16_t(int32_t(from) + num * (int32_t(to) - int32_t(from)) / den);
    };
    out->red = blend(a->red, b->red);
    out->green = blend(a->green, b->green);
    out->blue = blend(a->blue, b->blue);
}

Rect HealthBarRect(int16_t health) {
    Rect bar = statusBAR.healthRect;
    bar.top = int16_t(bar.top + 5);
    bar.bottom = int16_t(bar.bottom - 5);
    // The extra 20 pixels leave room for the 16 pixel icon.
    bar.left = int16_t(bar.left + 5 + 20);
    bar.right = int16_t(bar.right - 5);
    const int16_t full = int16_t(bar.right - bar.left);
    // In a health box 150 wide the full bar is 120, so a health of 50 gives 60 pixels and 0 gives
    // an empty rectangle. Expects 0 to 100, which HeroHealth ensures.
    bar.right = int16_t(bar.left + full * health / 100);
    return bar;
}

RGBColor HealthBarColor(int16_t health, uint8_t poisonKind) {
    if (!initHealth && ClutLoaded()) {
        ClutColor(kHealthLowEnd, &healthRgb[0]);
        ClutColor(kHealthHighEnd, &healthRgb[1]);
        initHealth = 1;
    }
    // Black remains when the table is not loaded. Above 20 poison of kind 2 decides the colour; at
    // 20 or below the low colour wins over it. Between them the blend runs over 60 steps: health
    // 50 is 30 / 60, halfway, and at 80 the blend would reach the high end, so the colour doesn't
    // jump.
    RGBColor color = blackRGB;
    if (poisonKind == 2 && health > 20)
        ClutColor(kPoisonColor, &color);
    else if (health >= 80)
        ClutColor(kHealthHighEnd, &color);
    else if (health > 20)
        BlendRGBColors(&healthRgb[0], &healthRgb[1], &color, int16_t(health - 20), 60);
    else
        ClutColor(kHealthLowColor, &color);
    return color;
}

void HeroHealth(int8_t delta) {
    if (morgrathDEFEAT)
        return;
    // Added in 16 bits so that the limits can be applied before the value goes back into a byte: 5
    // - 20 is -15 and becomes 0, 90 + 20 becomes 100. While morgrathDEFEAT is set the change is
    // dropped, not just the drawing.
    int16_t health = int16_t(int16_t(HERO.health) + delta);
    health = health < 0 ? 0 : (health > 100 ? 100 : health);
    HERO.health = uint8_t(health);
    const Rect bar = HealthBarRect(health);
    const RGBColor color = HealthBarColor(health, HERO.poisonKind);
    // Restores the whole box, since a shorter bar would leave the end of the longer one visible.
    RestoreFromBack(&statusBAR.healthRect);
    PushPort();
    SetPort_(buildPMAP, nullptr);
    RGBForeColor(&color);
    PaintRect(&bar);
    RGBForeColor(&blackRGB);
    PopPort();
}

// ---- Lives and score ----------------------------------------------------------------------

void CheckLives() {
    // Read before CalculateLives runs, so the comparison uses the earlier figure. Only a rise has
    // an effect; it sets the lives to the new number, starts the glow and marks the game for
    // saving.
    const int8_t before = heroFILE.MaxLives();
    const int8_t lives = heroFILE.CalculateLives();
    if (lives <= before)
        return;
    PlaySound(&lifeSND, NextChan(), 60);
    heroFILE.info.lives = uint8_t(lives);
    DisplayLives(0);
    statusBAR.livesGlow = kGlowTicks;
    gameSAVE = 1;
}

void CheckScore(uint8_t withSound) {
    // Copied first because CalculateScore changes the score in place. Without a rise the function
    // ends before the sound, the redraw and the glow.
    const uint8_t before = heroFILE.info.score;
    heroFILE.CalculateScore(-1, 0);
    if (heroFILE.info.score <= before)
        return;
    if (withSound)
        PlaySound(&bonusSND, NextChan(), 60);
    DisplayScore();
    statusBAR.scoreGlow = kGlowTicks;
    gameSAVE = 1;
}

// ---- Powers, armour and the stored weapon ---------------------------------------------------

void StatusPower(int8_t n, uint8_t gain) {
    // statPOW is one sprite shared with StatusWeapon, so while it is showing something the request
    // is dropped and powers[n] stays as it was. gain is compared with the stored value and should
    // be 0 or 1.
    if (n < 0 || n > 3 || statPOW.on || heroFILE.powers[n] == gain)
        return;
    ShowStatusSprite(statPOW, powerFRAME, n, statusBAR.powerRects[n]);
    statPOW.action = 258;
    // A gain fades in from 0 upward and a loss fades out from 32 downward, while powers[n] changes
    // at once.
    statPOW.tint.a = gain ? 0 : 32;
    statPOW.fadeDir = gain ? 1 : -1;
    heroFILE.powers[n] = gain;
    CheckScore(0);
}

void StatusArmor(int8_t n, uint8_t gain, uint8_t withSound) {
    // Losing armour the hero doesn't have does nothing; gaining a piece he already has shows it
    // again.
    if (n < 0 || n > 3 || (!gain && !heroFILE.armor[n]))
        return;
    SpriteGH& icon = statARMOR[n];
    const bool showing = icon.on;
    // Worked out before ShowStatusSprite, whose Reset would wipe the icon's state. An icon showing
    // at 45 that is gained again with sound stays at 45; one at 30, or a gain without sound, goes
    // to 48.
    const bool keepCounter = showing && withSound && icon.state > kArmorShowKeep;
    const uint8_t counter = keepCounter ? icon.state : kArmorShowTicks;
    ShowStatusSprite(icon, armorFRAME, n, statusBAR.armorRects[n]);
    icon.action = 275;
    if (gain) {
        heroFILE.armor[n] = 1;
        // An icon already on the screen stays silent, so repeated gains don't stack the sound. The
        // rectangle was set by ShowStatusSprite just above and places the sound at the icon.
        if (withSound && !showing)
            PlaySound_GH3(&armorSND[1], NextChan(), &icon.rect, 255, 60, 0, 0);
        icon.state = counter;
        icon.tint.a = 32;
        icon.fadeDir = 1;
    } else {
        icon.tint.a = 32;
        icon.fadeDir = -1;
        heroFILE.armor[n] = 0;
    }
    CheckScore(0);
}

void StatusWeapon(uint8_t store, int16_t id) {
    if (statPOW.on)
        return;
    statPOW.Reset();
    if (store) {
        // An id of 0 stands for the weapon in the hero's hand, whose action number is what gets
        // stored.
        if (id == 0) {
            const Weapon* held = HERO.HasWeapon(0);
            if (!held)
                ErrorDialog("No weapon to store."_p, "StatusWeapon()"_p, 0, 1);
            id = held ? held->action : 0;
        }
        heroFILE.weapon = uint16_t(id);
        statPOW.tint.a = 0;
        statPOW.fadeDir = 1;
    }
    // Reads heroFILE.weapon, so a weapon being stored is written before this line and one being
    // taken out is cleared after it. Cleared earlier, the fade-out would have no frame to show.
    const int8_t step = GetStatusWeaponStep();
    statPOW.SetFrame(weaponFRAME);
    statPOW.action = 274;
    statPOW.frameIndex = step;
    statPOW.DisableParts();
    statPOW.rect = statusBAR.weaponRect;
    statPOW.Activate();
    if (!store) {
        heroFILE.weapon = 0;
        statPOW.tint.a = 32;
        statPOW.fadeDir = -1;
    }
}
