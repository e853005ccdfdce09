// LinkedList<T>: a named, doubly linked list of pointers with one cursor
// for walking it. Main thread only; lists shared with the sound callbacks
// are atomic lists instead.
//
// A walk drives the cursor:
//     for (list.StartLoop(); list.Looping(); list.NextLoop()) {
//         T item = list.CurItem();
//         ...
//     }
// AddItem and RemoveItem clear the cursor, so changing the list ends the
// walk at that point; StopLoop ends it early.
#pragma once

#include <cstdint>
#include <new>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_MacTypes.h"

template <class T> struct LinkedListLink {
    LinkedListLink* next;
    LinkedListLink* prev;
    T item;
    int16_t index; // the list's count when the link was added
};

template <class T> class LinkedList {
public:
    using Link = LinkedListLink<T>;

    explicit LinkedList(ConstStringPtr listName) { CopyString(listName, name); }
    // Frees the links; the items belong to their owners.
    ~LinkedList() {
        while (first) {
            Link* next = first->next;
            delete first;
            first = next;
        }
    }
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    void AddItem(T item) {
        Link* link = new (std::nothrow) Link{};
        if (!link) {
            ReportMemoryError("LinkedList<T>::NewItem()"_p);
            return;
        }
        link->item = item;
        link->prev = last;
        ++added;
        link->index = count;
        if (last)
            last->next = link;
        else
            first = link;
        last = link;
        ++count;
        cursor = nullptr;
    }

    // Removes the first link, from the front, holding item.
    void RemoveItem(T item) {
        if (count == 0) {
            ErrorDialog("The list contains no items to remove!"_p, name, 0, 1);
            return;
        }
        cursor = nullptr;
        Link* link = first;
        while (link && link->item != item)
            link = link->next;
        if (!link) {
            ParamText_(name, nullptr, nullptr, nullptr);
            ErrorDialog("Unable to locate a matching item in the linked list \"^0\"."_p, ""_p, 0,
                        1);
            return;
        }
        if (link->prev)
            link->prev->next = link->next;
        else
            first = link->next;
        if (link->next)
            link->next->prev = link->prev;
        else
            last = link->prev;
        delete link;
        --count;
        ++removed;
    }

    int16_t Count() const { return count; }
    int16_t Added() const { return added; }
    int16_t Removed() const { return removed; }
    ConstStringPtr Name() const { return name; }

    // Null for an empty list.
    T FirstItem() const { return first ? first->item : T{}; }

    // Starts a walk at the first link. A walk already running is a fatal
    // error; should the report return, that walk is ended too, so neither
    // goes on with a cursor the other moved.
    void StartLoop() {
        if (cursor) {
            cursor = nullptr;
            ErrorDialog("Already looping the list!"_p, name, 0, 1);
            return;
        }
        cursor = first;
    }
    bool Looping() const { return cursor != nullptr; }
    void NextLoop() {
        if (cursor)
            cursor = cursor->next;
    }
    void StopLoop() { cursor = nullptr; }
    // The item under the cursor; null when no walk runs.
    T CurItem() const { return cursor ? cursor->item : T{}; }
    const Link* CurLink() const { return cursor; }

private:
    Link* first = nullptr;
    Link* last = nullptr;
    Link* cursor = nullptr;
    int16_t count = 0;
    int16_t added = 0;
    int16_t removed = 0;
    Str255 name = {0};
};
