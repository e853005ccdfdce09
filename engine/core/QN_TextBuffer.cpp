/*
 * Keeps a growable block of bytes with a read position, and reads, inserts, deletes and searches
 * text there. Four pointers hold the state in the order buffStart <= readPos <= dataEnd <=
 * buffEnd: the data ends at dataEnd and what follows is spare room. Loading a resource or file
 * goes through TakeCopy and Init, which replace the block. Insertions go through WriteData, which
 * may replace it too, so a pointer into the block must not be kept across a load or a write.
 * ReadText stops at a skip character and SkipSpace steps over such characters, so the two are
 * called in turn to walk through words.
 */
#include "engine/core/QN_TextBuffer.h"

#include <cstring>
#include <vector>

#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/platform/QN_ResourceStore.h"

// Shared by all buffers. Setting throughSkip here affects just the next ReadText call, whichever
// buffer makes it, because that call clears the flag.
BufferParams buffPARAMS;

namespace {

// CR and LF are not in this list. ReadText ends at them by itself, but SkipSpace stops in front of
// them unless they are added.
constexpr unsigned char kDefaultSkipChars[] = {',', ';', ' ', 0xCA, '\t'};
// A missing resource for which the store reports no error.
constexpr OSErr kResourceMissingErr = -666;
// A word read by ReadText holds at most this many characters.
constexpr int kMaxWordLength = 254;
// Leading zeros count towards this limit; digits beyond it stay unread at readPos.
constexpr int kMaxNumDigits = 255;

void ReleaseBlock(Ptr block) {
    if (DisposePtr(block) != noErr)
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_TextUtils"_p, ""_p, 0,
                    1);
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsWordChar(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Folds A-Z only, so accented letters must match exactly even in a search that ignores case.
unsigned char FoldCase(unsigned char c, bool caseSensitive) {
    if (!caseSensitive && c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + ('a' - 'A'));
    return c;
}

} // namespace

TextBuffer::TextBuffer() : skipChar(0, "skipChar"_p) {
    Init(kTextBufferStep);
    DefaultSkipChars();
}

TextBuffer::~TextBuffer() {
    if (buffStart)
        ReleaseBlock(buffStart);
    buffStart = buffEnd = readPos = dataEnd = nullptr;
}

// Guard for operations that need a block: true means the error has been reported and the caller
// must return at once.
bool TextBuffer::Missing(ConstStringPtr operation) const {
    if (buffStart)
        return false;
    ErrorDialog("The text buffer is \"nil.\""_p, operation, 0, 1);
    return true;
}

// Drops the old contents and starts an empty buffer with size bytes of capacity. The constructor
// runs this too, so buffStart must already be null by then.
void TextBuffer::Init(int32_t size) {
    if (buffStart)
        ReleaseBlock(buffStart);
    // Cleared before the allocation, so a failure leaves a buffer without a block rather than
    // pointers into freed memory.
    buffStart = buffEnd = readPos = dataEnd = nullptr;
    if (size < 0)
        size = 0;
    // A block of 0 bytes is still a real block, so an empty file gives a
    // valid empty buffer.
    Ptr block = NewPtrClear(static_cast<size_t>(size));
    if (!block) {
        ErrorDialog("Not enough memory to initialize text buffer."_p, ""_p, 0, 1);
        return;
    }
    // Capacity is size but the data is empty: dataEnd stays at the start until something is
    // written or TakeCopy moves it.
    buffStart = readPos = dataEnd = block;
    buffEnd = block + size;
}

int32_t TextBuffer::BuffSize() const {
    return buffStart ? static_cast<int32_t>(buffEnd - buffStart) : 0;
}

int32_t TextBuffer::DataSize() const {
    return buffStart ? static_cast<int32_t>(dataEnd - buffStart) : 0;
}

// Clamps to the data, not the capacity, so the position cannot land in the spare room.
void TextBuffer::SetPos(int32_t offset) {
    if (!buffStart)
        return;
    if (offset < 0)
        offset = 0;
    if (offset > DataSize())
        offset = DataSize();
    readPos = buffStart + offset;
}

void TextBuffer::OffsPos(int32_t delta) {
    if (!buffStart)
        return;
    // In 64 bits, so a large delta cannot wrap past the clamp.
    int64_t offset = int64_t(readPos - buffStart) + delta;
    if (offset < 0)
        offset = 0;
    if (offset > DataSize())
        offset = DataSize();
    readPos = buffStart + offset;
}

void TextBuffer::EndPos() {
    SetPos(DataSize());
}

// Answers -1 without a block, which keeps that case apart from offset 0.
int32_t TextBuffer::GetPos() const {
    return buffStart ? static_cast<int32_t>(readPos - buffStart) : -1;
}

void TextBuffer::SetRead(Ptr pointer) {
    if (!buffStart)
        return;
    if (pointer < buffStart)
        pointer = buffStart;
    if (pointer > dataEnd)
        pointer = dataEnd;
    readPos = pointer;
}

unsigned char TextBuffer::CheckSkipChar(unsigned char c) const {
    for (uint32_t i = 0; i < skipChar.Size(); ++i)
        if (skipChar[i] == c)
            return 1;
    return 0;
}

// Duplicates are not filtered out. Since RemoveSkipChar takes away one entry per call, a character
// added twice must be removed twice.
void TextBuffer::AddSkipChar(unsigned char c) {
    const uint32_t n = skipChar.Size();
    skipChar.Resize(n + 1);
    // The new entry is written only if the resize took effect; otherwise the index would lie
    // outside the array.
    if (skipChar.Size() == n + 1)
        skipChar[n] = c;
}

void TextBuffer::RemoveSkipChar(unsigned char c) {
    for (uint32_t i = 0; i < skipChar.Size(); ++i) {
        if (skipChar[i] == c) {
            skipChar.RemoveEntries(i, 1);
            return;
        }
    }
}

void TextBuffer::DefaultSkipChars() {
    skipChar.ManualInit(sizeof kDefaultSkipChars);
    for (uint32_t i = 0; i < skipChar.Size(); ++i)
        skipChar[i] = kDefaultSkipChars[i];
    skipChar.SetName("skipChar"_p, -1);
}

// With a pointer argument, reading first jumps to that place (clamped to the data), and the place
// after the skipped characters is written back. Without a block the argument is left untouched.
Ptr TextBuffer::SkipSpace(Ptr* pointer) {
    if (!buffStart)
        return nullptr;
    if (pointer)
        SetRead(*pointer);
    while (readPos < dataEnd && CheckSkipChar(static_cast<unsigned char>(*readPos)))
        ++readPos;
    if (pointer)
        *pointer = readPos;
    return readPos;
}

unsigned char TextBuffer::ReadChar() {
    if (Missing("TextBuffer::ReadChar()"_p))
        return 0;
    if (readPos >= dataEnd)
        return 0; // the byte at the end lies outside the data, maybe outside the block
    return static_cast<unsigned char>(*readPos++);
}

// Reads one word into dest, ending at a CR, LF, skip character, the end of the data or the length
// limit. The ending character is not consumed: from "map,16" it gives "map" and leaves readPos on
// the comma, so a second call without SkipSpace gives an empty word.
void TextBuffer::ReadText(PStrDest dest, unsigned char throughSkip) {
    if (buffPARAMS.throughSkip)
        throughSkip = 1;
    // Cleared before the block check, so a call that fails uses up the request as well.
    buffPARAMS.throughSkip = 0;
    dest.text[0] = 0;
    if (Missing("TextBuffer::ReadText()"_p))
        return;
    const int limit = dest.capacity < kMaxWordLength ? dest.capacity : kMaxWordLength;
    int length = 0;
    while (readPos < dataEnd && length < limit) {
        const auto c = static_cast<unsigned char>(*readPos);
        if (c == '\r' || c == '\n' || (!throughSkip && CheckSkipChar(c)))
            break;
        dest.text[++length] = c;
        ++readPos;
    }
    dest.text[0] = static_cast<unsigned char>(length);
}

// Skips ahead to the next digit, over line ends and signs too, then reads the digits: "x=-12;"
// gives 12 and leaves readPos on the ";". Without a digit ahead it answers 0 with readPos at the
// end of the data.
int32_t TextBuffer::ReadNum() {
    if (Missing("TextBuffer::ReadNum()"_p))
        return 0;
    while (readPos < dataEnd && !IsDigit(static_cast<unsigned char>(*readPos)))
        ++readPos;
    uint32_t value = 0;
    for (int digits = 0; digits < kMaxNumDigits && readPos < dataEnd; ++digits) {
        const auto c = static_cast<unsigned char>(*readPos);
        if (!IsDigit(c))
            break;
        // For example, 4294967297 comes out as 1.
        value = value * 10 + (c - '0'); // wraps, as the platform's conversion does
        ++readPos;
    }
    return static_cast<int32_t>(value);
}

// Counts the bytes up to the next skip character without moving readPos. Line ends do not stop it
// unless they are in the list: with the default list, "ab\rcd," gives 5, where ReadText would stop
// after 2.
int32_t TextBuffer::CheckDataSize() {
    if (Missing("TextBuffer::CheckDataSize()"_p))
        return 0;
    Ptr p = readPos;
    while (p < dataEnd && !CheckSkipChar(static_cast<unsigned char>(*p)))
        ++p;
    return static_cast<int32_t>(p - readPos);
}

// Answers the number of bytes passed, which is less than n near the end of the data. A null dest
// still advances readPos, so it serves to skip bytes.
int32_t TextBuffer::ReadData(void* dest, int32_t n) {
    if (Missing("TextBuffer::ReadChar()"_p))
        return 0;
    if (n <= 0)
        return 0;
    const int32_t available = static_cast<int32_t>(dataEnd - readPos);
    if (n > available)
        n = available;
    if (dest && n)
        std::memcpy(dest, readPos, static_cast<size_t>(n));
    readPos += n;
    return n;
}

// Inserts at readPos rather than overwriting, and leaves readPos after the new bytes. With "abef"
// and readPos at 2, writing "cd" moves "ef" to offset 4, giving "abcdef" with readPos at 4.
void TextBuffer::WriteData(const void* src, int32_t n) {
    if (Missing("TextBuffer::WriteData()"_p))
        return;
    if (n <= 0 || !src)
        return;
    const int64_t capacity = buffEnd - buffStart;
    const int64_t needed = int64_t(DataSize()) + n;
    const int64_t position = readPos - buffStart;
    const int64_t tail = dataEnd - readPos;
    if (needed > capacity) {
        // Rounds the shortfall up to whole steps: 1 byte short adds one step, kTextBufferStep + 1
        // bytes short adds two.
        const int64_t steps = (needed - capacity + kTextBufferStep - 1) / kTextBufferStep;
        const int64_t newCapacity = capacity + steps * kTextBufferStep;
        Ptr block =
            newCapacity <= INT32_MAX ? NewPtrClear(static_cast<size_t>(newCapacity)) : nullptr;
        if (!block) {
            ErrorDialog("Not enough memory to expand buffer size."_p, "TextBuffer::WriteData()"_p,
                        0, 1);
            // Nothing has been changed yet, so the old block and its data remain usable.
            return;
        }
        // The old block lives until the copy is done, so src may lie in it.
        std::memcpy(block, buffStart, static_cast<size_t>(position));
        std::memcpy(block + position + n, readPos, static_cast<size_t>(tail));
        std::memcpy(block + position, src, static_cast<size_t>(n));
        ReleaseBlock(buffStart);
        buffStart = block;
        buffEnd = block + newCapacity;
        readPos = block + position;
        // Still the old data size, without n; the shared lines at the end add n for both branches.
        dataEnd = block + position + tail;
    } else {
        // src may lie in the tail that is about to move; copy it aside then.
        std::vector<char> aside;
        const char* from = static_cast<const char*>(src);
        if (from < buffEnd && from + n > buffStart) {
            aside.assign(from, from + n);
            from = aside.data();
        }
        // The tail has to move before the new bytes go in, or they would overwrite it. The ranges
        // overlap when the tail is longer than n, hence memmove.
        std::memmove(readPos + n, readPos, static_cast<size_t>(tail));
        std::memcpy(readPos, from, static_cast<size_t>(n));
    }
    readPos += n;
    dataEnd += n;
}

void TextBuffer::WriteText(ConstStringPtr str) {
    if (str)
        WriteData(str + 1, str[0]);
}

void TextBuffer::WriteChar(unsigned char c) {
    WriteData(&c, 1);
}

void TextBuffer::WriteNum(int32_t n) {
    Str31 text = {0};
    AddNumToString(n, text);
    WriteText(text);
}

// Removes up to n bytes after readPos, which stays put: "ab12cd" at offset 2 with n = 2 becomes
// "abcd".
void TextBuffer::DeleteChars(int32_t n) {
    if (Missing("TextBuffer::DeleteChars()"_p))
        return;
    const int32_t tail = static_cast<int32_t>(dataEnd - readPos);
    if (n <= 0)
        return;
    if (n > tail)
        n = tail;
    std::memmove(readPos, readPos + n, static_cast<size_t>(tail - n));
    dataEnd -= n;
    // The freed room is spare again, and spare room is zero.
    std::memset(dataEnd, 0, static_cast<size_t>(n));
}

// Moves readPos to the next digit and deletes the run of digits there. A minus sign before it
// stays, and without a digit readPos ends up at the end of the data.
void TextBuffer::DeleteNum() {
    if (Missing("TextBuffer::DeleteNum()"_p))
        return;
    while (readPos < dataEnd && !IsDigit(static_cast<unsigned char>(*readPos)))
        ++readPos;
    int32_t digits = 0;
    while (readPos + digits < dataEnd && IsDigit(static_cast<unsigned char>(readPos[digits])))
        ++digits;
    DeleteChars(digits);
}

// Searches from readPos and answers the offset just past the match, not its start, or -1. In "map
// maps", a whole-word search for "map" from offset 0 gives 3; from offset 1 it gives -1, because
// the match at 4 is followed by "s".
int32_t TextBuffer::FindText(ConstStringPtr pattern, unsigned char wholeWord, unsigned char move,
                             unsigned char caseSensitive) {
    if (Missing("TextBuffer::FindText()"_p))
        return -1;
    if (!pattern || pattern[0] == 0)
        return -1;
    const int32_t length = pattern[0];
    const auto* data = reinterpret_cast<const unsigned char*>(buffStart);
    const int32_t size = DataSize();
    const unsigned char first = FoldCase(pattern[1], caseSensitive);
    for (int32_t start = GetPos(); start + length <= size; ++start) {
        if (FoldCase(data[start], caseSensitive) != first)
            continue;
        int32_t i = 1;
        while (i < length &&
               FoldCase(data[start + i], caseSensitive) == FoldCase(pattern[1 + i], caseSensitive))
            ++i;
        if (i < length)
            continue;
        const int32_t end = start + length;
        // The byte before the match may lie before readPos, so a search starting in the middle of
        // a word does not take the rest of it for a whole word.
        if (wholeWord &&
            ((start > 0 && IsWordChar(data[start - 1])) || (end < size && IsWordChar(data[end]))))
            continue;
        if (move)
            readPos = buffStart + end;
        return end;
    }
    return -1;
}

// Like FindText, answers the offset after the character found, and moves readPos there only if
// move is set.
int32_t TextBuffer::FindChar(unsigned char c, unsigned char move) {
    if (Missing("TextBuffer::FindChar()"_p))
        return -1;
    for (Ptr p = readPos; p < dataEnd; ++p) {
        if (static_cast<unsigned char>(*p) == c) {
            if (move)
                readPos = p + 1;
            return static_cast<int32_t>(p + 1 - buffStart);
        }
    }
    return -1;
}

void TextBuffer::CryptData(ConstStringPtr key) {
    if (buffStart)
        ::CryptData(buffStart, DataSize(), key);
}

// Init frees the old block before the copy, so bytes must not point into this buffer. The new
// block is exactly full, so the next insertion has to grow it.
void TextBuffer::TakeCopy(const void* bytes, size_t size) {
    Init(static_cast<int32_t>(size));
    if (!buffStart)
        return; // the allocation failure has been reported
    if (size)
        std::memcpy(buffStart, bytes, size);
    dataEnd = buffStart + size;
    readPos = buffStart;
}

namespace {

// The store's last error is read only after a failed lookup, with no other store call in between
// that could replace it.
OSErr ResourceResult(const StoredResource* resource) {
    if (resource)
        return noErr;
    const OSErr error = ResLastError();
    return error != noErr ? error : kResourceMissingErr;
}

} // namespace

OSErr TextBuffer::LoadData_Name(OSType type, ConstStringPtr name) {
    const StoredResource* resource = ResGetNamed(type, name, false);
    if (resource)
        TakeCopy(ResData(resource), ResSize(resource));
    return ResourceResult(resource);
}

OSErr TextBuffer::LoadData_ID(OSType type, int16_t id) {
    const StoredResource* resource = ResGet(type, id, false);
    if (resource)
        TakeCopy(ResData(resource), ResSize(resource));
    return ResourceResult(resource);
}

namespace {

// A null or closed file is the caller's slip, and fatal.
bool FileMissing(const FileClass* file, ConstStringPtr operation) {
    if (!file)
        ErrorDialog("The import text file is \"nil.\""_p, operation, 0, 1);
    else if (!file->isOpen)
        ErrorDialog("The import text file is closed."_p, operation, 0, 1);
    else
        return false;
    return true;
}

} // namespace

OSErr TextBuffer::LoadFile(FileClass* file) {
    if (FileMissing(file, "TextBuffer::LoadFile()"_p))
        return paramErr;
    std::vector<uint8_t> bytes;
    const OSErr err = file->ReadDataFork(&bytes);
    if (err != noErr)
        return err; // the buffer keeps what it held
    if (bytes.size() > size_t(INT32_MAX))
        return memFullErr;
    TakeCopy(bytes.data(), bytes.size());
    return buffStart ? noErr : memFullErr;
}

// Writes all the data from the start of the block, wherever readPos stands, and leaves out the
// spare room.
OSErr TextBuffer::SaveFile(FileClass* file) {
    if (FileMissing(file, "TextBuffer::SaveFile()"_p) || Missing("SaveTextBuffer()"_p))
        return paramErr;
    // The file is replaced whole through a temporary file, so a failed write
    // leaves the old contents.
    return file->WriteDataFork(reinterpret_cast<const uint8_t*>(buffStart),
                               static_cast<size_t>(DataSize()));
}
