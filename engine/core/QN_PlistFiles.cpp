// Property-list trees in files: the data fork of an open file holds the
// tree's text, and an export writes it to the Desktop.
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/platform/QN_FileSystem.h"

OSErr PlistTag::SaveFile(FileClass* file) {
    TextBuffer buffer;
    SaveBuffer(&buffer);
    return buffer.SaveFile(file);
}

OSErr PlistTag::LoadFile(FileClass* file) {
    TextBuffer buffer;
    const OSErr err = buffer.LoadFile(file);
    if (err != noErr)
        return err;
    return LoadBuffer(&buffer);
}

OSErr PlistTag::ImportFile() {
    OSErr err = LocateDesktopFolder(true);
    if (err != noErr)
        return err;
    FileClass file;
    err = FindFile(&file, "version.plist"_p, &desktopFOLD, kAnyTypeCreator, kAnyTypeCreator, 1);
    if (err != noErr) {
        AlertDialog("Couldn't find the specified plist file."_p, ""_p, "OK"_p);
        return err;
    }
    err = OpenFile(&file, 1, 0, 0);
    if (err != noErr) {
        AlertDialog("Couldn't open the specified plist file."_p, ""_p, "OK"_p);
        return err;
    }
    // Read aside first, so damaged text leaves the tree as it was.
    PlistTag trial;
    const bool readable = trial.LoadFile(&file) == 0;
    trial.DeleteChildren();
    if (readable)
        LoadFile(&file);
    CloseFile(&file);
    if (!readable) {
        AlertDialog("Couldn't open the specified plist file."_p, ""_p, "OK"_p);
        return plistNoDictErr;
    }
    return noErr;
}

OSErr PlistTag::ExportFile(const char* name) {
    if (!name)
        return noErr;
    Str255 fileName = {0};
    CToPStr(name, fileName);
    AddString(".plist"_p, fileName);

    OSErr err = LocateDesktopFolder(true);
    if (err != noErr)
        return err;
    // Named in the report whatever stops the save.
    FSSpec spec = {desktopFOLD.spec.vRefNum, desktopFOLD.dirID, {0}};
    CopyString(fileName, spec.name);
    err = ItemInFolder(&desktopFOLD, fileName, &spec);
    // Saved over the old file whole, as every save of the user's files is,
    // never deleted first: a crash, a full disk or what the save refuses (a
    // pipe, a device, a folder) leaves it as it was; a link there has the
    // file it leads to replaced. A new file is typed as text.
    if (err == noErr) {
        TextBuffer buffer;
        SaveBuffer(&buffer);
        err = FSSaveDataFile(spec, reinterpret_cast<const uint8_t*>(buffer.Start()),
                             size_t(buffer.DataSize()), FourCC("TEXT"), kAnyTypeCreator);
    }
    if (err != noErr) {
        Str255 why;
        SaveFailureLine(spec, err, why);
        ErrorDialog("Unable to create an output file."_p, why, 0, 0);
        return err;
    }
    return noErr;
}
