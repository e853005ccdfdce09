// The window's close made in the middle of the game, as a window manager
// makes it: once, at the first wait of the main thread where a condition
// holds. A loop timer looks at every wait (the event fetches, the passes of
// dialogs and modal loops, the sleeps), so the close comes inside whatever
// stands then. The game's own modal waits are driven meanwhile by a player
// who never answers them, and who gives up with Escape long after a close
// should have ended them, so that a wait the close leaves standing ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/app/QN_ModalWait.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"

class WindowCloser {
public:
    WindowCloser() {
        timer_ = InstallLoopTimer(0, 0, Look, this);
        SetModalWaitProc(Wait, this);
    }
    ~WindowCloser() {
        RemoveLoopTimer(timer_);
        SetModalWaitProc(nullptr, nullptr);
        HeadlessKeyUp(kKeyCodeEscape);
    }
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;

    // From now on, the close is made at the first wait where when holds.
    void Arm(std::function<bool()> when) { when_ = std::move(when); }
    bool Made() const { return made_; }
    uint32_t MadeAt() const { return madeAt_; }
    // The clock at the first wait after the close where seen held; 0 until.
    void Watch(std::function<bool()> seen) { seen_ = std::move(seen); }
    uint32_t SeenAt() const { return seenAt_; }
    // A game's modal wait of that name stands (between its begin and end).
    bool WaitStands(const std::string& name) const { return name == waiting_; }

private:
    static void Look(LoopTimerRef, void* user) {
        auto& c = *static_cast<WindowCloser*>(user);
        if (c.made_) {
            if (c.seenAt_ == 0 && c.seen_ && c.seen_())
                c.seenAt_ = PlatformTickCount();
            return;
        }
        if (!c.when_ || !c.when_())
            return;
        c.made_ = true;
        c.madeAt_ = PlatformTickCount();
        PlatformPostWindowClose();
    }
    static void Wait(ModalStage stage, const char* name, void* user) {
        auto& c = *static_cast<WindowCloser*>(user);
        if (stage == ModalStage::Begin) {
            c.waiting_ = name;
            c.passes_ = 0;
        } else if (stage == ModalStage::End) {
            c.waiting_.clear();
            HeadlessKeyUp(kKeyCodeEscape);
        } else if (stage == ModalStage::AwaitPress && ++c.passes_ == kGiveUp) {
            HeadlessKeyDown(kKeyCodeEscape);
        }
        // Every pass is a wait, also of the waits that poll no event.
        Look(nullptr, user);
    }

    static constexpr int kGiveUp = 600;
    LoopTimerRef timer_ = nullptr;
    std::function<bool()> when_;
    std::function<bool()> seen_;
    bool made_ = false;
    uint32_t madeAt_ = 0;
    uint32_t seenAt_ = 0;
    std::string waiting_;
    int passes_ = 0;
};
