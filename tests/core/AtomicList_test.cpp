#include "engine/core/QN_AtomicList.h"
#include "engine/core/QN_Atomics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Node : AtomicLink {
    explicit Node(int k = 0) : key(k) {}
    int key;
};

std::vector<Node*> Links(const AtomicListTemplate<Node>& list) {
    std::vector<Node*> out;
    list.ForEach([&](Node* link) { out.push_back(link); });
    return out;
}

std::vector<Node*> LinksBackward(const AtomicListTemplate<Node>& list) {
    std::vector<Node*> out;
    for (Node* link = list.Last(); link; link = list.Prev(link))
        out.push_back(link);
    return out;
}

uint8_t SameKey(const Node* link, const Node* key, void* refCon) {
    ++*static_cast<int*>(refCon);
    return link->key == key->key;
}

struct Sound {
    int id;
};

uint8_t SameSoundId(Sound* a, Sound* b, void*) {
    return a->id == b->id;
}

using SoundList = AtomicItemListTemplate<Sound*>;

std::vector<Sound*> Items(const SoundList& list) {
    std::vector<Sound*> out;
    list.ForEachItem([&](Sound* item) { out.push_back(item); });
    return out;
}

} // namespace

TEST(AtomicList, AddsAndRemovesAtBothEnds) {
    Node a(1), b(2), c(3);
    AtomicListTemplate<Node> list;
    EXPECT_EQ(list.RemoveFirst(), nullptr);
    EXPECT_EQ(list.RemoveLast(), nullptr);
    EXPECT_EQ(list.Size(), 0u);

    list.AddLast(&b);
    list.AddFirst(&a);
    list.AddLast(&c);
    EXPECT_EQ(Links(list), (std::vector<Node*>{&a, &b, &c}));
    EXPECT_EQ(LinksBackward(list), (std::vector<Node*>{&c, &b, &a}));
    EXPECT_EQ(list.Size(), 3u);

    EXPECT_EQ(list.RemoveFirst(), &a);
    EXPECT_EQ(list.RemoveLast(), &c);
    EXPECT_EQ(list.First(), &b);
    EXPECT_EQ(list.Last(), &b);
    EXPECT_EQ(b.prev, nullptr);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(list.Size(), 1u);
}

TEST(AtomicList, RemoveJoinsTheNeighbours) {
    Node a(1), b(2), c(3);
    AtomicListTemplate<Node> list;
    list.AddLast(&a);
    list.AddLast(&b);
    list.AddLast(&c);
    list.Remove(&b);
    EXPECT_EQ(Links(list), (std::vector<Node*>{&a, &c}));
    EXPECT_EQ(LinksBackward(list), (std::vector<Node*>{&c, &a}));
    EXPECT_EQ(list.Size(), 2u);
    // The removed link's own pointers are left as they were.
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(b.next, &c);

    list.Remove(&c);
    list.Remove(&a);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(list.Size(), 0u);
}

TEST(AtomicList, FindUsesTheSearchProcedureOrIdentity) {
    Node a(1), b(2), c(2);
    AtomicListTemplate<Node> list;
    list.AddLast(&a);
    list.AddLast(&b);
    list.AddLast(&c);
    Node key(2);
    EXPECT_EQ(list.Find(&key), nullptr); // identity: the key is not in the list
    EXPECT_EQ(list.Find(&c), &c);
    EXPECT_EQ(list.Find(nullptr), nullptr);

    int calls = 0;
    list.SetSearchProc(SameKey, &calls);
    void* refCon = nullptr;
    EXPECT_EQ(list.GetSearchProc(&refCon), &SameKey);
    EXPECT_EQ(refCon, &calls);
    EXPECT_EQ(list.Find(&key), &b);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(list.Find(nullptr), nullptr);
    EXPECT_EQ(calls, 2);
}

TEST(AtomicList, AVisitorStopsAWalkByAnsweringFalse) {
    Node a(1), b(2), c(3);
    AtomicListTemplate<Node> list;
    list.AddLast(&a);
    list.AddLast(&b);
    list.AddLast(&c);
    std::vector<int> keys;
    list.ForEach([&](Node* link) {
        keys.push_back(link->key);
        return link->key != 2;
    });
    EXPECT_EQ(keys, (std::vector<int>{1, 2}));
}

TEST(AtomicItemList, ItemsMatchByPointerWithoutAnItemProcedure) {
    Sound s1{1}, s2{2}, twin{2};
    SoundList list;
    EXPECT_EQ(list.AddItem(&s1), 1);
    EXPECT_EQ(list.AddItem(&s2), 1);
    EXPECT_EQ(list.AddFirstItem(&twin), 1);
    EXPECT_EQ(Items(list), (std::vector<Sound*>{&twin, &s1, &s2}));
    EXPECT_EQ(list.FindItem(&s2), &s2);
    Sound stranger{1};
    EXPECT_EQ(list.FindItem(&stranger), nullptr);
    EXPECT_EQ(list.RemoveItem(&stranger), 0);

    EXPECT_EQ(list.FirstItem(), &twin);
    EXPECT_EQ(list.LastItem(), &s2);
    EXPECT_EQ(list.NextItem(&twin), &s1);
    EXPECT_EQ(list.PrevItem(&s1), &twin);
    EXPECT_EQ(list.NextItem(&s2), nullptr);
    EXPECT_EQ(list.PrevItem(&twin), nullptr);
    EXPECT_EQ(list.NextItem(&stranger), nullptr);

    EXPECT_EQ(list.RemoveItem(&s1), 1);
    EXPECT_EQ(list.RemoveItem(&s1), 0);
    EXPECT_EQ(Items(list), (std::vector<Sound*>{&twin, &s2}));
    EXPECT_EQ(list.Size(), 2u);
}

TEST(AtomicItemList, AnItemProcedureMatchesByField) {
    Sound a{7}, b{8}, c{7};
    SoundList list(SameSoundId, nullptr);
    list.AddItem(&a);
    list.AddItem(&b);
    list.AddItem(&c);
    Sound wanted{7};
    EXPECT_EQ(list.FindItem(&wanted), &a);
    EXPECT_EQ(list.RemoveItem(&wanted), 1);
    EXPECT_EQ(Items(list), (std::vector<Sound*>{&b, &c}));
    EXPECT_EQ(list.FindItem(&wanted), &c);
    list.SetSearchItemProc(nullptr, nullptr);
    EXPECT_EQ(list.FindItem(&wanted), nullptr);
}

TEST(AtomicItemList, WalksByItemAddresses) {
    Sound a{1}, b{2}, c{3};
    SoundList list;
    list.AddItem(&a);
    list.AddItem(&b);
    list.AddItem(&c);
    Sound** const nullItem = SoundList::ItemAddressOf(nullptr);
    EXPECT_NE(nullItem, nullptr);
    std::vector<Sound*> seen;
    for (Sound** p = SafeElem_(SoundList::ItemAddressOf(list.First()), nullItem); p;
         p = SafeElem_(SoundList::ItemAddressOf(list.Next(SoundList::ItemToLink(p))), nullItem))
        seen.push_back(*p);
    EXPECT_EQ(seen, (std::vector<Sound*>{&a, &b, &c}));
    EXPECT_EQ(SoundList::ItemToLink(SoundList::ItemAddressOf(list.First())), list.First());
    Sound* item = nullptr;
    EXPECT_EQ(SafeElem_(&item, nullItem), &item);
}

TEST(AtomicItemList, AVisitorMayRemoveItsItemAndStop) {
    Sound a{1}, b{2}, c{3};
    SoundList list;
    list.AddItem(&a);
    list.AddItem(&b);
    list.AddItem(&c);
    list.ForEachItem([&](Sound* item) {
        if (item != &b)
            return true;
        list.RemoveItem(item);
        return false;
    });
    EXPECT_EQ(Items(list), (std::vector<Sound*>{&a, &c}));
}

TEST(Atomics, AddsAnswerTheNewValueAndWrap) {
    int16_t useCount = 1;
    EXPECT_EQ(AtomicAdd16(-1, &useCount), 0);
    EXPECT_EQ(useCount, 0);
    EXPECT_EQ(AtomicAdd16(-1, &useCount), -1);
    int16_t big = 32767;
    EXPECT_EQ(AtomicAdd16(1, &big), -32768);
    int8_t key = 127;
    EXPECT_EQ(AtomicAdd8(1, &key), -128);
    int8_t small = 5;
    EXPECT_EQ(AtomicAdd8(-7, &small), -2);
    int32_t wide = 2147483647;
    EXPECT_EQ(AtomicAdd32(1, &wide), -2147483647 - 1);
    EXPECT_EQ(AtomicAdd32(100, &wide), -2147483647 + 99);
}

TEST(Atomics, CompareAndSwapStoresOnlyOverTheExpectedValue) {
    uint32_t v32 = 5;
    EXPECT_EQ(AtomicCompareAndSwap32(4, 9, &v32), 0);
    EXPECT_EQ(v32, 5u);
    EXPECT_EQ(AtomicCompareAndSwap32(5, 9, &v32), 1);
    EXPECT_EQ(v32, 9u);
    uint16_t v16 = 0xFFFF;
    EXPECT_EQ(AtomicCompareAndSwap16(0xFFFF, 1, &v16), 1);
    EXPECT_EQ(v16, 1);
    uint8_t v8 = 3;
    EXPECT_EQ(AtomicCompareAndSwap8(2, 4, &v8), 0);
    EXPECT_EQ(AtomicCompareAndSwap8(3, 4, &v8), 1);
    EXPECT_EQ(v8, 4);
    int target = 0;
    void* p = nullptr;
    EXPECT_EQ(AtomicCompareAndSwapPtr(&target, &target, &p), 0);
    EXPECT_EQ(AtomicCompareAndSwapPtr(nullptr, &target, &p), 1);
    EXPECT_EQ(p, &target);
}

TEST(Atomics, BitsAndTheByteLockAgree) {
    uint8_t byte = 0;
    EXPECT_EQ(AtomicSetBit(&byte, 3), 0);
    EXPECT_EQ(byte, 0x08);
    EXPECT_EQ(AtomicSetBit(&byte, 3), 1);
    EXPECT_EQ(AtomicTestBit(&byte, 3), 1);
    EXPECT_EQ(AtomicTestBit(&byte, 2), 0);
    EXPECT_EQ(AtomicClearBit(&byte, 3), 1);
    EXPECT_EQ(AtomicClearBit(&byte, 3), 0);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(AtomicSetBit(&byte, 8), 0); // names no bit of the byte
    EXPECT_EQ(AtomicSetBit(&byte, 40), 0);
    EXPECT_EQ(byte, 0);

    uint8_t lock = 0;
    EXPECT_EQ(AtomicAcquireLock(&lock), 1);
    EXPECT_EQ(AtomicTestBit(&lock, 0), 1);
    EXPECT_EQ(AtomicAcquireLock(&lock), 0);
    AtomicSetBit(&lock, 5);
    AtomicClearLock(&lock);
    EXPECT_EQ(lock, 0);
    EXPECT_EQ(AtomicAcquireLock(&lock), 1);
}

TEST(Atomics, EveryPrimitiveMarksTheRoutinesPresent) {
    UseOTAtomicity(0);
    EXPECT_EQ(gHasOT, 0);
    int32_t v = 0;
    AtomicAdd32(1, &v);
    EXPECT_EQ(gHasOT, 1);
    UseOTAtomicity(0);
    EXPECT_EQ(IsOpenTransportAvailable(), 1);
    EXPECT_EQ(gHasOT, 1);
    EXPECT_EQ(MyAtomicStore(0, 1, &v), 0);
    EXPECT_EQ(v, 1);
}

TEST(Atomics, TheErrorRecordKeepsTheFirstErrorUntilRead) {
    int32_t code = 0, line = 0;
    Str255 file = {0};
    EXPECT_EQ(AtomicError(&code, file, &line), 0);
    ReportAtomicError(-3, "mixer.cpp"_p, 40);
    ReportAtomicError(-4, "other.cpp"_p, 50);
    EXPECT_EQ(AtomicError(&code, file, &line), 1);
    EXPECT_EQ(code, -3);
    EXPECT_EQ(line, 40);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file + 1), file[0]), "mixer.cpp");
    EXPECT_EQ(AtomicError(&code, file, &line), 0);
}
