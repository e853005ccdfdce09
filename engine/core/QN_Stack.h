// Stack<T>: a stack of values with a depth fixed when it is built. Push,
// Pop and Top answer 0 on a full or empty stack and change nothing; their
// users decide whether that is fatal. Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_MacTypes.h"

template <class T> class Stack {
    // Slots live in a zero-filled block and are filled by plain copies, so
    // the stack holds records and pointers only.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "Stack stores plain records");

public:
    static constexpr int16_t kDefaultDepth = 10;
    static constexpr int16_t kMaxDepth = 9999;

    explicit Stack(int16_t depth) { DumbInit(depth); }
    ~Stack() { Dispose(); }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    // A depth outside 1 .. 9999 gives the default depth of 10.
    void DumbInit(int16_t depth) {
        Dispose();
        const int16_t wanted = (depth >= 1 && depth <= kMaxDepth) ? depth : kDefaultDepth;
        top = -1;
        data = static_cast<T*>(std::calloc(size_t(wanted), sizeof(T)));
        if (!data) {
            // Capacity stays 0, so every push answers 0.
            ErrorDialog("Out of memory, couldn't create stack"_p, ""_p, 0, 1);
            return;
        }
        capacity = wanted;
    }

    void Dispose() {
        if (capacity == 0)
            return;
        capacity = 0;
        top = -1;
        std::free(data);
        data = nullptr;
    }

    uint8_t Push(const T& value) {
        if (IsFull())
            return 0;
        ++top;
        data[top] = value;
        return 1;
    }

    // Drops the top value, copying it to *out when out is not null.
    uint8_t Pop(T* out) {
        if (IsEmpty())
            return 0;
        if (out)
            *out = data[top];
        --top;
        return 1;
    }

    uint8_t Top(T* out) const {
        if (IsEmpty())
            return 0;
        if (out)
            *out = data[top];
        return 1;
    }

    uint8_t IsEmpty() const { return top == -1; }
    uint8_t IsFull() const { return top == capacity - 1; }
    int16_t Size() const { return static_cast<int16_t>(top + 1); }
    int16_t Depth() const { return capacity; }

    // Searches from the top down.
    uint8_t Contains(const T& value) const {
        for (int16_t i = top; i >= 0; --i) {
            if (data[i] == value)
                return 1;
        }
        return 0;
    }

private:
    int16_t capacity = 0;
    int16_t top = -1;
    T* data = nullptr;
};
