// Conversion between the engine's Mac Roman bytes and UTF-8. Used only at
// the platform edge: file names, window titles, dialog text, typed text.
#pragma once

#include <string>
#include <string_view>

#include "engine/platform/QN_MacTypes.h"

// The Unicode code point of one Mac Roman byte.
char32_t MacRomanToUnicode(unsigned char byte);
std::string MacRomanToUtf8(std::string_view macRoman);
// A length-prefixed string as UTF-8.
std::string PascalToUtf8(ConstStringPtr pascal);
// Characters without a Mac Roman form become '?'. Malformed UTF-8 bytes
// are taken one by one as '?'.
std::string Utf8ToMacRoman(std::string_view utf8);
// UTF-8 text as a length-prefixed Mac Roman string, cut to at most max
// characters (and never more than 255).
void Utf8ToPascal(std::string_view utf8, size_t max, StringPtr out);
