// The kit's password, progress, scaling and link dialogs, and the
// debugging helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_DebugHelpers.h"
#include "engine/app/QN_Launch.h"
#include "engine/app/QN_PasswordDialogs.h"
#include "engine/app/QN_ProgressDialogs.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_Sounds.h"
#include "tests/app/DialogFixture.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/ErrorCapture.h"

namespace {

constexpr uint8_t kEscape = 0x35;
constexpr uint8_t kReturn = 0x24;
constexpr uint8_t kEnter = 0x4C;
constexpr uint8_t kTab = 0x30;

// Returns the first match, or null if there is none. The pointer leads into the frame, so the
// frame must outlive it.
const DialogItem* ItemWith(const DialogFrame& frame, OSType command) {
    for (const DialogItem& item : frame.items)
        if (item.command == command)
            return &item;
    return nullptr;
}

// How many dialog runs showed a frame holding the text.
int RunsShowing(const std::string& text) {
    // Looks only at the frame each run opened with. The break counts a run once, however many of
    // its items hold the text.
    int n = 0;
    for (const DialogRecord& record : PlatformShownDialogs())
        for (const DialogItem& item : record.first.items)
            if (item.text == text) {
                ++n;
                break;
            }
    return n;
}

class KitDialogsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        LoadQNEngineNib();
    }
};

// ---- Passwords --------------------------------------------------------------------------------

const std::string kWrong = "The password is not correct.";

// The comparison minds case: Secret and SECRET both fail against secret. The third failure ends
// the dialog as a cancel, with no fourth try.
TEST_F(KitDialogsTest, ThreeWrongEntriesShowTheSheetThreeTimesAndCancel) {
    // No step answers the sheets: a sheet without one takes its default button, and the next step
    // goes to the password window again.
    Answer({DialogStep::Type("Secret"), DialogStep::ClickCommand(kCommandOK),
            DialogStep::Type("nope"), DialogStep::ClickCommand(kCommandOK),
            DialogStep::Type("SECRET"), DialogStep::ClickCommand(kCommandOK)});
    EXPECT_EQ(PasswordDialog("Password?"_p, "secret"_p), kCommandCancel);
    EXPECT_EQ(RunsShowing(kWrong), 3);
    // The password window's run is recorded first, ahead of its sheets. Its opening frame has an
    // empty field, so OK is still disabled.
    const DialogFrame& window = PlatformShownDialogs().front().first;
    EXPECT_FALSE(ItemWith(window, kCommandOK)->enabled);
    EXPECT_EQ(ItemWith(window, FourCC("text"))->text, "Password?");
}

TEST_F(KitDialogsTest, ARightEntryAfterTwoWrongOnesIsAccepted) {
    // The last entry can match only if nothing of "a" or "b" is left in the field after each
    // refusal.
    Answer({DialogStep::Type("a"), DialogStep::ClickCommand(kCommandOK), DialogStep::Type("b"),
            DialogStep::ClickCommand(kCommandOK), DialogStep::Type("secret"),
            DialogStep::Press(kReturn)});
    EXPECT_EQ(PasswordDialog("Password?"_p, "secret"_p), kCommandOK);
    EXPECT_EQ(RunsShowing(kWrong), 2);
    // The field shows bullets, never the password.
    const DialogFrame& last = PlatformShownDialogs().front().last;
    // 0xA5 is the bullet in Mac Roman, one for each of the six letters.
    EXPECT_EQ(ItemWith(last, FourCC("pass"))->text, std::string(6, char(0xA5)));
}

// Of 40 typed characters the field keeps 31 and drops the rest. Escape then leaves without
// comparing anything, so the password passed in plays no part.
TEST_F(KitDialogsTest, PasswordFieldsTakeThirtyOneCharactersAndEscapeCancels) {
    Answer({DialogStep::Type(std::string(40, 'x')), DialogStep::Press(kEscape)});
    EXPECT_EQ(PasswordDialog("Password?"_p, "x"_p), kCommandCancel);
    EXPECT_EQ(ItemWith(PlatformShownDialogs().front().last, FourCC("pass"))->text.size(), 31u);
}

// After the mismatch the script types straight away, so the refusal must leave both fields empty
// and the first one active again.
TEST_F(KitDialogsTest, NewPasswordNeedsTwoEqualEntries) {
    Str255 password = {0};
    Answer({DialogStep::Type("one"), DialogStep::Press(kTab), DialogStep::Type("two"),
            DialogStep::ClickCommand(kCommandOK), DialogStep::Type("same"), DialogStep::Press(kTab),
            DialogStep::Type("same"), DialogStep::Press(kEnter)});
    EXPECT_EQ(NewPasswordDialog("New password:"_p, password, "Remove it?"_p), kCommandOK);
    EXPECT_EQ(RunsShowing("The passwords do not match.  Please check your typing and try again."),
              1);
    // The result is a Pascal string, with its length in byte 0.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(password + 1), password[0]), "same");
    const DialogFrame& first = PlatformShownDialogs().front().first;
    EXPECT_FALSE(ItemTitled(first, "Set")->enabled);
    // No password yet: nothing to remove.
    EXPECT_FALSE(ItemTitled(first, "None")->enabled);
}

// An existing password, here three letters long, is what enables None. Removing it sets the length
// byte to 0, which is how having no password is expressed.
TEST_F(KitDialogsTest, NoneConfirmedEmptiesThePasswordAndEscapeCancels) {
    Str255 password = {3, 'o', 'l', 'd'};
    // The confirmation takes its default, OK.
    Answer({DialogStep::ClickTitle("None")});
    EXPECT_EQ(NewPasswordDialog("New password:"_p, password, "Remove it?"_p), kCommandOK);
    EXPECT_EQ(password[0], 0);
    EXPECT_EQ(RunsShowing("Remove it?"), 1);

    Answer({DialogStep::Press(kEscape)});
    EXPECT_EQ(NewPasswordDialog("New password:"_p, password, "Remove it?"_p), kCommandCancel);
}

TEST_F(KitDialogsTest, PasswordTextOfAnOtherControlIsReported) {
    ErrorCapture capture;
    Str255 text = {0};
    GetPasswordText(nullptr, text);
    EXPECT_EQ(capture.OnlyText(), "Error:  GetControlText() failed.");
}

// ---- Progress and scaling ---------------------------------------------------------------------

TEST_F(KitDialogsTest, ASecondOpenKeepsTheTitleAndMakesTheBarIndeterminate) {
    // A tiny one-channel picture, 2 by 2 pixels, registered as the application's icon before the
    // dialog opens and released at the end.
    std::vector<uint8_t> png;
    const uint8_t grey[4] = {90, 90, 90, 90};
    ASSERT_EQ(EncodePNG(grey, 2, 2, 1, &png), noErr);
    IconRef registered = nullptr;
    ASSERT_EQ(RegisterIconData(&registered, png.data(), png.size(), APPL.creator, FourCC("APPL")),
              noErr);

    OpenProgressDialog("Saving"_p, 0, "First"_p);
    ASSERT_TRUE(ProgressDialogVisible());
    EXPECT_FALSE(progressBAR->indeterminate);
    // Opening while the dialog is up reuses the window: the new title is ignored, the message is
    // replaced and the bar turns indeterminate.
    OpenProgressDialog("Other"_p, 0, "Second"_p);
    const DialogFrame frame = DescribeDialogWindow(progressDLOG);
    EXPECT_EQ(frame.title, "Saving");
    EXPECT_TRUE(ItemWith(frame, FourCC("prog"))->indeterminate);
    EXPECT_EQ(ItemWith(frame, FourCC("txt1"))->text, "Second");
    // An update changes the message but does not make the bar determinate again.
    UpdateProgressDialog("Third"_p, 0);
    EXPECT_TRUE(progressBAR->indeterminate);
    CloseProgressDialog();
    EXPECT_FALSE(ProgressDialogVisible());
    // With the dialog already gone, a second close has nothing to do.
    CloseProgressDialog();
    ReleaseIconRef(registered);
}

// The picture is 100 by 50 and the target 300 by 100. Method 1 fits the width, a factor of 3,
// giving 300 by 150; method 3 fits the height, a factor of 2, giving 200 by 100. Both keep the top
// left corner, while method 2 takes over the target rectangle itself.
TEST_F(KitDialogsTest, ScalingFollowsTheChosenMethod) {
    const Rect target = {0, 0, 100, 300};
    const struct {
        int method;
        Rect expected;
    } cases[] = {{1, {10, 20, 160, 320}}, {3, {10, 20, 110, 220}}, {2, target}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        Rect picture = {10, 20, 60, 120}; // 100 x 50
        // The method control is found by its signature.
        DialogStep choose;
        choose.kind = DialogStep::Kind::SetValue;
        choose.signature = FourCC("mthd");
        choose.value = c.method;
        Answer({choose, DialogStep::ClickCommand(kCommandOK)});
        EXPECT_EQ(ScaleDimensionsDialog(""_p, 0, ""_p, &picture, &target, nullptr), kCommandOK);
        EXPECT_TRUE(SameRect(picture, c.expected.left, c.expected.top, c.expected.right,
                             c.expected.bottom));
    }
    Rect picture = {10, 20, 60, 120};
    // Cancel must leave the caller's rectangle as it was. SameRect takes left before top, so the
    // numbers appear in another order than in the Rect.
    Answer({DialogStep::ClickCommand(kCommandCancel)});
    EXPECT_EQ(ScaleDimensionsDialog(""_p, 0, ""_p, &picture, &target, nullptr), kCommandCancel);
    EXPECT_TRUE(SameRect(picture, 20, 10, 120, 60));
}

// ---- Links ------------------------------------------------------------------------------------

std::vector<std::string> gOpened;
// The opener is a plain function pointer, so the addresses go into a global list, which the
// fixture clears before each test.
int16_t RecordOpen(const char* url) {
    gOpened.emplace_back(url);
    return 0;
}

class LinkTest : public KitDialogsTest {
protected:
    void SetUp() override {
        KitDialogsTest::SetUp();
        gOpened.clear();
        SetURLOpener(RecordOpen);
    }
    void TearDown() override {
        SetURLOpener(nullptr);
        KitDialogsTest::TearDown();
    }
    static OSType Notice() {
        return LaunchURLDialog("Get it here:"_p, "https://example.org/pads"_p, "Later"_p, 2018);
    }
};

// The answers run against habit here: OK means the notice was dismissed, and the link holds the
// cancel command. That is why nothing may have been opened after these three.
TEST_F(LinkTest, TheButtonReturnAndEnterAnswerOk) {
    for (const DialogStep& step :
         {DialogStep::ClickTitle("Later"), DialogStep::Press(kReturn), DialogStep::Press(kEnter)}) {
        Answer({step});
        EXPECT_EQ(Notice(), kCommandOK);
    }
    EXPECT_TRUE(gOpened.empty());
    const DialogItem* link = ItemWith(LastShown(), kCommandCancel);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind, DialogItemKind::Link);
    EXPECT_EQ(link->text, "https://example.org/pads");
}

// Escape gives the cancel command, which is the link's, so it opens the address just as a click
// does.
TEST_F(LinkTest, TheLinkAndEscapeOpenTheAddressAndAnswerNot) {
    Answer({DialogStep::ClickCommand(kCommandCancel)});
    EXPECT_EQ(Notice(), kCommandCancel);
    Answer({DialogStep::Press(kEscape)});
    EXPECT_EQ(Notice(), kCommandCancel);
    EXPECT_EQ(gOpened,
              (std::vector<std::string>{"https://example.org/pads", "https://example.org/pads"}));
}

TEST_F(LinkTest, AddressesReachTheOpenerAndWhatThisSystemLacksFails) {
    // The address arrives in Mac Roman and is handed on as UTF-8: byte 0xA5, the bullet, becomes
    // the three bytes E2 80 A2.
    EXPECT_EQ(LaunchURL("https://example.org/\xA5", "OmniWeb"_p), 0);
    EXPECT_EQ(gOpened.back(), "https://example.org/\xE2\x80\xA2");
    // Starts as something other than null, so the check below shows that a failed load clears it.
    CFBundleRef bundle = reinterpret_cast<CFBundleRef>(1);
    EXPECT_EQ(LoadFrameworkBundle("Carbon.framework", &bundle), kCFBundleFailedErr);
    EXPECT_EQ(bundle, nullptr);
    EXPECT_EQ(FindApplicationByCreator(FourCC("ttxt"), nullptr), kNotInDesktopDatabaseErr);
    EXPECT_EQ(GetProcessSerialNumber(FourCC("ttxt"), nullptr), procNotFound);
    EXPECT_EQ(RunAppleScript("beep"), -50);
    EXPECT_EQ(GetProtocolHelperApp("http"_p, nullptr, nullptr), icPrefNotFoundErr);
}

// ---- Debugging helpers ------------------------------------------------------------------------

TEST(DebugHelpers, TheMemoryBarPaintsItsThreeParts) {
    // The current port and device are shared by all drawing code, so they are saved here and put
    // back before the test's own world is disposed of.
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    GWorldPtr world = nullptr;
    Rect bounds = {0, 0, 4, 100};
    // At 32 bits a pixel reads back as red, green and blue in one number, which the loop compares.
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    SetGWorld(world, nullptr);
    usedColor = {0xFFFF, 0, 0};
    fragColor = {0, 0, 0xFFFF};
    // Of 1000 units 400 are free, so the 600 in use reach up to column 59. The last 100 stay white
    // from column 90, and the 300 between them are painted in fragColor. The frame covers columns
    // 0 and 99, so 59, 30 and 9 columns show.
    DrawMemoryBar(bounds, 1000, 400, 100);
    std::string row;
    for (int h = 0; h < 100; ++h) {
        // Row 2 of the four rows lies clear of the frame's top and bottom lines.
        const uint32_t pixel = GetPixelValue(*GetGWorldPixMap(world), h, 2);
        row += pixel == 0xFF0000 ? 'u' : pixel == 0x0000FF ? 'f' : pixel == 0xFFFFFF ? 'w' : '#';
    }
    EXPECT_EQ(row, "#" + std::string(59, 'u') + std::string(30, 'f') + std::string(9, 'w') + "#");
    usedColor = fragColor = {0, 0, 0};
    SetGWorld(savedPort, savedDevice);
    DisposeGWorld(world);
}

class SoundMemoryTest : public soundtest::MixerTest {};

TEST_F(SoundMemoryTest, APlayingUnlockedSoundIsFatalAndNoChannelsIsQuiet) {
    ErrorCapture capture;
    CheckSoundMemory();
    EXPECT_TRUE(capture.Reports().empty());

    SndCommand2 sound;
    soundtest::LoadBytes(&sound,
                         soundtest::SndResource(soundtest::StdSound(
                             soundtest::kRate22, std::vector<uint8_t>(2000, 0x90))),
                         "Hum"_p);
    MixerChannel* channel = NextChan();
    ASSERT_NE(channel, nullptr);
    // Playing locks the data.
    PlaySound(&sound, channel, 60);
    CheckSoundMemory();
    EXPECT_TRUE(capture.Reports().empty());
    // Without a channel still holding this sound, the check would have nothing to find and the
    // test would prove nothing.
    ASSERT_EQ(channel->sound, &sound);
    ASSERT_NE(sound.useCount, 0);
    // Unlocks until no lock is left, however many there were.
    while (HIsLocked(sound.data))
        HUnlock(sound.data);
    // Under the capture a fatal report is thrown as an exception, so the test can go on.
    EXPECT_THROW(CheckSoundMemory(), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  An active sound is unlocked!");
    // The channel points at a local sound, so it must be silenced before that sound goes out of
    // scope.
    QuietAllChans();
}

} // namespace
