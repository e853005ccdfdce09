// Array<T>: the engine's one dynamic array, a counted block of elements
// with a name that its failure messages quote. The block always holds
// exactly Size() elements: every change of size allocates a new block and
// copies, and indexing does no test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_MacTypes.h"

// Which element types the array constructs and destroys. Blocks start as
// zero bytes, which is the whole initial state of a plain element (numbers,
// pointers, rectangles, length-prefixed strings); a type with a constructor
// of its own is constructed in place over those zeros, in ascending index
// order, and a type with a destructor is destroyed in descending order.
// Such a constructor sees zero bytes, but should still set every member:
// the compiler may treat what it leaves unset as undefined.
template <class T>
inline constexpr bool kArrayConstructs = !std::is_trivially_default_constructible_v<T>;
template <class T> inline constexpr bool kArrayDestroys = !std::is_trivially_destructible_v<T>;
// Plain elements are copied byte for byte (this also covers Str255, an array type).
template <class T> inline constexpr bool kArrayCopiesBytes = std::is_trivially_copyable_v<T>;

template <class T> class Array {
public:
    explicit Array(uint32_t count = 0, ConstStringPtr name = "(unnamed)"_p) {
        SetName(name, -1);
        Init(count);
    }
    ~Array() { Dispose(); }

    // The copy's name is empty: names belong to owners, not to contents.
    Array(const Array& source) { *this = source; }
    // Takes the block and the name; an array of arrays moves its elements
    // this way when it is resized.
    Array(Array&& source) noexcept : count(source.count), data(source.data) {
        std::memcpy(name, source.name, sizeof name);
        source.count = 0;
        source.data = nullptr;
    }
    // Keeps this array's own name.
    Array& operator=(const Array& source) {
        if (this == &source)
            return *this;
        ManualInit(source.count);
        if (count != source.count)
            return *this; // the allocation failure has been reported
        if constexpr (kArrayCopiesBytes<T>) {
            if (count)
                std::memcpy(static_cast<void*>(data), source.data, sizeof(T) * count);
        } else {
            for (uint32_t i = 0; i < count; ++i)
                data[i] = source.data[i];
        }
        return *this;
    }

    // Expects an array holding no block; ManualInit starts a used one again.
    void Init(uint32_t newCount) {
        if (count)
            Dispose(); // a caller's slip must not leak the live block
        if (newCount == 0)
            return;
        T* block = NewBlock(newCount);
        if (!block)
            return;
        // Plain elements are whole as zeros: no walk over the block (an
        // instrumented build would keep the empty loop).
        if constexpr (kArrayConstructs<T>)
            for (uint32_t i = 0; i < newCount; ++i)
                ConstructAt(block + i);
        data = block;
        count = newCount;
    }

    void ManualInit(uint32_t newCount) {
        Dispose();
        Init(newCount);
    }

    void Dispose() {
        if (count == 0)
            return;
        DestroyRange(data, 0, count);
        std::free(data);
        data = nullptr;
        count = 0;
    }

    // Keeps the elements that fit. Without alignEnd the starts of the old
    // and new blocks line up (new elements at the end, a shrink drops the
    // last ones); with it the ends line up (new elements at the front, a
    // shrink drops the first ones). New elements start as zero bytes or
    // default-constructed.
    void Resize(uint32_t newCount, uint8_t alignEnd = 0) {
        if (newCount == count)
            return;
        if (newCount == 0) {
            Dispose();
            return;
        }
        T* block = NewBlock(newCount);
        if (!block)
            return;
        const uint32_t kept = count < newCount ? count : newCount;
        // Where the kept run sits in the old block and in the new one.
        const uint32_t oldStart = (alignEnd && count > newCount) ? count - newCount : 0;
        const uint32_t newStart = (alignEnd && newCount > count) ? newCount - count : 0;
        if constexpr (kArrayConstructs<T> || kArrayDestroys<T> || !kArrayCopiesBytes<T>) {
            // Ascending, so fresh elements are built in index order.
            for (uint32_t i = 0; i < newCount; ++i) {
                if (i >= newStart && i < newStart + kept)
                    new (static_cast<void*>(block + i)) T(std::move(data[oldStart + i - newStart]));
                else
                    ConstructAt(block + i);
            }
        } else if (kept) {
            std::memcpy(static_cast<void*>(block + newStart), data + oldStart, sizeof(T) * kept);
        }
        ReleaseBlock(data, count);
        data = block;
        count = newCount;
    }

    // Removes the run start .. start + n - 1 and closes the gap.
    void RemoveEntries(uint32_t start, uint32_t n) {
        // Checked without forming start + n, which could wrap past the count.
        if (n > count || start > count - n) {
            ReportBadRemoval(n);
            return;
        }
        if (n == 0)
            return;
        const uint32_t newCount = count - n;
        if (newCount == 0) {
            Dispose();
            return;
        }
        T* block = NewBlock(newCount);
        if (!block)
            return;
        if constexpr (kArrayCopiesBytes<T> && !kArrayDestroys<T>) {
            if (start)
                std::memcpy(static_cast<void*>(block), data, sizeof(T) * start);
            if (newCount > start)
                std::memcpy(static_cast<void*>(block + start), data + start + n,
                            sizeof(T) * (newCount - start));
        } else {
            for (uint32_t i = 0; i < newCount; ++i)
                new (static_cast<void*>(block + i)) T(std::move(data[i < start ? i : i + n]));
        }
        ReleaseBlock(data, count);
        data = block;
        count = newCount;
    }

    // Copies the name; an index of 0 or more appends "[index]". The result
    // is cut at 255 characters.
    void SetName(ConstStringPtr newName, int16_t index) {
        name[0] = 0;
        CopyString(newName, name);
        if (index >= 0) {
            AddCharToString('[', name);
            AddNumToString(index, name);
            AddCharToString(']', name);
        }
    }

    ConstStringPtr Name() const { return name; }
    uint32_t Size() const { return count; }
    // Unchecked: callers keep i below Size().
    T& operator[](uint32_t i) { return data[i]; }
    const T& operator[](uint32_t i) const { return data[i]; }

private:
    // A zero-filled block for n elements, or null after the fatal report.
    T* NewBlock(uint32_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t),
                      "array blocks come from calloc's alignment");
        // calloc refuses a size whose product overflows.
        void* block = std::calloc(n, sizeof(T));
        if (!block)
            ErrorDialog("Out of memory, couldn't create array"_p, name, 0, 1);
        return static_cast<T*>(block);
    }

    static void ConstructAt(T* slot) {
        if constexpr (kArrayConstructs<T>)
            new (static_cast<void*>(slot)) T();
    }

    // Destroys elements [from, to) last first.
    static void DestroyRange(T* block, uint32_t from, uint32_t to) {
        if constexpr (kArrayDestroys<T>) {
            for (uint32_t i = to; i > from; --i)
                block[i - 1].~T();
        } else {
            (void)block;
            (void)from;
            (void)to;
        }
    }

    // Frees an old block after destroying what is left in it: the elements
    // that did not fit and the shells that the kept ones were moved out of.
    static void ReleaseBlock(T* block, uint32_t n) {
        if (n == 0 || !block)
            return;
        DestroyRange(block, 0, n);
        std::free(block);
    }

    void ReportBadRemoval(uint32_t n) {
        Str31 number;
        Str31 size;
        UnsignedToString(n, number);
        UnsignedToString(count, size);
        ParamText_(number, name, size, nullptr);
        ErrorDialog("Can't remove ^0 entries from array ^1[^2]."_p, ""_p, 0, 1);
    }

    // Counts are unsigned 32-bit, past what AddNumToString's signed range shows.
    static void UnsignedToString(uint32_t value, Str31 out) {
        int n = std::snprintf(reinterpret_cast<char*>(out + 1), 31, "%u", unsigned(value));
        out[0] = static_cast<unsigned char>(n);
    }

    uint32_t count = 0;
    T* data = nullptr;
    Str255 name = {0};
};
