// Temporary folders and environment settings for tests that touch the file
// system. Each puts things back as they were when it goes out of scope.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A new empty folder /tmp/PREFIX-XXXXXX, removed with all it holds at the
// end. Its path is canonical (no links), as the file layer answers paths;
// it is empty when the folder could not be made.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

    // Removes the folder at the process's exit as well: for a death test's
    // child, which ends by exit() without running the test's destructors.
    void RemoveAtExit() const;

private:
    std::string path_;
};

// Sets and clears environment variables; at the end each is put back as it
// was before the first change.
class EnvironmentOverride {
public:
    EnvironmentOverride() = default;
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);

private:
    void Save(const std::string& name);

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A temporary folder standing as the user's home: HOME is ROOT/home (made
// here), XDG_CONFIG_HOME is ROOT/config and XDG_DATA_HOME is ROOT/share
// (left for the code under test to make). Root() is empty when the folder
// could not be made, and then nothing is set.
class TempHome {
public:
    explicit TempHome(const std::string& prefix);

    const std::string& Root() const { return folder_.Path(); }
    void RemoveAtExit() const { folder_.RemoveAtExit(); }
    // For settings a test changes further; they are put back too.
    EnvironmentOverride& Environment() { return environment_; }

private:
    TempFolder folder_;
    // Declared after the folder, so the environment is put back first.
    EnvironmentOverride environment_;
};
