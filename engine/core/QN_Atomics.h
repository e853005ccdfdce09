// The engine's atomic primitives, shared by the main thread, the sound
// callbacks and the key-polling task. Each works on a plain integer in
// memory (a sound's use count, a key counter) through std::atomic_ref, so
// the fields keep their types in the records that hold them.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Add delta and answer the new value; the sum wraps at the field's width.
int32_t AtomicAdd32(int32_t delta, int32_t* address);
int16_t AtomicAdd16(int32_t delta, int16_t* address);
int8_t AtomicAdd8(int32_t delta, int8_t* address);

// Store newValue when the field holds oldValue; 1 when it did, else 0.
// The 16- and 8-bit forms compare and store the low bits of both values.
uint8_t AtomicCompareAndSwap32(uint32_t oldValue, uint32_t newValue, uint32_t* address);
uint8_t AtomicCompareAndSwap16(uint32_t oldValue, uint32_t newValue, uint16_t* address);
uint8_t AtomicCompareAndSwap8(uint32_t oldValue, uint32_t newValue, uint8_t* address);
uint8_t AtomicCompareAndSwapPtr(void* oldValue, void* newValue, void** address);

// Bit n of a byte is the bit of value 1 << n. Set and clear answer the
// bit's state before the change, test its state. Bit numbers above 7 name
// no bit of the byte: nothing changes and the answer is 0.
uint8_t AtomicSetBit(uint8_t* byte, uint32_t bit);
uint8_t AtomicClearBit(uint8_t* byte, uint32_t bit);
uint8_t AtomicTestBit(uint8_t* byte, uint32_t bit);

// A byte lock on bit 0: 1 when the lock was free and is now held, 0 when it
// was already held. Clearing stores 0 in the whole byte.
uint8_t AtomicAcquireLock(uint8_t* lock);
void AtomicClearLock(uint8_t* lock);

// Whether the atomic routines are present: always, here. Every primitive
// sets the flag again; UseOTAtomicity can clear it until the next one.
extern unsigned char gHasOT;
uint8_t IsOpenTransportAvailable();
void UseOTAtomicity(uint8_t flag);

// Fallback stores for a system without atomic routines. No primitive
// reaches them; they store nothing and answer 0.
int32_t MyAtomicStore(int32_t oldValue, int32_t newValue, int32_t* address);
int32_t MyAtomicStorePtr(void* oldValue, void* newValue, void** address);
int32_t MyAtomicStoreShort(int16_t oldValue, int16_t newValue, int16_t* address);
int32_t MyAtomicStoreChar(int8_t oldValue, int8_t newValue, int8_t* address);
int32_t MyAtomicStore2(int32_t oldValue, int32_t newValue, int32_t* address, int32_t value2,
                       int32_t* address2);

// A record of the first atomic failure: kept until AtomicError reads it.
extern int32_t atomicCode;
extern Str255 atomicFile;
extern int32_t atomicLine;
void ReportAtomicError(int32_t code, ConstStringPtr file, int32_t line);
// 1 and the recorded error (then forgotten), or 0 when none is recorded.
uint8_t AtomicError(int32_t* codeOut, Str255 fileOut, int32_t* lineOut);
