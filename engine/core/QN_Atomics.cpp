/*
 * Performs atomic adds, compare-and-swaps and bit changes on ordinary variables by wrapping them
 * in std::atomic_ref for the length of one call. The sized entry points narrow their arguments and
 * hand over to two templates, which also raise the shared gHasOT flag. A byte lock is built from
 * the bit operations. Separately, a one-slot error record holds a report until AtomicError
 * collects it.
 */
#include "engine/core/QN_Atomics.h"

#include <atomic>
#include <cstring>

unsigned char gHasOT = 0;
int32_t atomicCode = 0;
Str255 atomicFile = {0};
int32_t atomicLine = 0;

namespace {

// Marks the routines present again, as every primitive does. The flag is
// written from several threads, so the store is atomic too.
void NoteAtomicsPresent() {
    std::atomic_ref<unsigned char>(gHasOT).store(1, std::memory_order_relaxed);
}

// Answers the value after the add, rebuilt from the fetched old one because a second read could
// see another thread's change. With an 8-bit 100 and a delta of 200, both the stored and the
// answered value are 44 (300 - 256).
template <class Int> Int AddWrapping(int32_t delta, Int* address) {
    NoteAtomicsPresent();
    // Atomic integer arithmetic wraps; the new value is formed the same way.
    const Int old = std::atomic_ref<Int>(*address).fetch_add(static_cast<Int>(delta));
    using U = std::make_unsigned_t<Int>;
    return static_cast<Int>(static_cast<U>(static_cast<U>(old) + static_cast<U>(delta)));
}

template <class UInt> uint8_t CompareAndSwap(UInt oldValue, UInt newValue, UInt* address) {
    NoteAtomicsPresent();
    // The strong form doesn't fail spuriously, so 0 means the value differed. The value found
    // lands in the local oldValue and is lost; a retrying caller must read it again.
    return std::atomic_ref<UInt>(*address).compare_exchange_strong(oldValue, newValue) ? 1 : 0;
}

} // namespace

int32_t AtomicAdd32(int32_t delta, int32_t* address) {
    return AddWrapping(delta, address);
}

int16_t AtomicAdd16(int32_t delta, int16_t* address) {
    return AddWrapping(delta, address);
}

int8_t AtomicAdd8(int32_t delta, int8_t* address) {
    return AddWrapping(delta, address);
}

uint8_t AtomicCompareAndSwap32(uint32_t oldValue, uint32_t newValue, uint32_t* address) {
    return CompareAndSwap(oldValue, newValue, address);
}

// Only the low 16 bits take part: an oldValue of 0x12345 matches a stored 0x2345.
uint8_t AtomicCompareAndSwap16(uint32_t oldValue, uint32_t newValue, uint16_t* address) {
    return CompareAndSwap(static_cast<uint16_t>(oldValue), static_cast<uint16_t>(newValue),
                          address);
}

uint8_t AtomicCompareAndSwap8(uint32_t oldValue, uint32_t newValue, uint8_t* address) {
    return CompareAndSwap(static_cast<uint8_t>(oldValue), static_cast<uint8_t>(newValue), address);
}

uint8_t AtomicCompareAndSwapPtr(void* oldValue, void* newValue, void** address) {
    return CompareAndSwap(oldValue, newValue, address);
}

// Answers the bit's state before the call. Bit 0 is the lowest, so bit 3 gives mask 8; a bit above
// 7 answers 0 and leaves the byte alone.
uint8_t AtomicSetBit(uint8_t* byte, uint32_t bit) {
    NoteAtomicsPresent();
    if (bit > 7)
        return 0;
    const auto mask = static_cast<uint8_t>(1u << bit);
    return (std::atomic_ref<uint8_t>(*byte).fetch_or(mask) & mask) ? 1 : 0;
}

uint8_t AtomicClearBit(uint8_t* byte, uint32_t bit) {
    NoteAtomicsPresent();
    if (bit > 7)
        return 0;
    const auto mask = static_cast<uint8_t>(1u << bit);
    return (std::atomic_ref<uint8_t>(*byte).fetch_and(static_cast<uint8_t>(~mask)) & mask) ? 1 : 0;
}

uint8_t AtomicTestBit(uint8_t* byte, uint32_t bit) {
    NoteAtomicsPresent();
    if (bit > 7)
        return 0;
    return (std::atomic_ref<uint8_t>(*byte).load() & (1u << bit)) ? 1 : 0;
}

// Tries once without waiting: 1 when bit 0 was clear and is now ours, 0 when it is held, even by
// the caller.
uint8_t AtomicAcquireLock(uint8_t* lock) {
    return AtomicSetBit(lock, 0) ? 0 : 1;
}

void AtomicClearLock(uint8_t* lock) {
    // Release order makes the holder's writes visible to the next acquirer. The whole byte is
    // zeroed, so its other bits can't carry data.
    std::atomic_ref<uint8_t>(*lock).store(0, std::memory_order_release);
}

uint8_t IsOpenTransportAvailable() {
    NoteAtomicsPresent();
    return 1;
}

// A 0 set here lasts only until the next add, swap or bit call.
void UseOTAtomicity(uint8_t flag) {
    std::atomic_ref<unsigned char>(gHasOT).store(flag, std::memory_order_relaxed);
}

int32_t MyAtomicStore(int32_t, int32_t, int32_t*) {
    return 0;
}

int32_t MyAtomicStorePtr(void*, void*, void**) {
    return 0;
}

int32_t MyAtomicStoreShort(int16_t, int16_t, int16_t*) {
    return 0;
}

int32_t MyAtomicStoreChar(int8_t, int8_t, int8_t*) {
    return 0;
}

int32_t MyAtomicStore2(int32_t, int32_t, int32_t*, int32_t, int32_t*) {
    return 0;
}

void ReportAtomicError(int32_t code, ConstStringPtr file, int32_t line) {
    // A non-empty file name marks a pending report; the first one is kept and later ones are
    // dropped until it is collected.
    if (atomicFile[0] != 0)
        return;
    atomicCode = code;
    atomicLine = line;
    if (file)
        std::memcpy(atomicFile, file, size_t(file[0]) + 1);
}

uint8_t AtomicError(int32_t* codeOut, Str255 fileOut, int32_t* lineOut) {
    if (atomicFile[0] == 0)
        return 0;
    if (codeOut)
        *codeOut = atomicCode;
    if (fileOut)
        std::memcpy(fileOut, atomicFile, size_t(atomicFile[0]) + 1);
    if (lineOut)
        *lineOut = atomicLine;
    // Emptying the name frees the slot, so it must follow the copy to fileOut.
    atomicFile[0] = 0;
    return 1;
}
