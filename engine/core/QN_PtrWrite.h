// Writers that serialise values of stored records through a moving write
// pointer, every value big-endian (the byte order of all stored records).
// Each advances p by the bytes it wrote.
//
// The _Auto forms let one routine serve two passes over a record: with
// write clear they only add the size to count (the measuring pass, p stays
// where it is); with write set they write as the plain form does and leave
// count alone.
#pragma once

#include <cstdint>

#include "engine/core/QN_Packing.h" // PtrWrite_Long

void PtrWrite_Char(char*& p, char c);
void PtrWrite_Short(char*& p, int16_t s);
// The 8 bytes of the IEEE 754 double, most significant first.
void PtrWrite_Double(char*& p, double d);
// A 32-byte field: the length byte and the characters of a length-prefixed
// string of at most 31 characters (a longer one is cut at 31), zero bytes
// after the text. A null string writes nothing and does not advance.
void PtrWrite_Str31(char*& p, const unsigned char* str);
// n bytes copied from src; nothing when src is null or n is 0 or less.
void PtrWrite_Block(char*& p, const void* src, long n);

void PtrWrite_Char_Auto(char*& p, char c, bool write, int32_t& count);
void PtrWrite_Short_Auto(char*& p, int16_t s, bool write, int32_t& count);
void PtrWrite_Long_Auto(char*& p, int32_t v, bool write, int32_t& count);
void PtrWrite_Double_Auto(char*& p, double d, bool write, int32_t& count);
// Neither writes nor counts when src is null or n is 0 or less.
void PtrWrite_Block_Auto(char*& p, const void* src, long n, bool write, int32_t& count);
