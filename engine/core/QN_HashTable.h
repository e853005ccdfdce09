// HashTableTemplate<T>: a hash table of intrusive records. Each record
// derives from AtomicLink and is linked straight into the atomic list of
// its bucket, so adding and removing allocate nothing; the table never owns
// its records. The compare procedure lives in the bucket lists as their
// search procedure.
#pragma once

#include <cstdint>

#include "engine/core/QN_AtomicList.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_MacTypes.h"

// The number of buckets for a requested size: 1 for 1, otherwise the
// smallest prime not below the size (2 for any size below 3, negative
// sizes included).
uint32_t HashTableBucketCount(int32_t size);

// The bucket of a hash value. Every value passes through the
// multiply-and-add step, wrapping at 32 bits, before the remainder.
inline uint32_t HashTableBucketOf(uint32_t hash, uint32_t bucketCount) {
    return (hash * 16777259u + 10000019u) % bucketCount;
}

template <class T> class HashTableTemplate {
public:
    using Bucket = AtomicListTemplate<T>;
    using HashProc = uint32_t (*)(const T* record, void* refCon);
    using CompProc = typename Bucket::SearchProc;

    HashTableTemplate(HashProc hash, void* hashRefCon, CompProc comp, void* compRefCon,
                      int32_t size, uint8_t allowDuplicatesFlag, ConstStringPtr tableName) {
        Initialize(size);
        SetHashProc(hash, hashRefCon);
        SetCompProc(comp, compRefCon);
        allowDuplicates = allowDuplicatesFlag;
        CopyString(tableName, name); // a name past 31 characters is cut
    }
    // Releases the buckets; the records are left as they are.
    ~HashTableTemplate() { delete[] buckets; }
    HashTableTemplate(const HashTableTemplate&) = delete;
    HashTableTemplate& operator=(const HashTableTemplate&) = delete;

    // Drops every record (none is freed) and makes new empty buckets that
    // keep the compare procedure in force.
    uint8_t Initialize(int32_t size) {
        CompProc comp = nullptr;
        void* compRefCon = nullptr;
        if (buckets) {
            comp = buckets[0].GetSearchProc(&compRefCon);
            delete[] buckets; // destroys the lists last first
        }
        bucketCount = HashTableBucketCount(size);
        buckets = new Bucket[bucketCount];
        count = 0;
        SetCompProc(comp, compRefCon);
        return 1;
    }

    void SetHashProc(HashProc proc, void* refCon) {
        hashProc = proc;
        hashRefCon = refCon;
    }

    void SetCompProc(CompProc proc, void* refCon) {
        for (uint32_t i = 0; i < bucketCount; ++i)
            buckets[i].SetSearchProc(proc, refCon);
    }

    uint32_t Length() const { return bucketCount; }
    uint32_t Count() const { return count; }
    ConstStringPtr Name() const { return name; }

    // The stored record that compares equal to key, or null.
    T* Find(const T* key) const {
        if (!key)
            return nullptr;
        return BucketOf(key).Find(key);
    }

    uint8_t Contains(const T* record) const { return Find(record) ? 1 : 0; }

    // Links record at the front of its bucket; 0 for a refused duplicate.
    uint8_t Add(T* record) {
        if (!allowDuplicates && Contains(record))
            return 0;
        BucketOf(record).AddFirst(record);
        ++count;
        return 1;
    }

    // Unlinks record when it is itself stored in its bucket; otherwise the
    // stored record that compares equal to it, so a lookup key never gets
    // unlinked from a list it is not in. 0 when neither is there. Nothing
    // is freed.
    uint8_t Remove(T* record) {
        if (!record)
            return 0;
        Bucket& bucket = BucketOf(record);
        T* stored = nullptr;
        bucket.ForEach([&](T* link) {
            if (link != record)
                return true;
            stored = link;
            return false;
        });
        if (!stored)
            stored = bucket.Find(record);
        if (!stored)
            return 0;
        bucket.Remove(stored);
        --count;
        return 1;
    }

    // Walks in bucket order; within a bucket the latest added comes first.
    T* First() const { return FirstFrom(0); }
    T* Next(const T* record) const {
        if (!record)
            return nullptr;
        const uint32_t index = BucketIndex(record);
        if (T* next = buckets[index].Next(record))
            return next;
        return FirstFrom(index + 1);
    }

private:
    uint32_t BucketIndex(const T* record) const {
        return HashTableBucketOf(hashProc(record, hashRefCon), bucketCount);
    }
    Bucket& BucketOf(const T* record) const { return buckets[BucketIndex(record)]; }

    T* FirstFrom(uint32_t index) const {
        for (uint32_t i = index; i < bucketCount; ++i) {
            if (T* link = buckets[i].First())
                return link;
        }
        return nullptr;
    }

    Str31 name = {0};
    Bucket* buckets = nullptr;
    uint32_t bucketCount = 0;
    uint32_t count = 0;
    HashProc hashProc = nullptr;
    void* hashRefCon = nullptr;
    uint8_t allowDuplicates = 0;
};
