#include "engine/core/QN_FileDialogs.h"

#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_PtrWrite.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_PlatformDialogs.h"

Handle NewTypeList(const OSType* types, short count) {
    if (!types || count < 0)
        count = 0;
    Handle list = NewHandleClear(4 * size_t(count) + 12);
    if (!list) {
        ReportMemoryError("NewTypeList()"_p);
        return nullptr;
    }
    char* p = *list;
    PtrWrite_Long(p, static_cast<int32_t>(APPL.creator));
    PtrWrite_Short(p, 0);
    PtrWrite_Short(p, count);
    for (short i = 0; i < count; ++i)
        PtrWrite_Long(p, static_cast<int32_t>(types[i]));
    return list;
}

Handle NewTypeList(OSType type) {
    return NewTypeList(&type, 1);
}

short GetOpenFile(const OSType* types, short count, FileClass* file, uint8_t dataFork,
                  uint8_t writable, uint8_t noReadOnlyRetry) {
    Handle typeList = count > 0 ? NewTypeList(types, count) : nullptr;
    std::vector<OSType> shown;
    for (short i = 0; i < count && types; ++i)
        shown.push_back(types[i]);
    // What a click or a key in the chooser left behind is not the game's.
    PlatformFlushEvents(kInputEventsMask);
    const std::string path = PlatformChooseFile(shown);
    FSSpec spec;
    const bool chosen = !path.empty() && file && FSSpecFromPath(path, &spec) == noErr;
    DisposeHandle(typeList);
    if (!chosen)
        return 2;
    CloseFile(file);
    file->spec = spec;
    const OSErr err = OpenFile(file, dataFork, writable, noReadOnlyRetry);
    // A file that did not open is reported whatever the fork: answering 1
    // for it would send the caller on with a closed file.
    if (err != noErr || file->refNum == -1 || !file->isOpen) {
        ParamText_(file->spec.name, nullptr, nullptr, nullptr);
        AlertDialog("The file \"^0\" cannot be opened.  It may be locked, have the wrong "
                    "permissions, or have no resource fork."_p,
                    ""_p, "OK"_p);
        return 0;
    }
    return 1;
}

short GetNewFile(OSType type, OSType creator, FileClass* file, ConstStringPtr prompt,
                 ConstStringPtr defaultName, uint8_t dataFork, uint8_t replace) {
    PlatformFlushEvents(kInputEventsMask);
    const std::string path = PlatformChooseNewFile(prompt, defaultName);
    if (path.empty())
        return 2;
    if (file)
        CloseFile(file);
    FSSpec spec;
    if (FSSpecFromPath(path, &spec) != noErr)
        return 3;
    auto create = [&] {
        return dataFork ? FSCreateDataFile(spec, type, creator)
                        : FSCreateResourceFile(spec, type, creator);
    };
    OSErr err = create();
    if (err == dupFNErr) {
        if (!replace) {
            if (file) {
                file->spec = spec;
                file->isOpen = 0;
            }
            return 1;
        }
        // The old file is saved over by the new, empty one, never deleted
        // first: what the save refuses (a pipe, a device, a folder) stays
        // as it is, and a link has the file it leads to replaced.
        err = dataFork ? FSReplaceDataFile(spec, type, creator)
                       : FSReplaceResourceFile(spec, type, creator);
        if (err != noErr)
            return err;
    } else if (err != noErr) {
        return 3;
    }
    if (file) {
        file->spec = spec;
        OpenFile(file, dataFork, 1, 0);
    }
    return 1;
}
