// Property-list trees in files: the data fork of an open file holds the
// tree's text, and an export writes it to the Desktop.
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_TextBuffer.h"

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
    FileClass file;
    err = FindFile(&file, fileName, &desktopFOLD, kAnyTypeCreator, FourCC("TEXT"), 1);
    if (err == noErr && !file.isOpen) {
        err = DeleteFile(&file);
        Str255 why;
        SaveFailureLine(fileName, err, why);
        if (err == fBsyErr) {
            ErrorDialog("The output file is open."_p, why, 0, 1);
            return err;
        }
        if (err != noErr)
            ErrorDialog("Deleting the old file failed."_p, why, 0, 0);
    }
    err = CreateFile(&file, fileName, &desktopFOLD, kAnyTypeCreator, FourCC("TEXT"), 0);
    if (err != noErr) {
        Str255 why;
        SaveFailureLine(fileName, err, why);
        ErrorDialog("Unable to create an output file."_p, why, 0, 0);
    }
    // An old file that could not be replaced is written over; without any
    // file there is nothing to write to.
    err = OpenFile(&file, 1, 1, 0);
    if (err != noErr)
        return err;
    err = SaveFile(&file);
    CloseFile(&file);
    return err;
}
