// PlistTag: the engine's in-memory property list, a tree of nodes that are
// each a dictionary, an array or a scalar value held as text. The
// preferences, hero profiles, level extras and demo information live in such
// trees while they are used. The tree's text form (an XML-like property list)
// is read and written by the operations at the end of the class. Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"

class FileClass;
class TextBuffer;

// LoadBuffer's and LoadFile's answers besides 0 and a file error.
constexpr short plistNoDictErr = -1;  // the text holds no "<dict>"
constexpr short plistDamagedErr = -2; // the text is not a property list the reader accepts

// The deepest node the reader accepts, counted from the node read into (its
// children are at depth 1). Deeper text is refused as damaged; the writer
// indents each level by one TAB in a 255-character string.
constexpr int kMaxPlistDepth = 255;
// The most children the reader gives one node (NumChildren answers 16 bits);
// a container with more is read as damaged, the children past this many
// left out.
constexpr uint32_t kMaxPlistChildren = 65535;

// The writer's indentation and its root marker: one tree is written at a time.
extern Str255 tabsStr;
extern unsigned char firstTag;

class PlistTag {
public:
    // A childless dictionary with an empty key and value and no parent.
    PlistTag();
    // Releases the data block and the children array, but not the children:
    // deleting a subtree is Delete's work.
    ~PlistTag();
    PlistTag(const PlistTag&) = delete;
    PlistTag& operator=(const PlistTag&) = delete;

    // Empties type, name and value, clears parent, empties the children
    // array without deleting the children and releases the data block.
    void Init();

    void GetName(PStrDest out) const;
    void GetValue(PStrDest out) const;
    uint16_t NumChildren() const;
    // Unchecked: i must be below NumChildren().
    PlistTag* GetChild(uint16_t i) { return child[i]; }

    // ---- Creating children. Texts are zero-terminated; type and key hold at
    // most 31 characters, value 255. Each answers the child that now holds the
    // value; a dictionary reuses the child with the same type and key.
    // Keys on array children, '<' or '>' in a text and children of a scalar
    // are programming errors and end the program.
    PlistTag* NewTag(const char* type, const char* key, const char* value);
    PlistTag* NewDictionary(const char* key);
    PlistTag* NewNumber(const char* key, uint16_t n);
    PlistTag* NewChar(const char* key, signed char n);
    PlistTag* NewShort(const char* key, int16_t n);
    PlistTag* NewLong(const char* key, int32_t n);
    // "true/" for a non-zero flag, else "false/".
    PlistTag* NewBoolean(const char* key, unsigned char flag);

    // ---- Finding children by type and key (exact, case-sensitive). With
    // create a missing child is added holding "0" (integer, real), "false/"
    // (boolean) or nothing.
    PlistTag* FindTag(const char* type, const char* key, unsigned char create);
    PlistTag* FindDictionary(const char* key, unsigned char create);
    PlistTag* FindString(const char* key, unsigned char create);
    PlistTag* FindNumber(const char* key, unsigned char create);
    PlistTag* FindShort(const char* key, unsigned char create);
    PlistTag* FindBoolean(const char* key, unsigned char create);
    PlistTag* FindData(const char* key, unsigned char create);
    // The first child with exactly this type and key; null when none.
    PlistTag* FindChild(ConstStringPtr type, ConstStringPtr key);
    // Appends an empty child (type, key and value empty) and answers it. The
    // caller fills it in; nothing is checked.
    PlistTag* AppendChild();

    // ---- Reading values. Each answers the child found (or created), or null;
    // an output is written only when a child results.
    PlistTag* GetTag(const char* type, const char* key, PStrDest out, unsigned char create);
    PlistTag* GetString(const char* key, PStrDest out, unsigned char create);
    PlistTag* GetNumber(const char* key, int32_t* out, unsigned char create);
    PlistTag* GetLong(const char* key, int32_t* out, unsigned char create);
    PlistTag* GetShort(const char* key, int16_t* out, unsigned char create);
    PlistTag* GetChar(const char* key, char* out, unsigned char create);
    // Stores 1 for "true/" and 0 for "false/"; any other text, and a key
    // just created, leave the output as it was.
    PlistTag* GetBoolean(const char* key, unsigned char* out, unsigned char create);
    PlistTag* GetRealNumber(const char* key, double* out, unsigned char create);
    // Decodes the "data" child into a new block from NewPtr that the caller
    // owns (DisposePtr), and its length. -1 when there is no such child (the
    // outputs are untouched), memFullErr when the block cannot be made.
    short GetData(const char* key, Ptr* out, int32_t* length);

    // ---- Changing values; each creates a missing child and answers 0.
    // SetString copies the text as it is: the writer escapes '<', '>' and '&'.
    short SetString(const char* key, const char* text);
    short SetNumber(const char* key, int32_t n);
    short SetShort(const char* key, int16_t n);
    short SetBoolean(const char* key, unsigned char flag);
    // Stores length bytes as Base64 text; a length of -1 means the whole of
    // block, which must then come from NewPtr. memFullErr when too large.
    short SetData(const char* key, const void* block, int32_t length);

    // Arrays of numbers as one "data" child: 16-bit elements as two bytes,
    // high byte first; 8-bit elements as one byte each. LoadArray re-makes
    // the array from the bytes and answers 0, or leaves it alone and answers
    // -1 when the key is missing.
    short SaveArray(const char* key, Array<short>& array);
    short SaveArray(const char* key, Array<unsigned short>& array);
    short SaveArray(const char* key, Array<char>& array);
    short SaveArray(const char* key, Array<unsigned char>& array);
    short LoadArray(const char* key, Array<short>* array);
    short LoadArray(const char* key, Array<unsigned short>* array);
    short LoadArray(const char* key, Array<char>* array);
    short LoadArray(const char* key, Array<unsigned char>* array);

    // ---- Removing and copying.
    // Removes this node from its parent, deletes its subtree and frees it.
    // Only for nodes made with new; a root held by value is emptied with
    // DeleteChildren instead.
    void Delete();
    // Deletes the first child with this key, of any type; 0, or -1 when none.
    short DeleteTag(const char* key);
    void DeleteChildren();
    // Deletes empty dictionaries and arrays at every depth, bottom up.
    void Cleanup();
    // Makes dest (whose own children are deleted first) a deep copy of this
    // node, data blocks included; the copy keeps dest's parent.
    void CopyTo(PlistTag* dest);

    // ---- Text form (QN_PlistText.cpp writes it, QN_PlistReader.cpp reads it).
    // Writes this subtree into the buffer, replacing its contents: one element
    // per line, CR line ends (none after the last line), one TAB per level.
    void SaveBuffer(TextBuffer* buffer);
    // Replaces this node's children by the tree read from the buffer: the
    // text after its first whole-word "<dict>", read as XML reads it
    // (comments and processing instructions passed over, "<x></x>" as
    // "<x/>", entities and CDATA sections decoded). 0, plistNoDictErr, or
    // plistDamagedErr for text the reader had to leave out: an element of a
    // name no property list uses (names are case-sensitive), a value that is
    // not whole or longer than 254 characters, an integer that is not a
    // decimal number, a key longer than 31 characters or in an
    // array, nesting deeper than kMaxPlistDepth, children past
    // kMaxPlistChildren, stray text, a text that ends before the root's
    // "</dict>" or goes on after it. On damage each element it cannot take
    // is left out with what it holds (and the value that follows a damaged
    // key), and every other element is read. The buffer keeps the reader's
    // skip characters. The read does the same work for every key, however
    // many a dictionary holds.
    short LoadBuffer(TextBuffer* buffer);
    // The same through the whole data fork of a file open on it (see
    // QN_PlistFiles.cpp). LoadFile answers the file's error or LoadBuffer's.
    OSErr SaveFile(FileClass* file);
    OSErr LoadFile(FileClass* file);
    // Writes the tree as the text file name + ".plist" (type 'TEXT' when
    // new) in the Desktop folder desktopFOLD, saved over an old one whole
    // (a link there has the file it leads to replaced). Nothing for a null
    // name; otherwise 0, or the error that stopped it after a report that
    // names the file and why, the old file left as it was.
    OSErr ExportFile(const char* name);
    // Reads "version.plist" (any type and creator) from the Desktop folder
    // into this node. A file that is missing, cannot be opened or holds no
    // dictionary is told in an alert and leaves the tree as it was.
    OSErr ImportFile();

    // One step of the writer and of the reader. ReadTag reads the content of
    // this dictionary or array up to its closing element; depth is this
    // node's depth below the node LoadBuffer reads into.
    void WriteTag(TextBuffer* buffer);
    short ReadTag(TextBuffer* buffer, int depth = 0);

    Str31 type;         // "dict", "array", "string", "integer", "real", "boolean", "data", ...
    Str31 name;         // the key in the parent dictionary; empty for a root and array elements
    Str255 value;       // the value as text; "true/" or "false/" for booleans
    Ptr data = nullptr; // "data" nodes: the Base64 text, no terminator
    PlistTag* parent = nullptr; // null for a root
    Array<PlistTag*> child;     // in the order added; owned
};
