// qnres: lists, extracts, adds, deletes and renumbers the resources of the
// engine's resource files, reads and sets their type and creator, and packs,
// unpacks and scrambles data blocks as the engine stores them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_Packing.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_StandardStreams.h"
#include "tools/ToolFiles.h"
#include "tools/ToolHelp.h"
#include "tools/ToolOutput.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int16_t kFirstID = 128;

const char kUsageText[] =
    "usage:\n"
    "  qnres list FILE\n"
    "  qnres extract FILE TYPE ID OUT\n"
    "  qnres add FILE TYPE ID [NAME] IN\n"
    "  qnres delete FILE TYPE ID\n"
    "  qnres fixids FILE TYPE\n"
    "  qnres info FILE\n"
    "  qnres settype FILE TYPE CREATOR\n"
    "  qnres create FILE TYPE CREATOR\n"
    "  qnres pack IN OUT\n"
    "  qnres unpack IN OUT\n"
    "  qnres crypt KEY IN OUT\n"
    "TYPE and CREATOR are four characters; ID is a number from -32768 to 32767.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "qnres: %s\n", message.c_str());
    return kFailed;
}

// Why a command failed, in the words the game uses for a file it cannot
// read ("it does not exist", "it is not a regular file (a pipe, device or
// socket)", "it is a link that leads round in a loop"), and for what only
// a resource file can lack.
std::string Describe(OSErr err) {
    switch (err) {
    case mapReadErr:
        return tools::kNotAResourceFile;
    case resNotFound:
        return "no such resource";
    case addResFailed:
        return "more than a resource file can hold";
    default:
        return FileErrorReason(err);
    }
}

int FailOn(const std::string& what, OSErr err) {
    return Fail(what + ": " + Describe(err));
}

// For a file that could not be opened or read: a path that leads through a
// file, or a missing folder, is told by what is in its way, a name too
// long by its length.
int FailOnFile(const std::string& what, const std::string& path, OSErr err) {
    return Fail(what + " " + tools::ShownPath(path) + ": " + tools::ResourceFileFailure(path, err));
}

bool ParseType(const char* text, OSType* type) {
    const std::string mac = Utf8ToMacRoman(text);
    if (mac.size() != 4)
        return false;
    *type = GetU32(reinterpret_cast<const uint8_t*>(mac.data()));
    return true;
}

bool ParseID(const char* text, int16_t* id) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < INT16_MIN || value > INT16_MAX)
        return false;
    *id = int16_t(value);
    return true;
}

// Four characters as readable text: bytes outside printable ASCII go as \xNN.
std::string TypeText(OSType type) {
    std::string mac;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char c = uint8_t(type >> shift);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            mac += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            mac += escaped;
        }
    }
    return mac;
}

std::string ResourceText(OSType type, int16_t id) {
    return "'" + TypeText(type) + "' " + std::to_string(id);
}

// A resource file opened for one command. Changes are written only by
// Close: a command that fails part-way leaves the file on disk as it was,
// its changes dropped when the program ends.
class ResFileSession {
public:
    ResFileSession(const std::string& path, bool readOnly) : path_(path) {
        err_ = ResOpenFile(path, readOnly, &ref_);
    }
    OSErr Error() const { return err_; }
    int FailOpen() const { return FailOnFile("cannot open", path_, err_); }
    int Close() {
        const OSErr err = ResCloseFile(ref_);
        return err == noErr ? 0 : Fail(tools::CannotWrite(path_, err));
    }

private:
    std::string path_;
    ResFileRef ref_ = kNoResFile;
    OSErr err_ = noErr;
};

int ReadInput(const std::string& path, std::vector<uint8_t>& bytes) {
    const OSErr err = ReadWholeFile(path, bytes);
    return err == noErr ? 0 : FailOnFile("cannot read", path, err);
}

// Written into the descriptor the path names (/dev/stdout) when it names
// one, else saved as the engine saves a file: never into or over a pipe, a
// device or a folder; through a link, the file it leads to.
int WriteOutput(const std::string& path, const uint8_t* bytes, size_t size) {
    const OSErr err = WriteOutputFile(path, bytes, size);
    return err == noErr ? 0 : Fail(tools::CannotWrite(path, err));
}

int List(const std::string& path) {
    ResFileSession file(path, true);
    if (file.Error() != noErr)
        return file.FailOpen();
    const int16_t types = ResCountTypes();
    for (int16_t t = 1; t <= types; ++t) {
        const OSType type = ResGetIndexedType(t);
        const int16_t count = ResCount(type);
        for (int16_t i = 1; i <= count; ++i) {
            const StoredResource* res = ResGetIndexed(type, i);
            int16_t id = 0;
            Str255 name;
            ResGetInfo(res, &id, nullptr, name);
            std::string line = "'" + TypeText(type) + "'\t" + std::to_string(id) + "\t" +
                               std::to_string(ResSize(res));
            if (name[0] > 0)
                line += "\t\"" + PascalToUtf8(name) + "\"";
            std::puts(line.c_str());
        }
    }
    return 0;
}

int Extract(const std::string& path, OSType type, int16_t id, const std::string& out) {
    ResFileSession file(path, true);
    if (file.Error() != noErr)
        return file.FailOpen();
    const StoredResource* res = ResGet(type, id, false);
    if (!res)
        return Fail(path + " holds no resource " + ResourceText(type, id));
    return WriteOutput(out, ResData(res), ResSize(res));
}

int Add(const std::string& path, OSType type, int16_t id, const char* utf8Name,
        const std::string& in) {
    Str255 name;
    name[0] = 0;
    if (utf8Name) {
        const std::string mac = Utf8ToMacRoman(utf8Name);
        if (mac.size() > 255)
            return Fail("a resource name holds at most 255 characters");
        name[0] = uint8_t(mac.size());
        std::memcpy(name + 1, mac.data(), mac.size());
    }
    std::vector<uint8_t> data;
    if (int result = ReadInput(in, data))
        return result;
    ResFileSession file(path, false);
    if (file.Error() != noErr)
        return file.FailOpen();
    if (ResGet(type, id, false))
        return Fail(path + " already holds " + ResourceText(type, id) + "; delete it first");
    const OSErr err = ResAdd(type, id, name, data.data(), data.size(), nullptr);
    if (err != noErr)
        return FailOn("cannot add " + ResourceText(type, id) + " to " + path, err);
    return file.Close();
}

int Delete(const std::string& path, OSType type, int16_t id) {
    ResFileSession file(path, false);
    if (file.Error() != noErr)
        return file.FailOpen();
    StoredResource* res = ResGet(type, id, false);
    if (!res)
        return Fail(path + " holds no resource " + ResourceText(type, id));
    const OSErr err = ResRemove(res);
    if (err != noErr)
        return FailOn("cannot delete " + ResourceText(type, id) + " from " + path, err);
    return file.Close();
}

// Renumbers 128, 129, ... in index order. Two passes: every resource first
// moves to a spare ID (one neither in use nor among the new ones), so no two
// resources share an ID on the way.
int FixIDs(const std::string& path, OSType type) {
    ResFileSession file(path, false);
    if (file.Error() != noErr)
        return file.FailOpen();
    const int16_t count = ResCount(type);
    if (count > INT16_MAX - kFirstID + 1)
        return Fail("too many resources of type '" + TypeText(type) + "' to number from 128");
    std::vector<StoredResource*> resources;
    std::vector<bool> taken(0x10000, false);
    const auto slot = [](int id) { return size_t(id + 0x8000); };
    for (int16_t i = 1; i <= count; ++i) {
        resources.push_back(ResGetIndexed(type, i));
        int16_t id = 0;
        ResGetInfo(resources.back(), &id, nullptr, nullptr);
        taken[slot(id)] = true;
        taken[slot(kFirstID + i - 1)] = true;
    }
    int spare = INT16_MIN;
    for (StoredResource* res : resources) {
        while (spare <= INT16_MAX && taken[slot(spare)])
            ++spare;
        if (spare > INT16_MAX)
            return Fail("no spare IDs left to renumber with");
        const OSErr err = ResSetInfo(res, int16_t(spare++), nullptr);
        if (err != noErr)
            return FailOn("cannot renumber " + path, err);
    }
    int16_t next = kFirstID;
    for (StoredResource* res : resources) {
        const OSErr err = ResSetInfo(res, next++, nullptr);
        if (err != noErr)
            return FailOn("cannot renumber " + path, err);
    }
    return file.Close();
}

int Info(const std::string& path) {
    OSType type = 0, creator = 0;
    const OSErr err = GetFileTypeCreator(path, &type, &creator);
    if (err != noErr)
        return FailOnFile("cannot read", path, err);
    if (type == 0 && creator == 0) {
        std::puts("no type or creator");
        return 0;
    }
    const std::string line = "type '" + TypeText(type) + "' creator '" + TypeText(creator) + "'";
    std::puts(line.c_str());
    return 0;
}

int SetType(const std::string& path, OSType type, OSType creator) {
    // The type is saved into the file, or its "._" companion, as the save
    // writes a file: a refusal names the folder that refused it.
    const OSErr err = SetFileTypeCreator(path, type, creator);
    return err == noErr ? 0
                        : Fail("cannot set the type of " + tools::ShownPath(path) + ": " +
                               SaveFailureReason(path, err));
}

int Create(const std::string& path, OSType type, OSType creator) {
    const OSErr err = ResCreateFile(path, type, creator);
    return err == noErr ? 0
                        : Fail("cannot create " + tools::ShownPath(path) + ": " +
                               SaveFailureReason(path, err));
}

int Pack(const std::string& in, const std::string& out) {
    std::vector<uint8_t> data;
    if (int result = ReadInput(in, data))
        return result;
    // CompressData takes the size of a NewPtr block when given 0, so the
    // input goes through one: an empty input packs as an empty block.
    Ptr block = NewPtr(data.size());
    if (!block)
        return FailOn("cannot pack " + in, memFullErr);
    if (!data.empty())
        std::memcpy(block, data.data(), data.size());
    Handle packed = CompressData(block, long(data.size()));
    DisposePtr(block);
    if (!packed)
        return FailOn("cannot pack " + in, memFullErr);
    const int result =
        WriteOutput(out, reinterpret_cast<const uint8_t*>(*packed), GetHandleSize(packed));
    DisposeHandle(packed);
    return result;
}

int Unpack(const std::string& in, const std::string& out) {
    std::vector<uint8_t> data;
    if (int result = ReadInput(in, data))
        return result;
    Handle expanded = ExpandData(data.data(), data.size());
    if (!expanded)
        return Fail(in + " is not a packed block, or a damaged one");
    const int result =
        WriteOutput(out, reinterpret_cast<const uint8_t*>(*expanded), GetHandleSize(expanded));
    DisposeHandle(expanded);
    return result;
}

int CryptFile(const char* utf8Key, const std::string& in, const std::string& out) {
    const std::string mac = Utf8ToMacRoman(utf8Key);
    if (mac.empty() || mac.size() > 255)
        return Fail("the key holds 1 to 255 characters");
    Str255 key;
    key[0] = uint8_t(mac.size());
    std::memcpy(key + 1, mac.data(), mac.size());
    std::vector<uint8_t> data;
    if (int result = ReadInput(in, data))
        return result;
    CryptData(reinterpret_cast<char*>(data.data()), long(data.size()), key);
    return WriteOutput(out, data.data(), data.size());
}

int Usage() {
    std::fputs(kUsageText, stderr);
    return kUsage;
}

int BadArgument(const char* what, const char* given) {
    std::fprintf(stderr, "qnres: %s: '%s'\n", what, given);
    return kUsage;
}

int RunCommand(int argc, char** argv) {
    if (tools::PrintHelp(argc, argv, kUsageText))
        return 0;
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    const int n = argc - 2; // arguments after the command
    char** arg = argv + 2;
    OSType type = 0, creator = 0;
    int16_t id = 0;
    const auto typeAt = [&](int i, OSType* out) {
        return ParseType(arg[i], out) || (BadArgument("not a four-character type", arg[i]), false);
    };
    const auto idAt = [&](int i) {
        return ParseID(arg[i], &id) || (BadArgument("not a resource ID", arg[i]), false);
    };

    if (command == "list" && n == 1)
        return List(arg[0]);
    if (command == "extract" && n == 4)
        return typeAt(1, &type) && idAt(2) ? Extract(arg[0], type, id, arg[3]) : kUsage;
    if (command == "add" && (n == 4 || n == 5))
        return typeAt(1, &type) && idAt(2)
                   ? Add(arg[0], type, id, n == 5 ? arg[3] : nullptr, arg[n - 1])
                   : kUsage;
    if (command == "delete" && n == 3)
        return typeAt(1, &type) && idAt(2) ? Delete(arg[0], type, id) : kUsage;
    if (command == "fixids" && n == 2)
        return typeAt(1, &type) ? FixIDs(arg[0], type) : kUsage;
    if (command == "info" && n == 1)
        return Info(arg[0]);
    if (command == "settype" && n == 3)
        return typeAt(1, &type) && typeAt(2, &creator) ? SetType(arg[0], type, creator) : kUsage;
    if (command == "create" && n == 3)
        return typeAt(1, &type) && typeAt(2, &creator) ? Create(arg[0], type, creator) : kUsage;
    if (command == "pack" && n == 2)
        return Pack(arg[0], arg[1]);
    if (command == "unpack" && n == 2)
        return Unpack(arg[0], arg[1]);
    if (command == "crypt" && n == 3)
        return CryptFile(arg[0], arg[1], arg[2]);
    return Usage();
}

} // namespace

int main(int argc, char** argv) {
    const StandardStreamsClosed closed = PlatformOpenStandardStreams();
    const int status = RunCommand(argc, argv);
    return PlatformStatusAfterPrinting(
        "qnres", status, closed.output && tools::PrintsItsResult(argc, argv, {"list", "info"}));
}
