// Feeds arbitrary bytes through the decoders of outside text (URL escapes,
// backslash escapes, Base64 values of property lists, hexadecimal digits, URLs
// and markup tags) with small output limits, and checks that nothing is
// written past the limit each call was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_Encodings.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr unsigned char kGuard = 0xEE;
constexpr std::size_t kGuardBytes = 8;

// An output buffer of `size` bytes followed by guard bytes.
struct Output {
    explicit Output(std::size_t size) : size(size), bytes(size + kGuardBytes, kGuard) {}
    char* data() { return reinterpret_cast<char*>(bytes.data()); }
    void RequireGuard() const {
        for (std::size_t i = size; i < bytes.size(); ++i)
            Require(bytes[i] == kGuard);
    }
    std::size_t size;
    std::vector<unsigned char> bytes;
};

bool Inside(const char* p, const std::string& text) {
    return p >= text.data() && p <= text.data() + text.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    // The first byte chooses the output limit; the rest is the text.
    const int limit = data[0] % 24;
    const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);
    const int rawLength = static_cast<int>(raw.size());
    const std::string text = raw.c_str(); // up to the first zero byte

    {
        Output dst(limit + 1);
        const int read = urldecode(raw.data(), dst.data(), rawLength, limit);
        Require(read >= 0 && read <= rawLength);
        dst.RequireGuard();
    }
    {
        Output dst(limit + 1);
        const int written = stripslashes(text.c_str(), dst.data(), limit);
        Require(written >= 0 && written <= limit && dst.data()[written] == 0);
        dst.RequireGuard();
    }
    {
        Output dst(limit);
        const int written = base64_decode(raw.data(), dst.data(), rawLength, limit);
        Require(written >= -1 && written <= limit);
        dst.RequireGuard();

        // With the advertised size the whole text decodes.
        Output full(base64_decodeSizeNeeded(static_cast<unsigned>(rawLength)));
        Require(base64_decode(raw.data(), full.data(), rawLength, -1) >= 0);
        full.RequireGuard();
    }
    {
        Output dst(static_cast<std::size_t>(rawLength / 2));
        Require(hexToString(raw.data(), rawLength, dst.data()) == rawLength / 2);
        dst.RequireGuard();
    }
    {
        // The encoders meet the same limits on the same bytes.
        Output url(limit + 1);
        Require(urlencode(raw.data(), url.data(), rawLength, limit) <= rawLength);
        url.RequireGuard();
        Output slashes(limit + 1);
        Require(addslashes(raw.data(), slashes.data(), rawLength, limit) <= limit);
        slashes.RequireGuard();
        Output base64(limit + 1);
        const int encoded = base64_encode(raw.data(), base64.data(), rawLength, limit);
        Require(encoded <= limit && (encoded >= 0 || base64.data()[0] == 0));
        base64.RequireGuard();
    }
    {
        std::string url = text;
        char* parts[8];
        Require(ParseUrl(url.data(), &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
                         &parts[5], &parts[6], &parts[7]) == 1);
        Require(parts[1] != nullptr); // there is always a host, perhaps empty
        for (char* part : parts) {
            if (part)
                Require(Inside(part, url) && std::strlen(part) <= text.size());
        }
    }
    {
        std::string doc = text;
        char* at = doc.data();
        int tags = 0;
        while (char* tag = FindTags(at, &at)) {
            Require(Inside(tag, doc) && Inside(at, doc) && at > tag);
            Require(++tags <= rawLength);
        }
    }
    return 0;
}
