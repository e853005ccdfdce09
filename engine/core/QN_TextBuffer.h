// TextBuffer: a growable block of text or bytes with one position that
// serves both reading and writing. Writes insert at the position; reads take
// characters, words, numbers and raw bytes from it. A set of skip characters
// decides where a word ends. The property-list text, the hero profiles and
// the demo information pass through it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"

class FileClass;

// The options of the next ReadText call.
struct BufferParams {
    BufferParams() { Reset(); }
    void Reset() { throughSkip = 0; }

    // The next ReadText reads through skip characters; every ReadText clears it.
    unsigned char throughSkip;
};

extern BufferParams buffPARAMS;

// The size of a new buffer and the step by which a full one grows.
constexpr int32_t kTextBufferStep = 32768;

class TextBuffer {
public:
    // An empty buffer with a 32768-byte block and the default skip characters.
    TextBuffer();
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Releases the old block and starts over with a zero-filled block of size
    // bytes and no data. Init(0) gives a valid empty buffer.
    void Init(int32_t size);

    // ---- Position and sizes. Without a block these answer null, 0 or -1.
    Ptr Start() const { return buffStart; }
    Ptr Read() const { return readPos; }
    Ptr DataEnd() const { return dataEnd; }
    int32_t BuffSize() const;
    int32_t DataSize() const;
    // Offsets count from the start; the position is kept within the data.
    void SetPos(int32_t offset);
    void OffsPos(int32_t delta);
    void EndPos();
    int32_t GetPos() const;
    // Sets the position to a pointer taken from Read() or Start(); a pointer
    // outside the data is brought to its nearer end.
    void SetRead(Ptr pointer);

    // ---- Skip characters (default: ',' ';' space, 0xCA non-breaking space, TAB).
    unsigned char CheckSkipChar(unsigned char c) const;
    void AddSkipChar(unsigned char c);
    void RemoveSkipChar(unsigned char c);
    void DefaultSkipChars();
    // Moves the position over skip characters, never past the data. With a
    // pointer variable, starts from the pointer it holds and stores the new
    // position back. Answers the new position.
    Ptr SkipSpace(Ptr* pointer = nullptr);

    // ---- Reading.
    // The byte at the position (0 at the end of the data), then one further.
    unsigned char ReadChar();
    // Reads a word into dest: characters up to a CR, an LF, a skip character
    // (unless throughSkip or buffPARAMS asks to read through them), 254
    // characters (fewer when dest holds fewer) or the end of the data. The
    // character that ended the word is not consumed.
    void ReadText(PStrDest dest, unsigned char throughSkip = 0);
    // Skips every non-digit, then reads up to 255 digits as an unsigned
    // decimal (wrapping at 32 bits). 0 when no digit is left.
    int32_t ReadNum();
    // Bytes from the position to the next skip character or the end.
    int32_t CheckDataSize();
    // Copies up to n bytes to dest (none when dest is null) and moves past
    // them. Answers the number of bytes taken.
    int32_t ReadData(void* dest, int32_t n);

    // ---- Writing: every write inserts at the position and moves past it.
    // The block grows by steps of 32768 bytes.
    void WriteData(const void* src, int32_t n);
    void WriteText(ConstStringPtr str);
    void WriteChar(unsigned char c);
    void WriteNum(int32_t n);

    // ---- Editing and searching.
    // Removes n bytes at the position (at most the data behind it).
    void DeleteChars(int32_t n);
    // Moves to the next decimal digit and deletes the run of digits there.
    void DeleteNum();
    // Searches pattern from the position. With wholeWord the characters
    // around a match must not be letters, digits or '_'; without
    // caseSensitive A-Z and a-z are equal. Answers the offset just past the
    // match (the position moves there with move), or -1. An empty pattern
    // is never found.
    int32_t FindText(ConstStringPtr pattern, unsigned char wholeWord, unsigned char move,
                     unsigned char caseSensitive);
    // The first byte c from the position; the offset just past it, or -1.
    int32_t FindChar(unsigned char c, unsigned char move);
    // Scrambles or unscrambles the whole data in place with the key.
    void CryptData(ConstStringPtr key);

    // ---- Files and resources. A null or closed file is fatal.
    // The whole data fork of a file open on it (an empty file gives an empty
    // buffer); the position is at the start. On an error the buffer keeps
    // its data.
    OSErr LoadFile(FileClass* file);
    // Replaces the data fork of a file open on it with the data, whole and
    // atomically; the position is unchanged.
    OSErr SaveFile(FileClass* file);
    // The buffer becomes a copy of a resource of the current resource file
    // (not of the files below it), position at the start. 0, the store's
    // error, or -666 when the resource is missing without one; the buffer
    // keeps its data then.
    OSErr LoadData_Name(OSType type, ConstStringPtr name);
    OSErr LoadData_ID(OSType type, int16_t id);

private:
    // Reports the missing block for the named operation; true when there is none.
    bool Missing(ConstStringPtr operation) const;
    // Re-makes the buffer with a copy of size bytes.
    void TakeCopy(const void* bytes, size_t size);

    Ptr buffStart = nullptr; // the block, from the zero-filling allocator
    Ptr buffEnd = nullptr;   // buffStart + capacity
    Ptr readPos = nullptr;   // the read and write position, within the data
    Ptr dataEnd = nullptr;   // one past the last byte of data
    Array<unsigned char> skipChar;
};
