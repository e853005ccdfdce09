// The pixel-map registry: every offscreen picture of the engine and the game
// (the build pixel map, sprite sheets, backgrounds, tile sheets, masks,
// alpha maps, scratch maps) is an offscreen world whose pixel map the rest
// of the code knows by its handle. The registry makes those worlds,
// optionally re-lays their rows on 32-byte boundaries, attaches an 8-bit
// alpha map on request, and keeps one record per pixel map: its world, its
// alpha map, a descriptive name, the name of the picture last drawn into it
// and three flags. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_AtomicList.h"
#include "engine/core/QN_HashTable.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// One registered pixel map. Allocated zeroed and freed by the registry.
struct PixMapInfo : AtomicLink {
    PixMapHandle pixMap;   // the key
    PixMapHandle alphaMap; // the 8-bit alpha map of CreatePixMap2, or null
    GWorldPtr world;       // the world that owns pixMap
    uint8_t clutUpdate;    // UpdatePixMaps refreshes its colour table
    uint8_t inUse;         // it holds a picture somebody uses
    uint8_t ownBuffer;     // its pixels are the registry's re-laid block
    int8_t alignOffset;    // bytes from the block's start to the first row, 0..31
    Str255 name;           // "(unnamed pixmap)" at creation
    Str255 pictName;       // the picture last placed by PlacePicture_Smart
    GWorldPtr savedWorld;  // the own world while world draws into a window
    uint8_t sharesWindow;  // world draws straight into a window's buffer
};

// Keyed by the pixel-map handle; 257 buckets, duplicates refused.
extern HashTableTemplate<PixMapInfo> pixmapLIST;

// The hash of a record is its handle's value.
uint32_t PixMapHashProc(const PixMapInfo* info, void* refCon);
uint8_t PixMapCompProc(const PixMapInfo* a, const PixMapInfo* b, void* refCon);
// The record of a handle, or null.
PixMapInfo* FindPixMapInfo(PixMapHandle pixMap);

// Makes a registered pixel map of the depth over the bounds, with the game's
// colour table (mainCLUT) when it is indexed. align32 re-lays the pixels so
// that every row starts on a 32-byte boundary and holds whole groups of 32
// pixels; erase fills it with white. Answers 0, or the failure, which is
// fatal with the fatal flag; otherwise *out is null then.
OSErr CreatePixMap(signed char depth, PixMapHandle* out, Rect* bounds, uint8_t fatal,
                   uint8_t align32, uint8_t erase);
// The same, plus an 8-bit alpha map of the same bounds whose colour table is
// the grey ramp 'clut' 129 of the home file.
OSErr CreatePixMap2(signed char depth, PixMapHandle* out, Rect* bounds, uint8_t fatal,
                    uint8_t align32, uint8_t erase);
// Frees the pixel map, its alpha map and its record and clears *pixMap.
// Nothing for null; an unregistered handle is fatal.
void DestroyPixMap(PixMapHandle* pixMap);

// A missing record is fatal for each of these.
PixMapHandle GetPixMapAlpha(PixMapHandle pixMap);
GWorldPtr GetPixMapGWorld(PixMapHandle pixMap);
void SetPixMapName(PixMapHandle pixMap, ConstStringPtr name);
void GetPixMapName(PixMapHandle pixMap, StringPtr name);
void SetPixMapPictName(PixMapHandle pixMap, ConstStringPtr name);
void GetPixMapPictName(PixMapHandle pixMap, StringPtr name);
void SetPixMapInUse(PixMapHandle pixMap, uint8_t inUse);
uint8_t GetPixMapInUse(PixMapHandle pixMap);
void SetClutUpdate(PixMapHandle pixMap, uint8_t update);
uint8_t GetClutUpdate(PixMapHandle pixMap);

// Refreshes an indexed pixel map's colours from mainCLUT (nothing for null,
// for a map deeper than 8 bits, or before mainCLUT is loaded).
void ResetPmapClut(PixMapHandle pixMap);
// ResetPmapClut on every pixel map marked for colour-table updates.
void UpdatePixMaps();
// Pixels never move here, so only the application's hooks for its own pixel
// maps are called.
void LockPixMaps();
void UnlockPixMaps();
