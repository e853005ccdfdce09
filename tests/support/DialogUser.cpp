/*
 * Plays a list of moves against running dialogs, and makes the conditions and xdotool commands
 * that moves are built from. The constructor starts a loop timer whose calls go through Serve to
 * Step, which makes at most one move per call, once its condition holds. The conditions and places
 * are closures that look up the active dialog anew at each call, so they can be made before it is
 * open. After too long a wait Step makes no more moves and presses Escape at intervals until the
 * object is destroyed; Stalled then tells where it stopped.
 */
#include "tests/support/DialogUser.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"
#include "tests/support/SdlWindowTests.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a move waits for its condition: a pass takes a few hundredths
// of a second even under the sanitizers on a busy machine.
constexpr auto kPatience = std::chrono::seconds(20);
// Between two presses of Escape of a user who gave up.
constexpr auto kEscapeEvery = std::chrono::milliseconds(300);

// The texts of a dialog, for a report.
std::string TextsOf(const DialogFrame* frame) {
    std::string texts;
    if (frame)
        for (const DialogItem& item : frame->items)
            if (item.kind == DialogItemKind::StaticText && !item.text.empty())
                texts += (texts.empty() ? "\"" : " \"") + item.text + "\"";
    return texts;
}

void RunXdotool(const std::string& arguments) {
    // Waits for the command to end before Step goes on; its output and exit status are dropped.
    std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

// A click by the game window's bottom-right corner, away from the dialogs,
// which closes an open list or menu.
std::string ClickBesideTheDialogs() {
    const Rect window = PlatformWindowBounds();
    return "mousemove " + std::to_string(window.right - 4) + " " +
           std::to_string(window.bottom - 4) + " click 1";
}

} // namespace

DialogUser::DialogUser(std::vector<Move> moves)
    : moves_(std::move(moves)), since_(Clock::now()), lastEscape_(Clock::now()) {
    // The timer keeps a pointer to this object, so the object must stay at its address until the
    // destructor removes the timer.
    timer_ = InstallLoopTimer(0, 0.005, Serve, this);
}

DialogUser::~DialogUser() {
    RemoveLoopTimer(timer_);
}

std::string DialogUser::Stalled() const {
    if (!stalled_ && next_ >= moves_.size())
        return {};
    const std::string move = next_ < moves_.size() ? moves_[next_].name : "the dialogs ending";
    return move + (shownWhenStalled_.empty() ? "" : " (shown: " + shownWhenStalled_ + ")");
}

void DialogUser::Serve(LoopTimerRef, void* self) {
    static_cast<DialogUser*>(self)->Step();
}

void DialogUser::Step() {
    const Clock::time_point now = Clock::now();
    if (stalled_) {
        if (now - lastEscape_ >= kEscapeEvery) {
            // A list that Escape leaves open would hold the key forever.
            if (PlatformDialogListOpen())
                RunXdotool(ClickBesideTheDialogs());
            RunXdotool("key Escape");
            lastEscape_ = now;
        }
        return;
    }
    // A move whose condition never holds, or a dialog that stays after the
    // last move: the user gives up.
    const bool waiting = next_ >= moves_.size() || (moves_[next_].when && !moves_[next_].when());
    if (waiting) {
        // After the last move the wait matters only while a dialog is still up; without one there
        // is nothing left to end.
        if (now - since_ > kPatience && (next_ < moves_.size() || PlatformActiveDialog())) {
            stalled_ = true;
            shownWhenStalled_ = TextsOf(PlatformActiveDialog());
        }
        return;
    }
    const Move& move = moves_[next_];
    if (move.xdotool) {
        const std::string arguments = move.xdotool();
        if (!arguments.empty())
            RunXdotool(arguments);
    }
    if (move.then)
        move.then();
    ++next_;
    // The clock is read again because the command and the check may have taken a while; the next
    // move gets its full 20 seconds.
    since_ = Clock::now();
}

// ---- Conditions and places --------------------------------------------------------------------

const DialogItem* ItemOf(const DialogFrame& frame, OSType code) {
    // Two passes, so that a command match anywhere in the frame comes before a signature match in
    // an earlier item.
    for (const DialogItem& item : frame.items)
        if (item.command == code)
            return &item;
    for (const DialogItem& item : frame.items)
        if (item.signature == code)
            return &item;
    return nullptr;
}

std::function<bool()> DialogWith(OSType code) {
    return [code] {
        const DialogFrame* frame = PlatformActiveDialog();
        Point origin;
        return frame && ItemOf(*frame, code) && PlatformDialogOrigin(&origin);
    };
}

std::function<bool()> ListOpen(bool open) {
    return [open] { return PlatformDialogListOpen() == open; };
}

std::function<bool()> ItemValue(OSType code, int32_t value) {
    return [code, value] {
        const DialogFrame* frame = PlatformActiveDialog();
        const DialogItem* item = frame ? ItemOf(*frame, code) : nullptr;
        return item && item->value == value;
    };
}

std::function<bool()> ItemEnabled(const std::string& title) {
    return [title] {
        const DialogFrame* frame = PlatformActiveDialog();
        const DialogItem* item = frame ? ItemTitled(*frame, title) : nullptr;
        return item && item->enabled;
    };
}

std::function<bool()> TitledValue(const std::string& title, int32_t value) {
    return [title, value] {
        const DialogFrame* frame = PlatformActiveDialog();
        const DialogItem* item = frame ? ItemTitled(*frame, title) : nullptr;
        return item && item->value == value;
    };
}

std::function<bool()> CaretAt(OSType code, int at) {
    return [code, at] {
        const DialogFrame* frame = PlatformActiveDialog();
        const DialogItem* item = frame ? ItemOf(*frame, code) : nullptr;
        return item && item->focused && item->selStart == at && item->selEnd == at;
    };
}

std::function<bool()> Frames(uint32_t count) {
    // The start is taken at the first poll, when the move's turn comes, not when the list is
    // built. For a count of 2, a first poll at frame 100 is met from frame 102; the unsigned
    // difference stays right if the counter wraps.
    return [count, first = std::optional<uint32_t>()]() mutable {
        if (!first)
            first = PlatformPresentedFrames();
        return PlatformPresentedFrames() - *first >= count;
    };
}

std::function<std::string()> Xdo(const std::string& arguments) {
    return [arguments] { return arguments; };
}

const DialogItem* ItemTitled(const DialogFrame& frame, const std::string& title) {
    for (const DialogItem& item : frame.items)
        if (item.text == title)
            return &item;
    return nullptr;
}

namespace {

// xdotool's move to the point of the item (as AtItem), then the arguments
// after; nothing while the item is not shown.
std::string MoveInto(const DialogItem* item, int h, int v, const std::string& after) {
    Point origin;
    // Empty arguments make Step run no command, yet the move still counts as made, so its
    // condition should wait for the item.
    if (!item || !PlatformDialogOrigin(&origin))
        return {};
    // With the origin at 300 and bounds from 40 to 120, h = 5 gives 345 and h = -5 gives 415. Zero
    // means the left or top edge.
    const int x = origin.h + (h >= 0 ? item->bounds.left + h : item->bounds.right + h);
    const int y = origin.v + (v >= 0 ? item->bounds.top + v : item->bounds.bottom + v);
    return "mousemove " + std::to_string(x) + " " + std::to_string(y) + " " + after;
}

} // namespace

std::function<std::string()> AtItem(OSType code, int h, int v, const std::string& after) {
    return [code, h, v, after] {
        const DialogFrame* frame = PlatformActiveDialog();
        return MoveInto(frame ? ItemOf(*frame, code) : nullptr, h, v, after);
    };
}

std::function<std::string()> AtTitled(const std::string& title, int h, int v,
                                      const std::string& after) {
    return [title, h, v, after] {
        const DialogFrame* frame = PlatformActiveDialog();
        return MoveInto(frame ? ItemTitled(*frame, title) : nullptr, h, v, after);
    };
}

DialogUser::Move FocusWindow(const std::string& title, std::function<bool()> when) {
    // The --sync options make the command wait for the window and then for the focus. The title
    // stands in single quotes for the shell, so it must not contain one.
    return {"the window focused", std::move(when),
            Xdo("search --sync --name '" + title + "' windowfocus --sync"), nullptr};
}

std::string CommandText(OSType command) {
    // The highest byte is the first character: 0x6F6B2020 gives "ok" and two spaces.
    const char text[] = {char(command >> 24), char(command >> 16), char(command >> 8),
                         char(command), 0};
    return text;
}

void KeepGameWindowShot(const std::string& name) {
    const char* folder = std::getenv("QN_DIALOG_SHOTS");
    int width = 0, height = 0;
    std::vector<uint32_t> screen;
    if (!folder || !*folder || !TakeScreenShot(&width, &height, &screen))
        return;
    const Rect window = PlatformWindowBounds();
    // Cuts off what lies outside the screen, since the copy below indexes its pixels. A window
    // from -20 to 300 keeps columns 0 to 299. right is held to at least left, so a window wholly
    // outside has width 0, not less.
    const int left = std::clamp<int>(window.left, 0, width);
    const int top = std::clamp<int>(window.top, 0, height);
    const int right = std::clamp<int>(window.right, left, width);
    const int bottom = std::clamp<int>(window.bottom, top, height);
    std::vector<uint32_t> shown;
    for (int y = top; y < bottom; ++y)
        shown.insert(shown.end(), screen.begin() + ptrdiff_t(y) * width + left,
                     screen.begin() + ptrdiff_t(y) * width + right);
    KeepWindowShot("QN_DIALOG_SHOTS", name, right - left, bottom - top, shown);
}
