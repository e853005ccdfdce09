/*
 * Parses a layout resource into a header and a list of records, checking lengths, counts and
 * indexes along the way. ReadLayout reads the fixed header, then hands one Reader from record to
 * record, so each record begins where the previous one stopped. The Reader's read methods do not
 * test the bounds themselves; the calling code asks Has for a whole block first and then reads it.
 * Faults leave through Fail, which fills in the problem and supplies the error code to return.
 */
#include "engine/levels/QN_LayoutRecords.h"

#include <cstring>

#include "engine/platform/QN_BigEndian.h"

namespace {

constexpr size_t kStr31Size = 32;

// A cursor over the resource that refuses to read past its end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // Subtracting avoids the overflow that pos_ + n could meet, but it relies on pos_ never
    // exceeding size_, which is why a read must follow a successful Has.
    bool Has(size_t n) const { return size_ - pos_ >= n; }
    size_t Pos() const { return pos_; }
    void Seek(size_t pos) { pos_ = pos; }

    uint8_t U8() { return data_[pos_++]; }
    int8_t S8() { return static_cast<int8_t>(U8()); }
    int16_t S16() {
        const uint16_t v = GetU16(data_ + pos_);
        pos_ += 2;
        return static_cast<int16_t>(v);
    }
    Rect ReadRect() {
        Rect r;
        // Separate statements fix the order in which the four values leave the stream.
        r.top = S16();
        r.left = S16();
        r.bottom = S16();
        r.right = S16();
        return r;
    }
    Point ReadPoint() {
        Point p;
        p.v = S16();
        p.h = S16();
        return p;
    }
    // A Str31 field: its length byte must fit the field.
    bool ReadStr31(Str31 out) {
        // On a bad length the cursor stays put, so the caller can still read that byte and report
        // it as the fault's value.
        if (data_[pos_] > kStr31Size - 1)
            return false;
        std::memcpy(out, data_ + pos_, kStr31Size);
        pos_ += kStr31Size;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct Fail {
    LayoutProblem* problem;
    OSErr operator()(LayoutFault fault, int32_t record, int32_t value) const {
        if (problem)
            *problem = LayoutProblem{fault, record, value};
        return mapReadErr;
    }
};

// One record; the reader stands at its start and is known to hold its name.
OSErr ReadRecord(Reader& in, int32_t index, LayoutRecord& record, const Fail& fail) {
    if (!in.ReadStr31(record.name))
        return fail(LayoutFault::badName, index, in.U8());
    if (!in.Has(1))
        return fail(LayoutFault::shortRecord, index, 0);
    // Without the flag the three array bytes are absent from the stream, and the record keeps its
    // zero defaults.
    record.arrayFlag = in.U8();
    if (record.arrayFlag) {
        if (!in.Has(3))
            return fail(LayoutFault::shortRecord, index, 0);
        record.arraySize = in.S8();
        record.arrayDims[0] = in.S8();
        record.arrayDims[1] = in.S8();
    }
    // The extra byte is the align point count that follows the rectangle. The next two checks
    // likewise include the count of the following list, so that count can be read without another
    // test.
    if (!in.Has(8 + 1))
        return fail(LayoutFault::shortRecord, index, 0);
    record.frameRect = in.ReadRect();

    const uint8_t aligns = in.U8();
    if (aligns > kLayoutMaxEntries)
        return fail(LayoutFault::tooManyEntries, index, aligns);
    // An align point takes 5 bytes, one for the index and four for the point: 3 of them need 3 * 5
    // + 1 = 16 bytes with the next count.
    if (!in.Has(size_t(aligns) * 5 + 1))
        return fail(LayoutFault::shortRecord, index, 0);
    for (int i = 0; i < aligns; ++i) {
        LayoutAlign a;
        a.index = in.S8();
        a.point = in.ReadPoint();
        // The index is read as signed, so a stored byte of 128 or more arrives negative and is
        // refused by the first test.
        if (a.index < 0 || a.index > 7)
            return fail(LayoutFault::badAlignIndex, index, a.index);
        record.align.push_back(a);
    }

    const uint8_t rects = in.U8();
    if (rects > kLayoutMaxEntries)
        return fail(LayoutFault::tooManyEntries, index, rects);
    if (!in.Has(size_t(rects) * 8 + 1))
        return fail(LayoutFault::shortRecord, index, 0);
    for (int i = 0; i < rects; ++i)
        record.hotRects.push_back(in.ReadRect());

    const uint8_t points = in.U8();
    if (points > kLayoutMaxEntries)
        return fail(LayoutFault::tooManyEntries, index, points);
    // Hot points end the record, so no following count byte is required here; the last record may
    // finish exactly at the end of the data.
    if (!in.Has(size_t(points) * 4))
        return fail(LayoutFault::shortRecord, index, 0);
    for (int i = 0; i < points; ++i)
        record.hotPoints.push_back(in.ReadPoint());
    return noErr;
}

} // namespace

OSErr ReadLayout(const uint8_t* data, size_t size, Layout* header,
                 std::vector<LayoutRecord>* records, LayoutProblem* problem) {
    const Fail fail{problem};
    // Clearing the problem first means that a successful read leaves LayoutFault::none, even if
    // the caller reuses the object.
    if (problem)
        *problem = LayoutProblem{};
    // This one test covers all the header reads below: 1 + 32 + 2 + 6 + 1 + 2 = 44 bytes.
    if (!data || size < kLayoutHeaderSize)
        return fail(LayoutFault::shortHeader, -1, int32_t(data ? size : 0));
    Reader in(data, size);
    header->version = in.U8();
    if (!in.ReadStr31(header->name))
        return fail(LayoutFault::badName, -1, in.U8());
    header->headerWord = in.S16();
    for (uint8_t& b : header->headerBytes)
        b = in.U8();
    header->headerFlag = in.S8();
    header->numRecords = in.S16();

    for (int32_t i = 0; i < header->numRecords; ++i) {
        // ReadRecord reads the name without a check of its own and depends on this one.
        if (!in.Has(kStr31Size))
            return fail(LayoutFault::shortRecord, i, 0);
        LayoutRecord record;
        const OSErr err = ReadRecord(in, i, record, fail);
        if (err != noErr)
            return err;
        // Records are appended without clearing the list, and only once complete; a record that
        // fails is dropped while earlier ones stay.
        records->push_back(std::move(record));
    }
    return noErr;
}
