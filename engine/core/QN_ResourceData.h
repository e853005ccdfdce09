// Resource data: loading a typed, numbered or named resource into a block of
// the engine's own, saving a block as a resource (replacing the old one),
// deleting and renumbering resources, finding a free ID, detecting duplicates
// and reporting resource failures.
//
// Blocks are pointer blocks from NewPtr/NewPtrClear (QN_Memory.h), so that
// GetPtrSize answers their size; callers pass the address of the variable
// that holds one.
//
// The loaders and savers make the current file (GetCurFile) the store's
// current file first. NextID, FixIDs, DeleteResource, DeleteResources and
// CheckDuplicateResources work on the store's current file as they find it.
#pragma once

#include <cstdint>

#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_MacTypes.h"

// A failed resource call that left no error code of its own.
constexpr OSErr kResourceErr = -666;

// The options of the next resource call. The call that reads them puts the
// block back to its defaults at once, before doing its work, so a setting
// applies to that one call only.
struct DataParams {
    DataParams() { Reset(); }
    // Restores every option; homeResFile and savedID are left alone.
    void Reset();

    uint8_t searchAllFiles; // look in every open file, not only the current one
    uint8_t reportErrors;   // a failure is a fatal report rather than an answer
    uint32_t saveSize;      // bytes SaveData stores; 0 means the whole block
    uint8_t centerPict;     // the picture placers centre the picture
    int16_t pictH;          // origin of PlacePicture_Smart
    int16_t pictV;
    int32_t homeResFile = -1; // out: the file the last loaded resource came from
    int16_t savedID = 0;      // out: the ID SaveData last stored under
};

extern DataParams dataPARAMS;

// Loads the resource found by name (when name is not empty) or else by *id
// into a new zero-filled block held by *thePtr; the block it held before is
// freed. A search by ID writes the resource's name into name (a Str255) when
// given; *id receives the resource's ID when id is given. Answers 0; 0 with
// nothing done when neither a name nor id is given; otherwise the failure,
// which is a fatal report unless reportErrors was cleared: resNotFound,
// memFullErr, kResourceErr, or -1 for an ID of 0. A failed load leaves
// *thePtr alone.
OSErr LoadData(void** thePtr, OSType type, StringPtr name, short* id);
OSErr LoadData_Name(void** thePtr, OSType type, ConstStringPtr name);
// nameOut (a Str255, may be null) receives the resource's name.
OSErr LoadData_ID(void** thePtr, OSType type, short id, StringPtr nameOut);

// Saves the block *thePtr holds as a resource of the current file: the
// resource of that name (when name is not empty) or else of ID *id is
// deleted first, then the block is added under *id (or the next free ID when
// id is null) and name, and the file is written. Stores saveSize bytes (never
// more than the block holds), or the whole block. A null *thePtr saves
// nothing. Answers 0 or the failure (a locked volume, a read-only file, a
// full disk); the failure is not shown.
OSErr SaveData(void** thePtr, OSType type, ConstStringPtr name, short* id);
// Deletes (type, id), then saves under id and name.
OSErr SaveData_ID(void** thePtr, OSType type, short id, ConstStringPtr name);
// Replaces the resource of that name, under the next free ID.
OSErr SaveData_Name(void** thePtr, OSType type, ConstStringPtr name);

// Remove one resource of the current file. A missing one is no error.
// Answers 0, wPrErr (-44) when the file's volume is locked, or the store's
// error.
OSErr DeleteData_ID(OSType type, short id);
OSErr DeleteData_Name(OSType type, ConstStringPtr name);
// Removes the resource found by name (when not empty) or by id; with
// searchAllFiles in any open file. A missing one is fatal with
// reportErrors.
void DeleteResource(OSType type, ConstStringPtr name, short id);
// Removes every resource of the type from the current file.
void DeleteResources(OSType type);
// Renumbers the resources of the type in the current file 128, 129, ... in
// the store's index order, keeping their names, and writes the file.
void FixIDs(OSType type);
// The first ID from 128 up that the current file does not use for the type.
short NextID(OSType type);
// Ends the program at the first two resources of the type in the current
// file that share a name (compared exactly) or an ID.
void CheckDuplicateResources(OSType type);
// The fatal report of the store's last error, with context, " - " and the
// current file's name as the context line.
void ReportResError(ConstStringPtr context);

// The frame of the named picture of the current file: its PNG (or JPEG)
// image's width and height. A missing picture is fatal; so is one whose size
// cannot be read, and then both answers are 0.
void GetPictSize(OSType type, ConstStringPtr name, short* width, short* height);
// For a non-zero err, the alert "The <what> failed to be saved to the disk."
// with the error number and its description.
void CheckDataError(short err, ConstStringPtr what);

// Frees the block the variable holds and clears the variable.
void DisposeData(void** thePtr);
// Replaces the block by one count bytes larger with count zero bytes at
// offset; answers the address of the first of them. Null, with nothing
// changed, for a null thePtr, a negative count or an offset outside the
// block.
void* InsertData(void** thePtr, long offset, long count);
// Loads the named resource as 32-bit values, stored big-endian, into a new
// block of native values held by *table (the old one freed). Trailing bytes
// short of a whole value are left out. Answers 0; a missing resource is
// fatal.
OSErr LoadTable_Long(int32_t** table, OSType type, ConstStringPtr name);
