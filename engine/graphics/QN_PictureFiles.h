// Picture and icon files: pictures read from image files (piece sets, the
// bundle's resources), picture files written in the classic layout, and the
// icon files the preference windows show.
//
// A picture file is 512 zero bytes followed by the picture, here PNG data,
// named NAME.pct with the type 'PICT' and the creator 'ogle'. Readers take a
// picture file with or without the 512 bytes: the PNG or JPEG signature is
// looked for at the start, then after the header.
//
// An icon file (for example "QN Resources/Online.icns") holds one PNG
// picture in place of a Mac icon family. Registering it
// decodes it once into the icon registry, where it is found again by its
// creator and type; the icon is shown as that one picture at any size.
//
// File names are zero-terminated Mac Roman texts relative to a folder and
// may hold folder names separated by '/'. Every part must be a plain name:
// an absolute path, an empty part, "." or ".." is refused with bdNamErr, so
// a name can never reach outside its folder. The folder is given as an item
// (a FileClass); null means the application's resources folder, which is
// the data folder (homeFOLD) on this system.
//
// Nothing here shows a message: failures are result codes. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PictureCodec.h"

class FileClass;
struct OpaqueWindowPtr;

constexpr OSType kPictFileType = FourCC("PICT");
constexpr OSType kPictFileCreator = FourCC("ogle");
constexpr size_t kPictFileHeaderSize = 512;

// A picture made from the bytes of a picture file (with or without its
// header), after a full decode has shown it whole. noErr and a new picture
// in *picture; otherwise the codec's error (noCodecErr when neither offset
// holds a PNG or JPEG signature) and *picture is left alone.
OSErr PictureFromFileData(const uint8_t* bytes, size_t size, Picture*** picture);

// Reads the file the object names (through its spec; it need not be open)
// into a new picture stored through picture, owned by the caller. The file
// layer's error (fnfErr, ...) or the codec's; *picture is left alone on any
// error.
OSErr LoadPictFile(Picture*** picture, FileClass* file);
// The same for the file name in folder; frame, when not null, receives the
// picture's frame. -1 when the file does not exist (or is a folder),
// bdNamErr for a name refused above, dirNFErr when folder is null and the
// data folder is not known yet: a load that found nothing to load never
// answers success.
OSErr LoadPictFile(Picture*** picture, const char* name, Rect* frame, FileClass* folder);

// Writes the picture as name + ".pct" in the folder given as an item: 512
// zero bytes and then the picture's bytes, saved whole as every save of
// the user's files is (FSSaveDataFile): a new file appears only whole, with
// the type 'PICT' and the creator 'ogle', and an old one keeps its own; a
// link has the file it leads to replaced (a link to nothing makes it); a
// pipe, socket, device or folder is refused (notRegularFileErr,
// notAFileErr); a failed save leaves the old file, or none, as it was. 0,
// or the error of naming or saving the file. A null picture is fatal ("The
// picHandle is nil").
OSErr SavePictFile(Picture** picture, ConstStringPtr name, FileClass* folder);

// ---- Placing picture files ---------------------------------------------------------
// Each loads the file name of the resources folder (LoadPictFile with a
// null folder) and places it as the handle form of QN_Pictures.h does. A
// file that is missing or cannot be read draws nothing.

// The placed rectangle is written back into area and returned.
Rect PlacePictFile_Rect(const char* name, PixMapHandle pixMap, Rect* area, OpaqueWindowPtr* window,
                        Rect* frameOut);
Rect PlacePictFile_Base(const char* name, PixMapHandle pixMap, Rect* area, OpaqueWindowPtr* window,
                        Rect* frameOut);
Rect PlacePictFile_Coord(const char* name, PixMapHandle pixMap, short left, short top, short right,
                         short bottom, OpaqueWindowPtr* window, Rect* frameOut);
// Reads and resets dataPARAMS (centerPict centres the picture) before
// loading; the result, empty when nothing was drawn, is also written to
// placedOut.
Rect PlacePictFile_Point(const char* name, PixMapHandle pixMap, short h, short v,
                         OpaqueWindowPtr* window, Rect* placedOut);

// ---- Icons ------------------------------------------------------------------------

struct OpaqueIconRef;
using IconRef = OpaqueIconRef*;

// No icon is registered for the creator and type.
constexpr OSErr noSuchIconErr = -2582;

// Decodes the icon file (found as LoadPictFile finds a file by name, with
// the same answers) and registers it as the icon of creator and type,
// replacing an earlier registration; *icon receives the icon, which the
// caller releases with ReleaseIconRef. *icon is left alone on an error.
OSErr LoadIconFile(IconRef* icon, const char* name, OSType creator, OSType type, FileClass* folder);
// The same for an icon picture already in memory (an 'icns' resource).
OSErr RegisterIconData(IconRef* icon, const uint8_t* bytes, size_t size, OSType creator,
                       OSType type);
// The icon registered for creator and type, for the caller to release;
// noSuchIconErr when there is none.
OSErr GetIconRef(OSType creator, OSType type, IconRef* icon);
// Gives up the caller's hold; an icon lives while it is registered or held.
// paramErr for an icon that is not alive.
OSErr ReleaseIconRef(IconRef icon);
// The icon's pixels; null for an icon that is not alive.
const DecodedPicture* IconPicture(IconRef icon);
