// The game binary, headless on the sample data, with the user's folders in
// a temporary place: start-up, the main screen and the quit (intros off).
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/game/GamePaths.h"
#include "tests/support/QuickPrefs.h"
#include "tests/support/TempFolder.h"

namespace {

struct GameRun {
    int status = -1;
    std::string errors;
};

// The game with the user's folders under root, HOME naming home (root
// when empty). A run that hangs is ended after two minutes and fails.
GameRun RunGame(const std::string& root, const std::string& options = "",
                const std::string& home = "") {
    const std::string errors = root + "/stderr.txt";
    const std::string command = "XDG_CONFIG_HOME='" + root + "/config' XDG_DATA_HOME='" + root +
                                "/share' HOME='" + (home.empty() ? root : home) +
                                "' timeout -s KILL 120 '" + kGameBinary + "' --headless --data '" +
                                kGameDataDir + "' " + options + " 2>'" + errors + "'";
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

// An export that could not save the list is a job that failed.
TEST(HeadlessRun, AnExportThatCannotSaveTheListEndsWithOne) {
    TempFolder root("gh3-run");
    ASSERT_FALSE(root.Path().empty());
    std::filesystem::create_directories(root.Path() + "/Desktop");
    ASSERT_EQ(mkfifo((root.Path() + "/Desktop/GH3 Level List").c_str(), 0600), 0);
    const GameRun run = RunGame(root.Path(), "--export-level-list");
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("Error:  Unable to create an output file.\n    (\"GH3 Level List\": "
                              "it is not a regular file (a pipe, device or socket))"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("Level list exported."), std::string::npos) << run.errors;
}

// Without a desktop (no home folder, as for the "nobody" account, or the
// user-dirs.dirs that names it a pipe, which is never waited on) the game
// starts and quits as ever; only the export, which puts a file on the
// desktop, needs one: it says what is in the way and ends with 1.
TEST(HeadlessRun, NoDesktopMattersOnlyToTheExport) {
    const struct {
        const char* name;
        const char* home;     // under the root
        const char* pipe;     // made under the root
        const char* inTheWay; // under the root
        const char* why;
    } rows[] = {
        {"no home folder", "/nobody", nullptr, "/nobody", "it does not exist"},
        {"user-dirs.dirs a pipe", "", "/config/user-dirs.dirs", "/config/user-dirs.dirs",
         "it is not a regular file (a pipe, device or socket)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder root("gh3-run");
        ASSERT_FALSE(root.Path().empty());
        WriteQuickPrefs(root.Path());
        const std::string home = root.Path() + row.home;
        if (row.pipe) {
            ASSERT_EQ(mkfifo((root.Path() + row.pipe).c_str(), 0600), 0);
        }
        GameRun run = RunGame(root.Path(), "", home);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors.find("Error"), std::string::npos) << run.errors;
        run = RunGame(root.Path(), "--export-level-list", home);
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_NE(run.errors.find("Error:  Unable to locate the Desktop folder.\n    (\"" +
                                  root.Path() + row.inTheWay + "\": " + row.why + ")"),
                  std::string::npos)
            << run.errors;
        EXPECT_EQ(run.errors.find("Level list exported."), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(root.Path() + "/nobody"));
    }
}

// A copy of the sample data with one thing broken: the message says what
// is wrong with it, once.
TEST(HeadlessRun, ABrokenDataFolderIsReportedOnceForWhatItIs) {
    struct Row {
        const char* name;
        const char* breakIt; // run in the copy
        int status;
        const char* message;
    };
    const Row rows[] = {
        {"graphics missing", "rm 'GH3 Graphics'", 1,
         "The file \"GH3 Graphics\" could not be found."},
        {"graphics of random bytes", "head -c 4096 /dev/urandom >'GH3 Graphics'", 1,
         "The file \"GH3 Graphics\" is damaged."},
        {"layouts missing", "rm -r Layouts", 0, "Couldn't find the Layouts folder."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder root("gh3-run");
        TempFolder data("gh3-data");
        ASSERT_FALSE(root.Path().empty());
        WriteQuickPrefs(root.Path());
        const std::string copy = std::string("cp -R '") + kGameDataDir + "/.' '" + data.Path() +
                                 "' && cd '" + data.Path() + "' && " + row.breakIt;
        ASSERT_EQ(std::system(copy.c_str()), 0);
        const std::string errors = root.Path() + "/stderr.txt";
        const std::string command = "XDG_CONFIG_HOME='" + root.Path() + "/config' XDG_DATA_HOME='" +
                                    root.Path() + "/share' HOME='" + root.Path() + "' '" +
                                    kGameBinary + "' --headless --data '" + data.Path() + "' 2>'" +
                                    errors + "'";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == row.status) << raw;
        const std::string text = ReadFile(errors);
        const size_t first = text.find(row.message);
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(row.message, first + 1), std::string::npos) << text;
        // The folder is named where it was looked for, and its layouts are
        // not each reported after it.
        if (std::string(row.name) == "layouts missing") {
            EXPECT_NE(text.find(data.Path() + "/Layouts"), std::string::npos) << text;
            EXPECT_EQ(text.find("layout file"), std::string::npos) << text;
        }
    }
}

TEST(HeadlessRun, WithoutADisplaySaysADisplayOrHeadlessIsNeeded) {
    TempFolder root("gh3-run");
    ASSERT_FALSE(root.Path().empty());
    // Without SDL_VIDEODRIVER SDL may fall back on a driver that shows
    // nothing, as it does for a user on a text console.
    const struct {
        std::string driver;
        const char* options;
    } runs[] = {{"SDL_VIDEODRIVER=x11", ""},
                {"SDL_VIDEODRIVER=x11", "--export-level-list"},
                {"-u SDL_VIDEODRIVER", ""},
                {"-u SDL_VIDEODRIVER", "--export-level-list"}};
    for (const auto& [driver, options] : runs) {
        SCOPED_TRACE(driver + " " + options);
        const std::string errors = root.Path() + "/stderr.txt";
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY " + driver + " XDG_CONFIG_HOME='" + root.Path() +
            "/config' XDG_DATA_HOME='" + root.Path() + "/share' HOME='" + root.Path() + "' '" +
            kGameBinary + "' --data '" + kGameDataDir + "' " + options + " 2>'" + errors + "'";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
        const std::string text = ReadFile(errors);
        EXPECT_NE(text.find("needs a display"), std::string::npos) << text;
        EXPECT_NE(text.find("--headless"), std::string::npos) << text;
        EXPECT_EQ(text.find("monitor"), std::string::npos) << text;
    }
}

// The game binary started in the background, with the quit signals at
// their default actions (a test run under nohup ignores hang-ups) and the
// one given, if any, blocked: sent at once, it waits for the game to take
// it.
class RunningGame {
public:
    explicit RunningGame(const std::string& root, int blocked = 0) : root_(root) {
        const std::string command = "exec env XDG_CONFIG_HOME='" + root +
                                    "/config' XDG_DATA_HOME='" + root + "/share' HOME='" + root +
                                    "' '" + kGameBinary + "' --headless --data '" + kGameDataDir +
                                    "' 2>'" + root + "/stderr.txt'";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        sigset_t defaults, mask;
        sigemptyset(&defaults);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&defaults, signal);
        sigemptyset(&mask);
        if (blocked)
            sigaddset(&mask, blocked);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &mask);
        if (posix_spawn(&pid_, "/bin/sh", nullptr, &attributes, const_cast<char**>(argv),
                        environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
    }
    ~RunningGame() {
        if (pid_ > 0 && status_ == -1) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool Started() const { return pid_ > 0; }

    // True once the file exists, within seconds, while the run goes on.
    bool WaitForFile(const std::string& path, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline && !Ended()) {
            if (std::filesystem::exists(path))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Signal(int number) const { kill(pid_, number); }

    // The exit status once the run ends within seconds; -1 when it did not
    // end (it is then killed), -2 when it died of a signal.
    int WaitForExit(int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline && !Ended())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return status_;
    }

    std::string Errors() const { return ReadFile(root_ + "/stderr.txt"); }

private:
    bool Ended() {
        if (status_ >= 0 || status_ == -2)
            return true;
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) != pid_)
            return false;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -2;
        return true;
    }

    std::string root_;
    pid_t pid_ = -1;
    int status_ = -1;
};

// SIGTERM, SIGINT and SIGHUP quit from the screen they arrive on: at the
// start (a signal before the start-up, held back by the parent until the
// game takes it), early in the intro (the logo screen, or the end of the
// start-up on a slow machine) and late in it (the title). The run fades
// out, saves the preferences and ends with 0 long before the intro's 89 s;
// a second signal during the shut-down changes nothing. The main screen and
// a game are tested in the process (MainScreenPlay_test, GameScreen_test),
// where their passes can be seen.
TEST(HeadlessRun, AQuitSignalDuringTheIntroQuitsSavingThePreferences) {
    struct Case {
        const char* when;
        int secondsIn; // after the preferences file is first written; -1: before the start
        int signal;
    };
    const Case cases[] = {
        {"at the start", -1, SIGHUP}, {"early", 2, SIGTERM}, {"late", 20, SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        TempFolder root("gh3-run");
        ASSERT_FALSE(root.Path().empty());
        const std::string prefs = root.Path() + "/config/gravenhold3/GH3 Prefs.plist";
        const bool atStart = c.secondsIn < 0;
        RunningGame game(root.Path(), atStart ? c.signal : 0);
        ASSERT_TRUE(game.Started());
        if (!atStart) {
            ASSERT_TRUE(game.WaitForFile(prefs, 120)) << game.Errors();
            std::this_thread::sleep_for(std::chrono::seconds(c.secondsIn));
            std::filesystem::remove(prefs);
        }
        game.Signal(c.signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        game.Signal(c.signal);
        EXPECT_EQ(game.WaitForExit(40), 0) << game.Errors();
        EXPECT_EQ(game.Errors().find("Error"), std::string::npos) << game.Errors();
        EXPECT_NE(ReadFile(prefs).find("<key>Show Intros</key>"), std::string::npos);
    }
}

} // namespace
