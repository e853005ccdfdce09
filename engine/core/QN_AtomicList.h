// Atomic lists: intrusive doubly linked lists shared between the main
// thread and the sound callbacks.
//
// Every list has its own recursive lock (its region) and remembers the
// thread that built it (its owner). Writers always take the lock. Readers
// take it only off the owner thread, so the main thread, which builds every
// list and makes nearly every change, walks its own lists without locking.
//
// A walk from another thread must hold the lock for the whole walk, not for
// each step: otherwise the owner could remove and free the link the walker
// stands on between two steps. ForEach and ForEachItem do that; code that
// walks with First/Next keeps a ReadLock alive for the walk.
//
// A link that a writer is inserting or removing is marked as changing, and
// First, Last, Next and Prev step over it.
#pragma once

#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>

// The head of every link: a record joins a list by deriving from it.
struct AtomicLink {
    AtomicLink* prev = nullptr;
    AtomicLink* next = nullptr;
};

// T is the link type, derived from AtomicLink.
template <class T> class AtomicListTemplate {
    static_assert(std::is_base_of_v<AtomicLink, T>, "atomic list links derive from AtomicLink");

public:
    // Answers non-zero when link matches key.
    using SearchProc = uint8_t (*)(const T* link, const T* key, void* refCon);

    // Holds the list's lock for a reader until it goes out of scope; on the
    // owner thread it takes nothing. The lock admits re-entry, so the
    // list's own calls inside the scope work as usual.
    class ReadLock {
    public:
        explicit ReadLock(const AtomicListTemplate& list)
            : region(list.OffOwner() ? &list.region : nullptr) {
            if (region)
                region->lock();
        }
        ~ReadLock() {
            if (region)
                region->unlock();
        }
        ReadLock(const ReadLock&) = delete;
        ReadLock& operator=(const ReadLock&) = delete;

    private:
        std::recursive_mutex* region;
    };

    explicit AtomicListTemplate(SearchProc proc = nullptr, void* refCon = nullptr)
        : owner(std::this_thread::get_id()), searchProc(proc), searchRefCon(refCon) {}
    // The links belong to the caller and are left as they are.
    ~AtomicListTemplate() = default;
    AtomicListTemplate(const AtomicListTemplate&) = delete;
    AtomicListTemplate& operator=(const AtomicListTemplate&) = delete;

    void AddFirst(T* link) {
        WriteLock lock(region);
        changing = link;
        link->prev = nullptr;
        link->next = first;
        if (first)
            first->prev = link;
        else
            last = link;
        first = link;
        ++count;
        changing = nullptr;
    }

    void AddLast(T* link) {
        WriteLock lock(region);
        changing = link;
        link->next = nullptr;
        link->prev = last;
        if (last)
            last->next = link;
        else
            first = link;
        last = link;
        ++count;
        changing = nullptr;
    }

    // Unlinks and answers the first link, or null when empty. The removed
    // link's own pointers are left as they were.
    T* RemoveFirst() {
        WriteLock lock(region);
        T* link = first;
        if (!link)
            return nullptr;
        changing = link;
        if (link->next) {
            first = static_cast<T*>(link->next);
            first->prev = nullptr;
        } else {
            first = last = nullptr;
        }
        --count;
        changing = nullptr;
        return link;
    }

    T* RemoveLast() {
        WriteLock lock(region);
        T* link = last;
        if (!link)
            return nullptr;
        changing = link;
        if (link->prev) {
            last = static_cast<T*>(link->prev);
            last->next = nullptr;
        } else {
            first = last = nullptr;
        }
        --count;
        changing = nullptr;
        return link;
    }

    // Unlinks a link of this list; the link is not freed. The ends are told
    // apart under the lock, so another thread's change cannot slip between
    // the test and the unlinking.
    void Remove(T* link) {
        WriteLock lock(region);
        if (link == first) {
            RemoveFirst();
            return;
        }
        if (link == last) {
            RemoveLast();
            return;
        }
        changing = link;
        link->prev->next = link->next;
        link->next->prev = link->prev;
        --count;
        changing = nullptr;
    }

    void SetSearchProc(SearchProc proc, void* refCon) {
        WriteLock lock(region);
        searchProc = proc;
        searchRefCon = refCon;
    }

    SearchProc GetSearchProc(void** refConOut) const {
        ReadLock lock(*this);
        if (refConOut)
            *refConOut = searchRefCon;
        return searchProc;
    }

    T* First() const {
        ReadLock lock(*this);
        return StepOver(first, &AtomicLink::next);
    }
    T* Last() const {
        ReadLock lock(*this);
        return StepOver(last, &AtomicLink::prev);
    }
    T* Next(const T* link) const {
        ReadLock lock(*this);
        return StepOver(static_cast<T*>(link->next), &AtomicLink::next);
    }
    T* Prev(const T* link) const {
        ReadLock lock(*this);
        return StepOver(static_cast<T*>(link->prev), &AtomicLink::prev);
    }

    uint32_t Size() const {
        ReadLock lock(*this);
        return count;
    }

    // The first link that the search procedure matches with key (the link
    // at key's address when there is none); null for a null key.
    T* Find(const T* key) const {
        if (!key)
            return nullptr;
        ReadLock lock(*this);
        void* refCon = nullptr;
        SearchProc proc = GetSearchProc(&refCon);
        for (T* link = First(); link; link = Next(link)) {
            if (proc ? proc(link, key, refCon) != 0 : link == key)
                return link;
        }
        return nullptr;
    }

    // Calls visit(link) for each link in order, holding the lock for the
    // whole walk when called off the owner thread. A visitor that answers
    // bool stops the walk by answering false; it must stop after removing
    // the link it was given if that link is then freed.
    template <class Visit> void ForEach(Visit&& visit) const {
        ReadLock lock(*this);
        for (T* link = First(); link; link = Next(link)) {
            if constexpr (std::is_same_v<std::invoke_result_t<Visit&, T*>, bool>) {
                if (!visit(link))
                    return;
            } else {
                visit(link);
            }
        }
    }

protected:
    using WriteLock = std::lock_guard<std::recursive_mutex>;
    std::recursive_mutex& Region() const { return region; }

private:
    bool OffOwner() const { return std::this_thread::get_id() != owner; }

    // A link being inserted or removed is passed over, one link only.
    T* StepOver(T* link, AtomicLink* AtomicLink::*direction) const {
        if (link && changing && link == changing)
            return static_cast<T*>(link->*direction);
        return link;
    }

    T* first = nullptr;
    T* last = nullptr;
    T* changing = nullptr;
    std::thread::id owner;
    mutable std::recursive_mutex region;
    uint32_t count = 0;
    SearchProc searchProc;
    void* searchRefCon;
};

// A link that holds one item pointer; the item is never freed by the list.
template <class T> struct AtomicItemLinkTemplate : AtomicLink {
    explicit AtomicItemLinkTemplate(T value) : item(value) {}
    T item;
};

// An atomic list of items that makes and frees its own links and finds
// items by pointer, or through an item-compare procedure when one is set.
template <class T>
class AtomicItemListTemplate : public AtomicListTemplate<AtomicItemLinkTemplate<T>> {
public:
    using Link = AtomicItemLinkTemplate<T>;
    using Base = AtomicListTemplate<Link>;
    using ItemProc = uint8_t (*)(T a, T b, void* refCon);

    explicit AtomicItemListTemplate(ItemProc proc = nullptr, void* refCon = nullptr)
        : Base(nullptr, nullptr) {
        SetSearchItemProc(proc, refCon);
    }
    // Frees the links the list made; the items belong to their owners.
    ~AtomicItemListTemplate() {
        while (Link* link = this->RemoveFirst())
            delete link;
    }

    void SetSearchItemProc(ItemProc proc, void* refCon) {
        typename Base::WriteLock lock(this->Region());
        itemProc = proc;
        itemRefCon = refCon;
        this->SetSearchProc(SearchItemProc, this);
    }

    static uint8_t SearchItemProc(const Link* a, const Link* b, void* list) {
        const auto* self = static_cast<const AtomicItemListTemplate*>(list);
        if (self->itemProc)
            return self->itemProc(a->item, b->item, self->itemRefCon);
        return a->item == b->item ? 1 : 0;
    }

    // 1, or 0 with nothing added when no link could be made.
    uint8_t AddFirstItem(T item) {
        Link* link = new (std::nothrow) Link(item);
        if (!link)
            return 0;
        this->AddFirst(link);
        return 1;
    }
    uint8_t AddLastItem(T item) {
        Link* link = new (std::nothrow) Link(item);
        if (!link)
            return 0;
        this->AddLast(link);
        return 1;
    }
    uint8_t AddItem(T item) { return AddLastItem(item); }

    // Removes and frees the first link whose item matches; 0 when none does.
    uint8_t RemoveItem(T item) {
        Link* link;
        {
            // Finding and unlinking are one change, under one hold of the lock.
            typename Base::WriteLock lock(this->Region());
            link = FindLink(item);
            if (!link)
                return 0;
            this->Remove(link);
        }
        delete link;
        return 1;
    }

    // The stored item that matches, or null.
    T FindItem(T item) const {
        const Link* link = FindLink(item);
        return link ? link->item : T{};
    }

    T FirstItem() const { return ItemOf(this->First()); }
    T LastItem() const { return ItemOf(this->Last()); }
    // The item after (or before) the stored one matching item; null when
    // item is absent or at that end.
    T NextItem(T item) const {
        typename Base::ReadLock lock(*this);
        const Link* link = FindLink(item);
        return link ? ItemOf(this->Next(link)) : T{};
    }
    T PrevItem(T item) const {
        typename Base::ReadLock lock(*this);
        const Link* link = FindLink(item);
        return link ? ItemOf(this->Prev(link)) : T{};
    }

    // Calls visit(item) for each item in order; as ForEach. A visitor that
    // removes the item it was given must answer false, since its link is
    // freed.
    template <class Visit> void ForEachItem(Visit&& visit) const {
        this->ForEach([&visit](Link* link) {
            if constexpr (std::is_same_v<std::invoke_result_t<Visit&, T>, bool>)
                return visit(link->item);
            else
                visit(link->item);
        });
    }

    // Item addresses: the address of the item field inside its link. The
    // item address of a null link is not null; SafeElem_ maps it to null.
    static T* ItemAddressOf(const Link* link) {
        return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(link) + ItemOffset());
    }
    static Link* ItemToLink(T* itemAddress) {
        return reinterpret_cast<Link*>(reinterpret_cast<std::uintptr_t>(itemAddress) -
                                       ItemOffset());
    }
    static Link* ToLink(void* p) { return static_cast<Link*>(p); }
    static T* ToItem(void* p) { return static_cast<T*>(p); }

private:
    Link* FindLink(T item) const {
        const Link key(item);
        return this->Find(&key);
    }
    static T ItemOf(const Link* link) { return link ? link->item : T{}; }

    // Where the item sits in a link. Measured on a real link: the link
    // derives from AtomicLink, so offsetof does not apply.
    static std::uintptr_t ItemOffset() {
        const Link probe{T{}};
        return reinterpret_cast<std::uintptr_t>(&probe.item) -
               reinterpret_cast<std::uintptr_t>(&probe);
    }

    ItemProc itemProc = nullptr;
    void* itemRefCon = nullptr;
};

// Null when itemAddress is the item address of a null link, else itemAddress.
template <class T> T* SafeElem_(T* itemAddress, T* nullItemAddress) {
    return itemAddress == nullItemAddress ? nullptr : itemAddress;
}
