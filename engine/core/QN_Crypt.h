// Keyed scrambling of stored data (rooms, piece sets, hero profiles, demo
// information, property-list text), the engine's earlier scrambler, and a
// simple checksum. Scrambling hides stored data from casual reading; it is
// not meant to protect secrets.
#pragma once

#include <cstdint>

// Combined with every key given to CryptData: 31 lower-case letters and
// digits. Data scrambled with one value reads back only with the same value,
// so the data tools scramble through CryptData with this same constant.
inline constexpr char kCryptConstant[] = "vvh15na2jow9dqbhiyyx7sxgl0drizw";
static_assert(sizeof(kCryptConstant) == 32, "the constant holds 31 characters");

// RC4 (ARCFOUR) over len bytes in place, keyed with the characters of the
// length-prefixed key; the same call scrambles and unscrambles. An empty or
// null key, or a len of 0 or less, leaves the data unchanged.
void Crypt(char* data, long len, const unsigned char* key);

// Crypt with a key derived from the length-prefixed key: its character i
// (from 1) XOR character i of kCryptConstant. Keys are meant to be at most
// 31 characters; characters past the 31st are used as they are.
void CryptData(char* data, long len, const unsigned char* key);

// The generator state of the earlier scrambler's word sequence, left at the
// value after the last word handled.
extern uint32_t rollingCode;

// Hides the bytes of data (a block from NewPtr) among random bytes in a new
// outSize-byte block from NewPtr: n = size + 4 position words, then filler,
// every word offset by a sequence started from code. outSize must be a
// multiple of 4 and at least 5n; otherwise, or for null data, the program
// ends through a fatal report.
char* EncryptData_Old(char* data, long outSize, uint32_t code);

// Reverses EncryptData_Old on block (a block from NewPtr, changed in place)
// and answers a new zero-filled block from NewPtr holding the hidden data;
// null when the block is damaged (a position or the stated size outside the
// block). A null block ends the program through a fatal report.
char* DecryptData_Old(char* block, uint32_t code);

// The sum, as signed bytes, of the last byte of each whole 4-byte group and
// of each byte after the last whole group; -1 for null data.
int32_t CalcChecksum(const char* data, long len);
