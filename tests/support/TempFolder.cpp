/*
 * Undoes in destructors what a test did to the file system and environment. Changing a variable
 * first records its old value, and the records are replayed backwards at the end. The temporary
 * home combines both, pointing its variables into a fresh folder.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data()))
        return;
    std::error_code error;
    path_ = fs::canonical(pattern, error).string();
    // Falls back to the name as made, so the destructor can still remove the folder.
    if (error)
        path_ = pattern;
}

void TempFolder::RemoveAtExit() const {
    // Few in a process: each death test's child makes at most one.
    static std::vector<std::string> folders;
    // Registered once, after the vector is constructed, so the handler runs before its
    // destruction.
    if (folders.empty())
        std::atexit([] {
            for (const std::string& folder : folders) {
                std::error_code error;
                fs::remove_all(folder, error);
            }
        });
    folders.push_back(path_);
}

TempFolder::~TempFolder() {
    if (path_.empty())
        return;
    std::error_code error;
    fs::remove_all(path_, error);
}

EnvironmentOverride::~EnvironmentOverride() {
    // Newest first, so a variable changed twice ends as it was at the start.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void EnvironmentOverride::Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void EnvironmentOverride::Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
}

void EnvironmentOverride::Save(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    // nullopt marks a variable that was unset, as distinct from one set to "".
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
}

TempHome::TempHome(const std::string& prefix) : folder_(prefix) {
    // With an empty root the next step would name /home itself.
    if (Root().empty())
        return;
    fs::create_directories(Root() + "/home");
    environment_.Set("HOME", Root() + "/home");
    environment_.Set("XDG_CONFIG_HOME", Root() + "/config");
    environment_.Set("XDG_DATA_HOME", Root() + "/share");
}
