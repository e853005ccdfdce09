#include "engine/core/QN_HashTable.h"

#include "engine/core/QN_Numbers.h"

uint32_t HashTableBucketCount(int32_t size) {
    if (size == 1)
        return 1;
    // A negative size would read as a huge unsigned one.
    if (size < 3)
        return 2;
    return FindPrime(static_cast<uint32_t>(size));
}
