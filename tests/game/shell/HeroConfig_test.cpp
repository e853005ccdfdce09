// The hero configuration panel on the sample data, driven pass by pass
// through its modal wait: a new hero's name (typing, the checks, Return
// twice), the key capture, Defaults, Cancel and Save of a hero, and the
// colour picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_HeroColors.h"
#include "game/model/GH3_MemoryHeroes.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_HeroConfig.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/shell/GH3_ThemedControls.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/Pascal.h"
#include "tests/support/SaveCallsOverride.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TrackedPress.h"

namespace fs = std::filesystem;

namespace {

// Key positions as HeadlessKeyDown takes them, for keys that CodeOf can't look up by a plain
// character. kCodeOption is also pressed alone, as a key to be bound.
constexpr uint8_t kCodeTab = 0x30;
constexpr uint8_t kCodeDelete = 0x33;
constexpr uint8_t kCodeOption = 0x3A;
constexpr uint8_t kCodeCapsLock = 0x39;
// A wait that runs past its script this long is stuck.
constexpr int kMaxPasses = 400;
constexpr Point kOutside = {5, 5}; // v, h: outside the panel

// Searches the codes from 0 up for the first that gives c with no modifier down, so a shifted
// character isn't found by itself: a colon is pressed as ';' with Shift. When two keys give the
// same character the lower code wins.
uint8_t CodeOf(char c) {
    for (uint8_t code = 0; code < 0x80; ++code)
        if (PlatformCharForKey(code, 0) == uint8_t(c))
            return code;
    return kNoKeyCode;
}

// Point holds v before h, hence the order. {100, 100, 116, 228} gives v 108 and h 164.
Point Centre(const Rect& r) {
    return {int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
}

// Runs the panel's own modal loop and feeds it from inside: Drive is installed as the modal wait
// hook and at each pass performs one step of the script. A call that opens the panel therefore
// returns after it has closed, and the checks follow it.
class HeroConfigTest : public PlayTest {
protected:
    using Step = std::function<void()>;

    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_FALSE(data.Path().empty());
        // Must come before BuildHeroList, so that the list is built from this test's temporary
        // folder and not from the user's own heroes.
        env.Set("XDG_DATA_HOME", data.Path());
        CloseFile(&heroFILE);
        heroFILE.Init();
        // Zero in the length byte makes the Pascal string empty: no hero is remembered from an
        // earlier test.
        prevHERO[0] = 0;
        BuildHeroList();
        // The panel opens over the main screen, which shows the pointer.
        captured = PlatformIsCaptureMode();
        PlatformSetCaptureMode(false);
        // Set before the hook is installed, since Drive dereferences it without a check.
        current_ = this;
        SetModalWaitProc(Drive, nullptr);
    }

    void TearDown() override {
        // The hook goes first: from here on current_ may become null without Drive being called on
        // it.
        SetModalWaitProc(nullptr, nullptr);
        ReleaseAll();
        current_ = nullptr;
        CloseFile(&heroFILE);
        heroFILE.Init();
        heroFILE.inMemory = 0;
        // Heroes held in memory outlast their files, so they are dropped before the list is built
        // again; otherwise they could show up in the next test's list.
        ForgetMemoryHeroes();
        prevHERO[0] = 0;
        BuildHeroList();
        PlatformResetDialogScript();
        PlatformSetCaptureMode(captured);
    }

    // ---- Input, one step a pass ----

    void ReleaseAll() {
        // Lets go whatever the previous step left pressed. Drive calls this at the start of a
        // pass, so a key or button stays down for one pass unless the step itself releases it.
        for (uint8_t code : held)
            HeadlessKeyUp(code);
        held.clear();
        if (PlatformIsButtonDown())
            HeadlessMouseUp();
        // Let-go events would come before the next pass's press.
        PlatformFlushEvents(keyUpMask | mUpMask);
    }

    // Keys pressed together, modifiers first.
    Step Keys(std::vector<uint8_t> codes) {
        // Only builds the step; the keys go down when Drive runs it. The codes are copied into the
        // closure because the argument is gone by then, and each is put in held so that ReleaseAll
        // finds it.
        return [this, codes] {
            for (uint8_t code : codes) {
                HeadlessKeyDown(code);
                held.insert(code);
            }
        };
    }
    // The modifier goes down before the letter, so that it is already held when the letter's key
    // event is made. kNoKeyCode stands for no modifier.
    Step Key(char c, uint8_t modifier = kNoKeyCode) {
        if (modifier == kNoKeyCode)
            return Keys({CodeOf(c)});
        return Keys({modifier, CodeOf(c)});
    }
    Step Code(uint8_t code) { return Keys({code}); }
    // A key pressed and let go within one pass: quicker than the key task
    // looks.
    Step Tap(char c) {
        // The key isn't put in held, as it is up again before the step ends. What is left of it
        // for the panel is the events, not a key that is down.
        return [c] {
            HeadlessKeyDown(CodeOf(c));
            HeadlessKeyUp(CodeOf(c));
        };
    }

    // The pointer to a point of the game picture (the window's scale
    // measured by a step toward the middle), and the button pressed there.
    static void PointerTo(Point target) {
        // The mouse takes relative moves in its own units, while targets are in game pixels. A
        // probe of 100 units toward the middle of the 640 by 480 picture, where no edge cuts it
        // short, gives the ratio. If h goes from 50 to 100, sh is 100 / 50 = 2, and a target at
        // 300 needs (300 - 100) * 2 = 400 units more.
        const Point a = GetGameMouse();
        const int dh = a.h < 320 ? 100 : -100;
        const int dv = a.v < 240 ? 100 : -100;
        HeadlessMouseMove(dh, dv);
        const Point b = GetGameMouse();
        // If the probe didn't move the pointer, the divisor becomes dh / 100, which is 1 or -1
        // with the sign of dh, so there is no division by zero.
        const double sh = dh / double(b.h != a.h ? b.h - a.h : dh / 100);
        const double sv = dv / double(b.v != a.v ? b.v - a.v : dv / 100);
        HeadlessMouseMove(int((target.h - b.h) * sh), int((target.v - b.v) * sv));
    }
    // The place is a function because scripts are built before the panel opens: it is asked when
    // the step runs and so gives the layout of that pass. The button stays down until ReleaseAll
    // at the next pass.
    static Step ClickAt(std::function<Point()> where) {
        return [where] {
            PointerTo(where());
            HeadlessMouseDown();
        };
    }
    // A push button or check box tracks the press: the release comes while
    // it polls.
    static Step ClickTracked(std::function<Point()> where) {
        return [where] {
            PointerTo(where());
            PressReleasedAtNextPump();
        };
    }
    // Buttons go by their index in configButtons; the tests below use 0 for Save and 2 for
    // Defaults.
    static Step ClickButton(short button) {
        return ClickTracked([button] { return Centre(configButtons->GetBounds(button)); });
    }
    // The end of the label, which belongs to the box.
    static Step ClickCheckBox() {
        return ClickTracked([] {
            const Rect r = configCheckList->GetBounds(0);
            return Point{int16_t((r.top + r.bottom) / 2), int16_t(r.right - 4)};
        });
    }
    // Selects the box and starts the key capture for it; the next key pressed is offered to that
    // slot.
    static Step ClickKeyBox(int8_t box) {
        return ClickAt([box] { return Centre(configKeyRECT[box]); });
    }
    static Step ClickSwatch(int8_t part) {
        return ClickAt([part] { return Centre(heroColorRECT[part]); });
    }
    // Ends a key capture without binding anything.
    static Step ClickOutside() {
        return ClickAt([] { return kOutside; });
    }
    // A click on the name takes its selection away.
    static Step ClickName() {
        return ClickAt([] { return Centre(configBOX.nameRect); });
    }

    // ---- Runs ----

    void Configure(HeroFile* hero, int8_t mode, std::vector<Step> script) {
        // Clears what an earlier run left, so that a test can open the panel several times and
        // check waits for each. Mode 1 is used for a new hero still to be named, mode 0 for one
        // that has his file. Steps left over mean that the panel closed sooner than the script
        // expected.
        steps.assign(script.begin(), script.end());
        passes = 0;
        waits.clear();
        hero->Configure(mode, 0);
        EXPECT_TRUE(steps.empty()) << "script left over";
    }

    // A hero file made with the defaults (changed by edit), selected as the
    // current hero.
    void SelectNewHero(const char* name, std::function<void(HeroFile&)> edit = {}) {
        // The edit is made before NewHeroFile, so the changed settings are what the file holds.
        // This object is then closed, and the hero is opened again through the list into heroFILE,
        // as a player's choice would do it.
        HeroFile hero;
        hero.New(1);
        if (edit)
            edit(hero);
        Str255 used = {0};
        ASSERT_EQ(NewHeroFile(&hero, PStr(name), 1, used), noErr);
        CloseFile(&hero);
        heroLIST.SelectEntryString(PStr(name), 0);
        SelectHero(heroLIST.selection);
        // A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(heroFILE.isOpen);
    }

    // Names whatever is in the folder, so a stray file left by a save would also break a
    // comparison. With the error code a folder that doesn't exist gives an empty set instead of an
    // exception, and the set makes the order of the directory irrelevant.
    std::set<std::string> HeroFiles() const {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(HeroFolder(), ec))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string HeroFolder() const { return data.Path() + "/gravenhold3/GH3 Heroes"; }

    // Declared before env, so it is destroyed after it: the folder object outlives the override
    // that points at its path.
    TempFolder data{"gh3-config"};
    EnvironmentOverride env;
    // The script, taken from the front by Drive. A test that calls NewHero fills it directly,
    // since Configure below isn't used there.
    std::deque<Step> steps;
    // Codes of the keys now down, which ReleaseAll must let go.
    std::set<uint8_t> held;
    int passes = 0;
    // Names of the modal waits begun and, with "end " before them, ended. One pair for a run shows
    // that the panel opened once and that nothing inside it started a wait of its own.
    std::vector<std::string> waits;
    // The capture mode found by SetUp, put back by TearDown.
    bool captured = false;

private:
    // Each pass takes the script's next step; past the script a click
    // outside ends a capture and Escape then closes the panel.
    static void Drive(ModalStage stage, const char* name, void*) {
        // The hook is a plain function without an object, so the running test is reached through
        // current_.
        HeroConfigTest& t = *current_;
        // Opening and closing a wait are noted but take no step, so they don't use up the script.
        if (stage == ModalStage::Begin || stage == ModalStage::End) {
            t.waits.push_back(std::string(stage == ModalStage::End ? "end " : "") + name);
            return;
        }
        // Comes before the next step, so that the same key pressed in two steps running is two
        // presses and not one long one.
        t.ReleaseAll();
        // The panel is waiting for keys or button to come up, which has just been done. A step
        // taken here would press something again and prolong that wait.
        if (stage == ModalStage::AwaitRelease)
            return;
        ++t.passes;
        if (!t.steps.empty()) {
            // Copied, because pop_front destroys the element that front refers to.
            const Step step = t.steps.front();
            t.steps.pop_front();
            step();
            return;
        }
        // A recorded failure doesn't leave the modal loop, which would go on calling this hook, so
        // the process is stopped.
        if (t.passes > kMaxPasses) {
            ADD_FAILURE() << "the panel does not close";
            std::abort();
        }
        // The two take turns by pass number, so both a running capture and the panel itself are
        // ended within a few passes, whatever state the script left.
        if (t.passes % 2)
            ClickOutside()();
        else
            t.Code(kKeyCodeEscape)();
    }

    static inline HeroConfigTest* current_ = nullptr;
};

// ---- A new hero ---------------------------------------------------------------------------------

TEST_F(HeroConfigTest, ANewHeroIsNamedAndSavedByReturnTwice) {
    // The name given is selected: what is typed replaces it.
    steps = {Key('a'), Key('r'), Key('n'), Code(kKeyCodeReturn), Code(kKeyCodeReturn)};
    passes = 0;
    NewHero(0);
    EXPECT_TRUE(steps.empty());
    // The first Return ends the name entry and the second saves, both within a single opening of
    // the panel.
    EXPECT_EQ(waits, (std::vector<std::string>{"Configure", "end Configure"}));
    EXPECT_EQ(HeroFiles(), (std::set<std::string>{"arn"}));
    EXPECT_EQ(PascalText(prevHERO), "arn");
    EXPECT_GE(heroLIST.selection, 0);
    EXPECT_TRUE(heroFILE.isOpen);
    // Compares addresses, not contents: the hero in play must use the table of the file just
    // opened, not that of an earlier hero.
    EXPECT_EQ(HERO.colorTable, heroFILE.colorTable);
}

// Another program that takes a new hero's name just before his file is put
// in place keeps its file: the player is told the name is taken and the
// panel takes a name again, as after a refused name, with what he set kept.
TEST_F(HeroConfigTest, ANewHeroWhoseNameIsTakenAtItsRenameIsNamedAgain) {
    // Supplies the default of the exit marker, against which the ticked box is compared at the
    // end.
    HeroFile fresh;
    fresh.New(1);
    // Stays in scope through NewHero. It takes the first name, "arn"; the save as "arn2" then goes
    // through.
    const RivalTakesNames rival(1);
    // The save is made at the pass after the second Return; the panel
    // opens again after the alert.
    const Step idle = [] {};
    // The idle step fills the pass in which the save fails. The name isn't selected when the panel
    // returns, so '2' is added to "arn" and gives "arn2"; the last two Returns end the entry and
    // save.
    steps = {Key('a'),
             Key('r'),
             Key('n'),
             ClickCheckBox(),
             Code(kKeyCodeReturn),
             Code(kKeyCodeReturn),
             idle,
             Key('2'),
             Code(kKeyCodeReturn),
             Code(kKeyCodeReturn)};
    passes = 0;
    NewHero(0);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(HeroFiles(), (std::set<std::string>{"arn", "arn2"}));
    std::ifstream theirs(HeroFolder() + "/arn");
    // The save must not have written over the file that got there first.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(theirs), {}), "theirs");
    EXPECT_EQ(PascalText(prevHERO), "arn2");
    EXPECT_TRUE(heroFILE.isOpen);
    // The box was clicked once, before the failed save, so the marker must still be the opposite
    // of the default in the hero saved under the second name.
    EXPECT_EQ(heroFILE.showExitMarker, fresh.showExitMarker ? 0 : 1);
    EXPECT_EQ(HERO.colorTable, heroFILE.colorTable);
    std::vector<std::string> alerts;
    for (const DialogRecord& shown : PlatformShownDialogs())
        for (const DialogItem& item : shown.first.items)
            if (item.kind == DialogItemKind::StaticText)
                alerts.push_back(item.text);
    EXPECT_NE(std::find(alerts.begin(), alerts.end(),
                        "A hero file named \"arn\" already exists.  Please use a different name."),
              alerts.end());
}

// Without a user data folder (a file stands in its place) the panel still
// takes the name and makes the hero, held in memory for the run and
// selected; the player is told once why he will be lost, naming the folder.
TEST_F(HeroConfigTest, ANewHeroWithoutAUserDataFolderIsHeldInMemoryAndToldOnce) {
    const std::string folder = data.Path() + "/gravenhold3";
    fs::remove_all(folder);
    // A plain file of the folder's name makes it impossible to create the folder or anything below
    // it.
    std::ofstream(folder) << "in the way";
    BuildHeroList();
    // Forgets dialogs shown so far, so that the count below covers just the two new heroes.
    PlatformResetDialogScript();
    for (const char* name : {"arn", "bo"}) {
        steps = {Key(name[0]), Key(name[1]), Code(kKeyCodeReturn), Code(kKeyCodeReturn)};
        // "arn" needs a third letter, put in at index 2, ahead of the two Returns; for "bo"
        // name[2] is the terminating zero and the script stays as it is.
        if (name[2])
            steps.insert(steps.begin() + 2, Key(name[2]));
        NewHero(0);
        EXPECT_TRUE(steps.empty()) << name;
        EXPECT_EQ(PascalText(prevHERO), name);
        EXPECT_GE(heroLIST.selection, 0) << name;
        EXPECT_TRUE(heroFILE.inMemory) << name;
        EXPECT_EQ(HERO.colorTable, heroFILE.colorTable) << name;
    }
    EXPECT_EQ(heroLIST.Size(), 2);
    EXPECT_EQ(PascalText(heroLIST.title), "Heroes of Merit");
    const std::vector<DialogRecord>& shown = PlatformShownDialogs();
    // Two heroes were made but one alert was shown; it names "arn", the first.
    ASSERT_EQ(shown.size(), 1u);
    std::string texts;
    for (const DialogItem& item : shown[0].first.items)
        if (item.kind == DialogItemKind::StaticText)
            texts += item.text + "|";
    // Each text was joined with a '|' after it, so the '|' in the searched string pins the end of
    // the item as well.
    EXPECT_NE(
        texts.find("Heroes cannot be saved, so \"arn\" will be lost when Gravenhold 3 quits.|"),
        std::string::npos)
        << texts;
    EXPECT_NE(texts.find("/gravenhold3\": it is a file, not a folder|"), std::string::npos)
        << texts;
    // The obstacle must still be there: making the heroes may not replace the player's file.
    EXPECT_TRUE(fs::is_regular_file(folder));
}

// The rectangles are collected by a step, while the panel is open and has laid them out, and
// compared after Escape has closed it.
TEST_F(HeroConfigTest, ThePanelsBoxesButtonsAndCheckBoxLieApartOnThePanel) {
    HeroFile hero;
    hero.New(1);
    std::vector<std::pair<std::string, Rect>> placed;
    const Step look = [&placed] {
        for (int8_t box = 0; box < kBoundKeys; ++box)
            placed.push_back({"key box " + std::to_string(box), configKeyRECT[box]});
        for (int8_t part = 0; part < kHeroColors; ++part)
            placed.push_back({"swatch " + std::to_string(part), heroColorRECT[part]});
        for (short i = 0; i < configButtons->Size(); ++i)
            placed.push_back({"button " + std::to_string(i), configButtons->GetBounds(i)});
        // With its label, as drawn.
        placed.push_back({"check box", configCheckList->GetBounds(0)});
        placed.push_back({"name", configBOX.nameRect});
        placed.push_back({"skill", configBOX.skillRect});
    };
    Configure(&hero, 1, {look, Code(kKeyCodeEscape)});
    // Without this an empty list would pass both loops with nothing compared.
    ASSERT_FALSE(placed.empty());
    for (size_t a = 0; a < placed.size(); ++a) {
        const Rect& r = placed[a].second;
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 640 && r.bottom <= 480)
            << placed[a].first;
        for (size_t b = a + 1; b < placed.size(); ++b) {
            const Rect& o = placed[b].second;
            // Edges that touch don't count: with r.right at 100 and o.left at 100, o.left <
            // r.right is false and the two lie apart.
            const bool overlap =
                r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
            EXPECT_FALSE(overlap) << placed[a].first << " and " << placed[b].first;
        }
    }
}

// Each case opens the panel on a fresh hero, types and leaves by Escape, then reads the name from
// spec.name, which keeps the typed text even though nothing is saved.
TEST_F(HeroConfigTest, TypingTakesPlainAndShiftedCharactersOnly) {
    struct Case {
        const char* what;
        const char* start;
        std::vector<Step> keys;
        const char* name;
        bool selected = false; // the name as the panel opens: selected
    };
    // 31 characters, the most the name takes: the letter typed after them must be dropped. The
    // string has to outlive the cases, which hold pointers into it.
    const std::string longName(31, 'i');
    // With the name selected, a refused key still clears it: a colon and then 'b' leave "b".
    // Without the selection Delete takes one character, so "Holvik" becomes "Holvi" and 'x' makes
    // "Holvix". Caps Lock is pressed a second time so that it isn't left on for the cases after
    // it.
    const Case cases[] = {
        {"the selected name, a letter", "Holvik", {Key('a'), Key('b')}, "ab", true},
        {"the selected name, Delete", "Holvik", {Code(kCodeDelete), Key('x')}, "x", true},
        {"the selected name, a colon", "Holvik", {Key(';', kKeyCodeShift), Key('b')}, "b", true},
        {"the selected name, Command", "Holvik", {Key('a', kKeyCodeCommand), Key('b')}, "b", true},
        {"a letter", "Holvik", {Key('a')}, "Holvika"},
        {"Shift", "Holvik", {Key('a', kKeyCodeShift)}, "HolvikA"},
        {"Command", "Holvik", {Key('a', kKeyCodeCommand)}, "Holvik"},
        {"Option", "Holvik", {Key('a', kCodeOption)}, "Holvik"},
        {"Control", "Holvik", {Key('a', kKeyCodeControl)}, "Holvik"},
        {"Caps Lock", "Holvik", {Code(kCodeCapsLock), Key('a'), Code(kCodeCapsLock)}, "Holvik"},
        {"a colon", "Holvik", {Key(';', kKeyCodeShift)}, "Holvik"},
        {"a control character", "Holvik", {Code(kCodeTab)}, "Holvik"},
        {"Delete", "Holvik", {Code(kCodeDelete), Key('x')}, "Holvix"},
        {"Delete past empty", "ab", {Code(kCodeDelete), Code(kCodeDelete), Code(kCodeDelete)}, ""},
        {"the 32nd character", longName.c_str(), {Key('a')}, longName.c_str()},
    };
    for (const Case& c : cases) {
        HeroFile hero;
        hero.New(1);
        CopyString(PStr(c.start), hero.spec.name);
        std::vector<Step> script = c.keys;
        // The panel opens with the name selected; this click ends the selection, so that typing
        // adds to the name.
        if (!c.selected)
            script.insert(script.begin(), ClickName());
        script.push_back(Code(kKeyCodeEscape));
        Configure(&hero, 1, script);
        EXPECT_EQ(PascalText(hero.spec.name), c.name) << c.what;
    }
    EXPECT_TRUE(HeroFiles().empty());
    EXPECT_EQ(HERO.colorTable, noheroTABLE);
}

// The cases run in order on one folder, so the files expected for each include those saved by the
// cases before it.
TEST_F(HeroConfigTest, AnEmptyOrTakenNameIsRefusedAndTheNameEntryGoesOn) {
    SelectNewHero("Holvik");
    // No hero is current any more, so the new heroes below meet "Holvik" purely as a file whose
    // name is taken.
    SelectHero(-1);
    const auto taken = fs::last_write_time(HeroFolder() + "/Holvik");
    struct Case {
        const char* what;
        std::vector<Step> keys;
        std::set<std::string> files;
    };
    // The first Delete already clears the selected name and the other five find it empty. The
    // empty name is refused at Return, the entry goes on with 'x', and two more Returns save it. A
    // refused Save adds no file.
    const Case cases[] = {
        // The refusal keeps the name entry: the '2' is typed after it.
        {"taken, Return",
         {Code(kKeyCodeReturn), Key('2'), Code(kKeyCodeReturn), Code(kKeyCodeReturn)},
         {"Holvik", "Holvik2"}},
        {"empty, Return",
         {Code(kCodeDelete), Code(kCodeDelete), Code(kCodeDelete), Code(kCodeDelete),
          Code(kCodeDelete), Code(kCodeDelete), Code(kKeyCodeReturn), Key('x'),
          Code(kKeyCodeReturn), Code(kKeyCodeReturn)},
         {"Holvik", "Holvik2", "x"}},
        {"taken, Save, then Escape",
         {ClickButton(0), Code(kKeyCodeEscape)},
         {"Holvik", "Holvik2", "x"}},
    };
    for (const Case& c : cases) {
        HeroFile hero;
        hero.New(1);
        CopyString("Holvik"_p, hero.spec.name);
        Configure(&hero, 1, c.keys);
        EXPECT_EQ(HeroFiles(), c.files) << c.what;
    }
    // An unchanged time shows that no refused attempt rewrote the existing hero's file.
    EXPECT_EQ(fs::last_write_time(HeroFolder() + "/Holvik"), taken);
}

// ---- Keys
// ----------------------------------------------------------------------------------------

TEST_F(HeroConfigTest, TheCaptureBindsTheLowestFreeKeyOfTheSelectedBox) {
    // A key number isn't the key code: Option is pressed as 0x3A, which is 58, and is expected as
    // 61.
    SelectNewHero("Binder");
    struct Case {
        const char* what;
        int8_t box;
        std::vector<Step> keys;
        int8_t slot; // the slot looked at
        int keyNum;
        const char* shown;
    };
    // A key that belongs to another slot is refused and the capture goes on, so 'a' then 'z' binds
    // 'z', while 'a' and a click outside leave the default, 11. Of 'c' and 'z' held together the
    // lower number, 1, is taken. Shift with a digit binds the digit's key but shows the shifted
    // character. A null shown means that the text isn't checked.
    const Case cases[] = {
        {"a letter", 4, {Key('z')}, 4, 1, "Z"},
        {"a letter tapped", 4, {Tap('z')}, 4, 1, "Z"},
        {"Shift and a digit", 4, {Key('1', kKeyCodeShift)}, 4, 21, "!"},
        {"Shift and a letter", 4, {Key('b', kKeyCodeShift)}, 4, 12, "B"},
        {"a named key", 4, {Code(kCodeOption)}, 4, 61, "opt"},
        {"Caps Lock passed over",
         4,
         {Keys({kCodeCapsLock, CodeOf('x')}), Code(kCodeCapsLock)},
         4,
         0,
         "X"},
        {"its own key", 4, {Key('q')}, 4, 11, "Q"},
        {"another slot's key", 4, {Key('a'), ClickOutside()}, 4, 11, "Q"},
        {"another slot's key, then a free one", 4, {Key('a'), Key('z')}, 4, 1, "Z"},
        {"the lowest of two", 4, {Keys({CodeOf('c'), CodeOf('z')})}, 4, 1, nullptr},
        {"another box clicked", 4, {ClickKeyBox(5), Key('z')}, 5, 1, "Z"},
        {"the click outside", 4, {ClickOutside()}, 4, 11, "Q"},
    };
    for (const Case& c : cases) {
        // Undoes the binding of the case before; otherwise 'z' would already belong to a slot when
        // a later case offers it.
        heroFILE.DefaultKeys();
        std::vector<Step> script = {ClickKeyBox(c.box)};
        script.insert(script.end(), c.keys.begin(), c.keys.end());
        script.push_back(Code(kKeyCodeReturn));
        Configure(&heroFILE, 0, script);
        // The capture runs inside the panel's own wait: it adds no begin or end of its own.
        EXPECT_EQ(waits, (std::vector<std::string>{"Configure", "end Configure"})) << c.what;
        EXPECT_EQ(heroFILE.keyNums[uint32_t(c.slot)], c.keyNum) << c.what;
        if (c.shown) {
            Str255 shown;
            heroFILE.GetKeyString(c.slot, shown, 0);
            EXPECT_EQ(PascalText(shown), c.shown) << c.what;
        }
        // The other controls keep their keys.
        EXPECT_EQ(heroFILE.keyNums[0], 7) << c.what;
        EXPECT_EQ(heroFILE.keyNums[6], 54) << c.what;
    }
}

// ---- Defaults, Cancel and Save -----------------------------------------------------------------

TEST_F(HeroConfigTest, CancelUndoesDefaultsAndSaveKeepsAndWritesTheSettings) {
    // The settings differ from the defaults, so that Defaults has something to change and Cancel
    // something to bring back. The colour table is derived from the colours and must be calculated
    // again after the edit.
    SelectNewHero("Keeper", [](HeroFile& hero) {
        hero.keyNums[4] = 1;
        hero.keyChars[4] = 'z';
        hero.colors[0] = 0x7C00;
        hero.CalculateColors();
    });
    // Defaults acts on the open hero at once, so Escape has to restore the old key, its character
    // and the colour.
    Configure(&heroFILE, 0, {ClickButton(2), Code(kKeyCodeEscape)});
    EXPECT_EQ(heroFILE.keyNums[4], 1);
    EXPECT_EQ(heroFILE.keyChars[4], 'z');
    EXPECT_EQ(heroFILE.colors[0], 0x7C00);
    EXPECT_EQ(heroFILE.showExitMarker, 1);
    EXPECT_EQ(HERO.colorTable, heroFILE.colorTable);

    // Defaults, the check box, then Return and the next pass saves.
    Configure(&heroFILE, 0, {ClickButton(2), ClickCheckBox(), Code(kKeyCodeReturn)});
    EXPECT_EQ(heroFILE.keyNums[4], 11);
    EXPECT_EQ(heroFILE.colors[0], 0x35E9);
    // Defaults leaves the marker on, and the one click after it turns it off.
    EXPECT_EQ(heroFILE.showExitMarker, 0);
    // The selection is a row of the list as shown; sort gives the slot in which that hero's table
    // is kept.
    const short slot = heroLIST.sort[heroLIST.selection];
    // The list has a table of its own for each hero, so contents are compared here: 32768 entries
    // of two bytes, 65536 bytes.
    EXPECT_EQ(std::memcmp(heroLIST.table[slot], heroFILE.colorTable, 32768 * sizeof(uint16_t)), 0);
    // A second object reads the file back, so these checks see what was written and not what
    // heroFILE still holds in memory.
    HeroFile stored;
    ASSERT_EQ(FSSpecFromPath(HeroFolder() + "/Keeper", &stored.spec), noErr);
    ASSERT_EQ(OpenFile(&stored, 0, 1, 0), noErr);
    ASSERT_EQ(stored.Load(nullptr, -1, 0), noErr);
    EXPECT_EQ(stored.keyNums[4], 11);
    EXPECT_EQ(stored.colors[0], 0x35E9);
    EXPECT_EQ(stored.showExitMarker, 0);
    CloseFile(&stored);
}

// ---- Colours -----------------------------------------------------------------------------------

TEST_F(HeroConfigTest, APickedColourIsTakenAndACancelledOneLeftAlone) {
    SelectNewHero("Painter");
    // The answers are used in the order queued: the first swatch clicked gets red and OK, the
    // second green and Cancel.
    PlatformQueueDialogAnswer({DialogStep::Type("FF0000"), DialogStep::ClickTitle("OK")});
    PlatformQueueDialogAnswer({DialogStep::Type("00FF00"), DialogStep::ClickTitle("Cancel")});
    Configure(&heroFILE, 0, {ClickSwatch(0), ClickSwatch(3), Code(kKeyCodeReturn)});
    // FF0000 in five bits a channel: 255 / 8 gives 31 for red, and 31 shifted left by 10 is
    // 0x7C00.
    EXPECT_EQ(heroFILE.colors[0], 0x7C00);
    // The default hair colour; had the cancelled green been taken, this would be 31 shifted left
    // by 5, 0x03E0.
    EXPECT_EQ(heroFILE.colors[3], 0x3D80);
    const std::vector<DialogRecord>& shown = PlatformShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first.items[0].text, "Choose shirt color\xC9");
    EXPECT_EQ(shown[1].first.items[0].text, "Choose hair color\xC9");
    // The hero's table follows the colours.
    HeroFile expected;
    // A default hero with just the shirt changed gives the table to expect, so a trace of the
    // cancelled green would show up as a difference.
    expected.New(1);
    expected.colors[0] = 0x7C00;
    expected.CalculateColors();
    EXPECT_EQ(std::memcmp(expected.colorTable, heroFILE.colorTable, 32768 * sizeof(uint16_t)), 0);
}

// Clicks on the swatches while the picker is open are the picker's: once it
// is closed, none of them opens another.
TEST_F(HeroConfigTest, ClicksMadeWhileThePickerIsOpenOpenNoOtherPicker) {
    SelectNewHero("Painter");
    PlatformQueueDialogAnswer({DialogStep::Press(kKeyCodeEscape)});
    // All three presses are queued in one pass, before the panel can act on the first. ReleaseAll
    // flushes key-up and mouse-up events but no presses, so the two extra ones stay for the panel
    // to deal with.
    const Step clickThrice = [] {
        ClickSwatch(3)();
        for (int i = 0; i < 2; ++i) {
            HeadlessMouseUp();
            HeadlessMouseDown();
        }
    };
    // Idle passes before Return, in which a press still waiting in the queue would open a second
    // picker and be counted.
    const Step nothing = [] {};
    Configure(&heroFILE, 0,
              {clickThrice, nothing, nothing, nothing, nothing, Code(kKeyCodeReturn)});
    const std::vector<DialogRecord>& shown = PlatformShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first.items[0].text, "Choose hair color\xC9");
}

// ---- Drawing -----------------------------------------------------------------------------------

TEST_F(HeroConfigTest, ASkillOutsideTheLevelsDrawsNoTextAndABadSlotNothing) {
    HeroFile hero;
    hero.New(1);
    configBOX.hero = &hero;
    configBOX.skillRect = {100, 100, 116, 228};
    // True if a pixel of the skill's rectangle in the built picture differs from the background,
    // that is, if something is drawn there.
    auto drawn = [] {
        const Rect& r = configBOX.skillRect;
        for (int16_t v = r.top; v < r.bottom; ++v)
            for (int16_t h = r.left; h < r.right; ++h)
                if (GetPixelValue(*buildPMAP, h, v) != GetPixelValue(*backPMAP, h, v))
                    return true;
        return false;
    };
    // A valid skill is drawn first. It proves that the comparison sees text, and it leaves text
    // that the second call, with skill 7, must wipe away.
    configBOX.DrawSkill();
    EXPECT_TRUE(drawn());
    hero.skill = 7;
    configBOX.DrawSkill();
    EXPECT_FALSE(drawn());
    // Slots below and above the range; the calls have to return without reaching outside the key
    // arrays.
    hero.DrawKey(-1, 1, 0);
    hero.DrawKey(9, 1, 0);
    // The box points at a local hero, so the pointer is cleared before he goes out of scope.
    configBOX.hero = nullptr;
}

// The states are drawn one after another in the same box. State 0 comes last, so it must also take
// away the red frame drawn just before it.
TEST_F(HeroConfigTest, AKeyBoxIsFramedBlackWhenSelectedAndRedInAConflict) {
    HeroFile hero;
    hero.New(1);
    const Rect& box = configKeyRECT[4];
    // One pixel in from the left edge at half height lies on the frame and clear of the key's text
    // in the middle.
    const int16_t h = int16_t(box.left + 1);
    const int16_t v = int16_t((box.top + box.bottom) / 2);
    const uint32_t back = GetPixelValue(*backPMAP, h, v);
    const struct {
        int8_t state;
        uint32_t pixel;
    } cases[] = {{1, 0x0000}, {2, 0x7C00}, {0, back}};
    for (const auto& c : cases) {
        hero.DrawKey(4, c.state, 0);
        EXPECT_EQ(GetPixelValue(*buildPMAP, h, v), c.pixel) << int(c.state);
    }
}

} // namespace
