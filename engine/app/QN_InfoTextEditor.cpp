/*
 * Edits one styled text in memory through a modal loop: Run takes an event, and Click, Type or
 * Command changes the characters, styles or selection in te_, after which Redraw lays the text out
 * again and draws it. Offsets in te_ index characters and styles alike, and the selection is kept
 * as an ordered pair, where equal ends mean a caret. Commands that need a dialog go through
 * AroundDialog, which puts the selection, back colour and cursor back afterwards. Copied text
 * stays in scrap_ during the run and reaches the clipboard when the loop ends.
 */
#include "engine/app/QN_InfoTextEditor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/app/QN_ColorPicker.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_StyledText.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Version.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Cursors.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Window.h"

namespace {

constexpr uint16_t kEditorEvents = mDownMask | keyDownMask | autoKeyMask;
// Enter and Return are different characters: 0x03 ends the run, while 0x0D is typed into the text.
constexpr unsigned char kEnterChar = 0x03;
constexpr unsigned char kBackspaceChar = 0x08;
constexpr unsigned char kTabChar = 0x09;
constexpr unsigned char kReturnChar = 0x0D;
constexpr unsigned char kLeftChar = 0x1C;
constexpr unsigned char kRightChar = 0x1D;
constexpr unsigned char kUpChar = 0x1E;
constexpr unsigned char kDownChar = 0x1F;
constexpr unsigned char kForwardDeleteChar = 0x7F;
// A tick is about a sixtieth of a second, so the caret changes roughly twice a second.
constexpr uint32_t kCaretBlinkTicks = 30;

// The I-beam: a vertical bar with serifs, hot spot at its middle.
constexpr Cursor kIBeamCursor = {{0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
                                  0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0280, 0x0C60},
                                 {0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
                                  0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0280, 0x0C60},
                                 {8, 7}};

// What copy and cut keep: characters with their styles.
struct Scrap {
    // The two vectors run in parallel, one style per character. Copy fills both from the same
    // range, and paste relies on this by passing a single count for both.
    std::vector<unsigned char> text;
    std::vector<TextStyle> styles;
};

// Holds the state of one run. name_ is kept as a pointer and read again by each save and load, so
// the caller's string must outlive the object.
class Editor {
public:
    Editor(Rect* rect, ConstStringPtr name) : name_(name) {
        InitStyledText(&te_, *rect, *rect);
        te_.active = 1;
    }

    // Blink runs on each pass, with or without an event, which keeps the caret going while the
    // user is idle. A key with Command is routed before Enter is looked at, so Command-Enter does
    // not end the run.
    void Run() {
        PlatformFlushEvents(kInputEventsMask);
        Redraw();
        SetCursor(&kIBeamCursor);
        if (!cursorVIS) {
            PlatformShowCursor();
            cursorVIS = 1;
        }
        for (;;) {
            Blink();
            if (!GetEvent(kEditorEvents))
                continue;
            if (theEVENT.what == mouseDown) {
                Click();
                continue;
            }
            const auto c = static_cast<unsigned char>(theEVENT.message & charCodeMask);
            if (theEVENT.modifiers & cmdKey) {
                Command(c);
            } else if (c == kEnterChar) {
                break;
            } else {
                Type(c);
            }
        }
        Str255 copied = {0};
        // A Pascal string holds at most 255 characters after its length byte, so 300 copied
        // characters reach the clipboard as the first 255. With nothing copied, an empty string is
        // handed over.
        const size_t n = std::min<size_t>(scrap_.text.size(), 255);
        copied[0] = static_cast<unsigned char>(n);
        if (n > 0)
            std::memcpy(copied + 1, scrap_.text.data(), n);
        CopyText(copied);
        te_.active = 0;
        Redraw();
    }

private:
    void Redraw() {
        LayOutStyledText(&te_);
        DrawStyledText(&te_);
        FlushToScreen();
    }

    // The caret's blink, as the styled text's idle time gives it.
    void Blink() {
        const uint32_t now = PlatformTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to
        // 0x0000000E it gives 30.
        if (now - te_.caretTicks < kCaretBlinkTicks)
            return;
        te_.caretTicks = now;
        te_.caretVisible = te_.caretVisible ? 0 : 1;
        // With a range selected the state still flips, but the redraw is saved because no caret
        // stands there.
        if (te_.selStart == te_.selEnd)
            Redraw();
    }

    void Click() {
        Point where = GlobalToGame(theEVENT.where);
        if (!PointInRect(where, te_.viewRect))
            return;
        const int32_t at = StyledOffsetOfPoint(te_, where);
        int32_t anchor = at;
        // With 5..10 selected, a Shift-click at 2 anchors at 10 and selects 2..10; one at 12
        // anchors at 5 and selects 5..12.
        if (theEVENT.modifiers & shiftKey) {
            // Extending keeps the end further from the click.
            anchor = at < te_.selStart ? te_.selEnd : te_.selStart;
        }
        Select(anchor, at);
        // The anchor stays fixed while the other end follows the mouse to either side: with anchor
        // 5, the mouse at 2 selects 2..5 and at 9 selects 5..9. Comparing the range first avoids
        // redrawing while the mouse rests.
        while (ModalTrackingHeld("InfoTextEditor")) {
            SystemIdle();
            const int32_t to = StyledOffsetOfPoint(te_, GetGameMouse());
            if (std::min(anchor, to) != te_.selStart || std::max(anchor, to) != te_.selEnd)
                Select(anchor, to);
        }
    }

    // Takes the ends in either order and stores them sorted, because Copy needs selStart <= selEnd
    // to form its iterator range.
    void Select(int32_t a, int32_t b) {
        te_.selStart = std::min(a, b);
        te_.selEnd = std::max(a, b);
        te_.caretVisible = 1;
        Redraw();
    }

    // Deleting at a caret first widens the selection by one character, so a caret and a range
    // share one path. With the caret at 3, Backspace deletes 2..3 and forward delete 3..4; at the
    // text's start or end the bound check leaves the range empty.
    void Type(unsigned char c) {
        const int32_t n = int32_t(te_.text.size());
        switch (c) {
        case kBackspaceChar:
            if (te_.selStart == te_.selEnd && te_.selStart > 0)
                --te_.selStart;
            DeleteStyledSelection(&te_);
            break;
        case kForwardDeleteChar:
            if (te_.selStart == te_.selEnd && te_.selEnd < n)
                ++te_.selEnd;
            DeleteStyledSelection(&te_);
            break;
        case kLeftChar:
            // A range collapses to the edge the arrow points to; a caret moves by one and stops at
            // the text's ends.
            Collapse(te_.selStart == te_.selEnd ? std::max(0, te_.selStart - 1) : te_.selStart);
            break;
        case kRightChar:
            Collapse(te_.selStart == te_.selEnd ? std::min(n, te_.selEnd + 1) : te_.selEnd);
            break;
        case kUpChar:
        case kDownChar: {
            const Rect caret = StyledCaretRect(te_, te_.selStart);
            // The move is a hit test on the neighbouring line at the caret's left edge. For a
            // caret from 40 to 52, Up aims at 39 and Down at 58, half a caret height into the next
            // line.
            const int16_t height = int16_t(caret.bottom - caret.top);
            const Point to{int16_t(c == kUpChar ? caret.top - 1 : caret.bottom + height / 2),
                           caret.left};
            // Up from the first line has no line to aim at, so it goes to the start of the text.
            Collapse(c == kUpChar && caret.top <= te_.destRect.top ? 0
                                                                   : StyledOffsetOfPoint(te_, to));
            break;
        }
        default:
            // Other control characters return before the caret reset and the redraw, as nothing
            // has changed.
            if (c < 0x20 && c != kReturnChar && c != kTabChar)
                return;
            InsertStyledChars(&te_, &c, nullptr, 1);
            break;
        }
        te_.caretVisible = 1;
        Redraw();
    }

    void Collapse(int32_t at) { te_.selStart = te_.selEnd = at; }

    // Cases that break reach the Redraw at the end; plain copy and unknown characters return early
    // because text and selection stay as they were.
    void Command(unsigned char c) {
        switch (c) {
        case 'c':
            Copy();
            return;
        case 'x':
            Copy();
            DeleteStyledSelection(&te_);
            break;
        case 'v':
            InsertStyledChars(&te_, scrap_.text.data(), scrap_.styles.data(),
                              int32_t(scrap_.text.size()));
            break;
        case 'a':
            te_.selStart = 0;
            te_.selEnd = int32_t(te_.text.size());
            break;
        case 'p':
            Face(0);
            break;
        case 'b':
            Face(1);
            break;
        case 'i':
            Face(2);
            break;
        case 'u':
            Face(4);
            break;
        case 'o':
            Face(8);
            break;
        case 'h':
            Face(16);
            break;
        case ',':
            Face(32);
            break;
        case '.':
            Face(64);
            break;
        case 'r':
            PickColor();
            break;
        case '1':
        case '2':
            Gradient(c == '2');
            break;
        case 't':
            AskSize();
            break;
        case 'f':
            AskFont();
            break;
        case 's':
            Save();
            break;
        case 'l':
            Load();
            break;
        default:
            return;
        }
        Redraw();
    }

    // An empty selection empties the scrap as well, so copy or cut at a caret discards what was
    // copied before.
    void Copy() {
        const auto a = ptrdiff_t(te_.selStart), b = ptrdiff_t(te_.selEnd);
        scrap_.text.assign(te_.text.begin() + a, te_.text.begin() + b);
        scrap_.styles.assign(te_.styles.begin() + a, te_.styles.begin() + b);
    }

    // face is a value of QuickDraw's style byte, where 0 is plain. doFace names the one attribute
    // to set; the rest of the default style is filler.
    void Face(uint8_t face) {
        TextStyle style = DefaultTextStyle();
        style.tsFace = face;
        SetStyledTextStyle(&te_, te_.selStart, te_.selEnd, doFace, style);
    }

    // Runs one of the editor's dialogs and answers what it answered. After
    // each of them the editor takes back its selection, its background and
    // its cursor, and waits for the mouse button to be up.
    template <class Dialog> bool AroundDialog(Dialog dialog) {
        const int32_t selStart = te_.selStart, selEnd = te_.selEnd;
        RGBColor back;
        // Read before the dialog runs, because AskColor sets a white background and leaves the
        // restoring to this function.
        GetBackColor(&back);
        const bool answered = dialog();
        te_.selStart = selStart;
        te_.selEnd = selEnd;
        RGBBackColor(&back);
        SetCursor(&kIBeamCursor);
        // Without this wait, the click that closed the dialog could still be down when
        // WordGradient starts polling MouseIsDown.
        while (ModalTrackingHeld("InfoTextEditor"))
            SystemIdle();
        return answered;
    }

    // A colour of the palette picker, with a white background behind it;
    // false when cancelled.
    bool AskColor(RGBColor* color) {
        const RGBColor white{65535, 65535, 65535};
        RGBBackColor(&white);
        // The picker works in palette indices, so the colour at the selection's start is converted
        // to one as the preset and the answer is converted back. On cancel, color is left
        // untouched.
        const RGBColor now = StyleAt(te_, te_.selStart).tsColor;
        const short index = GetColorDialog(static_cast<unsigned char>(Color2Index(&now)));
        if (index < 0)
            return false;
        Index2Color(index, color);
        return true;
    }

    void PickColor() {
        TextStyle style = DefaultTextStyle();
        if (AroundDialog([&] { return AskColor(&style.tsColor); }))
            SetStyledTextStyle(&te_, te_.selStart, te_.selEnd, doColor, style);
    }

    static bool MouseIsDown() { return Button2() != 0; }

    void Gradient(bool byWord) {
        RGBColor start, end;
        // Cancelling the first picker skips the second. start and end have no value until both are
        // answered, which is why the early return must come before their use.
        if (!AroundDialog([&] { return AskColor(&start) && AskColor(&end); }))
            return;
        if (byWord)
            WordGradient(&te_, te_.selStart, te_.selEnd, start, end, MouseIsDown);
        else
            ColorGradient(&te_, te_.selStart, te_.selEnd, start, end);
    }

    // Asks for a text with the prompt, the entry preset; false on Cancel.
    bool Ask(ConstStringPtr prompt, ConstStringPtr preset, bool limit, Str255 entry) {
        // entry is both the preset and the place for the answer, so it is initialised even after
        // Cancel; AskSize depends on that when it parses before testing ok.
        CopyString(preset, entry);
        dlogPARAMS.extraWidth = 256;
        dlogPARAMS.extraHeight = 96;
        if (limit)
            dlogPARAMS.charLimit = 1;
        return InputDialog(prompt, entry, nullptr) == kCommandOK;
    }

    void AskSize() {
        Str255 entry;
        const bool ok =
            AroundDialog([&] { return Ask("Set font size to:"_p, "12"_p, false, entry); });
        int32_t size = 0;
        bool digits = entry[0] > 0;
        // "12" gives 1, then 12. The clamp at each step keeps long input from overflowing: "99999"
        // ends at 32767, the largest value tsSize can take. An empty entry, a non-digit or zero
        // changes nothing.
        for (int i = 1; i <= entry[0] && digits; ++i) {
            digits = entry[i] >= '0' && entry[i] <= '9';
            size = std::min(size * 10 + (entry[i] - '0'), 32767);
        }
        if (!ok || !digits || size <= 0)
            return;
        TextStyle style = DefaultTextStyle();
        style.tsSize = int16_t(size);
        SetStyledTextStyle(&te_, te_.selStart, te_.selEnd, doSize, style);
    }

    void AskFont() {
        Str255 entry;
        if (!AroundDialog([&] { return Ask("Set text font to:"_p, "Geneva"_p, true, entry); }))
            return;
        TextStyle style = DefaultTextStyle();
        style.tsFont = GetFontNum(entry);
        SetStyledTextStyle(&te_, te_.selStart, te_.selEnd, doFont, style);
    }

    void Save() {
        // Saving takes in the whole text and leaves all of it selected afterwards.
        te_.selStart = 0;
        te_.selEnd = int32_t(te_.text.size());
        void* text = NewPtr(te_.text.size());
        const std::vector<uint8_t> scrap = WriteStyleScrap(StyleRunsOf(te_, 0, te_.selEnd));
        void* styl = NewPtr(scrap.size());
        // Both blocks must exist before either is written, so a failed allocation does not replace
        // the text without its styles.
        if (text && styl) {
            // An empty vector may return a null data pointer, which memcpy must not be given.
            if (!te_.text.empty())
                std::memcpy(text, te_.text.data(), te_.text.size());
            std::memcpy(styl, scrap.data(), scrap.size());
            SaveData_Name(&text, FourCC("TEXT"), name_);
            SaveData_Name(&styl, FourCC("styl"), name_);
        }
        DisposeData(&text);
        DisposeData(&styl);
    }

    void Load() {
        void* text = nullptr;
        void* styl = nullptr;
        // Both resources are read before te_ is touched, so if either is missing the text being
        // edited stays as it is.
        if (LoadData_Name(&text, FourCC("TEXT"), name_) != noErr ||
            LoadData_Name(&styl, FourCC("styl"), name_) != noErr) {
            DisposeData(&text);
            DisposeData(&styl);
            return;
        }
        // The characters go in first because the style runs are applied over the new text's
        // length. If the runs cannot be read, the text is still replaced, without them.
        SetStyledTextChars(&te_, static_cast<const unsigned char*>(text),
                           int32_t(std::min<size_t>(GetPtrSize(text), INT32_MAX)));
        std::vector<StyleRun> runs;
        if (ReadStyleScrap(static_cast<const uint8_t*>(styl), GetPtrSize(styl), &runs))
            UseStyleScrap(&te_, 0, int32_t(te_.text.size()), runs);
        DisposeData(&text);
        DisposeData(&styl);
    }

    StyledText te_;
    ConstStringPtr name_;
    Scrap scrap_;
};

} // namespace

// Returns when the user presses Enter. The editor lives in this call, so text that was neither
// saved nor copied is gone afterwards.
void EditInfoText(Rect* rect, ConstStringPtr name) {
    if (!rect)
        return;
    Editor editor(rect, name);
    editor.Run();
}
