// Encoders and decoders between bytes and zero-terminated text: hexadecimal
// digit pairs, URL percent-encoding, backslash escaping and Base64, plus a
// splitter of URLs into their parts and a finder of markup tags.
//
// Every procedure writes into a buffer the caller supplies and allocates
// nothing. Where a procedure takes a maximum output length, at most that many
// characters are written and a terminating 0 follows them, so the buffer needs
// one byte more than the maximum.
#pragma once

#include <cstddef>

// ---- Hexadecimal ------------------------------------------------------------

// The two upper-case digits of c: the first (most significant) digit in the
// high byte, the second in the low byte.
unsigned short charToHex(unsigned char c);
// The byte of a digit pair in charToHex's form. 0-9 count 0 to 9; A-Z and a-z
// count 10 upward. Other characters give no meaningful value.
unsigned char hexToChar(unsigned short pair);
// Writes the 2n digits of n bytes and a 0 into text (2n + 1 bytes); answers 2n.
int stringToHex(const char* bytes, int n, char* text);
// Reads n digits as n / 2 bytes (a trailing odd digit is ignored); answers n / 2.
int hexToString(const char* text, int n, char* bytes);

// ---- URL percent-encoding -------------------------------------------------------

// Copies A-Z, a-z, 0-9, "-" and "_" and writes every other byte as "%" and two
// upper-case digits. srcLen below 0 means strlen(src); dstMax below 0 means
// 3 x srcLen (the buffer must then hold 3 x srcLen + 1 bytes). Stops before an
// item that would not fit in dstMax characters. Answers the number of source
// bytes encoded.
int urlencode(const char* src, char* dst, int srcLen, int dstMax);
// "+" gives a blank, "%" and two digits give their byte, "%" and one final
// digit give the byte of "0" and that digit, a final "%" ends the walk; other
// bytes are copied. srcLen below 0 means strlen(src); dstMax below 0 means
// srcLen. Answers the number of source bytes consumed (an escape counts 3).
int urldecode(const char* src, char* dst, int srcLen, int dstMax);

// ---- Backslash escaping -----------------------------------------------------------

// Copies srcLen bytes (0 bytes included), putting a backslash before a single
// quote, a double quote or a backslash, and writing a 0 byte as a backslash
// and "0". Stops before an item that would not fit in dstMax characters; a
// negative srcLen or dstMax copies nothing. Answers the length of dst.
int addslashes(const char* src, char* dst, int srcLen, int dstMax);
// Undoes addslashes on zero-terminated src: a backslash is dropped and the
// byte after it copied, except that a backslash and "0" give a 0 byte; a lone
// final backslash is dropped. Stops at dstMax bytes (none when negative).
// Answers the number of bytes written, which may include 0 bytes.
int stripslashes(const char* src, char* dst, int dstMax);

// ---- Base64 ---------------------------------------------------------------------
// The standard alphabet, "=" as the fill character, no line breaks.

extern const char base64_chars[];

// A buffer size that always holds the encoding of n bytes and its 0
// (0 for 0, else n x 4 / 3 + 5).
std::size_t base64_encodeSizeNeeded(unsigned n);
// A buffer size that always holds the bytes decoded from n characters
// (0 for 0, else (3n + 12) / 4).
std::size_t base64_decodeSizeNeeded(unsigned n);
// True for ASCII letters, digits, "+" and "/"; "=" is not a Base64 character.
bool is_base64(unsigned char c);
// Writes the Base64 text of len bytes and a 0 into out; len below 0 means data
// is zero-terminated text and its length is used; outMax below 0 means
// 134217727. Answers the number of characters written; when the text would
// exceed outMax characters, out is left empty and the answer is -1.
int base64_encode(const void* data, char* out, int len, int outMax);
// Decodes up to len characters of text (len below 0: strlen(text)) into out,
// stopping at the first "=" or other character that is not Base64 (a line
// break too). A final group of two or three characters gives one or two bytes.
// outMax below 0 means 134217727. Writes no terminating 0. Answers the number
// of bytes written, or -1 when a byte would go beyond outMax (the bytes written
// before it stay).
int base64_decode(const char* text, void* out, int len, int outMax);

// ---- URLs and tags ----------------------------------------------------------------

// Splits url in place into "scheme://user:password@host:port/path?query#fragment"
// by writing 0 bytes into it. Each output that is not null receives a pointer
// into url, or null for a part that is missing (the path has no leading "/").
// Always answers 1.
int ParseUrl(char* url, char** scheme, char** host, char** port, char** user, char** password,
             char** path, char** query, char** fragment);
// Finds the first tag in text that is not a closing tag: the text after a "<"
// that does not begin with "/" and has a ">" before the next "<". The ">" is
// replaced by 0 and the tag's name and attributes are answered; *after (when
// given) points just behind the ">", so a caller walks a document by passing
// it to the next call. Null when there is no such tag.
char* FindTags(char* text, char** after);
