// The game binary, headless on the sample data, with the user's folders in
// a temporary place: start-up, the main screen and the quit (intros off).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/game/GamePaths.h"
#include "tests/support/QuickPrefs.h"
#include "tests/support/TempFolder.h"

namespace {

struct GameRun {
    int status = -1;
    std::string errors;
};

GameRun RunGame(const std::string& root, const std::string& options = "") {
    const std::string errors = root + "/stderr.txt";
    const std::string command = "XDG_CONFIG_HOME='" + root + "/config' XDG_DATA_HOME='" + root +
                                "/share' HOME='" + root + "' '" + kGameBinary +
                                "' --headless --data '" + kGameDataDir + "' " + options + " 2>'" +
                                errors + "'";
    GameRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HeadlessRun, StartsShowsTheMainScreenAndQuitsCleanly) {
    TempFolder root("gh3-run");
    ASSERT_FALSE(root.Path().empty());
    WriteQuickPrefs(root.Path());
    const GameRun run = RunGame(root.Path());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Error"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("could not"), std::string::npos) << run.errors;

    struct stat info;
    const std::string custom = root.Path() + "/share/gravenhold3/GH3 Custom Levels";
    ASSERT_EQ(stat(custom.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    const std::string prefs = ReadFile(root.Path() + "/config/gravenhold3/GH3 Prefs.plist");
    const char* keys[] = {
        "Enhanced FPS",  "Skip Frames",   "Show FPS",         "Smooth Scaling", "Sprite Shadows",
        "Sky Objects",   "Show Intros",   "Grayscale Unlock", "Sepia Unlock",   "BlackWhite Unlock",
        "Mirror Unlock", "Previous Hero", "Previous Level"};
    size_t at = 0;
    for (const char* key : keys) {
        const size_t found = prefs.find(std::string("<key>") + key + "</key>", at);
        ASSERT_NE(found, std::string::npos) << key << "\n" << prefs;
        at = found;
    }
}

TEST(HeadlessRun, ExportsTheRoomListToTheDesktopAndQuits) {
    TempFolder root("gh3-run");
    ASSERT_FALSE(root.Path().empty());
    std::filesystem::create_directories(root.Path() + "/Desktop");
    const GameRun run = RunGame(root.Path(), "--export-level-list");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("Level list exported."), std::string::npos) << run.errors;
    const std::string list = ReadFile(root.Path() + "/Desktop/GH3 Level List");
    EXPECT_NE(list.find("\rGreat Hall\r"), std::string::npos) << list;
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), '\r');
}

TEST(HeadlessRun, AMissingDataFileEndsWithItsMessageAndStatusOne) {
    TempFolder root("gh3-run");
    TempFolder data("gh3-data");
    ASSERT_FALSE(root.Path().empty());
    const std::string copy = std::string("cp -R '") + kGameDataDir + "/.' '" + data.Path() +
                             "' && rm '" + data.Path() + "/GH3 Graphics'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    const std::string errors = root.Path() + "/stderr.txt";
    const std::string command = "XDG_CONFIG_HOME='" + root.Path() + "/config' XDG_DATA_HOME='" +
                                root.Path() + "/share' '" + kGameBinary + "' --headless --data '" +
                                data.Path() + "' 2>'" + errors + "'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
    const std::string text = ReadFile(errors);
    EXPECT_NE(text.find("The file \"GH3 Graphics\" could not be found."), std::string::npos)
        << text;
}

} // namespace
