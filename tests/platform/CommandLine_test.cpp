/*
 * Checks the command line in two stages: arguments are parsed into a CommandLine or refused with
 * an error text, and a CommandLine is then turned into requests on the application's queue. The
 * parsing tests need no platform set-up, while the posting test selects the headless back end and
 * takes the requests off the queue one at a time, since their order matters. The posting test
 * fills its CommandLine by hand, so it doesn't depend on the parser.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <string>
#include <vector>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_CommandLine.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"

namespace {

// Puts a program name in front, as in a real argv, so callers list only the arguments. The array
// has no null pointer at its end, so the count passed is the only bound.
bool Parse(std::vector<const char*> args, CommandLine* out, std::string* error) {
    args.insert(args.begin(), "gravenhold3");
    return ParseCommandLine(int(args.size()), args.data(), out, error);
}

} // namespace

TEST(CommandLine, ReadsOptionsAndDocuments) {
    CommandLine line;
    std::string error;
    // Documents may stand between options, and after "--" even a word with leading dashes is a
    // document.
    ASSERT_TRUE(Parse({"--data", "/opt/gh3 data", "level.cust", "--headless", "--test-run",
                       "My Levels", "--level", "Hall 2", "--mode", "7", "--", "--odd name"},
                      &line, &error))
        << error;
    EXPECT_EQ(line.dataFolder, "/opt/gh3 data");
    EXPECT_TRUE(line.headless);
    EXPECT_TRUE(line.testRun);
    EXPECT_EQ(line.testRunFile, "My Levels");
    EXPECT_EQ(line.testRunLevel, "Hall 2");
    EXPECT_EQ(line.testRunMode, 7);
    EXPECT_EQ(line.documents, (std::vector<std::string>{"level.cust", "--odd name"}));

    EXPECT_FALSE(line.devLogos);
    EXPECT_FALSE(line.exportLevelList);

    EXPECT_TRUE(line.devTool.empty());

    // The same CommandLine is passed again on purpose: the two documents of the first parse must
    // be gone, so parsing starts from defaults and doesn't add to what was there.
    ASSERT_TRUE(
        Parse({"--export-level-list", "--headless", "--dev-logos", "--dev-tool", "PolygonTests"},
              &line, &error));
    EXPECT_TRUE(line.exportLevelList);
    EXPECT_TRUE(line.devLogos);
    EXPECT_EQ(line.devTool, "PolygonTests");
    EXPECT_TRUE(line.documents.empty());

    ASSERT_TRUE(Parse({}, &line, &error));
    EXPECT_TRUE(line.dataFolder.empty());
    EXPECT_FALSE(line.headless);
    EXPECT_FALSE(line.testRun);
    EXPECT_TRUE(line.documents.empty());

    // The mode may be left out, and is then 1.
    ASSERT_TRUE(Parse({"--test-run", "F", "--level", "R"}, &line, &error));
    EXPECT_EQ(line.testRunMode, 1);
}

TEST(CommandLine, RefusesBadLinesWithAReason) {
    const std::string longName(256, 'x');
    // A room name as long as a resource's: the game says which it enters.
    const std::string room256(256, 'r');
    // The é takes two bytes in UTF-8, so this name is 256 bytes long but 255 once converted. It is
    // accepted below, which shows that the limit applies to the converted length.
    const std::string room255Accented = std::string(254, 'r') + "\xC3\xA9"; // 255 in Mac Roman
    // In order: unknown options, values missing or empty, a test run without its level, a level or
    // mode without a test run, modes that are not whole numbers from 0 to 255, and names that are
    // empty or too long. The table holds bare pointers, so the strings above must outlive it.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"-x"},
        {"--data"},
        {"--data", ""},
        {"--dev-tool"},
        {"--test-run"},
        {"--test-run", "F"},
        {"--level", "R"},
        {"--mode", "2"},
        {"--test-run", "F", "--level", "R", "--mode", "256"},
        {"--test-run", "F", "--level", "R", "--mode", "-1"},
        {"--test-run", "F", "--level", "R", "--mode", "3x"},
        {"--test-run", "", "--level", "R"},
        {"--test-run", longName.c_str(), "--level", "R"},
        {"--test-run", "F", "--level", room256.c_str()},
    };
    for (const auto& args : bad) {
        // Fresh for each line, so an error text left by an earlier refusal can't pass for this
        // one's.
        CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(args, &line, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
    CommandLine line;
    std::string error;
    EXPECT_TRUE(Parse({"--test-run", "F", "--level", room255Accented.c_str()}, &line, &error))
        << error;
}

TEST(CommandLine, PostsOpenRequestsThenTheTestRun) {
    PlatformSelectBackend(PlatformBackend::Headless);
    HeadlessResetEvents();
    CommandLine line;
    line.documents = {"a.cust", "/levels/b.cust"};
    line.testRun = true;
    line.testRunFile = "Custom";
    line.testRunLevel = "Room";
    line.testRunMode = 3;
    // Both documents travel in one request, posted ahead of the test run.
    PostCommandLineRequests(line);

    AppleRequest request;
    ASSERT_TRUE(PlatformTakeAppleRequest(&request));
    EXPECT_EQ(request.kind, AppleRequestKind::OpenDocuments);
    // Paths typed relative to the shell's folder arrive absolute.
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(request.paths, (std::vector<std::string>{here + "/a.cust", "/levels/b.cust"}));
    ASSERT_TRUE(PlatformTakeAppleRequest(&request));
    EXPECT_EQ(request.kind, AppleRequestKind::TestRun);
    EXPECT_EQ(request.eventClass, kAppleRequestOwnClass);
    EXPECT_EQ(request.eventID, kAETestRun);
    // The test run's file is made absolute just as the documents are; the level name is passed on
    // as typed.
    EXPECT_EQ(request.testRunFile, here + "/Custom");
    EXPECT_EQ(request.testRunLevel, "Room");
    EXPECT_EQ(request.testRunMode, 3);
    EXPECT_FALSE(PlatformTakeAppleRequest(&request));

    // With nothing to open or run, a plain open-application request is posted instead.
    PostCommandLineRequests(CommandLine{});
    ASSERT_TRUE(PlatformTakeAppleRequest(&request));
    EXPECT_EQ(request.kind, AppleRequestKind::OpenApplication);
    EXPECT_EQ(request.eventID, kAEOpenApplication);
    EXPECT_FALSE(PlatformTakeAppleRequest(&request));
    HeadlessResetEvents();
}
