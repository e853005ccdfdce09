// A user at the dialogs of a window test, acting through the X server
// (xdotool): the game window gets the events a person's mouse and keyboard
// would give it, not a script's answers. The user's moves are made one by
// one from a loop timer, which every dialog pass serves on the main thread:
// each waits until its condition holds, then runs its xdotool command at
// once, while the dialogs' own loops go on around it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_WaitingTasks.h"

struct DialogFrame;

class DialogUser {
public:
    struct Move {
        std::string name;           // says which move stalled
        std::function<bool()> when; // polled after each pass; null: at once
        // The xdotool command's arguments, made when the move is (the
        // places of the dialog's items are known then); null: none.
        std::function<std::string()> xdotool;
        std::function<void()> then; // after the command (a check, a shot)
    };

    explicit DialogUser(std::vector<Move> moves);
    ~DialogUser();
    DialogUser(const DialogUser&) = delete;
    DialogUser& operator=(const DialogUser&) = delete;

    // Empty when every move was made and no dialog stayed after the last;
    // else the name of the first move not made (its condition did not hold
    // in time, or the dialogs ended before it) or "the dialogs ending", and
    // the texts of the dialog shown when the user gave up. A user
    // who waited too long presses Escape until the dialogs have gone, and
    // clicks beside a list that stays open, so that the test ends.
    std::string Stalled() const;
    // The user has given up waiting (and presses Escape from now on).
    bool GaveUp() const { return stalled_; }

private:
    static void Serve(LoopTimerRef timer, void* self);
    void Step();

    std::vector<Move> moves_;
    size_t next_ = 0;
    bool stalled_ = false;
    std::string shownWhenStalled_;
    std::chrono::steady_clock::time_point since_;
    std::chrono::steady_clock::time_point lastEscape_;
    LoopTimerRef timer_ = nullptr;
};

// ---- Conditions and places --------------------------------------------------------------------

// The innermost running dialog has an item of that command (or control
// signature) and a pass has drawn it.
std::function<bool()> DialogWith(OSType code);
// A drop-down list stands open over the active dialog, or none does.
std::function<bool()> ListOpen(bool open);
// The active dialog's item of that command (or signature) shows the value.
std::function<bool()> ItemValue(OSType code, int32_t value);
// The active dialog's item of that title (Mac Roman) can be used.
std::function<bool()> ItemEnabled(const std::string& title);
// The active dialog's first item of that title shows the value.
std::function<bool()> TitledValue(const std::string& title, int32_t value);
// The active dialog's text field of that command has its caret at the
// place (counted in characters), nothing selected.
std::function<bool()> CaretAt(OSType code, int at);
// True once the window has presented that many frames since the first
// poll: the passes have shown what the last move did.
std::function<bool()> Frames(uint32_t count);

// The item of that command, or else of that control signature, in the
// frame (null when there is none).
const struct DialogItem* ItemOf(const DialogFrame& frame, OSType code);

// The first item of the frame with that title (Mac Roman).
const struct DialogItem* ItemTitled(const DialogFrame& frame, const std::string& title);

// Commands: the arguments as given; and the pointer moved to the point
// (h, v) of the active dialog's item of that code (ItemOf), from the item's
// top-left corner as the last pass drew it (negative h or v count from its
// right or bottom edge), then the arguments after (a press, a click).
std::function<std::string()> Xdo(const std::string& arguments);
std::function<std::string()> AtItem(OSType code, int h, int v, const std::string& after);
// The same for the active dialog's first item of that title.
std::function<std::string()> AtTitled(const std::string& title, int h, int v,
                                      const std::string& after);

// The move that gives the window of that title the keyboard, as a click on
// it would, once the condition holds.
DialogUser::Move FocusWindow(const std::string& title, std::function<bool()> when);

// The middle of a drop-down list's row (from 0) below its pop-up button,
// from the button's top: the button is a frame high (a 13-pixel font and 3
// pixels above and below), the list stands off its rows by 3 pixels, and
// each row is the font's height and 4 pixels apart.
constexpr int DropDownRow(int row) {
    return 19 + 3 + row * 17 + 6;
}

// A command's four characters, as a dialog answered it.
std::string CommandText(OSType command);

// Keeps a screenshot of the game window as a PNG of that name in the
// folder QN_DIALOG_SHOTS names; nothing while it is unset.
void KeepGameWindowShot(const std::string& name);
