// The engine's plain procedures over its two kinds of text: length-prefixed
// strings (a length byte, then up to 255 Mac Roman characters, no terminator)
// and zero-terminated strings. The value classes built on them (Str, PStr and
// the operation objects) are in QN_StrClasses.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/platform/QN_MacTypes.h"

// A length-prefixed destination together with the number of characters it can
// hold. An array argument brings its own capacity (31 for a Str31, 255 for a
// Str255); a plain pointer is taken to be a full 256-byte Str255 buffer. The
// procedures that append or copy clamp their result to this capacity, so they
// never write past the buffer whatever the lengths involved.
class PStrDest {
public:
    template <std::size_t N>
    PStrDest(unsigned char (&buffer)[N])
        : text(buffer), capacity(static_cast<unsigned char>(N - 1 < 255 ? N - 1 : 255)) {
        static_assert(N >= 1, "a length-prefixed buffer needs its length byte");
    }
    template <class P>
    requires(!std::is_array_v<std::remove_reference_t<P>> && std::is_convertible_v<P, StringPtr>)
        PStrDest(P&& pointer)
        : text(static_cast<StringPtr>(pointer)), capacity(255) {}

    StringPtr text;
    unsigned char capacity;
};

// ---- Length-prefixed strings ----------------------------------------------
// Null pointers answer -1 (or nothing happens); otherwise 0.

// Copies the length byte and the characters (cut to dst's capacity).
int CopyString(ConstStringPtr src, PStrDest dst);
// Appends src's characters to dst, stopping at dst's capacity.
int AddString(ConstStringPtr src, PStrDest dst);
// Zeroes the whole buffer: 256 bytes for a pointer, the array's size otherwise.
int ClearString(PStrDest s);
// Appends n as signed decimal text ("-7", "42"), stopping at dst's capacity.
int AddNumToString(int32_t n, PStrDest dst);
// Appends one character unless dst is full.
int AddCharToString(unsigned char c, PStrDest dst);

// Number of runs of characters other than the space 0x20.
int CountWords(ConstStringPtr s);
// Appends word n (1-based) of src to dst; answers CountWords(src). Nothing is
// appended when n is 0 or beyond the last word.
int AddStringWord(int n, ConstStringPtr src, PStrDest dst);

// The order of resource names in menus: the first characters are compared
// exactly, the rest with A-Z folded to a-z; then the shorter name first.
int CompString(ConstStringPtr a, ConstStringPtr b);
// Equality of two length-prefixed strings. With caseSensitive false, upper-
// and lower-case letters (accented ones included) are equal; with
// diacSensitive false, an accented letter equals its plain letter.
bool EqualStr(ConstStringPtr a, ConstStringPtr b, bool caseSensitive, bool diacSensitive);

// Removes leading and trailing spaces and non-breaking spaces (0xCA) and turns
// each inner run of them into one space.
void StripSpaces(StringPtr s);
// Case changes touch only A-Z and a-z.
void LowercaseString(StringPtr s);
void UppercaseString(StringPtr s);
// Capitalises the first letter and each letter after a space or non-breaking
// space; every other A-Z becomes lower case.
void SmartcaseString(StringPtr s);
bool CharInPStr(unsigned char c, ConstStringPtr s);

// The first four characters as a four-character code, blanks for missing ones.
uint32_t GetCodeFromString(ConstStringPtr s);
// s becomes the four characters of code, most significant byte first.
void GetStringFromCode(StringPtr s, uint32_t code);

// ext becomes everything after the first sep in s; empty without a sep.
void GetStringExtension(ConstStringPtr s, PStrDest ext, unsigned char sep);
// Cuts s just before its first sep.
void StripStringExtension(StringPtr s, unsigned char sep);
// Cuts an array suffix: "map[16][32]" becomes "map".
void StripStringArray(StringPtr s);
// The number of "[" in s when it equals the number of "]"; -2 when they
// differ; -1 for null.
int GetStringArrayDimensions(ConstStringPtr s);
// The size written in bracket number dim (from 0): "map[16][32]" gives 16 for
// 0 and 32 for 1. -1 for null, -2 for unbalanced brackets, -3 for a dimension
// the name does not have; 0 for a name without brackets. Sizes beyond 32767
// answer 32767.
short GetStringArraySize(ConstStringPtr s, int dim);

// Reads a decimal number ("%lf" rules). An empty text gives a quiet NaN, a
// lone "." and unreadable text give 0.0. Answers the formatted read's result.
int PStringToDouble(ConstStringPtr p, double* out);

// Copies at most 255 characters of a zero-terminated string (fewer when p's
// capacity is smaller).
void CToPStr(const char* c, PStrDest p);
// Copies the n characters and a 0; c needs n + 1 bytes.
void PToCStr(ConstStringPtr p, char* c);

// ---- Zero-terminated strings ----------------------------------------------

int CopyCString(const char* src, char* dst);
// True for tab, line feed, vertical tab, form feed, carriage return, space.
bool WhiteSpace(unsigned char c);
bool CharInCStr(char c, const char* s);
// Byte-for-byte equality.
bool EqualStr(const char* a, const char* b);
// True when c holds exactly the characters of p and then ends.
bool EqualStr(const char* c, ConstStringPtr p);
bool EqualStr(ConstStringPtr p, const char* c);

// Copies at most len characters and writes a 0 at dst[len], zero-filling the
// rest when src is shorter (dst needs len + 1 bytes). Answers strlen(dst).
unsigned strcpylen(char* dst, const char* src, unsigned len);
// Copies min(strlen(src), max) characters and a 0. Answers strlen(dst).
unsigned strcpymax(char* dst, const char* src, unsigned max);
// Appends so that dst holds at most max characters (dst needs max + 1 bytes).
unsigned strcatmax(char* dst, const char* src, unsigned max);
// 0 when the first n characters agree (or both end together before n), else 1.
int strcmplen(const char* a, const char* b, unsigned n);

// Index of the first c (or needle) at an index of at least offset, -1 when
// none. Negative offsets count as 0; an empty needle is never found.
int strpos(const char* s, char c, int offset);
int strpos(const char* s, const char* needle, int offset);
// Index of the last c (or needle, occurrences taken left to right without
// overlap) at or after offset, -1 when none.
int strrpos(const char* s, char c, int offset);
int strrpos(const char* s, const char* needle, int offset);
// Number of c (or non-overlapping needles) at or after offset.
int strcount(const char* s, char c, int offset);
int strcount(const char* s, const char* needle, int offset);

// The split position of strtok2: one for the whole program.
extern char* strtok2_spot;
// Splits s at each whole occurrence of delim, writing a 0 over the
// delimiter's first character; later calls with null continue. Two delimiters
// in a row give an empty token; null after the last token. An empty delim
// gives the whole rest as one token.
char* strtok2(char* s, const char* delim);

// Parses an optionally signed decimal: leading "+", "0", space, tab, CR and LF
// are skipped, then an optional "-", then nothing but digits. ok receives 1,
// or 0 (and the answer is 0) when anything else follows. Values beyond 32 bits
// saturate.
int ParseNum(const char* s, unsigned char* ok = nullptr);

// Writes n in decimal preceded by "0"s up to width characters (width at most
// 11): -5 at width 4 is "00-5". buf needs 12 bytes. Answers buf.
char* NumToStringLength(int32_t n, char* buf, int width);
