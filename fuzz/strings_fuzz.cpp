// Feeds arbitrary bytes, as length-prefixed and as zero-terminated text,
// through the string procedures that read outside text (names from stored
// files, property-list values, typed fields), and checks that every result
// stays within its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/QN_StrClasses.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose a delimiter length and a number argument;
    // the rest is the text.
    const size_t delimLength = 1 + data[0] % 4;
    const int number = static_cast<int8_t>(data[1]);
    data += 2;
    size -= 2;

    std::string cText(reinterpret_cast<const char*>(data), size);
    cText = cText.c_str(); // up to the first zero byte, as C callers see it
    std::string delim = cText.substr(0, delimLength);

    Str255 p;
    const size_t pLength = size < 255 ? size : 255;
    p[0] = static_cast<unsigned char>(pLength);
    std::memcpy(p + 1, data, pLength);

    // Number parsing.
    unsigned char ok = 0;
    const int parsed = ParseNum(cText.c_str(), &ok);
    Require(ok == 0 || ok == 1);
    Require(ok == 1 || parsed == 0);
    double value = 0;
    PStringToDouble(p, &value);
    (void)NumStr(p);
    (void)NumStr(cText.c_str());
    (void)DoubStr(cText.c_str());

    // Array suffixes.
    const int dimensions = GetStringArrayDimensions(p);
    for (int dim = -1; dim <= 3; ++dim) {
        const short arraySize = GetStringArraySize(p, dim);
        Require(dimensions > 0 || arraySize == dimensions);
    }

    // Tokenising at a whole delimiter: the tokens and delimiters account for
    // every character.
    std::string split = cText;
    size_t consumed = 0;
    int tokens = 0;
    for (char* t = strtok2(split.data(), delim.c_str()); t; t = strtok2(nullptr, delim.c_str())) {
        consumed += std::strlen(t);
        ++tokens;
        Require(tokens <= int(cText.size()) + 1);
    }
    if (!delim.empty())
        Require(consumed + size_t(tokens - 1) * delim.size() == cText.size());

    // Searching and counting.
    if (!delim.empty()) {
        const int first = strpos(cText.c_str(), delim.c_str(), number);
        const int last = strrpos(cText.c_str(), delim.c_str(), number);
        const int count = strcount(cText.c_str(), delim.c_str(), number);
        Require((first < 0) == (count == 0) && (last < 0) == (count == 0));
        Require(first <= last);
        const int charCount = strcount(cText.c_str(), delim[0], number);
        Require((strpos(cText.c_str(), delim[0], number) < 0) == (charCount == 0));
    }

    // In-place procedures on a length-prefixed copy.
    Str255 work;
    CopyString(p, work);
    StripSpaces(work);
    Require(work[0] <= p[0]);
    if (work[0] > 0)
        Require(work[1] != ' ' && work[work[0]] != ' ');
    SmartcaseString(work);
    (void)CompString(p, work);
    (void)EqualStr(p, work, false, false);

    Str255 word;
    word[0] = 0;
    const int words = AddStringWord(number, p, word);
    Require(words >= 0 && words <= 128);
    Str31 ext;
    GetStringExtension(p, ext, '.');
    Require(ext[0] <= 31);
    Str255 joined;
    CopyString(p, joined);
    AddString(p, joined);
    AddNumToString(number, joined);
    const size_t expected = 2 * size_t(p[0]) + std::to_string(number).size();
    Require(joined[0] == (expected < 255 ? expected : 255));

    // Operation objects.
    Require(std::strlen(SubStr(cText.c_str(), number, number / 2)) <= 255);
    Require(std::strlen(StrReplace(cText.c_str(), delim.c_str(), "<>")) <= 255);
    Require(std::strlen(UCWords(cText.c_str(), number & 1 ? '-' : 0)) <= 255);
    Require(std::strlen(RTrim(cText.c_str())) <= 255);
    Require(std::strlen(LTrim(cText.c_str())) <= 255);
    Require(std::strlen(Str("%s", cText.c_str())) <= 255);
    return 0;
}
