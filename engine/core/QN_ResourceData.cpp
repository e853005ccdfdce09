/*
 * Copies resources between the platform's resource store and pointer blocks owned by the caller,
 * and keeps their IDs and names consistent. Lookups go by name when there is text and otherwise by
 * ID, and one-shot options come in through dataPARAMS, which the option-reading calls copy and
 * reset before they search. Loading allocates a fresh block and copies the bytes in; saving
 * removes the old resource, adds the new one, then writes the file. The store's last error is
 * shared state, so it has to be read before another store call can replace it. Renumbering, ID
 * search and duplicate checks start from a list of the type's resources in the current file.
 */
#include "engine/core/QN_ResourceData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"

// Options go in and the answers homeResFile and savedID come out through this one object. Set an
// option directly before the call it is meant for, because any option-reading call in between uses
// it up.
DataParams dataPARAMS;

// Reporting is the one option that is on by default. A saveSize of 0 means no limit, so SaveBlock
// then stores the whole block.
void DataParams::Reset() {
    searchAllFiles = 0;
    reportErrors = 1;
    saveSize = 0;
    centerPict = 0;
    pictH = 0;
    pictV = 0;
}

namespace {

// FixIDs, NextID and DeleteResources count from here. IDs are signed 16-bit, so 128 to 32767
// leaves 32640 usable places.
constexpr short kFirstID = 128;

void ReportDisposeFailure() {
    ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_ProgramUtils"_p, ""_p, 0,
                1);
}

// Lookups that do not search every file see only the store's current file, so it has to be lined
// up with GetCurFile before a load, save or single deletion.
void MakeCurFileCurrent() {
    SwitchFile(GetCurFile());
}

// Pascal strings keep their length in byte 0. Null and empty count the same here, and both send
// the callers to a search by ID.
bool HasText(ConstStringPtr s) {
    return s && s[0] > 0;
}

void AddType(OSType type, PStrDest out) {
    Str31 code;
    GetStringFromCode(code, type);
    AddString(code, out);
}

void AddQuoted(ConstStringPtr name, PStrDest out) {
    AddCharToString('"', out);
    AddString(name, out);
    AddCharToString('"', out);
}

// The store's answer for a lookup that found nothing.
OSErr LookupError() {
    // A lookup can return null while the last error reads noErr. Substituting kResourceErr keeps a
    // failed lookup from being answered as success.
    const OSErr err = ResLastError();
    return err != noErr ? err : kResourceErr;
}

// The reports of LoadData for a resource it could not find.
void ReportLoadFailure(OSErr err, OSType type, ConstStringPtr name, short id) {
    const bool byName = HasText(name);
    if (err == resNotFound) {
        Str255 what = {0};
        AddType(type, what);
        AddString("    "_p, what);
        if (byName) {
            AddQuoted(name, what);
        } else {
            AddCharToString('#', what);
            AddNumToString(id, what);
        }
        // ReportResError reads the store's last error again, so no store call may come between the
        // failed lookup and this point.
        ReportResError(what);
    } else if (err == kResourceErr) {
        Str255 what = {0};
        AddCharToString('\'', what);
        AddType(type, what);
        AddString("' resource "_p, what);
        if (byName)
            AddQuoted(name, what);
        else
            AddNumToString(id, what);
        ParamText_(what, nullptr, nullptr, nullptr);
        ErrorDialog("Unknown resource error.  Failed to load ^0."_p, "LoadData()"_p, 0, 1);
    } else {
        ReportMemoryError("LoadData()"_p);
    }
}

// A resource taken out of a file by a save, kept until the new one is in.
struct ReplacedResource {
    // Set only after the removal has succeeded, so restoring a record for which nothing was
    // removed does nothing.
    bool held = false;
    OSType type = 0;
    int16_t id = 0;
    Str255 name = {0};
    std::vector<uint8_t> data;
};

// Removes one resource of the current file, found by name when name is not
// empty, else by id. The deletion step of DeleteData_ID, DeleteData_Name and
// SaveData; keep (when given) receives a copy of what was removed.
OSErr DeleteOne(OSType type, ConstStringPtr name, short id, ConstStringPtr context,
                ReplacedResource* keep) {
    // The steps run in a fixed order: choose the file, test its volume, find the resource, copy it
    // if asked, remove it. The file is not written here; that is left to the caller.
    MakeCurFileCurrent();
    const ResFileRef file = ResCurrentFile();
    const std::string path = ResFilePath(file);
    // Read at once, since it belongs to the path lookup just above and the resource lookup below
    // may replace it.
    const OSErr pathErr = ResLastError();
    if (pathErr != noErr)
        return pathErr;
    // Tested before the search, so a locked volume answers wPrErr even when the resource does not
    // exist.
    if (IsPathOnLockedVolume(path))
        return wPrErr;

    StoredResource* res = HasText(name) ? ResGetNamed(type, name, false) : ResGet(type, id, false);
    if (!res) {
        const OSErr err = ResLastError();
        // Nothing to delete counts as success. A save relies on this when it stores a resource for
        // the first time.
        if (err == noErr || err == resNotFound)
            return noErr;
        ReportResError(context);
        return err;
    }
    if (keep) {
        // The ID, name and bytes are copied out while res is still in the store; after ResRemove
        // it is no longer touched.
        keep->type = type;
        ResGetInfo(res, &keep->id, nullptr, keep->name);
        keep->data.assign(ResData(res), ResData(res) + ResSize(res));
    }
    const OSErr err = ResRemove(res);
    if (err != noErr)
        return err;
    if (keep)
        keep->held = true;
    return noErr;
}

// The resources of the type in the current file, in index order.
std::vector<StoredResource*> ResourcesOfType(OSType type) {
    // Store indexes start at 1. Gathering the pointers first lets callers renumber resources
    // without walking an index that changes under them.
    std::vector<StoredResource*> list;
    const int16_t count = ResCount(type);
    for (int16_t i = 1; i <= count; ++i)
        if (StoredResource* res = ResGetIndexed(type, i))
            list.push_back(res);
    return list;
}

// The frame of a PNG image: its IHDR chunk, which must come first.
bool PNGFrame(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The 24 bytes are the 8-byte signature, a 4-byte chunk length, the 4 letters IHDR at offset
    // 12, then width at 16 and height at 20, four bytes each and big-endian.
    if (size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4))
        return false;
    *width = GetU32(data + 16);
    *height = GetU32(data + 20);
    return true;
}

// The frame of a JPEG image: the first start-of-frame segment's.
bool JPEGFrame(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
    // Walks the segments from the start-of-image marker FF D8 until a frame header turns up. Each
    // read is preceded by a bounds check, so truncated data answers false.
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t pos = 2;
    for (;;) {
        if (pos >= size || data[pos] != 0xFF)
            return false;
        while (pos < size && data[pos] == 0xFF) // a marker, after any fill bytes
            ++pos;
        if (pos >= size)
            return false;
        const uint8_t marker = data[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        if (marker == 0xD9 || marker == 0xDA)
            return false; // the image ends, or its data starts, before a frame
        if (size - pos < 2)
            return false;
        // The length counts its own two bytes. In a file starting FF D8 FF E0, pos is 4 here; a
        // length of 16 moves it to 20, where the next marker must begin.
        const size_t length = GetU16(data + pos);
        if (length < 2 || size - pos < length)
            return false;
        // C4, C8 and CC lie inside the frame range but are not frame headers: C4 holds Huffman
        // tables, C8 is reserved and CC sets arithmetic coding.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Seven bytes cover the length (2), sample precision (1), height (2) and width (2).
            // Height comes before width, the reverse of PNG.
            if (length < 7)
                return false;
            *height = GetU16(data + pos + 3);
            *width = GetU16(data + pos + 5);
            return true;
        }
        pos += length;
    }
}

} // namespace

// ---- Loading ------------------------------------------------------------------------

OSErr LoadData(void** thePtr, OSType type, StringPtr name, short* id) {
    // Both options are copied before Reset puts the defaults back; read afterwards, they would
    // always be 0 and 1.
    const bool searchAll = dataPARAMS.searchAllFiles != 0;
    const bool report = dataPARAMS.reportErrors != 0;
    dataPARAMS.Reset();
    MakeCurFileCurrent();

    const bool byName = HasText(name);
    StoredResource* res;
    if (byName) {
        res = ResGetNamed(type, name, searchAll);
    } else {
        if (!id)
            return noErr;
        // ID 0 stands for "not given", so a resource numbered 0 cannot be loaded by ID, only by
        // name.
        if (*id == 0) {
            if (report)
                ErrorDialog("No name or ID was specified for loading."_p, "LoadData()"_p, 0, 1);
            return kNotFoundErr;
        }
        res = ResGet(type, *id, searchAll);
    }
    if (!res) {
        const OSErr err = LookupError();
        if (report)
            ReportLoadFailure(err, type, name, id ? *id : 0);
        return err;
    }

    const size_t size = ResSize(res);
    // An empty name buffer is an output: the search went by ID and the name found is written
    // there. A name used for searching is left as it was. Both this and the ID are filled in
    // before the block is allocated.
    if (name && !byName)
        ResGetInfo(res, nullptr, nullptr, name);
    if (id)
        ResGetInfo(res, id, nullptr, nullptr);

    if (!thePtr) {
        ErrorDialog("Tried to pass nil for thePtr to LoadData!"_p, ""_p, 0, 1);
        return paramErr;
    }
    // DisposeData clears the variable only when the free succeeds, so a pointer still present
    // afterwards means it failed.
    if (*thePtr) {
        DisposeData(thePtr);
        if (*thePtr)
            return paramErr; // the failed free was reported
    }
    // The variable is null by now, so a refused allocation does not leave it pointing at a freed
    // block.
    Ptr block = NewPtrClear(size);
    if (!block) {
        ReportMemoryError("LoadData()"_p);
        return memFullErr;
    }
    // memcpy must not be given a null pointer even for zero bytes, so an empty resource skips the
    // copy.
    if (size > 0)
        std::memcpy(block, ResData(res), size);
    *thePtr = block;
    dataPARAMS.homeResFile = ResHomeFile(res);
    return noErr;
}

// LoadData takes a writable name, hence the copy. With an empty name and no ID, LoadData answers
// noErr and loads nothing.
OSErr LoadData_Name(void** thePtr, OSType type, ConstStringPtr name) {
    Str255 copy = {0};
    CopyString(name, copy);
    return LoadData(thePtr, type, copy, nullptr);
}

// Clearing the length byte is essential: text left over in nameOut would make LoadData search by
// that name instead of by id.
OSErr LoadData_ID(void** thePtr, OSType type, short id, StringPtr nameOut) {
    if (nameOut)
        nameOut[0] = 0;
    return LoadData(thePtr, type, nameOut, &id);
}

// Takes the searchAllFiles option but not reportErrors: a missing resource is reported whatever
// that option says.
OSErr LoadTable_Long(int32_t** table, OSType type, ConstStringPtr name) {
    const bool searchAll = dataPARAMS.searchAllFiles != 0;
    dataPARAMS.Reset();
    MakeCurFileCurrent();
    if (!table)
        return paramErr;

    const StoredResource* res = ResGetNamed(type, name, searchAll);
    if (!res) {
        const OSErr err = LookupError();
        ReportResError("LoadTable_Long()"_p);
        return err;
    }
    if (*table) {
        if (DisposePtr(reinterpret_cast<Ptr>(*table)) != noErr) {
            ReportDisposeFailure();
            return paramErr;
        }
        *table = nullptr;
    }
    // Integer division drops a partial value at the end: a 10-byte resource gives 2 values in an
    // 8-byte block.
    const size_t count = ResSize(res) / 4;
    Ptr block = NewPtrClear(count * 4);
    if (!block) {
        ReportMemoryError("LoadTable_Long()"_p);
        return memFullErr;
    }
    const uint8_t* data = ResData(res);
    auto* values = reinterpret_cast<int32_t*>(block);
    for (size_t i = 0; i < count; ++i)
        values[i] = int32_t(GetU32(data + 4 * i));
    *table = values;
    dataPARAMS.homeResFile = ResHomeFile(res);
    return noErr;
}

// ---- Saving and deleting ------------------------------------------------------------------

namespace {

// Puts back what a failed save took out.
void Restore(const ReplacedResource& old) {
    // The resource goes back under its old ID and name. The result of the add is ignored, so the
    // caller still answers with the error that stopped the save.
    if (old.held)
        ResAdd(old.type, old.id, old.name, old.data.data(), old.data.size(), nullptr);
}

// SaveData after its options were read. The resource being replaced (and
// SaveData_ID's earlier deletion) is kept until the new one is in, so that a
// save the file cannot take (a full fork, say) loses nothing; the file is
// written once, after the add.
OSErr SaveBlock(void** thePtr, OSType type, ConstStringPtr name, short* id, uint32_t saveSize,
                const ReplacedResource* earlier) {
    if (!thePtr) {
        ErrorDialog("Tried to pass nil for thePtr to SaveData!"_p, ""_p, 0, 1);
        return paramErr;
    }
    if (!*thePtr)
        return noErr;

    MakeCurFileCurrent();
    ReplacedResource old;
    OSErr err;
    if (HasText(name)) {
        // With a name, the deletion goes by name alone; *id then only says where the new resource
        // is placed.
        err = DeleteOne(type, name, 0, "DeleteData_Name()"_p, &old);
    } else {
        if (!id)
            return noErr;
        if (*id == 0) {
            ErrorDialog("No name or ID was specified for saving."_p, "SaveData()"_p, 0, 1);
            return kNotFoundErr;
        }
        err = DeleteOne(type, nullptr, *id, "DeleteData_ID()"_p, &old);
    }
    if (err != noErr)
        return err;

    // NextID runs after the deletion, so the ID just freed can be used again. With 128, 129 and
    // 130 in use, replacing 129 by name stores the new one under 129.
    const short newID = id ? *id : NextID(type);
    // A size beyond the block would read past it.
    const size_t blockSize = GetPtrSize(*thePtr);
    // For a 64-byte block, a saveSize of 100 stores 64 bytes, 20 stores 20 and 0 stores 64.
    const size_t size = saveSize == 0 ? blockSize : std::min<size_t>(saveSize, blockSize);
    err = ResAdd(type, newID, name, *thePtr, size, nullptr);
    // The add can fail if the ID belongs to another resource, as happens when a name is saved
    // under an ID already in use. Up to two removed resources then go back.
    if (err != noErr) {
        Restore(old);
        if (earlier)
            Restore(*earlier);
        return err;
    }
    err = ResUpdateFile(ResCurrentFile());
    if (err != noErr)
        return err;
    // Set only once the file has been written, so after a failed save it still holds the ID from
    // the last successful one.
    dataPARAMS.savedID = newID;
    return noErr;
}

} // namespace

OSErr SaveData(void** thePtr, OSType type, ConstStringPtr name, short* id) {
    const uint32_t saveSize = dataPARAMS.saveSize;
    dataPARAMS.Reset();
    return SaveBlock(thePtr, type, name, id, saveSize, nullptr);
}

// Two resources may have to make way: the one with this ID and another with this name. Saving "A"
// under 130 while "A" sits at 140 removes both, then adds the new one at 130.
OSErr SaveData_ID(void** thePtr, OSType type, short id, ConstStringPtr name) {
    const uint32_t saveSize = dataPARAMS.saveSize;
    dataPARAMS.Reset();
    ReplacedResource byID;
    const OSErr err = DeleteOne(type, nullptr, id, "DeleteData_ID()"_p, &byID);
    if (err != noErr)
        return err;
    return SaveBlock(thePtr, type, name, &id, saveSize, &byID);
}

OSErr SaveData_Name(void** thePtr, OSType type, ConstStringPtr name) {
    Str255 copy = {0};
    CopyString(name, copy);
    return SaveData(thePtr, type, copy, nullptr);
}

// Makes no ResUpdateFile call, unlike DeleteData_Name; a caller that needs the file written at
// once must do that itself.
OSErr DeleteData_ID(OSType type, short id) {
    return DeleteOne(type, nullptr, id, "DeleteData_ID()"_p, nullptr);
}

OSErr DeleteData_Name(OSType type, ConstStringPtr name) {
    // An empty name would fall back to finding by ID.
    if (!HasText(name))
        return noErr;
    const OSErr err = DeleteOne(type, name, 0, "DeleteData_Name()"_p, nullptr);
    if (err == noErr)
        ResUpdateFile(ResCurrentFile());
    return err;
}

void DeleteResource(OSType type, ConstStringPtr name, short id) {
    const bool searchAll = dataPARAMS.searchAllFiles != 0;
    const bool report = dataPARAMS.reportErrors != 0;
    dataPARAMS.Reset();
    StoredResource* res =
        HasText(name) ? ResGetNamed(type, name, searchAll) : ResGet(type, id, searchAll);
    if (!res) {
        if (report)
            ErrorDialog("Couldn't delete the resource."_p, "DeleteResource()"_p, 0, 1);
        return;
    }
    // Found in an older file, the change is that file's to write.
    const ResFileRef home = ResHomeFile(res);
    // The home file was looked up before this call because res is not to be used once removed. The
    // file is written only if the removal worked.
    if (ResRemove(res) == noErr)
        ResUpdateFile(home);
}

void DeleteResources(OSType type) {
    // Closing the gaps first lets the loop stop at the first missing ID. Resources at 5, 200 and
    // 300 become 128, 129 and 130, and the loop ends at 131.
    FixIDs(type);
    // The counter is an int because a 16-bit one could not pass 32767 to end the loop.
    for (int id = kFirstID; id <= INT16_MAX; ++id) {
        StoredResource* res = ResGet(type, int16_t(id), false);
        if (!res || ResRemove(res) != noErr)
            break;
    }
    ResUpdateFile(ResCurrentFile());
}

// ---- IDs --------------------------------------------------------------------------------

void FixIDs(OSType type) {
    std::vector<StoredResource*> list = ResourcesOfType(type);
    // IDs above 32767 do not exist: resources past that stay as they are.
    list.resize(std::min<size_t>(list.size(), size_t(INT16_MAX - kFirstID + 1)));
    const int first = kFirstID;
    const int end = kFirstID + int(list.size()); // one past the last final ID

    // The store refuses two resources with one ID, so every resource that
    // moves goes first to a free ID outside the final range, then to its
    // place.
    std::vector<bool> taken(65536, false);
    // Adding 32768 maps the signed IDs to 0 through 65535, so 128 is entry 32896. The full list is
    // read again here so that resources beyond the shortened one also count as taken.
    for (StoredResource* res : ResourcesOfType(type)) {
        int16_t id;
        ResGetInfo(res, &id, nullptr, nullptr);
        taken[size_t(id + 32768)] = true;
    }
    // The search for temporary IDs starts just above the final range, wraps from 32767 to -32768
    // and gives up after one full lap of 65536 candidates.
    int candidate = end;
    auto nextFree = [&](int16_t* id) {
        for (int tries = 0; tries < 65536; ++tries, ++candidate) {
            if (candidate > INT16_MAX)
                candidate = INT16_MIN;
            if ((candidate < first || candidate >= end) && !taken[size_t(candidate + 32768)]) {
                // Marked at once so that two moving resources cannot get the same temporary ID.
                // The increment on the next line replaces the loop's own, which the return skips.
                taken[size_t(candidate + 32768)] = true;
                *id = int16_t(candidate++);
                return true;
            }
        }
        return false;
    };

    // First pass. With IDs 128, 131, 129 in index order, 128 stays, 131 is parked at 132 and 129
    // at 133; the second pass sets them to 129 and 130. Moving 131 straight to 129 would be
    // refused while 129 was still in use.
    std::vector<size_t> moving;
    for (size_t i = 0; i < list.size(); ++i) {
        int16_t id;
        ResGetInfo(list[i], &id, nullptr, nullptr);
        if (id == first + int(i))
            continue;
        int16_t temporary;
        // A failure ends the parking, but resources already parked still go on to their final IDs
        // below; the rest keep the IDs they had.
        if (!nextFree(&temporary) || ResSetInfo(list[i], temporary, nullptr) != noErr)
            break;
        moving.push_back(i);
    }
    for (size_t i : moving)
        ResSetInfo(list[i], int16_t(first + int(i)), nullptr);
    ResUpdateFile(ResCurrentFile());
}

// Marks the IDs in use, then takes the first unmarked one: 128, 129 and 131 in use give 130. IDs
// below 128 are ignored.
short NextID(OSType type) {
    std::vector<bool> used(size_t(INT16_MAX - kFirstID + 1), false);
    for (StoredResource* res : ResourcesOfType(type)) {
        int16_t id;
        ResGetInfo(res, &id, nullptr, nullptr);
        if (id >= kFirstID)
            used[size_t(id - kFirstID)] = true;
    }
    for (size_t i = 0; i < used.size(); ++i)
        if (!used[i])
            return short(kFirstID + int(i));
    // Every ID is taken: the add that follows is refused by the store.
    return INT16_MAX;
}

// ---- Checks and reports ---------------------------------------------------------------

void CheckDuplicateResources(OSType type) {
    struct Entry {
        int16_t id;
        Str255 name;
    };
    std::vector<Entry> entries;
    for (StoredResource* res : ResourcesOfType(type)) {
        Entry entry;
        ResGetInfo(res, &entry.id, nullptr, entry.name);
        entries.push_back(entry);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = i + 1; j < entries.size(); ++j) {
            // A pair is passed over only when both the ID and the name differ; a match in either
            // one is enough to report it.
            if (entries[i].id != entries[j].id &&
                !EqualStr(entries[i].name, entries[j].name, true, true))
                continue;
            Str31 code;
            GetStringFromCode(code, type);
            Str31 number = {0};
            AddNumToString(entries[j].id, number);
            // The report shows the name and ID of the later of the two, filling the ^0, ^1 and ^2
            // of the dialog's context line.
            ParamText_(code, entries[j].name, number, nullptr);
            ErrorDialog("A duplicate resource has been encountered!"_p, "'^0'  \"^1\"  ^2"_p, 0, 1);
            return;
        }
    }
}

void ReportResError(ConstStringPtr context) {
    // Taken before anything else, because the calls below that ask the store for its file and name
    // may change the last error.
    const OSErr err = ResLastError();
    Str255 line = {0};
    if (context)
        CopyString(context, line);
    AddString(" - "_p, line);
    const ResFileRef file = ResCurrentFile();
    Str255 fileName = {0};
    if (file != kNoResFile)
        ResFileName(file, fileName);
    AddString(fileName[0] > 0 ? ConstStringPtr(fileName) : "(unknown resource file)"_p, line);

    Str31 number = {0};
    AddNumToString(err, number);
    // Fills the ^0 in the message. An error without its own text shows its number twice: -39
    // appears in the brackets and again after the colon.
    ParamText_(number, nullptr, nullptr, nullptr);
    Str255 message = {0};
    if (err == resNotFound) {
        CopyString("(^0)  A necessary resource was not able to load, because it could not be "
                   "found."_p,
                   message);
    } else if (err == memFullErr) {
        CopyString("(^0)  Not enough memory available to load a necessary resource.  Please "
                   "increase the application's \"Preferred size\" requirements, and try again."_p,
                   message);
    } else {
        CopyString("(^0)  An unknown resource error has occurred: "_p, message);
        AddNumToString(err, message);
    }
    ErrorDialog(message, line, 0, 1);
}

void GetPictSize(OSType type, ConstStringPtr name, short* width, short* height) {
    // Cleared first, so every early return below leaves both sizes at 0.
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    const StoredResource* res = ResGetNamed(type, name, false);
    if (!res) {
        if (LookupError() == resNotFound) {
            Str255 what = {0};
            AddType(type, what);
            AddString("    "_p, what);
            AddQuoted(name, what);
            ReportResError(what);
        } else {
            ReportMemoryError("GetPictSize()"_p);
        }
        return;
    }
    uint32_t w = 0;
    uint32_t h = 0;
    // JPEG is tried only when the PNG check fails. Both readers write w and h only on success, so
    // a failed first attempt leaves nothing behind.
    const bool read = PNGFrame(ResData(res), ResSize(res), &w, &h) ||
                      JPEGFrame(ResData(res), ResSize(res), &w, &h);
    // The answers are shorts, so larger sizes are refused: a width of 40000 would come out as
    // -25536.
    if (!read || w > uint32_t(INT16_MAX) || h > uint32_t(INT16_MAX)) {
        ParamText_(name, nullptr, nullptr, nullptr);
        ErrorDialog("The picture \"^0\" is damaged: its size could not be read."_p,
                    "GetPictSize()"_p, 0, 1);
        return;
    }
    if (width)
        *width = short(w);
    if (height)
        *height = short(h);
}

void CheckDataError(short err, ConstStringPtr what) {
    if (err == noErr)
        return;
    static const struct {
        short code;
        ConstStringPtr text;
    } kDescriptions[] = {
        {fBsyErr, "(file is busy)"_p},    {vLckdErr, "(volume is locked)"_p},
        {fLckdErr, "(file is locked)"_p}, {wPrErr, "(disk write protected)"_p},
        {fnfErr, "(file not found)"_p},   {eofErr, "(end of file)"_p},
        {fnOpnErr, "(file not open)"_p},  {nsvErr, "(no such volume)"_p},
        {dskFulErr, "(disk full)"_p},     {dirFulErr, "(directory full)"_p},
    };
    Str255 info = {0};
    AddNumToString(err, info);
    // An error outside the table shows its number alone; a full disk gives "-34   (disk full)".
    for (const auto& description : kDescriptions) {
        if (description.code == err) {
            AddString("   "_p, info);
            AddString(description.text, info);
        }
    }
    ParamText_(what, nullptr, nullptr, nullptr);
    AlertDialog("The ^0 failed to be saved to the disk."_p, info, "OK"_p);
}

// ---- Blocks ---------------------------------------------------------------------------

void DisposeData(void** thePtr) {
    if (!thePtr) {
        ErrorDialog("Tried to pass nil to DisposeData()!"_p, ""_p, 0, 1);
        return;
    }
    // On failure the variable keeps its pointer, which is how LoadData notices that the block was
    // not freed.
    if (DisposePtr(static_cast<Ptr>(*thePtr)) != noErr) {
        ReportDisposeFailure();
        return;
    }
    *thePtr = nullptr;
}

void* InsertData(void** thePtr, long offset, long count) {
    if (!thePtr || offset < 0 || count < 0)
        return nullptr;
    Ptr old = static_cast<Ptr>(*thePtr);
    const size_t oldSize = GetPtrSize(old);
    // An offset equal to the size is allowed and appends at the end.
    if (size_t(offset) > oldSize)
        return nullptr;
    // The comparison keeps the sum of the two sizes from wrapping round to a small allocation that
    // the copies below would overrun.
    Ptr block =
        size_t(count) <= SIZE_MAX - oldSize ? NewPtrClear(oldSize + size_t(count)) : nullptr;
    if (!block) {
        ReportMemoryError("InsertData()"_p);
        return nullptr;
    }
    // For a 10-byte block with offset 4 and count 3, bytes 0-3 stay in place, 4-9 move to 7-12,
    // and 4-6 keep the zeros from NewPtrClear.
    if (offset > 0)
        std::memcpy(block, old, size_t(offset));
    if (oldSize > size_t(offset))
        std::memcpy(block + offset + count, old + offset, oldSize - size_t(offset));
    // The variable is switched only after the old block is freed. If that fails, the new block is
    // released and the caller still holds the old one.
    if (DisposePtr(old) != noErr) {
        DisposePtr(block);
        ReportDisposeFailure();
        return nullptr;
    }
    *thePtr = block;
    // Points into the new block. Addresses the caller kept into the old block are no longer valid.
    return block + offset;
}
