// Stand-ins for the system calls of saves, for the test that holds them:
// a file system that lacks a call, a folder the user may not write, a
// read-only disk, another program at work in the folder. The system's calls
// are put back at the end.
#pragma once

#include <cerrno>
#include <fstream>
#include <string>
#include <utility>

#include "engine/platform/QN_FileIO.h"

// The calls the test gives.
class SaveCallsOverride {
public:
    explicit SaveCallsOverride(const SaveCalls& calls) { SetSaveCalls(calls); }
    ~SaveCallsOverride() { SetSaveCalls(SystemSaveCalls()); }
    SaveCallsOverride(const SaveCallsOverride&) = delete;
    SaveCallsOverride& operator=(const SaveCallsOverride&) = delete;
};

// The system's calls, each failing with the error the test sets for it
// here (0, the start, lets the call run).
class FailingSaveCalls {
public:
    FailingSaveCalls() : override_(StandIns()) {}
    ~FailingSaveCalls() { makeTemporary = renameNoReplace = link = access = 0; }
    FailingSaveCalls(const FailingSaveCalls&) = delete;
    FailingSaveCalls& operator=(const FailingSaveCalls&) = delete;

    static inline int makeTemporary = 0;
    static inline int renameNoReplace = 0;
    static inline int link = 0;
    static inline int access = 0;

private:
    static int Fail(int error) {
        errno = error;
        return -1;
    }
    static SaveCalls StandIns() {
        SaveCalls calls;
        calls.makeTemporary = [](char* pathTemplate) {
            return makeTemporary ? Fail(makeTemporary)
                                 : SystemSaveCalls().makeTemporary(pathTemplate);
        };
        calls.renameNoReplace = [](const char* from, const char* to) {
            return renameNoReplace ? Fail(renameNoReplace)
                                   : SystemSaveCalls().renameNoReplace(from, to);
        };
        calls.link = [](const char* from, const char* to) {
            return link ? Fail(link) : SystemSaveCalls().link(from, to);
        };
        calls.rename = SystemSaveCalls().rename;
        calls.access = [](const char* path, int mode) {
            return access ? Fail(access) : SystemSaveCalls().access(path, mode);
        };
        return calls;
    }

    SaveCallsOverride override_;
};

// Another program saving under the same names meanwhile: each of the next
// `names` no-replace renames finds its name taken, by a file holding
// `bytes` ("theirs" unless given) made in the moment before it. The
// system's calls are put back at the end.
class RivalTakesNames {
public:
    explicit RivalTakesNames(int count, std::string bytes = "theirs") : override_(StandIns()) {
        names = count;
        theirs = std::move(bytes);
    }
    ~RivalTakesNames() { names = 0; }
    RivalTakesNames(const RivalTakesNames&) = delete;
    RivalTakesNames& operator=(const RivalTakesNames&) = delete;

    // The renames still to find their names taken; a test may set it again.
    static inline int names = 0;

private:
    static inline std::string theirs;

    static SaveCalls StandIns() {
        SaveCalls calls = SystemSaveCalls();
        calls.renameNoReplace = [](const char* from, const char* to) {
            if (names > 0) {
                --names;
                std::ofstream(to, std::ios::binary) << theirs;
            }
            return SystemSaveCalls().renameNoReplace(from, to);
        };
        return calls;
    }

    SaveCallsOverride override_;
};

// Another program making its file at a new file's name in the moment after
// the save found the name free, long before the save writes: the next check
// of a save's folder (the last step of making a new file) is followed by a
// file holding `bytes` at `path`. The system's calls are put back at the
// end.
class RivalTakesFreeName {
public:
    RivalTakesFreeName(std::string path, std::string bytes) : override_(StandIns()) {
        where = std::move(path);
        theirs = std::move(bytes);
    }
    ~RivalTakesFreeName() { where.clear(); }
    RivalTakesFreeName(const RivalTakesFreeName&) = delete;
    RivalTakesFreeName& operator=(const RivalTakesFreeName&) = delete;

private:
    static inline std::string where;
    static inline std::string theirs;

    static SaveCalls StandIns() {
        SaveCalls calls = SystemSaveCalls();
        calls.access = [](const char* path, int mode) {
            const int answer = SystemSaveCalls().access(path, mode);
            if (!where.empty()) {
                std::ofstream(where, std::ios::binary) << theirs;
                where.clear();
            }
            return answer;
        };
        return calls;
    }

    SaveCallsOverride override_;
};
