// Pixel maps built in code for the blit tests: each owns exactly the bytes
// its rows need, so AddressSanitizer catches a read or write past them.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

inline bool operator==(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(t" << r.top << " l" << r.left << " b" << r.bottom << " r" << r.right << ")";
}

namespace blittest {

// A pixel map of depth 8, 16 or 32 over bounds (left, top, width, height),
// with extraPixels of slack at the end of every row.
class TestMap {
public:
    TestMap(int depth, int width, int height, int left = 0, int top = 0, int extraPixels = 0)
        : bytesPerPixel_(depth / 8), rowPixels_(width + extraPixels),
          bytes_(static_cast<size_t>(rowPixels_) * bytesPerPixel_ * height) {
        map_.baseAddr = reinterpret_cast<Ptr>(bytes_.data());
        map_.rowBytes = static_cast<uint16_t>(0x8000 | (rowPixels_ * bytesPerPixel_));
        map_.bounds =
            Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
        map_.pixelSize = int16_t(depth);
        pointer_ = &map_;
    }
    TestMap(const TestMap&) = delete;
    TestMap& operator=(const TestMap&) = delete;

    PixMapHandle Handle() { return &pointer_; }
    int Width() const { return map_.bounds.right - map_.bounds.left; }
    int Height() const { return map_.bounds.bottom - map_.bounds.top; }
    int RowPixels() const { return rowPixels_; }

    // By local coordinates (0, 0 = the first pixel).
    uint32_t Get(int x, int y) const {
        const uint8_t* p =
            bytes_.data() + (static_cast<size_t>(y) * rowPixels_ + x) * bytesPerPixel_;
        switch (bytesPerPixel_) {
        case 1:
            return *p;
        case 2:
            return *reinterpret_cast<const uint16_t*>(p);
        default:
            return *reinterpret_cast<const uint32_t*>(p);
        }
    }
    void Set(int x, int y, uint32_t v) {
        uint8_t* p = bytes_.data() + (static_cast<size_t>(y) * rowPixels_ + x) * bytesPerPixel_;
        switch (bytesPerPixel_) {
        case 1:
            *p = uint8_t(v);
            break;
        case 2:
            *reinterpret_cast<uint16_t*>(p) = uint16_t(v);
            break;
        default:
            *reinterpret_cast<uint32_t*>(p) = v;
            break;
        }
    }
    void Fill(uint32_t v) {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < RowPixels(); ++x)
                Set(x, y, v);
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Same geometry only.
    void CopyFrom(const TestMap& other) {
        std::memcpy(bytes_.data(), other.bytes_.data(), bytes_.size());
    }

private:
    int bytesPerPixel_;
    int rowPixels_;
    // Heap bytes of exactly this size: no slack for a stray access to hide in.
    std::vector<uint8_t> bytes_;
    PixMap map_{};
    PixMap* pointer_ = nullptr;
};

inline Rect MakeRect(int left, int top, int width, int height) {
    return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

} // namespace blittest
