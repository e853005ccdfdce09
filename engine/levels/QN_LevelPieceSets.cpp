// A level's piece sets: naming, loading (shared through psetLIST), the
// assembly check for rooms that do not come from the built-in levels file,
// removal and release.
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_LevelsLink.h"
#include "engine/platform/QN_PlatformDialogs.h"

namespace {

bool SameName(ConstStringPtr a, ConstStringPtr b) {
    return EqualStr(a, b, true, true);
}

PieceSet* LoadedSet(ConstStringPtr setName) {
    PieceSet* found = nullptr;
    for (psetLIST.StartLoop(); psetLIST.Looping(); psetLIST.NextLoop()) {
        if (SameName(psetLIST.CurItem()->name, setName)) {
            found = psetLIST.CurItem();
            psetLIST.StopLoop();
            break;
        }
    }
    return found;
}

} // namespace

uint8_t Level::AddPieceSet(const unsigned char* setName) {
    for (uint32_t i = 0; i < psetName.Size(); ++i) {
        if (SameName(psetName[i], setName))
            return 0;
    }
    const uint32_t n = psetName.Size();
    psetName.SetName("psetName"_p, -1);
    psetName.Resize(n + 1);
    CopyString(setName, psetName[n]);
    ++numPsets;
    return 1;
}

void Level::AddAssemblyPieceSet(const unsigned char* setName) {
    if (numAssembly >= kMaxAssemblySets) {
        ErrorDialog("Can't add any more assembly piece sets."_p, ""_p, 0, 1);
        return;
    }
    for (uint32_t i = 0; i < assemblyPset.Size(); ++i) {
        if (SameName(assemblyPset[i], setName))
            return;
    }
    for (uint32_t i = 0; i < assemblyPset.Size(); ++i) {
        if (assemblyPset[i][0] == 0) {
            CopyString(setName, assemblyPset[i]);
            ++numAssembly;
            return;
        }
    }
}

OSErr Level::LoadPieceSets() {
    // The slots hold at most eleven sets; a room that names more (its own
    // and the registered assembly sets together) cannot be shown.
    if (numPsets > int16_t(pset.Size()) || numPsets > int16_t(psetName.Size())) {
        ParamText_(name, nullptr, nullptr, nullptr);
        ErrorDialog("The level \"^0\" names more than 11 piece sets."_p, "Level.LoadPieceSets()"_p,
                    0, 0);
        return kLevelDamagedErr;
    }
    std::vector<PieceSet*> removeList;
    // A level read without its pictures takes no pixel map, so it leaves the
    // marks of the level that is shown alone.
    if (!ownPixMaps && loadPicts)
        levelPixMaps.ForEachItem([](PixMapHandle pm) { SetPixMapInUse(pm, 0); });

    for (int16_t i = 0; i < numPsets; ++i) {
        ConstStringPtr n = psetName[uint32_t(i)];
        if (n[0] == 0) {
            ParamText_(name, nullptr, nullptr, nullptr);
            AlertDialog("Unnamed pset in level \"^0\"."_p, ""_p, "OK"_p);
            continue;
        }
        OSErr err = noErr;
        PieceSet* set = LoadedSet(n);
        if (set) {
            set->Acquire();
        } else {
            PixMapHandle pm = nullptr;
            if (loadPicts) {
                levelPixMaps.ForEachItem([&pm](PixMapHandle candidate) {
                    if (GetPixMapInUse(candidate))
                        return true;
                    pm = candidate;
                    return false;
                });
                if (!pm && !ownPixMaps) {
                    // Fatal for the game's own rooms; a room the user brought
                    // fails alone.
                    ErrorDialog("No more available PixMaps!"_p, "Level.LoadPieceSets(}"_p, 0,
                                builtIn);
                    DisposePieceSet(char(i));
                    return memFullErr;
                }
            }
            set = new PieceSet;
            CopyString(cryptKey, set->cryptKey);
            err = set->Load_Resource(n, pm, this, loadHidden);
            if (err != noErr)
                err = set->Load(n, pm, this, loadHidden);
            psetLIST.AddItem(set);
        }
        set->assembly = 0;
        for (uint32_t a = 0; a < assemblyPset.Size(); ++a) {
            if (assemblyPset[a][0] && SameName(assemblyPset[a], n))
                set->assembly = 1;
        }
        // Checked whether the set was loaded now or shared: a private set is
        // no more usable by a custom room for having been loaded before.
        if (err == noErr && set->isPrivate && !set->assembly && !builtIn) {
            ParamText_(set->name, nullptr, nullptr, nullptr);
            AlertDialog("This is not an assembly piece set!"_p, "^0"_p, "OK"_p);
            err = -1;
        }
        if (err == noErr && loadPicts && set->pict &&
            (set->pieceWidth != pieceWidth || set->pieceHeight != pieceHeight)) {
            ParamText_(set->name, name, nullptr, nullptr);
            ErrorDialog("The pieces of the set \"^0\" are not the size of the cells of \"^1\"."_p,
                        "Level.LoadPieceSets()"_p, 0, 0);
            err = kPieceSetDamagedErr;
        }
        // The set takes its slot even when it failed, so that releasing the
        // level releases it too.
        DisposePieceSet(char(i));
        pset[uint32_t(i)] = set;
        if (err != noErr) {
            ParamText_(n, name, nullptr, nullptr);
            if (!LinkConfirmCaution("The piece set \"^0\" could not be found.  Would you like to "
                                    "remove it from the level \"^1?\""_p,
                                    "Remove"_p))
                return err;
            removeList.push_back(set);
        }
        SyncMaskTable(char(i));
        SyncPropTable(char(i));
    }

    if (!removeList.empty()) {
        for (PieceSet* failed : removeList) {
            for (uint32_t s = 0; s < pset.Size(); ++s) {
                if (pset[s] == failed) {
                    RemovePieceSet(failed->name, 0);
                    break;
                }
            }
        }
        CheckPieceRanges(1);
        changed = 1;
    }
    if (ownPixMaps) {
        std::vector<PixMapHandle> unused;
        levelPixMaps.ForEachItem([&unused](PixMapHandle pm) {
            if (!GetPixMapInUse(pm))
                unused.push_back(pm);
        });
        for (PixMapHandle pm : unused) {
            levelPixMaps.RemoveItem(pm);
            DestroyPixMap(&pm);
        }
    }
    // Every piece of no loaded set is marked as such, so nothing stale from
    // an earlier room points into the slots.
    RebuildPieceSetTable();
    propTable[0] = 0;
    maskTable[0] = 0;
    return noErr;
}

void Level::RemovePieceSet(const unsigned char* setName, uint8_t check) {
    for (uint32_t s = 0; s < pset.Size(); ++s) {
        PieceSet* set = pset[s];
        if (!set || !SameName(set->name, setName))
            continue;
        DisposePieceSet(char(s));
        if (s < psetName.Size())
            psetName.RemoveEntries(s, 1);
        pset.RemoveEntries(s, 1);
        --numPsets;
        if (check)
            CheckPieceRanges(0);
        pset.Resize(kMaxLevelPieceSets);
        return;
    }
    ParamText_(setName, name, nullptr, nullptr);
    ErrorDialog("Failed to remove the piece set \"^0\" from the level \"^1.\""_p, ""_p, 0, 1);
}

void Level::DisposePieceSet(char index) {
    if (index < 0 || uint32_t(index) >= pset.Size())
        return;
    PieceSet* set = pset[uint32_t(index)];
    if (!set)
        return;
    if (set->Count() == 1) {
        psetLIST.RemoveItem(set);
        set->Dispose(this);
    }
    set->Release();
    pset[uint32_t(index)] = nullptr;
}

void Level::DisposePieceSets() {
    for (uint32_t s = 0; s < pset.Size(); ++s)
        DisposePieceSet(char(s));
    infoPmap.Dispose();
    infoBase.Dispose();
    infoRow.Dispose();
}

PieceSet* Level::HasPieceSet(const unsigned char* setName) {
    for (uint32_t i = 0; i < psetName.Size() && i < pset.Size(); ++i) {
        if (EqualStr(psetName[i], setName, false, false))
            return pset[i];
    }
    return nullptr;
}

uint8_t Level::PieceSetsReady() {
    for (int16_t i = 0; i < numPsets; ++i) {
        if (uint32_t(i) >= pset.Size() || !pset[uint32_t(i)] || pset[uint32_t(i)]->name[0] == 0)
            return 0;
    }
    return 1;
}

PixMapHandle Level::GetPieceSetPixMap(char index) {
    if (index < 0 || uint32_t(index) >= pset.Size() || !pset[uint32_t(index)])
        return nullptr;
    return pset[uint32_t(index)]->pict;
}
