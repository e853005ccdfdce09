// The 'levl' room record: reading, reverting and writing a room.
//
// The record, big-endian (K = sizeX * sizeY cells per layer, N layers):
//   0  version (signed; above 1 the record holds a sky-map name)
//   1  compressed (0 plain cells)
//   2  L, the byte length of the cell block (4 bytes)
//   6  sizeX, 8 sizeY, 10 N (signed 16-bit)
//   12 the cell block: plain, N layers of K 16-bit pieces, layer 0 first,
//      rows in order; compressed, the plain block byte-exchanged
//      (SwapShortBytes) and packed (CompressData)
//   12 + L  S, the number of piece-set names (signed byte)
//   then S names of 32 bytes (a Str31 each), with version > 1 the 32-byte
//   sky-map name, and to the end the room's level-extra record.
// The whole record is scrambled with the level's key when it has one.
//
// Everything is checked before the level changes: a record whose lengths,
// sizes or counts cannot be right is reported (never fatally: custom rooms
// come from outside) and refused.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Packing.h"
#include "engine/core/QN_PtrWrite.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kNameSize = 32;

// The name of the file whose record Load_Resource is reading, so that a
// report names it; empty for a record given in memory.
Str63 recordFile = {0};

// Names the file a loaded record came from while the record is read.
class RecordFile {
public:
    explicit RecordFile(int32_t homeResFile) {
        const std::string path = ResFilePath(ResFileRef(homeResFile));
        if (path.empty() || !FSNameOfDiskName(path.substr(path.rfind('/') + 1), recordFile))
            recordFile[0] = 0;
    }
    ~RecordFile() { recordFile[0] = 0; }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
};

// Reports a damaged room, and the file it came from when known, with the
// reason as the context line.
void ReportDamagedLevel(ConstStringPtr levelName, ConstStringPtr why) {
    ParamText_(levelName, recordFile, nullptr, nullptr);
    if (recordFile[0])
        ErrorDialog("The level \"^0\" in the file \"^1\" is damaged."_p, why, 0, 0);
    else
        ErrorDialog("The level \"^0\" is damaged."_p, why, 0, 0);
}

bool EmptyName(const uint8_t* field) {
    return field[0] == 0;
}

} // namespace

OSErr Level::ReadRecord(const uint8_t* data, size_t size, uint8_t init) {
    auto damaged = [&](ConstStringPtr why) {
        ReportDamagedLevel(name, why);
        if (init)
            Dispose();
        return kLevelDamagedErr;
    };
    if (!data || size < kHeaderSize)
        return damaged("The record is shorter than its header."_p);
    const int8_t recordVersion = int8_t(data[0]);
    const uint8_t recordCompressed = data[1];
    const uint32_t cellBytes = GetU32(data + 2);
    const int16_t sx = int16_t(GetU16(data + 6));
    const int16_t sy = int16_t(GetU16(data + 8));
    const int16_t layers = int16_t(GetU16(data + 10));
    if (sx <= 0 || sy <= 0 || layers <= 0 || layers > kMaxLevelLayers)
        return damaged("Its size or layer count is zero or less, or too large."_p);
    const int32_t pw = pieceWidth ? pieceWidth : 32;
    const int32_t ph = pieceHeight ? pieceHeight : 32;
    if (int32_t(sx) * pw > 32767 || int32_t(sy) * ph > 32767)
        return damaged("It is too large."_p);
    // The view of the game picture must fit into every room.
    if (int32_t(sx) * pw < APPL.gameWidth || int32_t(sy) * ph < APPL.gameHeight)
        return damaged("It is smaller than the view."_p);
    if (cellBytes > size - kHeaderSize)
        return damaged("Its cells run past the end of the record."_p);
    const size_t cells = size_t(sx) * size_t(sy);
    const size_t plainBytes = size_t(layers) * cells * 2;
    if (!init && (layers != numLayers || sx != sizeX || sy != sizeY))
        return damaged("Its size differs from the level's."_p);

    const uint8_t* block = data + kHeaderSize;
    Handle expanded = nullptr;
    if (recordCompressed) {
        // The stated length is checked before anything is unpacked.
        if (cellBytes < 4 || GetU32(block) != plainBytes)
            return damaged("Its cell count disagrees with its size."_p);
        expanded = ExpandData(block, cellBytes);
        if (!expanded || GetHandleSize(expanded) != plainBytes) {
            DisposeHandle(expanded);
            return damaged("Its packed cells are damaged."_p);
        }
        SwapShortBytes(*expanded, long(plainBytes));
        block = reinterpret_cast<const uint8_t*>(*expanded);
    } else if (cellBytes != plainBytes) {
        return damaged("Its cell count disagrees with its size."_p);
    }

    size_t pos = kHeaderSize + cellBytes;
    int8_t setCount = 0;
    size_t extraStart = pos;
    if (init) {
        const char* why = nullptr;
        if (pos >= size) {
            why = "It ends before its piece sets.";
        } else {
            setCount = int8_t(data[pos++]);
            if (setCount < 0 || setCount > kMaxLevelPieceSets)
                why = "It names more than 11 piece sets.";
            else if (size - pos < size_t(setCount) * kNameSize)
                why = "It ends within its piece-set names.";
        }
        if (!why) {
            for (int8_t s = 0; s < setCount && !why; ++s) {
                if (data[pos + size_t(s) * kNameSize] > 31)
                    why = "A piece-set name is too long.";
            }
            extraStart = pos + size_t(setCount) * kNameSize;
            if (!why && recordVersion > 1) {
                if (size - extraStart < kNameSize || data[extraStart] > 31)
                    why = "Its sky-map name is damaged.";
                else
                    extraStart += kNameSize;
            }
        }
        if (why) {
            DisposeHandle(expanded);
            Str255 text;
            CToPStr(why, text);
            return damaged(text);
        }
        Init(sx, sy, layers, 0);
        version = recordVersion;
        compressed = recordCompressed;
    }

    for (int16_t l = 0; l < numLayers; ++l) {
        Array<unsigned short>& layer = piece[uint32_t(l)];
        const uint8_t* p = block + size_t(l) * cells * 2;
        for (size_t c = 0; c < cells; ++c)
            layer[uint32_t(c)] = GetU16(p + 2 * c);
    }
    DisposeHandle(expanded);
    if (!init)
        return noErr;

    psetName.SetName("psetName"_p, -1);
    psetName.ManualInit(uint32_t(setCount));
    for (int8_t s = 0; s < setCount; ++s)
        std::memcpy(psetName[uint32_t(s)], data + pos + size_t(s) * kNameSize, kNameSize);
    numPsets = setCount;
    if (version > 1) {
        const uint8_t* sky = data + pos + size_t(setCount) * kNameSize;
        if (EmptyName(sky)) {
            skyMap.name[0] = 0;
        } else if (skyMap.Load(sky) != noErr) {
            // The room shows no sky of its own, but keeps naming it, so it
            // is written back as it was read.
            skyMap.Dispose();
            CopyString(sky, skyMap.name);
        }
    }
    const size_t extraSize = size - extraStart;
    extraData = NewHandleClear(extraSize);
    if (!extraData) {
        ReportMemoryError("Level.Load_Resource()"_p);
        return memFullErr;
    }
    if (extraSize)
        std::memcpy(*extraData, data + extraStart, extraSize);
    for (uint32_t a = 0; a < assemblyPset.Size(); ++a) {
        if (assemblyPset[a][0])
            AddPieceSet(assemblyPset[a]);
    }
    InitPsets();
    return noErr;
}

OSErr Level::Load_Resource(short id, uint8_t loadSets, uint8_t init,
                           const unsigned char* recordName) {
    name[0] = 0;
    resID = id;
    Str255 lookup = {0};
    if (recordName && recordName[0])
        CopyString(recordName, lookup);
    void* block = nullptr;
    short foundID = id;
    const OSErr loadErr = LoadData(&block, kLevelType, lookup, &foundID);
    CopyString(lookup, name);
    if (loadErr != noErr || !block || GetPtrSize(block) == 0) {
        DisposeData(&block);
        return -1;
    }
    resID = foundID;
    CheckBuiltIn();
    const RecordFile from(dataPARAMS.homeResFile);
    const size_t size = GetPtrSize(block);
    if (cryptKey[0])
        CryptData(static_cast<char*>(block), long(size), cryptKey);
    OSErr err = ReadRecord(static_cast<const uint8_t*>(block), size, init);
    DisposeData(&block);
    if (err != noErr || !loadSets)
        return err;
    err = LoadPieceSets();
    if (err != noErr) {
        Dispose();
        return err;
    }
    // A cell whose piece belongs to none of the room's sets cannot be drawn.
    for (int16_t l = 0; l < numLayers; ++l) {
        const Array<unsigned short>& layer = piece[uint32_t(l)];
        for (int32_t c = 0; c < numPieces; ++c) {
            if (layer[uint32_t(c)] != 0 && psetTable[layer[uint32_t(c)]] == -1) {
                ReportDamagedLevel(name, "A cell holds a piece of none of its piece sets."_p);
                Dispose();
                return kLevelDamagedErr;
            }
        }
    }
    return noErr;
}

OSErr Level::Revert_Resource() {
    return Load_Resource(resID, 0, 0, nullptr);
}

OSErr Level::Save_Resource(short id) {
    const size_t cells = size_t(std::max<int32_t>(numPieces, 0));
    const size_t plainBytes = size_t(std::max<int16_t>(numLayers, 0)) * cells * 2;
    const size_t extraSize = extraData ? GetHandleSize(extraData) : 0;
    const int16_t setCount =
        int16_t(std::min<uint32_t>(uint32_t(std::max<int16_t>(numPsets, 0)), psetName.Size()));

    Ptr plain = NewPtrClear(plainBytes ? plainBytes : 1);
    if (!plain) {
        ReportMemoryError("Level.Save()"_p);
        return memFullErr;
    }
    char* w = plain;
    for (int16_t l = 0; l < numLayers; ++l) {
        for (size_t c = 0; c < cells; ++c)
            PtrWrite_Short(w, int16_t(piece[uint32_t(l)][uint32_t(c)]));
    }
    const char* cellBlock = plain;
    size_t cellBytes = plainBytes;
    Handle packed = nullptr;
    if (compressed) {
        SwapShortBytes(plain, long(plainBytes));
        packed = CompressData(plain, long(plainBytes));
        if (!packed) {
            DisposePtr(plain);
            ReportMemoryError("Save Level"_p);
            return memFullErr;
        }
        cellBlock = *packed;
        cellBytes = GetHandleSize(packed);
    }

    const size_t size = kHeaderSize + cellBytes + 1 + kNameSize * size_t(setCount) +
                        (version > 1 ? kNameSize : 0) + extraSize;
    Ptr record = NewPtrClear(size);
    if (!record) {
        DisposeHandle(packed);
        DisposePtr(plain);
        ReportMemoryError("Level.Save()"_p);
        return memFullErr;
    }
    char* p = record;
    PtrWrite_Char(p, char(version));
    PtrWrite_Char(p, char(compressed));
    PtrWrite_Long(p, int32_t(cellBytes));
    PtrWrite_Short(p, sizeX);
    PtrWrite_Short(p, sizeY);
    PtrWrite_Short(p, numLayers);
    PtrWrite_Block(p, cellBlock, long(cellBytes));
    PtrWrite_Char(p, char(setCount));
    for (int16_t s = 0; s < setCount; ++s)
        PtrWrite_Block(p, psetName[uint32_t(s)], long(kNameSize));
    if (version > 1)
        PtrWrite_Str31(p, skyMap.name);
    if (extraSize)
        PtrWrite_Block(p, *extraData, long(extraSize));
    DisposeHandle(packed);
    DisposePtr(plain);

    if (cryptKey[0])
        CryptData(record, long(size), cryptKey);
    void* data = record;
    const OSErr err = SaveData(&data, kLevelType, name, id ? &id : nullptr);
    DisposeData(&data);
    return err;
}
