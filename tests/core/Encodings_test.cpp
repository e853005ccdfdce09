#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_Encodings.h"

namespace {

constexpr unsigned char kGuard = 0xEE;

// An output buffer of exactly `size` bytes followed by guard bytes, so that a
// write past the limit a procedure was given shows.
class Guarded {
public:
    explicit Guarded(std::size_t size) : size_(size), bytes_(size + 16, kGuard) {}
    char* data() { return reinterpret_cast<char*>(bytes_.data()); }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(bytes_.data())); }
    std::string Bytes(std::size_t n) const {
        return std::string(reinterpret_cast<const char*>(bytes_.data()), n);
    }
    bool GuardIntact() const {
        for (std::size_t i = size_; i < bytes_.size(); ++i) {
            if (bytes_[i] != kGuard)
                return false;
        }
        return true;
    }

private:
    std::size_t size_;
    std::vector<unsigned char> bytes_;
};

std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s.push_back(static_cast<char>(i));
    return s;
}

TEST(Encodings, HexPairsAndStrings) {
    EXPECT_EQ(charToHex(0xA0), ('A' << 8) | '0');
    EXPECT_EQ(hexToChar(('f' << 8) | 'F'), 0xFF);

    const char bytes[] = {0x0F, static_cast<char>(0xA0)};
    Guarded text(5);
    EXPECT_EQ(stringToHex(bytes, 2, text.data()), 4);
    EXPECT_EQ(text.Text(), "0FA0");
    EXPECT_TRUE(text.GuardIntact());

    Guarded back(2);
    EXPECT_EQ(hexToString("0fa0", 4, back.data()), 2);
    EXPECT_EQ(back.Bytes(2), std::string(bytes, 2));
    EXPECT_TRUE(back.GuardIntact());

    const std::string all = AllBytes();
    Guarded hex(513);
    ASSERT_EQ(stringToHex(all.data(), 256, hex.data()), 512);
    Guarded round(256);
    ASSERT_EQ(hexToString(hex.data(), 512, round.data()), 256);
    EXPECT_EQ(round.Bytes(256), all);
    EXPECT_TRUE(hex.GuardIntact() && round.GuardIntact());
}

TEST(Encodings, UrlEncodeAndDecodeStopAtTheirLimits) {
    struct Case {
        const char* function;
        std::string src;
        int dstMax;
        std::string expected;
        int result;
    };
    const Case cases[] = {
        {"encode", "a b-c_d.e", -1, "a%20b-c_d%2Ee", 9},
        {"encode", "a b-c_d.e", 3, "a", 1}, // the blank's escape would not fit
        {"encode", "a b-c_d.e", 4, "a%20", 2},
        {"encode", "a b", 0, "", 0},
        {"encode", "\xFF", -1, "%FF", 1},
        {"decode", "a+b%41", -1, "a bA", 6},
        {"decode", "%4", -1, "\x04", 2},
        {"decode", "%", -1, "", 0},
        {"decode", "ab%", -1, "ab", 2},
        {"decode", "a+b%41", 2, "a ", 2},
        {"decode", "%41%42", 1, "A", 3},
        {"decode", "abc", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " \"" + c.src + "\" max " +
                     std::to_string(c.dstMax));
        const bool encode = std::string(c.function) == "encode";
        const int srcLen = static_cast<int>(c.src.size());
        const int limit = c.dstMax >= 0 ? c.dstMax : (encode ? 3 * srcLen : srcLen);
        Guarded dst(limit + 1);
        const int result = encode ? urlencode(c.src.c_str(), dst.data(), -1, c.dstMax)
                                  : urldecode(c.src.c_str(), dst.data(), -1, c.dstMax);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dst.Text(), c.expected);
        EXPECT_TRUE(dst.GuardIntact());
    }

    // Every byte survives a round trip, 0 bytes included when the length is given.
    const std::string all = AllBytes();
    Guarded encoded(3 * 256 + 1);
    ASSERT_EQ(urlencode(all.data(), encoded.data(), 256, -1), 256);
    Guarded decoded(257);
    const int encodedLength = static_cast<int>(encoded.Text().size());
    ASSERT_EQ(urldecode(encoded.data(), decoded.data(), -1, -1), encodedLength);
    EXPECT_EQ(decoded.Bytes(256), all);
    EXPECT_TRUE(encoded.GuardIntact() && decoded.GuardIntact());
}

TEST(Encodings, SlashesEscapeQuotesAndZeroBytes) {
    const char src[] = {'a', '\'', 0, 'b'};
    Guarded escaped(7);
    ASSERT_EQ(addslashes(src, escaped.data(), 4, 6), 6);
    EXPECT_EQ(escaped.Text(), "a\\'\\0b");
    EXPECT_TRUE(escaped.GuardIntact());

    Guarded back(5);
    ASSERT_EQ(stripslashes(escaped.data(), back.data(), 4), 4);
    EXPECT_EQ(back.Bytes(4), std::string(src, 4));
    EXPECT_TRUE(back.GuardIntact());

    struct Case {
        bool add;
        std::string src;
        int dstMax;
        std::string expected;
    };
    const Case cases[] = {
        {true, "a\"b\\", 10, "a\\\"b\\\\"},
        {true, "a'b", 2, "a"}, // the escaped quote needs two places
        {true, "abc", -1, ""},
        {false, "ab\\", 10, "ab"}, // a lone final backslash is dropped
        {false, "\\\\x\\y", 10, "\\xy"},
        {false, "abc", 2, "ab"},
        {false, "abc", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.add ? "add \"" : "strip \"") + c.src + "\"");
        Guarded dst(c.dstMax >= 0 ? c.dstMax + 1 : 1);
        const int result =
            c.add ? addslashes(c.src.data(), dst.data(), static_cast<int>(c.src.size()), c.dstMax)
                  : stripslashes(c.src.c_str(), dst.data(), c.dstMax);
        EXPECT_EQ(result, static_cast<int>(c.expected.size()));
        EXPECT_EQ(dst.Text(), c.expected);
        EXPECT_TRUE(dst.GuardIntact());
    }
}

TEST(Encodings, Base64Encode) {
    struct Case {
        std::string data;
        int outMax;
        std::string expected;
        int result;
    };
    const Case cases[] = {
        {"abc", -1, "YWJj", 4}, {"ab", -1, "YWI=", 4},      {"a", -1, "YQ==", 4},
        {"", -1, "", 0},        {"abc", 3, "", -1},         {"abc", 4, "YWJj", 4},
        {"abcd", 7, "", -1},    {"\xFF\xFE", 4, "//4=", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.data + "\" max " + std::to_string(c.outMax));
        Guarded out(c.outMax >= 0 ? c.outMax + 1 : base64_encodeSizeNeeded(c.data.size()) + 1);
        EXPECT_EQ(
            base64_encode(c.data.data(), out.data(), static_cast<int>(c.data.size()), c.outMax),
            c.result);
        EXPECT_EQ(out.Text(), c.expected);
        EXPECT_TRUE(out.GuardIntact());
    }

    // A negative length encodes zero-terminated text.
    Guarded text(9);
    EXPECT_EQ(base64_encode("abcd", text.data(), -1, 8), 8);
    EXPECT_EQ(text.Text(), "YWJjZA==");
}

TEST(Encodings, Base64Decode) {
    struct Case {
        std::string text;
        int outMax;
        std::string expected; // the bytes written, also when the answer is -1
        int result;
    };
    const Case cases[] = {
        {"YWI=", -1, "ab", 2},
        {"YW", -1, "a", 1},
        {"Y", -1, "", 0},
        {"YWJj\nYWJj", -1, "abc", 3}, // a line break ends the text
        {"YWJj=YWJj", -1, "abc", 3},
        {"YWJjZGVm", 6, "abcdef", 6},
        {"YWJjZGVm", 4, "abcd", -1}, // what fitted stays
        {"YWJjZA", 3, "abc", -1},
        {"//4=", -1, "\xFF\xFE", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" max " + std::to_string(c.outMax));
        const std::size_t size =
            c.outMax >= 0 ? c.outMax
                          : base64_decodeSizeNeeded(static_cast<unsigned>(c.text.size()));
        Guarded out(size);
        EXPECT_EQ(base64_decode(c.text.c_str(), out.data(), -1, c.outMax), c.result);
        EXPECT_EQ(out.Bytes(c.expected.size()), c.expected);
        EXPECT_TRUE(out.GuardIntact());
    }

    EXPECT_TRUE(is_base64('+') && is_base64('/') && is_base64('z') && is_base64('0'));
    EXPECT_FALSE(is_base64('=') || is_base64('\n') || is_base64(0xC1));
    EXPECT_EQ(base64_encodeSizeNeeded(0), 0u);
    EXPECT_EQ(base64_decodeSizeNeeded(0), 0u);
}

// Every length round-trips through buffers of exactly the advertised sizes.
TEST(Encodings, Base64RoundTripInAdvertisedSizes) {
    const std::string all = AllBytes();
    for (unsigned n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        const std::string data = all.substr(200 - 3 * n, n);
        Guarded text(base64_encodeSizeNeeded(n) > 0 ? base64_encodeSizeNeeded(n) : 1);
        const int length = base64_encode(data.data(), text.data(), static_cast<int>(n), -1);
        ASSERT_EQ(length, static_cast<int>((n + 2) / 3 * 4));
        Guarded back(base64_decodeSizeNeeded(static_cast<unsigned>(length)));
        ASSERT_EQ(base64_decode(text.data(), back.data(), length, -1), static_cast<int>(n));
        EXPECT_EQ(back.Bytes(n), data);
        EXPECT_TRUE(text.GuardIntact() && back.GuardIntact());
    }
}

struct UrlParts {
    const char* scheme;
    const char* host;
    const char* port;
    const char* user;
    const char* password;
    const char* path;
    const char* query;
    const char* fragment;
};

std::string Part(const char* p) {
    return p ? "\"" + std::string(p) + "\"" : "null";
}

TEST(Encodings, ParseUrlSplitsInPlace) {
    struct Case {
        const char* url;
        UrlParts expected;
    };
    const Case cases[] = {
        {"proto://server:8080/a/b?x=1#top",
         {"proto", "server", "8080", nullptr, nullptr, "a/b", "x=1", "top"}},
        {"ftp://anna:secret@files.example:21/pub",
         {"ftp", "files.example", "21", "anna", "secret", "pub", nullptr, nullptr}},
        {"http://guest@host",
         {"http", "host", nullptr, "guest", nullptr, nullptr, nullptr, nullptr}},
        {"host/p", {nullptr, "host", nullptr, nullptr, nullptr, "p", nullptr, nullptr}},
        {"x", {nullptr, "x", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"file:///tmp/a", {"file", "", nullptr, nullptr, nullptr, "tmp/a", nullptr, nullptr}},
        // A "?" after the "#" belongs to the fragment.
        {"h/p#f?q", {nullptr, "h", nullptr, nullptr, nullptr, "p", nullptr, "f?q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string text = c.url;
        char* url = text.data();
        char* got[8];
        std::memset(got, 0xAB, sizeof got);
        EXPECT_EQ(
            ParseUrl(url, &got[0], &got[1], &got[2], &got[3], &got[4], &got[5], &got[6], &got[7]),
            1);
        const char* expected[8] = {c.expected.scheme, c.expected.host,     c.expected.port,
                                   c.expected.user,   c.expected.password, c.expected.path,
                                   c.expected.query,  c.expected.fragment};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(Part(got[i]), Part(expected[i])) << "part " << i;
            if (got[i]) {
                EXPECT_TRUE(got[i] >= url && got[i] <= url + text.size()) << "part " << i;
            }
        }
    }

    // Outputs the caller does not want may be null.
    std::string text = "proto://server:8080/a";
    char* host = nullptr;
    EXPECT_EQ(
        ParseUrl(text.data(), nullptr, &host, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        1);
    EXPECT_EQ(Part(host), Part("server"));
}

TEST(Encodings, FindTagsWalksADocument) {
    std::string text = "lead>in<?xml v=\"1\"?>\n<plist a=\"1\"><dict></dict><b>x</plist><open";
    std::vector<std::string> tags;
    char* at = text.data();
    while (char* tag = FindTags(at, &at))
        tags.push_back(tag);
    const std::vector<std::string> expected = {"?xml v=\"1\"?", "plist a=\"1\"", "dict", "b"};
    EXPECT_EQ(tags, expected);

    std::string closing = "</a></b>";
    char* after = nullptr;
    EXPECT_EQ(FindTags(closing.data(), &after), nullptr);
    EXPECT_EQ(after, nullptr);
}

} // namespace
