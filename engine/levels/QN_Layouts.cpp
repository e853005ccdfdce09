/*
 * Turns a layout resource into the geometry of registered sprite frames. Loading finds the file,
 * copies the resource's bytes out and closes the file again. Applying then works in two passes:
 * the bytes are parsed and every record is given a target frame, and only when both succeed are
 * the frames written. That order is what lets a refused layout leave the frames untouched, so a
 * new check belongs before the filling loop. Failures are shown in an alert where they are found
 * and returned as an error code.
 */
#include "engine/levels/QN_Layouts.h"

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_LayoutRecords.h"
#include "engine/platform/QN_Memory.h"

FileClass layoutsFOLD;

namespace {

// The length byte is cleared first because the number is appended to whatever the string already
// holds.
void NumberText(int32_t n, Str31 out) {
    out[0] = 0;
    AddNumToString(n, out);
}

// The alert for a resource that cannot be used; info says why, with ^1 the
// 1-based record number and ^2, ^3 further details.
void ReportDamaged(ConstStringPtr name, ConstStringPtr info, int32_t record, int32_t value,
                   ConstStringPtr detail) {
    Str31 recordText;
    Str31 valueText;
    // Records count from 0 in the code and from 1 in the alert, so record 4 is shown as 5. A
    // header fault has a negative record, and its text leaves ^1 out.
    NumberText(record + 1, recordText);
    NumberText(value, valueText);
    ParamText_(name, recordText, valueText, detail);
    AlertDialog("The layout resource \"^0\" is damaged."_p, info, "OK"_p);
}

void ReportProblem(ConstStringPtr name, const LayoutProblem& problem) {
    ConstStringPtr info = ""_p;
    switch (problem.fault) {
    case LayoutFault::none:
        break;
    case LayoutFault::shortHeader:
        info = "It is shorter than its 44-byte header."_p;
        break;
    case LayoutFault::badName:
        info = problem.record < 0 ? "Its header's name is longer than 31 characters."_p
                                  : "The name of record ^1 is longer than 31 characters."_p;
        break;
    case LayoutFault::shortRecord:
        info = "It ends inside record ^1."_p;
        break;
    case LayoutFault::tooManyEntries:
        info = "Record ^1 lists ^2 entries where at most 127 may be."_p;
        break;
    case LayoutFault::badAlignIndex:
        info = "Record ^1 names align point ^2; align points are numbered 0 to 7."_p;
        break;
    }
    ReportDamaged(name, info, problem.record, problem.value, nullptr);
}

// The registered array whose name equals the first record's, cut at "[",
// exactly (case and diacritics count); -1 when there is none.
int16_t FindStartingArray(ConstStringPtr recordName) {
    // The stripping changes its argument in place, so it works on a copy and the record keeps its
    // full name.
    Str31 wanted;
    CopyString(recordName, wanted);
    StripStringArray(wanted);
    // The first match in registration order wins. A set without a head frame is passed over.
    for (int16_t set = 0; set < FrameSetCount(); ++set) {
        const Frame* head = FrameSetHead(set);
        if (head && EqualStr(head->arrayName, wanted, true, true))
            return set;
    }
    return -1;
}

// Multiplies the array size by each dimension that is not zero; a zero dimension counts as absent.
// Size 4 with dimensions 3 and 0 gives 12 frames.
int32_t FramesOf(const LayoutRecord& record) {
    int32_t count = record.arraySize;
    for (int8_t dim : record.arrayDims)
        if (dim != 0)
            count *= dim;
    return count;
}

// The frame each record fills, walking the arrays from `first`: the next
// frame of the same array while the frame count in force allows, else the
// head of the next registered array. False, after the alert, when a record
// would land past the last registered array or past the frames its array
// holds.
bool PlanFrames(const std::vector<LayoutRecord>& records, int16_t first, ConstStringPtr name,
                std::vector<Frame*>* targets) {
    int32_t set = first;
    int32_t position = 0;
    // The head can be used without a test because FindStartingArray returns only sets that have
    // one.
    int32_t inForce = FrameSetHead(first)->frameCount;
    for (size_t r = 0; r < records.size(); ++r) {
        Frame* head = set < FrameSetCount() ? FrameSetHead(int16_t(set)) : nullptr;
        if (!head) {
            ReportDamaged(name, "Record ^1 lies past the last registered frame array."_p,
                          int32_t(r), 0, nullptr);
            return false;
        }
        // The count in force comes from the records and may exceed what the array really holds.
        // With 6 in force and an array of 4 frames, the record at position 4 is refused here,
        // before a pointer past the array is formed.
        if (position >= head->frameCount) {
            ReportDamaged(name, "Record ^1 lies past the ^2 frames of the array \"^3\"."_p,
                          int32_t(r), head->frameCount, head->arrayName);
            return false;
        }
        targets->push_back(head + position);
        // A record's own array information already governs the step after it. If the record at
        // position 0 gives 3 frames, positions 0, 1 and 2 are filled and the next record opens the
        // next array. The count then carries over to later arrays until another record replaces
        // it.
        if (records[r].arrayFlag)
            inForce = FramesOf(records[r]);
        if (position < inForce - 1) {
            ++position;
        } else {
            ++set;
            position = 0;
        }
    }
    return true;
}

void FillFrame(Frame& frame, const LayoutRecord& record, PixMapHandle sheet, PixMapHandle alpha) {
    CopyString(record.name, frame.name);
    // A record without array information leaves the frame's registered size and dimensions as they
    // were.
    if (record.arrayFlag) {
        frame.arraySize = record.arraySize;
        frame.arrayDims[0] = record.arrayDims[0];
        frame.arrayDims[1] = record.arrayDims[1];
    }
    frame.frameRect = record.frameRect;
    // Align points the record does not list keep their values.
    for (const LayoutAlign& align : record.align)
        frame.SetAlignPoint(align.index, &align.point);
    // The count is set before the entries are stored by index. It is passed as a signed byte,
    // which is why a record may list at most 127 entries.
    frame.InitHotRects(int8_t(record.hotRects.size()));
    for (size_t i = 0; i < record.hotRects.size(); ++i)
        frame.SetHotRect(int8_t(i), &record.hotRects[i]);
    frame.InitHotPoints(int8_t(record.hotPoints.size()));
    for (size_t i = 0; i < record.hotPoints.size(); ++i)
        frame.SetHotPoint(int8_t(i), &record.hotPoints[i]);
    if (sheet) {
        frame.pixMap = sheet;
        frame.alphaMap = alpha;
    }
}

} // namespace

OSErr LoadLayoutData(ConstStringPtr name, std::vector<uint8_t>* bytes) {
    FileClass file;
    OSErr err = FindFile(&file, name, &layoutsFOLD, kAnyTypeCreator, kAnyTypeCreator, 1);
    if (err != noErr) {
        Str255 plistName;
        // The suffix is added to a larger copy, so the caller's name stays unchanged for the
        // resource look-up and the alerts.
        CopyString(name, plistName);
        AddString(".plist"_p, plistName);
        err = FindFile(&file, plistName, &layoutsFOLD, kAnyTypeCreator, kAnyTypeCreator, 1);
    }
    if (err != noErr) {
        ParamText_(name, nullptr, nullptr, nullptr);
        AlertDialog("The layout file \"^0\" could not be found."_p, ""_p, "OK"_p);
        return err;
    }

    // Paired with the PopFile at the end. Nothing between the two may return early, or the
    // caller's current file would not be restored.
    PushFile();
    // Layouts are only read, so the file is opened read-only.
    err = OpenFile(&file, 0, 0, 0);
    void* data = nullptr;
    if (err == noErr) {
        dataPARAMS.Reset();
        // The loader's own error report is turned off because this function shows an alert itself.
        dataPARAMS.reportErrors = 0;
        // The resource is looked up by the plain name even when the file was found with the
        // suffix.
        err = LoadData_Name(&data, kLayoutType, name);
    }
    if (err != noErr) {
        ParamText_(name, nullptr, nullptr, nullptr);
        AlertDialog("The layout resource \"^0\" could not be loaded."_p, ""_p, "OK"_p);
    } else {
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        // The bytes are copied before the loaded block is released, so the caller's vector does
        // not depend on the file or the block.
        bytes->assign(begin, begin + GetPtrSize(data));
        DisposeData(&data);
    }
    if (file.isOpen)
        CloseFile(&file);
    PopFile();
    return err;
}

OSErr ApplyLayout(const uint8_t* data, size_t size, ConstStringPtr name, PixMapHandle sheet) {
    Layout header;
    std::vector<LayoutRecord> records;
    LayoutProblem problem;
    if (ReadLayout(data, size, &header, &records, &problem) != noErr) {
        ReportProblem(name, problem);
        return kLayoutDamagedErr;
    }
    // A layout without records is a success that changes nothing. The code below relies on there
    // being a first record.
    if (records.empty())
        return noErr;

    const int16_t first = FindStartingArray(records[0].name);
    if (first < 0) {
        ParamText_(records[0].name, nullptr, nullptr, nullptr);
        AlertDialog(
            "LoadLayout() failed.  The starting frame could not be located in frameARRAY."_p,
            "^0"_p, "OK"_p);
        return kLayoutStartErr;
    }
    std::vector<Frame*> targets;
    if (!PlanFrames(records, first, name, &targets))
        return kLayoutDamagedErr;

    const PixMapHandle alpha = sheet ? GetPixMapAlpha(sheet) : nullptr;
    // PlanFrames added exactly one target per record, in record order, so one index serves both
    // vectors.
    for (size_t r = 0; r < records.size(); ++r)
        FillFrame(*targets[r], records[r], sheet, alpha);
    return noErr;
}

OSErr LoadLayout(ConstStringPtr name, PixMapHandle sheet) {
    std::vector<uint8_t> bytes;
    const OSErr err = LoadLayoutData(name, &bytes);
    if (err != noErr)
        return err;
    return ApplyLayout(bytes.data(), bytes.size(), name, sheet);
}

void ReadActionEnums() {
    FileClass file;
    // Without a usable home folder the search is skipped and dirNFErr is shown as the result.
    const OSErr err = homeFOLD.isFolder && homeFOLD.dirID != 0
                          ? FindFile(&file, ""_p, kAnyTypeCreator, FourCC("TEXT"),
                                     homeFOLD.spec.vRefNum, homeFOLD.dirID, 1)
                          : dirNFErr;
    Str31 result;
    NumberText(err, result);
    ParamText_(result, nullptr, nullptr, nullptr);
    AlertDialog("^0"_p, ""_p, "OK"_p);
}
