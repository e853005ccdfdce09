/*
 * Runs an illustrated book as a modal scene over the current picture. ShowHandbook darkens the
 * background, slides the cover in, opens it, turns pages until the book is cancelled, then plays
 * the opening and the slide backward. The maps are shared state: fxStuffPMAP holds the spread on
 * show, fxBuildPMAP the next spread or the cover, backPMAP the darkened background and forePMAP
 * the undarkened one, while frames are put together in buildPMAP and flushed. LoadPages draws into
 * fxBuildPMAP, and the result must be copied to fxStuffPMAP before it counts as the spread on
 * show. The page code needs bookButtons set and the page rectangles laid out first.
 */
#include "game/shell/GH3_Handbook.h"

#include <algorithm>
#include <string>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_StyledText.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Momentum.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/render/GH3_GameView.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/shell/GH3_ThemedControls.h"
#include "game/world/GH3_LevelMusic.h"

Handbook handBOOK;
// By side, left then right: 1 when the page last drawn there comes after the picture pages,
// otherwise 0.
uint8_t specialPage[2] = {0, 0};
// Points at a local of ShowHandbook while the book is up and is null otherwise, so the methods
// that load pages or draw buttons can run only inside that call.
BookButtons* bookButtons = nullptr;

namespace {

constexpr const char* kWaitName = "ShowHandbook";
constexpr int16_t kScreenWidth = 640;
constexpr int16_t kScreenHeight = 480;
constexpr int16_t kSpine = kScreenWidth / 2;
constexpr int16_t kPageWidth = 253;
constexpr int16_t kPageHeight = 415;
constexpr int16_t kTextInset = 26;
constexpr int16_t kTextDrop = 37;
constexpr int16_t kHintGap = 8;
// The open book stands 16 pixels above the window's middle.
constexpr int16_t kBookRaise = 16;
constexpr int16_t kCoverEdge = 20; // the cover's page edge, which does not flip
constexpr int16_t kLeftPictureIndent = 8;
constexpr int16_t kPageNumberLeft = 64;
constexpr int16_t kPageNumberRight = 72;
constexpr int16_t kPageNumberRise = 24;
constexpr int16_t kTitleRise = 18;
constexpr int16_t kTextSize = 14;
constexpr int16_t kHintSize = 13;
constexpr int16_t kTitleSize = 24;
constexpr uint8_t kUnderline = 4;

// Page numbers decide the side: even pages lie on the left and odd ones on the right. Moving one
// of these pages by one therefore also moves it across the spine.
constexpr int8_t kLastPicturePage = 18;
constexpr int8_t kQuestOrbPage = 19;
constexpr int8_t kExtraOrbPage = 20;
constexpr int8_t kMoreExtraOrbPage = 21;
constexpr int8_t kTreasurePage = 22;
constexpr int8_t kFirstHintPage = 23;
constexpr int8_t kHighestPage = 127;
constexpr int16_t kFirstPageExtraOrbs = 10;
constexpr int16_t kMostTreasureLines = 40;

constexpr Point kCancelCentre = {404, 259}; // v, h
constexpr int16_t kButtonGap = 8;
// These are positions in the button list, so SetUpButtons must add the buttons in this order.
constexpr short kCancelButton = 0;
constexpr short kPreviousButton = 1;
constexpr short kNextButton = 2;

constexpr int16_t kSlideAccel = 4;
constexpr int16_t kTurnAccel = 8;
// Opacities and fades run from 0 to 32. A fade in steps of 2 takes 16 frames, and the ambient
// channel's amplitude, 8 times the fade, runs between 0 and 256.
constexpr int16_t kFadeFull = 32;
constexpr int16_t kFadeStep = 2;
constexpr int16_t kAmbientPerFade = 8;
constexpr long kStepMilliseconds = 20;
constexpr short kPassTicks = 4;
constexpr uint8_t kFullVolume = 255;
constexpr uint8_t kOwnPitch = 60;
constexpr int32_t kEscapeKey = 0x3500;
// The Option key by its bit-test index.
constexpr int16_t kOptionKey = 0x3D;
// The closing waits this long at most for the book's music to fade: a
// player whose fade never runs (no audio device) must not hold the game.
constexpr short kMusicFadeTicks = 120;
// The blits' modes: a plain copy, and white (the key colour) skipped.
constexpr int32_t kPlain = 0;
constexpr int32_t kKeyed = 1;

int16_t Width(const Rect& r) {
    return int16_t(r.right - r.left);
}

int16_t Height(const Rect& r) {
    return int16_t(r.bottom - r.top);
}

bool Empty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

void CopyMap(PixMapHandle src, PixMapHandle dst, const Rect& r) {
    CopyBits(src, dst, &r, &r, srcCopy, nullptr);
}

// The area of src over buildPMAP, its white pixels left out.
void OverBuild(PixMapHandle src, const Rect& from, const Rect& to) {
    if (Width(from) == Width(to) && Height(from) == Height(to))
        spriteBLITS->copySprite(src, buildPMAP, nullptr, &from, &to, &mainRECT, kKeyed, -1, nullptr,
                                nullptr, 0, 0, 0, nullptr);
    else
        spriteBLITS->scaleSprite(src, buildPMAP, nullptr, &from, &to, &mainRECT, kKeyed, -1,
                                 nullptr, nullptr, 0, 0, 0, nullptr);
}

// src blended over dst at the opacity (0 to 32).
void Blend(PixMapHandle src, PixMapHandle dst, uint16_t opacity) {
    RGBAColor tint;
    // The blit takes its opacity from the tint's alpha, so 16 gives an even mix of the two maps.
    tint.a = opacity;
    spriteBLITS->copySpriteRGB(src, dst, nullptr, &mainRECT, &mainRECT, &mainRECT, kPlain, -1,
                               nullptr, &tint, 0, 0, 0, nullptr, nullptr, nullptr);
}

// White is the colour OverBuild skips, so what is not drawn over after this stays see-through and
// lets the background show around the book.
void Erase(PixMapHandle map) {
    PushPort();
    SetPort_(map, nullptr);
    RGBBackColor(&whiteRGB);
    EraseRect(&(**map).bounds);
    PopPort();
}

void WaitStep() {
    WaitMilliseconds(kStepMilliseconds);
}

// The named picture of the graphics file: at (h, v), or with centred set
// centred in the game window moved by (h, v). Answers where it landed.
Rect PlaceBookPicture(ConstStringPtr name, PixMapHandle map, int16_t h, int16_t v,
                      uint8_t centred) {
    // The current file is pushed and popped around the switch, so the caller's choice of resource
    // file survives.
    PushFile();
    SwitchFile(&grafxFILE);
    dataPARAMS.centerPict = centred;
    Rect placed = {0, 0, 0, 0};
    PlacePicture_Point(FourCC("PICT"), name, map, h, v, nullptr, &placed);
    PopFile();
    return placed;
}

// Draws the same picture as the opening placement, but fitted to a given area. Given bookRect, the
// empty book lands exactly on the one placed first, and the old and new spreads line up during a
// turn.
void PlaceBookScaled(PixMapHandle map, Rect area) {
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePicture_Rect(FourCC("PICT"), "Handbook"_p, map, &area, nullptr, nullptr);
    PopFile();
}

TextStyle ChanceryStyle(int16_t size, uint8_t face) {
    return TextStyle{appleChanceryFONT, face, 0, size, blackRGB};
}

// Text of any length (profiles hold long names) laid out in the area of
// the current port, over what is there and clipped to it; the first
// `headed` characters take the heading's style.
void DrawLongText(const std::string& text, const Rect& area, const TextStyle& style,
                  int32_t headed = 0, const TextStyle& heading = {}) {
    StyledText te;
    InitStyledText(&te, area, area);
    te.rectProc = NoEraseRectProc;
    te.typingStyle = style;
    // The characters go in before the heading's style is set, since that style is laid on a range
    // of the text. The layout comes last because it depends on both.
    SetStyledTextChars(&te, reinterpret_cast<const unsigned char*>(text.data()),
                       int32_t(text.size()));
    if (headed > 0)
        SetStyledTextStyle(&te, 0, headed, doAll, heading);
    te.just = teFlushLeft;
    LayOutStyledText(&te);
    DrawStyledText(&te);
}

std::string StringOf(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// "i." and four blanks (three for a number of two digits), then the text.
std::string NumberedLine(int i, ConstStringPtr text) {
    return std::to_string(i) + (i < 10 ? ".    " : ".   ") + StringOf(text) + "\r";
}

// Lines first to last of the orb list: the profile keeps the orbs from 0,
// the book numbers them from 1. Without a profile only the numbers show.
std::string OrbLines(bool quest, int first, int last) {
    std::string lines;
    for (int i = first; i <= last; ++i) {
        // Both strings start empty on each round, so a lookup that writes nothing leaves a bare
        // number and not the previous line's room. Only the room is shown; the file name is
        // fetched because the call asks for it.
        Str255 file = {0};
        Str255 room = {0};
        if (heroFILE.HasProfile()) {
            if (quest)
                heroFILE.GetQuestOrbLocation(file, room, int16_t(i - 1));
            else
                heroFILE.GetExtraOrbLocation(file, room, int16_t(i - 1));
        }
        lines += NumberedLine(i, room);
    }
    return lines;
}

std::string TreasureLines() {
    std::string lines;
    if (!heroFILE.HasProfile())
        return lines;
    // The page shows about twenty lines: a damaged profile with thousands
    // of entries is not walked to the end.
    const int16_t count = std::min<int16_t>(heroFILE.NumTreasures(), kMostTreasureLines);
    for (int16_t i = 0; i < count; ++i) {
        Str255 name = {0};
        heroFILE.GetTreasureInfo(i, name);
        lines += NumberedLine(i + 1, name);
    }
    return lines;
}

void DrawPageNumber(int16_t p, int16_t side) {
    Str255 number = {0};
    AddNumToString(p, number);
    const Rect& book = handBOOK.bookRect;
    PushTextParams();
    TextFont(appleChanceryFONT);
    TextSize(kTextSize);
    TextFace(0);
    RGBForeColor(&blackRGB);
    // Both positions are the left end of the number: 64 pixels in from the book's left edge, or 72
    // back from its right edge, which leaves room for the digits.
    MoveTo(side == 0 ? int16_t(book.left + kPageNumberLeft)
                     : int16_t(book.right - kPageNumberRight),
           int16_t(book.bottom - kPageNumberRise));
    DrawString(number);
    PopTextParams();
}

// A picture page, drawn through the 32-bit map so that it is matched to the
// page at full colour before it joins the spread.
void DrawPicturePage(int16_t p, const Rect& area, int16_t side) {
    Str255 name = {0};
    CopyString("Page "_p, name);
    AddNumToString(p, name);
    // What is already on the page, the blank book's paper, is taken along into the 32-bit map
    // first, so that it survives the copy back wherever the picture leaves it uncovered.
    CopyMap(fxBuildPMAP, build32PMAP, area);
    PlaceBookPicture(name, build32PMAP, int16_t(area.left + (side == 0 ? kLeftPictureIndent : 0)),
                     area.top, 0);
    CopyMap(build32PMAP, fxBuildPMAP, area);
}

// Lays out one row: the cancel icon centred on its fixed point, then two hand icons to its right
// with 8 pixels between. With a cancel icon 30 wide, it spans 244 to 274 and Previous starts at
// 282. All three share the cancel icon's top and bottom.
void SetUpButtons(BookButtons* list) {
    list->Init(0, nullptr, nullptr, 0);
    list->srcPixMap = otherPMAP;
    list->dstPixMap = buildPMAP;
    list->copyPixMap = buildPMAP;
    list->QuickClick(0);
    list->Sticky(1);
    // The buttons stay off during the opening animation; ShowHandbook turns them on once the book
    // lies open.
    list->TurnOff(1);
    list->autoFlush = 0;
    const Rect& cancel = canceliconFRAME[0].frameRect;
    const int16_t height = Height(cancel);
    Rect r = {int16_t(kCancelCentre.v - height / 2), int16_t(kCancelCentre.h - Width(cancel) / 2),
              0, 0};
    r.bottom = int16_t(r.top + height);
    r.right = int16_t(r.left + Width(cancel));
    list->Add(&r);
    const int16_t handWidth = Width(handiconFRAME[0].frameRect);
    for (int k = 0; k < 2; ++k) {
        r.left = int16_t(r.right + kButtonGap);
        r.right = int16_t(r.left + handWidth);
        list->Add(&r);
    }
    list->SetText(kCancelButton, "Cancel"_p);
    list->SetText(kPreviousButton, "Previous"_p);
    list->SetText(kNextButton, "Next"_p);
}

// The page areas, text areas and hint slots of the book where it landed.
void SetPageRects(Handbook& book) {
    const int16_t spine = int16_t(book.bookRect.left + Width(book.bookRect) / 2);
    book.rightPage = {book.bookRect.top, spine, int16_t(book.bookRect.top + kPageHeight),
                      int16_t(spine + kPageWidth)};
    book.leftPage = {book.rightPage.top, int16_t(spine - kPageWidth), book.rightPage.bottom, spine};
    const Rect* pages[2] = {&book.leftPage, &book.rightPage};
    for (int side = 0; side < 2; ++side) {
        const Rect& page = *pages[side];
        // The text area is the page less 26 pixels on all sides and 37 more at the top for the
        // title. A page of 253 by 415 leaves 201 by 326.
        const Rect text = {int16_t(page.top + kTextInset + kTextDrop),
                           int16_t(page.left + kTextInset), int16_t(page.bottom - kTextInset),
                           int16_t(page.right - kTextInset)};
        book.textRect[side] = text;
        const int16_t middle = int16_t(text.top + Height(text) / 2);
        Rect upper = {text.top, text.left, middle, text.right};
        Rect lower = {middle, text.left, text.bottom, text.right};
        // Each hint slot gives up 8 pixels at its foot, so the 163 rows of a half become 155 and
        // two hints do not touch. Slots 0 and 1 are the left page's, 2 and 3 the right page's.
        upper.bottom = int16_t(upper.bottom - kHintGap);
        lower.bottom = int16_t(lower.bottom - kHintGap);
        book.hintRect[2 * side] = upper;
        book.hintRect[2 * side + 1] = lower;
    }
}

// The saved background darkened: the picture at half strength over black.
void DarkenBehind() {
    // The old backPMAP is kept in savePMAP, and ShowHandbook copies it back at the end. In between
    // savePMAP must not be used for anything else. The undarkened picture goes to forePMAP for the
    // fades of SlideIn.
    CopyMap(backPMAP, savePMAP, mainRECT);
    PushPort();
    SetPort_(backPMAP, nullptr);
    RGBForeColor(&blackRGB);
    PaintRect(&mainRECT);
    PopPort();
    CopyMap(buildPMAP, forePMAP, mainRECT);
    Blend(buildPMAP, backPMAP, kFadeFull / 2);
}

// The book's music has faded (or the wait ran out) and is stopped.
void StopBookMusic() {
    if (altMUSIC.Playing()) {
        StartTicks();
        for (short waited = 0; altMUSIC.Volume() > 0 && waited < kMusicFadeTicks; ++waited) {
            SystemIdle();
            WaitTicks(1);
        }
        StopMusic(&altMUSIC);
    }
}

// True when there is no screen and nothing drives the modal wait: no press could come then, and
// the book would stay open for good.
bool Unattended() {
    return PlatformIsHeadless() && !ModalWaitDriven();
}

} // namespace

// Hints go two to a page from page 23 on: 5 hints give 23 + 4 / 2 = 25. No hints give 23 too,
// since -1 / 2 is 0 in integer division. The cap of 127 is the highest int8_t value, and NextPage
// counts on it.
int8_t HandbookLastPage(int16_t hints) {
    const int32_t last = kFirstHintPage + (int32_t(hints) - 1) / 2;
    return int8_t(std::clamp<int32_t>(last, kFirstHintPage, kHighestPage));
}

// Overwrites fxBuildPMAP, so a spread that is still needed must have been copied to fxStuffPMAP
// before. The cover lies at the map's top left corner; coverSource is the part of it that flips.
void Handbook::LoadCover() {
    Erase(fxBuildPMAP);
    coverPict = PlaceBookPicture("Handbook Cover"_p, fxBuildPMAP, 0, 0, 0);
    coverSource = coverPict;
    coverSource.right = int16_t(coverSource.right - kCoverEdge);
}

void Handbook::DrawTitle(ConstStringPtr text, int16_t side) {
    const Rect& area = textRect[side];
    PushTextParams();
    TextFont(appleChanceryFONT);
    TextSize(kTitleSize);
    TextFace(0);
    RGBForeColor(&blackRGB);
    // Half the text's width is taken off the area's middle, so the title is centred whatever its
    // length. It stands in the strip above the text area.
    MoveTo(int16_t((area.left + area.right) / 2 - StringWidth(text) / 2),
           int16_t(area.top - kTitleRise));
    DrawString(text);
    PopTextParams();
}

void Handbook::DrawHint(int16_t index, int16_t slot) {
    if (!heroFILE.HasProfile())
        return;
    Str255 text = {0};
    Str255 room = {0};
    // An index past the last hint is expected here: with an odd number of hints the last page asks
    // for one too many, and its lower slot stays blank.
    if (!heroFILE.GetHintText(index, text, room))
        return;
    const std::string heading = StringOf(room) + ":";
    DrawLongText(heading + "\r" + StringOf(text), hintRect[slot], ChanceryStyle(kHintSize, 0),
                 int32_t(heading.size()), ChanceryStyle(kTextSize, kUnderline));
}

// Draws one page onto its side of the book in fxBuildPMAP. A page after the last one leaves its
// side as blank paper: 3 hints make page 24 the last, and the right side beside it, 25, stays
// empty.
void Handbook::LoadPage(int16_t p) {
    if (p > lastPage)
        return;
    const int16_t side = int16_t(p & 1);
    const Rect& area = side == 0 ? leftPage : rightPage;
    const TextStyle style = ChanceryStyle(kTextSize, 0);
    PushPort();
    // The titles, texts and page number draw into the current port, so it has to be this map.
    SetPort_(fxBuildPMAP, nullptr);
    if (p <= kLastPicturePage) {
        DrawPicturePage(p, area, side);
    } else if (p == kQuestOrbPage) {
        DrawTitle("Quest Orbs"_p, side);
        DrawLongText(OrbLines(true, 1, kQuestOrbs), textRect[side], style);
    } else if (p == kExtraOrbPage) {
        DrawTitle("Extra Orbs"_p, side);
        DrawLongText(OrbLines(false, 1, kFirstPageExtraOrbs), textRect[side], style);
    } else if (p == kMoreExtraOrbPage) {
        // Carries on the list of the page before from number 11, without a title of its own.
        DrawLongText(OrbLines(false, kFirstPageExtraOrbs + 1, kExtraOrbs), textRect[side], style);
    } else if (p == kTreasurePage) {
        DrawTitle("Treasure"_p, side);
        DrawLongText(TreasureLines(), textRect[side], style);
    } else {
        if (p == kFirstHintPage)
            DrawTitle("Hints"_p, side);
        // The two hints of page p: page 23 shows hints 0 and 1, page 24 shows 2 and 3. On page 23,
        // a right-hand page, they take slots 2 and 3.
        const int16_t first = int16_t(2 * p - 2 * kFirstHintPage);
        DrawHint(first, int16_t(2 * side));
        DrawHint(int16_t(first + 1), int16_t(2 * side + 1));
    }
    if (p > 0)
        DrawPageNumber(p, side);
    PopPort();
    specialPage[side] = p > kLastPicturePage ? 1 : 0;
}

void Handbook::LoadPages(uint8_t withBook) {
    if (withBook) {
        Erase(fxBuildPMAP);
        PlaceBookScaled(fxBuildPMAP, bookRect);
    }
    LoadPage(page);
    LoadPage(int16_t(page + 1));
    // At either end of the book the button that leads nowhere is disabled and the selection moves
    // to the other one, so that it does not rest on a dead button.
    if (page != 0) {
        bookButtons->Enable(kPreviousButton, 0);
    } else {
        bookButtons->Disable(kPreviousButton);
        bookButtons->GoTo(kNextButton, 1);
    }
    // True only when a further spread has something to show. With 23 as the last page, the spread
    // of 22 and 23 ends the book; with 24 one more turn is allowed.
    if (page + 1 < lastPage) {
        bookButtons->Enable(kNextButton, 0);
    } else {
        bookButtons->Disable(kNextButton);
        bookButtons->GoTo(kPreviousButton, 1);
    }
    // With iconFlag set the buttons are painted into the page map itself, so they turn with the
    // paper. It is cleared at once, as later calls must draw the live buttons over the frame.
    iconFlag = 1;
    DrawButtons();
    iconFlag = 0;
}

// Moves the cover between the right edge and the spine, in for a positive direction and out
// otherwise, while background and ambient sound fade. It leaves coverRect where the slide ended,
// and OpenBook builds its flipping cover from that, so the slide in must come first.
void Handbook::SlideIn(int8_t direction) {
    LoadCover();
    const int16_t w = Width(coverPict);
    const int16_t h = Height(coverPict);
    const int16_t top = int16_t((bookRect.top + bookRect.bottom) / 2 - h / 2 - 2);
    const bool in = direction > 0;
    int16_t fade = in ? kFadeFull : 0;
    const int16_t fadeEnd = in ? 0 : kFadeFull;
    MomentumPoint point;
    point.h = in ? kScreenWidth : kSpine;
    point.v = top;
    point.accelH = point.accelV = kSlideAccel;
    Point target = {top, in ? kSpine : kScreenWidth};
    coverRect = {top, point.h, int16_t(top + h), int16_t(point.h + w)};
    PlaySound_Stereo(&bookSlideSND, NextChan(), &coverRect, kFullVolume, kOwnPitch, 0, 0);
    // The motion and the fade may finish at different times, so the loop runs until both are done;
    // whichever ends first holds its final value.
    while (!point.Aligned(&target) || fade != fadeEnd) {
        StartMilliseconds();
        fade = int16_t(fade + (fade < fadeEnd ? kFadeStep : (fade > fadeEnd ? -kFadeStep : 0)));
        SetChanAmplitude(loopCHAN[0], int16_t(kAmbientPerFade * fade));
        if (!point.Aligned(&target))
            point.Update(&target);
        coverRect = {top, point.h, int16_t(top + h), int16_t(point.h + w)};
        CopyMap(forePMAP, buildPMAP, mainRECT);
        // The frame starts from the undarkened picture and takes on the darkened one as the fade
        // falls: at fade 32 none of it, at 8 an opacity of 24, at 0 all of it.
        Blend(backPMAP, buildPMAP, uint16_t(kFadeFull - fade));
        OverBuild(fxBuildPMAP, coverPict, coverRect);
        FlushToScreen_GH();
        WaitStep();
    }
}

void Handbook::OpenBook(int8_t direction) {
    const bool opening = direction > 0;
    // After the slide in, the cover is still in fxBuildPMAP. When the book shuts, that map holds a
    // spread, so the cover has to be loaded again.
    if (!opening)
        LoadCover();
    flipRect = {coverRect.top, coverRect.left, coverRect.bottom,
                int16_t(coverRect.right - kCoverEdge)};
    const int16_t flipEnd = flipRect.right;
    // The left half of the open book as it shows: empty at the spine when
    // the book opens, the whole half when it shuts.
    Rect leftShown = leftHalf;
    if (opening)
        leftShown.left = kSpine;
    else
        flipRect.right = flipRect.left;
    MomentumPoint point;
    // One point drives the whole flip. On opening it runs from the cover's right edge to 0: right
    // of the spine it is the edge of the narrowing cover, left of it the edge of the widening left
    // half. Shutting runs the other way, from the book's left edge.
    point.h = opening ? flipEnd : bookRect.left;
    point.v = 0;
    point.accelH = point.accelV = kTurnAccel;
    Point target = {0, opening ? int16_t(0) : flipEnd};
    if (opening)
        PlaySound_Stereo(&bookSND[0], NextChan(), &leftHalf, kFullVolume, kOwnPitch, 0, 0);
    else
        PlaySound_Stereo(&bookSND[1], NextChan(), &rightHalf, kFullVolume, kOwnPitch, 0, 0);
    while (!point.Aligned(&target)) {
        StartMilliseconds();
        point.Update(&target);
        if (point.h >= kSpine) {
            flipRect.right = point.h;
            leftShown.left = kSpine;
        } else {
            flipRect.right = flipRect.left;
            leftShown.left = point.h;
        }
        // The right half is drawn first and whole, as it lies under the cover; the flipping part
        // goes on top of it.
        CopyMap(backPMAP, buildPMAP, mainRECT);
        OverBuild(fxStuffPMAP, rightHalf, rightHalf);
        if (!Empty(leftShown))
            OverBuild(fxStuffPMAP, leftHalf, leftShown);
        if (!Empty(flipRect))
            OverBuild(fxBuildPMAP, coverSource, flipRect);
        FlushToScreen_GH();
        WaitStep();
    }
    if (opening) {
        Erase(fxBuildPMAP);
        PlaceBookScaled(fxBuildPMAP, bookRect);
    }
}

void Handbook::NextPage(int8_t direction, uint8_t alignMouse) {
    const bool forward = direction > 0;
    Rect sheet = forward ? rightPage : leftPage;
    // Steps of two keep page even, so it names the left page of a spread. Going back stops at 0.
    // Going forward relies on Next being disabled at the end: it is enabled only while page + 1 <
    // lastPage, so the new value is at most 127 and fits.
    page = int8_t(std::max(0, page + 2 * direction));
    // From here until the turn ends fxBuildPMAP holds the new spread and fxStuffPMAP the old one;
    // the animation needs both.
    LoadPages(1);
    const int16_t spine = rightPage.left;
    MomentumPoint point;
    point.h = forward ? rightPage.right : leftPage.left;
    point.v = 0;
    point.accelH = point.accelV = kTurnAccel;
    Point target = {0, forward ? leftPage.left : rightPage.right};
    PlaySound_Stereo(&pageSND, NextChan(), &sheet, kFullVolume, kOwnPitch, 0, 0);
    bool firstHalf = true;
    while (!point.Aligned(&target)) {
        StartMilliseconds();
        point.Update(&target);
        // The sheet's outer edge follows the point to the spine; there the
        // sheet turns over and its other edge follows the point out.
        if (firstHalf && (forward ? point.h <= spine : point.h >= spine))
            firstHalf = false;
        if (forward) {
            sheet.left = firstHalf ? spine : point.h;
            sheet.right = firstHalf ? point.h : spine;
        } else {
            sheet.left = firstHalf ? point.h : spine;
            sheet.right = firstHalf ? spine : point.h;
        }
        CopyMap(backPMAP, buildPMAP, mainRECT);
        // The half being uncovered already shows the new spread, while the other keeps the old one
        // until the sheet covers it. Going forward, the sheet carries the old right page up to the
        // spine and the new left page after it; going back, the sides are swapped.
        if (forward) {
            OverBuild(fxStuffPMAP, leftHalf, leftHalf);
            OverBuild(fxBuildPMAP, rightHalf, rightHalf);
            if (!Empty(sheet))
                OverBuild(firstHalf ? fxStuffPMAP : fxBuildPMAP, firstHalf ? rightPage : leftPage,
                          sheet);
        } else {
            OverBuild(fxBuildPMAP, leftHalf, leftHalf);
            OverBuild(fxStuffPMAP, rightHalf, rightHalf);
            if (!Empty(sheet))
                OverBuild(firstHalf ? fxStuffPMAP : fxBuildPMAP, firstHalf ? leftPage : rightPage,
                          sheet);
        }
        FlushToScreen_GH();
        WaitStep();
    }
    if (alignMouse)
        bookButtons->AlignMouse();
    // The new spread becomes the one on show. The main loop draws from fxStuffPMAP, so without
    // this copy the old pages would come back after the turn.
    CopyMap(fxBuildPMAP, fxStuffPMAP, mainRECT);
}

// Draws the buttons into the page map when iconFlag is set, otherwise over the current frame.
// Painted into the page they all look alike; over the frame the current one is drawn by its state:
// clicked, at full strength while the mouse is up, or plain.
void Handbook::DrawButtons() {
    bookICONS = iconFlag;
    if (iconFlag)
        bookButtons->dstPixMap = fxBuildPMAP;
    for (short i = 0; i < bookButtons->Size(); ++i) {
        if (i != bookButtons->Current() || iconFlag)
            bookButtons->Draw(i);
        else if (bookButtons->Clicked(i))
            bookButtons->DrawClicked(i, 0);
        else if (!bookButtons->MouseDown())
            bookButtons->DrawButton(i, kFadeFull);
        else
            bookButtons->Draw(i);
    }
    // Put back on every call, so the live buttons never land in the page map after icons were
    // painted there.
    bookButtons->dstPixMap = buildPMAP;
    bookICONS = 0;
}

// Returns when the book is shut, with the last answer of CheckInputs about aligning the mouse.
// Graphics port, event record and backPMAP are put back before it returns.
uint8_t ShowHandbook(int16_t openAtSpecial, uint8_t alignMouse) {
    Handbook& book = handBOOK;
    mainMUSIC.FadeOut(1);
    LoadMusicFile(&altMUSIC, "Handbook.ogg");
    if (KeyDown(kOptionKey))
        openAtSpecial = 1;
    book.lastPage = HandbookLastPage(heroFILE.HasProfile() ? heroFILE.NumHints() : 0);
    // The start must be an even page. Opened at the special pages, the left side shows the last
    // picture page, 18, and the right side the quest orbs, 19.
    book.page = openAtSpecial ? kLastPicturePage : 0;

    BookButtons buttons;
    bookButtons = &buttons;
    SetUpButtons(bookButtons);

    HideCursorIfShown();
    book.leftHalf = {0, 0, kScreenHeight, kSpine};
    book.rightHalf = {0, kSpine, kScreenHeight, kScreenWidth};
    EventRecord event = {};
    PushEventRecord();
    // The record is a local variable, so it has to be popped again before this function returns.
    SetEventRecord(&event);
    PushPort();

    DarkenBehind();
    Erase(fxStuffPMAP);
    // The picture placer centres in the game picture, whatever the window.
    const Rect& port = mainRECT;
    // The offsets are for a centred picture: with mainRECT at 640 by 480 they are 0 and -16. Where
    // it lands decides the page areas, so SetPageRects and LoadPages come after it.
    book.bookRect =
        PlaceBookPicture("Handbook"_p, fxStuffPMAP, int16_t((kScreenWidth - Width(port)) / 2),
                         int16_t((kScreenHeight - Height(port)) / 2 - kBookRaise), 1);
    SetPageRects(book);
    book.LoadPages(1);
    CopyMap(fxBuildPMAP, fxStuffPMAP, mainRECT);

    book.SlideIn(1);
    altMUSIC.MaxVolume();
    PlayMusic(&altMUSIC, 1);
    book.OpenBook(1);

    EnableAllEvents();
    GetEvent(everyEvent, &event);
    bookButtons->TurnOn(0);
    bookButtons->GoTo(kNextButton, 1);
    if (alignMouse)
        bookButtons->AlignMouse();
    SetCCursor2(handCURS, 0);
    ShowCursorIfHidden();

    ModalWaitBegin(kWaitName);
    uint8_t confirm = 0;
    bool closing = false;
    while (!closing) {
        StartTicks();
        ModalWaitPass(kWaitName, ModalStage::AwaitPress);
        GetEvent(everyEvent, &event);
        HandleInputs();
        CopyMap(backPMAP, buildPMAP, mainRECT);
        // The resting frame is the darkened background with the spread on top, and is rebuilt on
        // each pass, so the live buttons of the last pass leave no trace.
        OverBuild(fxStuffPMAP, mainRECT, mainRECT);
        alignMouse = bookButtons->CheckInputs(&confirm, nullptr, 0);
        const short chosen = bookButtons->CheckClick(confirm, nullptr);
        if (chosen == kPreviousButton)
            book.NextPage(-1, alignMouse);
        else if (chosen == kNextButton)
            book.NextPage(1, alignMouse);
        else if (chosen == kCancelButton)
            closing = true;
        // Cleared so that one confirming press is acted on once and not again in the next pass.
        confirm = 0;
        // These ways out need no button. The check comes after the buttons, so a page chosen in
        // the same pass is still turned before the book shuts.
        if (KeyEvent(kEscapeKey, -1) || heroINPUT.escape || quitEVENT || Unattended() ||
            ModalWaitQuitAsked())
            closing = true;
        book.DrawButtons();
        FlushToScreen_GH();
        WaitTicks(kPassTicks);
    }
    ModalWaitEnd(kWaitName);

    altMUSIC.FadeOut(1);
    HideCursorIfShown();
    book.OpenBook(-1);
    // The volume goes to 0 before the music starts, so that the fade brings it in from silence.
    SetMusicVolume(&mainMUSIC, 0);
    PlayMusic(&mainMUSIC, 1);
    mainMUSIC.FadeIn(2);
    book.SlideIn(-1);

    CopyMap(savePMAP, backPMAP, mainRECT);
    PopEventRecord();
    PopPort();
    if (gamePLAY)
        DisableAllEvents();
    // The Escape that shut the book, held on, would ask to quit the game
    // it was opened in: the key acts again once let go, the pad's once
    // pressed again.
    HoldEscapeUntilLetGo();
    PauseChannel(loopCHAN[0], 0);
    PauseChannel(loopCHAN[1], 0);
    StopBookMusic();
    // The list is disposed of and the global cleared before the local it points at goes out of
    // scope.
    bookButtons->Dispose();
    bookButtons = nullptr;
    return alignMouse;
}
