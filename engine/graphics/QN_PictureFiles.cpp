/*
 * Turns image files into Picture handles, places them in pixel maps, writes them back out and
 * keeps a registry of decoded icons. A load by name resolves the name to an existing file, reads
 * its bytes, finds the image signature and decodes the image once before making the handle. The
 * placing functions load, draw and dispose within one call, so their callers never own a picture.
 * Icons live in one static list, and an icon's address is the reference handed out; it is dropped
 * once it is neither registered nor held.
 */
#include "engine/graphics/QN_PictureFiles.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Memory.h"

namespace {

// Where the picture starts in a picture file: at 0 for bare data, after the
// header for the classic layout.
bool PictureOffset(const uint8_t* bytes, size_t size, size_t* offset) {
    // The test size > at keeps size - at from wrapping below zero. A file of exactly 512 bytes is
    // therefore tried only at 0, as nothing follows a header of that length.
    for (size_t at : {size_t(0), kPictFileHeaderSize}) {
        if (size > at && DetectPictureFormat(bytes + at, size - at) != PictureFormat::None) {
            *offset = at;
            return true;
        }
    }
    return false;
}

// The spec of the file name (parts separated by '/') in the folder.
OSErr ResolveFileName(const char* name, FileClass* folder, FSSpec* spec) {
    if (!name)
        return bdNamErr;
    if (!folder) {
        if (!homeFOLD.isValid)
            return dirNFErr;
        folder = &homeFOLD;
    }
    std::string path;
    OSErr err = folder->GetPath(&path);
    if (err != noErr)
        return err;
    const std::string text(name);
    size_t start = 0;
    // Goes down one folder per pass: "a/b.png" first extends the path with a, then with b.png. A
    // leading, trailing or doubled slash produces an empty part, which ends the walk with an
    // error.
    for (;;) {
        const size_t slash = text.find('/', start);
        // Without a further slash the count is npos - start, which substr cuts to the rest of the
        // text.
        const std::string part = text.substr(start, slash - start);
        // FSChildPath refuses empty parts, "." and "..", and overlong names.
        Str255 partName = {0};
        // A Pascal string holds its length in one byte, so 255 characters is the limit; this must
        // be checked before the conversion.
        if (part.size() > 255)
            return bdNamErr;
        CToPStr(part.c_str(), partName);
        std::string child;
        err = FSChildPath(path, partName, &child);
        if (err != noErr)
            return err;
        path = child;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    err = FSSpecFromPath(path, spec);
    // Only a bad name keeps its own code here; other failures are answered as not found.
    if (err != noErr)
        return err == bdNamErr ? bdNamErr : kNotFoundErr;
    FSCatalogInfo info;
    if (FSGetCatalogInfo(*spec, &info) != noErr || info.isFolder)
        return kNotFoundErr;
    return noErr;
}

OSErr ReadFileBytes(FileClass* file, std::vector<uint8_t>* bytes) {
    if (file->isOpen && file->isDataFork)
        return file->ReadDataFork(bytes);
    std::string path;
    const OSErr err = file->GetPath(&path);
    return err != noErr ? err : FSReadDataFork(path, bytes);
}

// ---- The icon registry -------------------------------------------------------------

struct Icon {
    DecodedPicture picture;
    OSType creator = 0;
    OSType type = 0;
    // Cleared when a newer icon takes the same creator and type; from then on only holds keep this
    // one alive.
    bool registered = false;
    // Starts at 1 for whoever registered the icon and grows by 1 with each successful GetIconRef.
    int32_t holds = 0;
};

std::vector<std::unique_ptr<Icon>>& LiveIcons() {
    // Each icon is allocated on its own, so its address, and with it the IconRef, stays the same
    // while the vector grows or erases.
    static std::vector<std::unique_ptr<Icon>> icons;
    return icons;
}

Icon* FindLive(IconRef ref) {
    // Only addresses are compared, so a reference to an icon already dropped is not read through.
    for (const auto& icon : LiveIcons()) {
        if (reinterpret_cast<IconRef>(icon.get()) == ref)
            return icon.get();
    }
    return nullptr;
}

// Forgets icons that are neither registered nor held.
void Collect() {
    auto& icons = LiveIcons();
    // Running from the back means an erase shifts only entries already visited, and testing before
    // the decrement ends the loop at 0 without wrapping the unsigned index.
    for (size_t i = icons.size(); i-- > 0;) {
        if (!icons[i]->registered && icons[i]->holds <= 0)
            icons.erase(icons.begin() + long(i));
    }
}

} // namespace

OSErr PictureFromFileData(const uint8_t* bytes, size_t size, Picture*** picture) {
    if (!picture)
        return paramErr;
    size_t offset = 0;
    if (!bytes || !PictureOffset(bytes, size, &offset))
        return noCodecErr;
    DecodedPicture decoded;
    const OSErr err = DecodePicture(bytes + offset, size - offset, &decoded);
    if (err != noErr)
        return err;
    // The handle receives the encoded bytes without the file header; the decoded pixels served
    // only as a check and are discarded.
    Picture** made = NewPicture(bytes + offset, size - offset);
    if (!made)
        return memFullErr;
    *picture = made;
    return noErr;
}

OSErr LoadPictFile(Picture*** picture, FileClass* file) {
    if (!picture || !file)
        return paramErr;
    std::vector<uint8_t> bytes;
    const OSErr err = ReadFileBytes(file, &bytes);
    return err != noErr ? err : PictureFromFileData(bytes.data(), bytes.size(), picture);
}

OSErr LoadPictFile(Picture*** picture, const char* name, Rect* frame, FileClass* folder) {
    if (!picture)
        return paramErr;
    FileClass file;
    OSErr err = ResolveFileName(name, folder, &file.spec);
    if (err != noErr)
        return err;
    file.isValid = 1;
    err = LoadPictFile(picture, &file);
    if (err != noErr)
        return err;
    if (frame)
        GetPictureFrame(*picture, frame);
    return noErr;
}

OSErr SavePictFile(Picture** picture, ConstStringPtr name, FileClass* folder) {
    if (!picture) {
        ErrorDialog("The picHandle is nil"_p, "SavePictFile()"_p, 0, 1);
        return paramErr;
    }
    Ptr header = NewPtrClear(kPictFileHeaderSize);
    if (!header) {
        ReportMemoryError("SavePictFile()"_p);
        return memFullErr;
    }
    Str255 fileName = {0};
    CopyString(name, fileName);
    AddString(".pct"_p, fileName);
    FSSpec spec;
    OSErr err = ItemInFolder(folder, fileName, &spec);
    if (err == noErr) {
        TextBuffer buffer;
        buffer.WriteData(header, int32_t(kPictFileHeaderSize));
        // Locked so that the block cannot move while WriteData reads through the pointer into it.
        HLock(reinterpret_cast<Handle>(picture));
        buffer.WriteData(PictureData(picture), int32_t(PictureDataSize(picture)));
        HUnlock(reinterpret_cast<Handle>(picture));
        // Saved whole, never made empty first: a save that fails leaves no
        // empty new file, and a picture that did not reach the disk is
        // reported, never answered as saved.
        err = FSSaveDataFile(spec, reinterpret_cast<const uint8_t*>(buffer.Start()),
                             size_t(buffer.DataSize()), kPictFileType, kPictFileCreator);
    }
    // Reached whether or not the folder lookup and the save succeeded, so the header is released
    // on both paths. A failed disposal replaces the earlier result.
    if (DisposePtr(header) != noErr) {
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_Files"_p, ""_p, 0, 1);
        return paramErr;
    }
    return err;
}

// ---- Placing picture files ---------------------------------------------------------

namespace {

// A picture file of the resources folder; null when it cannot be had.
Picture** LoadQuietly(const char* name) {
    // Must start as null: a failed load leaves it alone, and that null is what tells the caller
    // nothing was loaded. The error code itself is dropped.
    Picture** picture = nullptr;
    LoadPictFile(&picture, name, nullptr, nullptr);
    return picture;
}

} // namespace

Rect PlacePictFile_Rect(const char* name, PixMapHandle pixMap, Rect* area, OpaqueWindowPtr* window,
                        Rect* frameOut) {
    Picture** picture = LoadQuietly(name);
    const Rect placed = PlacePicHandle_Rect(picture, pixMap, area, window, frameOut);
    DisposePicture(picture);
    // The area is an input to the placing call, so it is overwritten only after that call has
    // returned.
    if (area)
        *area = placed;
    return placed;
}

Rect PlacePictFile_Base(const char* name, PixMapHandle pixMap, Rect* area, OpaqueWindowPtr* window,
                        Rect* frameOut) {
    Picture** picture = LoadQuietly(name);
    const Rect placed = PlacePicHandle_Base(picture, pixMap, area, window, frameOut);
    DisposePicture(picture);
    if (area)
        *area = placed;
    return placed;
}

Rect PlacePictFile_Coord(const char* name, PixMapHandle pixMap, short left, short top, short right,
                         short bottom, OpaqueWindowPtr* window, Rect* frameOut) {
    Picture** picture = LoadQuietly(name);
    const Rect placed =
        PlacePicHandle_Coord(picture, pixMap, left, top, right, bottom, window, frameOut);
    DisposePicture(picture);
    return placed;
}

Rect PlacePictFile_Point(const char* name, PixMapHandle pixMap, short h, short v,
                         OpaqueWindowPtr* window, Rect* placedOut) {
    // The flag is copied out because Reset comes next. Resetting ahead of the load means that a
    // missing file still uses up the setting, and it does not carry over to the next picture.
    const uint8_t centred = dataPARAMS.centerPict;
    dataPARAMS.Reset();
    Picture** picture = LoadQuietly(name);
    // Empty when nothing was drawn, as the handle form answers then.
    const Rect placed = PlacePicHandle_Point(picture, pixMap, h, v, centred, window, nullptr);
    DisposePicture(picture);
    if (placedOut)
        *placedOut = placed;
    return placed;
}

// ---- Icons ------------------------------------------------------------------------

OSErr LoadIconFile(IconRef* icon, const char* name, OSType creator, OSType type,
                   FileClass* folder) {
    if (!icon)
        return paramErr;
    FileClass file;
    OSErr err = ResolveFileName(name, folder, &file.spec);
    if (err != noErr)
        return err;
    file.isValid = 1;
    std::vector<uint8_t> bytes;
    err = ReadFileBytes(&file, &bytes);
    if (err != noErr)
        return err;
    return RegisterIconData(icon, bytes.data(), bytes.size(), creator, type);
}

OSErr RegisterIconData(IconRef* icon, const uint8_t* bytes, size_t size, OSType creator,
                       OSType type) {
    if (!icon)
        return paramErr;
    auto made = std::make_unique<Icon>();
    const OSErr err = DecodePicture(bytes, size, &made->picture);
    if (err != noErr)
        return err;
    // Done only after the new picture has decoded, so bad data leaves the earlier registration in
    // force. The old icon is not erased here, as callers may still hold it.
    for (const auto& old : LiveIcons()) {
        if (old->registered && old->creator == creator && old->type == type)
            old->registered = false;
    }
    made->creator = creator;
    made->type = type;
    made->registered = true;
    made->holds = 1;
    *icon = reinterpret_cast<IconRef>(made.get());
    // The reference was taken from the pointer before this move; ownership passes to the list
    // while the icon stays at the same address.
    LiveIcons().push_back(std::move(made));
    // Drops a replaced icon that nobody holds. If the old icon had 2 holds it survives this call
    // unregistered, and the second ReleaseIconRef brings it to 0 and erases it.
    Collect();
    return noErr;
}

OSErr GetIconRef(OSType creator, OSType type, IconRef* icon) {
    if (!icon)
        return paramErr;
    for (const auto& registered : LiveIcons()) {
        if (registered->registered && registered->creator == creator && registered->type == type) {
            // Every successful lookup adds a hold, so each needs its own ReleaseIconRef.
            ++registered->holds;
            *icon = reinterpret_cast<IconRef>(registered.get());
            return noErr;
        }
    }
    return noSuchIconErr;
}

OSErr ReleaseIconRef(IconRef icon) {
    Icon* live = FindLive(icon);
    // A registered icon can be alive with 0 holds. Refusing a further release keeps the count from
    // going negative, which would cancel out a later caller's hold.
    if (!live || live->holds <= 0)
        return paramErr;
    --live->holds;
    Collect();
    return noErr;
}

const DecodedPicture* IconPicture(IconRef icon) {
    const Icon* live = FindLive(icon);
    // Points into the registry's own entry, so it is valid only until that icon is dropped.
    return live ? &live->picture : nullptr;
}
