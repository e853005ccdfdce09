// The widget screen of the sample data set ("QN Widgets.rsrc": the
// buttons picture, the check marks and the slider thumb) drawn into a
// 16-bit build picture on the headless back end with a fake clock, with
// input scripted step by step as the widgets' own loops poll, and the
// sounds the widgets play recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Startup.h"
#include "engine/blit/QN_Highlights.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_SoundLink.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/HomeFile.h"

// The places of the sample widget screen (data/widgets/widgets.txt).
namespace widgets {
constexpr Rect kPlay = {60, 40, 92, 200};
constexpr Rect kOptions = {100, 40, 132, 200};
constexpr Rect kQuit = {140, 40, 172, 200};
constexpr Rect kSound = {200, 40, 220, 200};
constexpr Rect kMusic = {228, 40, 248, 200};
constexpr Rect kTrack = {280, 40, 300, 150}; // 110 wide
constexpr Rect kThumb = {0, 0, 20, 10};      // in the thumb picture
constexpr Rect kMarkOff = {0, 0, 20, 20};    // in the marks picture
constexpr Rect kMarkOn = {0, 20, 20, 40};
constexpr Rect kListContent = {60, 360, 300, 560};
constexpr Rect kListUp = {60, 560, 76, 576};
constexpr Rect kListDown = {284, 560, 300, 576};
constexpr Rect kTextArea = {320, 40, 460, 600};
} // namespace widgets

// A sound the widgets played: which, and where.
struct PlayedSound {
    SndCommand2* sound;
    Rect rect;
};

class WidgetScreen : public SampleHomeFileTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleHomeFileTest::SetUp());
        SetClock(&clock);
        PlatformSelectBackend(PlatformBackend::Headless);
        HeadlessResetEvents();
        savedFolders_ = PlatformFontFolders();
        PlatformSetFontFolders({});
        mainRECT = Rect{0, 0, 480, 640};
        mainWIND = nullptr;
        windowMINI = 0;
        theEVENT = EventRecord{};
        played().clear();
        savedLink_ = soundLINK;
        soundLINK.NextChan = [] { return static_cast<MixerChannel*>(nullptr); };
        soundLINK.PlaySound_Stereo = [](SndCommand2* sound, MixerChannel*, const Rect* rect,
                                        int16_t, uint8_t, int16_t, int16_t) {
            played().push_back({sound, *rect});
        };
        ASSERT_EQ(FSSpecFromPath(SampleDataFolder() + "/QN Widgets.rsrc", &file_.spec), noErr);
        ASSERT_EQ(OpenFile(&file_, 0, 0, 1), noErr);
        Rect screen = mainRECT;
        CreatePixMap(16, &buildPMAP, &screen, 0, 1, 1);
        CreatePixMap(16, &buttonsMap, &screen, 0, 1, 1);
        CreatePixMap(16, &copyMap, &screen, 0, 1, 1);
        Rect marks = {0, 0, 20, 40};
        CreatePixMap(16, &marksMap, &marks, 0, 1, 1);
        Rect thumb = widgets::kThumb;
        CreatePixMap(16, &thumbMap, &thumb, 0, 1, 1);
        ASSERT_TRUE(buildPMAP && buttonsMap && copyMap && marksMap && thumbMap);
        PlacePicture_Point(FourCC("PICT"), "Widget Buttons"_p, buttonsMap, 0, 0, nullptr, nullptr);
        PlacePicture_Point(FourCC("PICT"), "Check Marks"_p, marksMap, 0, 0, nullptr, nullptr);
        PlacePicture_Point(FourCC("PICT"), "Slider Thumb"_p, thumbMap, 0, 0, nullptr, nullptr);
        CopyBits(buttonsMap, buildPMAP, &screen, &screen, srcCopy, nullptr);
    }

    void TearDown() override {
        HeadlessSetPumpHook(nullptr, nullptr);
        for (PixMapHandle* map : {&buildPMAP, &buttonsMap, &copyMap, &marksMap, &thumbMap})
            DestroyPixMap(map);
        DisposeScratchPixMaps();
        if (file_.isOpen)
            CloseFile(&file_);
        curFile = &homeFILE;
        soundLINK = savedLink_;
        windowMINI = 0;
        theEVENT = EventRecord{};
        PlatformSetFontFolders(savedFolders_);
        HeadlessResetEvents();
        SetClock(nullptr);
        SampleHomeFileTest::TearDown();
    }

    static std::vector<PlayedSound>& played() {
        static std::vector<PlayedSound> sounds;
        return sounds;
    }

    // ---- Input ----

    // Moves the pointer to a point of the picture (no window: global is game).
    static void MoveTo(int h, int v) {
        const Point now = PlatformGetGlobalMouse();
        HeadlessMouseMove(h - now.h, v - now.v);
    }
    static void MoveInto(const Rect& r, int dh = 0, int dv = 0) {
        MoveTo((r.left + r.right) / 2 + dh, (r.top + r.bottom) / 2 + dv);
    }
    // A press at the pointer, fetched into theEVENT as a screen's loop does.
    static void PressHere() {
        PlatformFlushEvents(everyEvent);
        HeadlessMouseDown();
        GetEvent(mDownMask);
    }
    static void FetchEvent() { GetEvent(everyEvent); }

    // A script of what the player does while the widgets' own loops run:
    // at each poll of the event service the current step runs, and the
    // script moves on when it answers true. Do steps act once; Until steps
    // wait for something the loop shows.
    using Step = std::function<bool()>;
    static Step Do(std::function<void()> action) {
        return [action] {
            action();
            return true;
        };
    }
    static Step Until(std::function<bool()> condition) { return condition; }
    // Waits n polls: long enough for a loop to make several passes.
    static Step Polls(int n) {
        auto left = std::make_shared<int>(n);
        return [left] { return --*left <= 0; };
    }
    // Lets ticks pass.
    Step Ticks(uint32_t ticks) {
        return Do([this, ticks] { clock.Advance(uint64_t(ticks) * 1000000 / 60 + 1); });
    }
    void Script(std::vector<Step> steps) {
        script_ = std::move(steps);
        next_ = 0;
        polls_ = 0;
        HeadlessSetPumpHook(
            [](void* self) {
                auto* test = static_cast<WidgetScreen*>(self);
                if (test->next_ >= test->script_.size())
                    return;
                if (test->script_[test->next_]()) {
                    ++test->next_;
                    test->polls_ = 0;
                } else if (++test->polls_ > kPatience) {
                    // A step that never comes true: let go of everything, so
                    // the loop ends and the test fails instead of hanging.
                    ADD_FAILURE() << "script step " << test->next_ << " never came true";
                    test->next_ = test->script_.size();
                    HeadlessMouseUp();
                }
            },
            this);
    }
    bool ScriptDone() const { return next_ >= script_.size(); }

    // ---- Pictures ----

    static uint32_t PixelAt(PixMapHandle map, int h, int v) { return GetPixelValue(*map, h, v); }
    // Whether the build picture shows the rectangle as the source has it.
    static bool ShowsAsIn(PixMapHandle source, const Rect& r, const Rect& from) {
        for (int v = 0; v < r.bottom - r.top; ++v)
            for (int h = 0; h < r.right - r.left; ++h)
                if (PixelAt(buildPMAP, r.left + h, r.top + v) !=
                    PixelAt(source, from.left + h, from.top + v))
                    return false;
        return true;
    }
    bool ShowsNormal(const Rect& r) const { return ShowsAsIn(buttonsMap, r, r); }
    // A pixel in the middle of the rectangle's left part, away from the
    // label and the rounded corners.
    static uint32_t Sample(const Rect& r) {
        return PixelAt(buildPMAP, r.left + 12, (r.top + r.bottom) / 2);
    }

    FakeClock clock;
    PixMapHandle buttonsMap = nullptr;
    PixMapHandle copyMap = nullptr;
    PixMapHandle marksMap = nullptr;
    PixMapHandle thumbMap = nullptr;

private:
    FileClass file_;
    SoundLink savedLink_;
    std::vector<std::string> savedFolders_;
    static constexpr int kPatience = 10000;
    std::vector<Step> script_;
    size_t next_ = 0;
    int polls_ = 0;
};
