/*
 * Exercises the intrusive hash table with records that live on the test's own stack and carry
 * their links in their AtomicLink base. Each table is built from a hash procedure and a compare
 * procedure, and the two must agree: records that compare equal have to hash alike, or a lookup
 * would search the wrong bucket. The tests follow a record from hash value to bucket, through
 * adding, finding and removing, and check the walk order that Walk collects. Two helpers pick
 * buckets on purpose, so collisions do not depend on luck.
 */
#include "engine/core/QN_HashTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The shape of the game's piece-pair records: two piece numbers that form
// the key in either order, then the result.
struct PiecePair : AtomicLink {
    PiecePair(uint16_t a = 0, uint16_t b = 0, uint16_t r = 0) : first(a), second(b), result(r) {}
    // The result takes no part in hashing or matching, so two records can be equal as keys and
    // still be told apart.
    uint16_t first, second, result;
};

uint32_t PairHash(const PiecePair* p, void*) {
    // A sum does not depend on order, so (10, 20) and (20, 10) both hash to 30 * 1234577. Unequal
    // pairs such as (11, 19) collide here too, which leaves the decision to PairsMatch.
    return (uint32_t(p->first) + uint32_t(p->second)) * 1234577u;
}

uint8_t PairsMatch(const PiecePair* a, const PiecePair* b, void*) {
    return (a->first == b->first && a->second == b->second) ||
           (a->first == b->second && a->second == b->first);
}

// Hashes a record to its first number, so a test picks its bucket.
uint32_t RawHash(const PiecePair* p, void*) {
    return p->first;
}

using Table = HashTableTemplate<PiecePair>;

std::vector<PiecePair*> Walk(const Table& table) {
    std::vector<PiecePair*> out;
    // Next finds its place from the record it is given, so the table must not change during the
    // walk.
    for (PiecePair* p = table.First(); p; p = table.Next(p))
        out.push_back(p);
    return out;
}

// A hash value that lands in the wanted bucket.
uint16_t HashForBucket(uint32_t bucket, uint32_t buckets) {
    // Searches by trial because the mixing step hides which value reaches which bucket. The limit
    // is 16 bits because the answer is stored in PiecePair::first.
    for (uint32_t h = 0; h < 65536; ++h) {
        if (HashTableBucketOf(h, buckets) == bucket)
            return uint16_t(h);
    }
    ADD_FAILURE() << "no 16-bit hash reaches bucket " << bucket;
    return 0;
}

} // namespace

TEST(HashTable, BucketCountsArePrime) {
    const struct {
        int32_t asked;
        // A prime request is kept, others go up to the next prime: 8 gives 11 and 256 gives 257.
        // One bucket is allowed although 1 is no prime, while zero and negative requests give 2.
        uint32_t buckets;
    } cases[] = {{257, 257}, {256, 257}, {1, 1}, {0, 2}, {2, 2}, {8, 11}, {3, 3}, {-5, 2}};
    for (const auto& c : cases) {
        Table table(PairHash, nullptr, PairsMatch, nullptr, c.asked, 0, "t"_p);
        EXPECT_EQ(table.Length(), c.buckets) << c.asked;
    }
}

TEST(HashTable, HashValuesPassTheMixingStep) {
    // The mix is h * 16777259 + 10000019 in wrapping 32-bit arithmetic, then the remainder. For h
    // = 0 that is 10000019 % 257 = 149, and for h = 1 it is 26777278 % 257 = 191.
    EXPECT_EQ(HashTableBucketOf(0, 257), 149u);
    EXPECT_EQ(HashTableBucketOf(1, 257), 191u);
    EXPECT_EQ(HashTableBucketOf(0xFFFFFFFFu, 257), (0xFFFFFFFFu * 16777259u + 10000019u) % 257u);
}

TEST(HashTable, NamesAreCutToThirtyOneCharacters) {
    Table table(PairHash, nullptr, PairsMatch, nullptr, 257, 0,
                "a table name that runs well past thirty-one characters"_p);
    // The name is a Pascal string, so element 0 is its length.
    EXPECT_EQ(table.Name()[0], 31);
}

TEST(HashTable, FindsPairsInEitherOrderAndRefusesDuplicates) {
    Table pieceHASH(PairHash, nullptr, PairsMatch, nullptr, 257, 0,
                    "(unnamed HashTableTemplate)"_p);
    PiecePair stairs(10, 20, 99), other(11, 20, 5), swapped(20, 10, 1);
    EXPECT_EQ(pieceHASH.Add(&stairs), 1);
    EXPECT_EQ(pieceHASH.Add(&other), 1);
    EXPECT_EQ(pieceHASH.Add(&swapped), 0);
    EXPECT_EQ(pieceHASH.Count(), 2u);

    PiecePair key(20, 10);
    EXPECT_EQ(pieceHASH.Find(&key), &stairs);
    EXPECT_EQ(pieceHASH.Contains(&key), 1);
    PiecePair absent(1, 2);
    EXPECT_EQ(pieceHASH.Find(&absent), nullptr);
    EXPECT_EQ(pieceHASH.Find(nullptr), nullptr);
}

TEST(HashTable, WithDuplicatesAllowedFindAnswersTheLaterRecord) {
    Table table(PairHash, nullptr, PairsMatch, nullptr, 257, 1, "dups"_p);
    PiecePair earlier(3, 4, 1), later(4, 3, 2);
    EXPECT_EQ(table.Add(&earlier), 1);
    EXPECT_EQ(table.Add(&later), 1);
    EXPECT_EQ(table.Count(), 2u);
    PiecePair key(3, 4);
    EXPECT_EQ(table.Find(&key), &later);

    // Removing a stored record unlinks that very record, not the equal one
    // that Find would answer.
    EXPECT_EQ(table.Remove(&earlier), 1);
    EXPECT_EQ(Walk(table), (std::vector<PiecePair*>{&later}));
    EXPECT_EQ(table.Count(), 1u);
}

TEST(HashTable, RemoveTakesTheStoredRecordOrOneEqualToAKey) {
    Table table(PairHash, nullptr, PairsMatch, nullptr, 257, 0, "pairs"_p);
    PiecePair stored(7, 8, 1), neighbour(7, 9, 2);
    table.Add(&stored);
    table.Add(&neighbour);
    EXPECT_EQ(table.Remove(&stored), 1);
    // The neighbour (7, 9) still in the table does not match (7, 8), so the second removal finds
    // neither the record nor an equal one.
    EXPECT_EQ(table.Remove(&stored), 0);
    EXPECT_EQ(table.Count(), 1u);

    table.Add(&stored);
    // A key that only compares equal: the stored record goes, and the key,
    // which was never linked, is left alone.
    PiecePair key(8, 7);
    // Saved before the call, so the check holds whatever values an unlinked record starts with.
    AtomicLink* const keyPrev = key.prev;
    AtomicLink* const keyNext = key.next;
    EXPECT_EQ(table.Remove(&key), 1);
    EXPECT_EQ(table.Find(&key), nullptr);
    EXPECT_EQ(key.prev, keyPrev);
    EXPECT_EQ(key.next, keyNext);
    EXPECT_EQ(Walk(table), (std::vector<PiecePair*>{&neighbour}));
    PiecePair absent(1, 1);
    EXPECT_EQ(table.Remove(&absent), 0);
    EXPECT_EQ(table.Count(), 1u);
}

TEST(HashTable, WalksInBucketOrderLatestFirstWithinABucket) {
    Table table(RawHash, nullptr, PairsMatch, nullptr, 257, 1, "walk"_p);
    EXPECT_EQ(table.First(), nullptr);
    const uint16_t low = HashForBucket(3, 257);
    const uint16_t high = HashForBucket(200, 257);
    // Added high bucket first, so a walk in order of insertion would fail. The two low records
    // share a bucket and show that the newer one goes to the front.
    PiecePair inHigh(high, 1), inLow(low, 2), alsoLow(low, 3);
    table.Add(&inHigh);
    table.Add(&inLow);
    table.Add(&alsoLow);
    EXPECT_EQ(Walk(table), (std::vector<PiecePair*>{&alsoLow, &inLow, &inHigh}));
    EXPECT_EQ(table.Next(nullptr), nullptr);
}

TEST(HashTable, InitializeEmptiesButKeepsTheCompareProcedure) {
    int compRefCon = 0;
    Table table(PairHash, nullptr, PairsMatch, &compRefCon, 257, 0, "pairs"_p);
    PiecePair a(1, 2), b(3, 4);
    table.Add(&a);
    table.Add(&b);
    EXPECT_EQ(table.Initialize(8), 1);
    EXPECT_EQ(table.Length(), 11u);
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.First(), nullptr);

    PiecePair c(5, 6), c2(6, 5);
    EXPECT_EQ(table.Add(&c), 1);
    EXPECT_EQ(table.Add(&c2), 0); // still compared in either order
    EXPECT_EQ(table.Find(&c2), &c);
}
