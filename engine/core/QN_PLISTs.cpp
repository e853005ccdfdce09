/*
 * Builds, searches, edits, copies and frees a tree of property-list tags. Each node holds its
 * type, name and value as Pascal strings, so numbers and booleans are turned to text on the way in
 * and parsed on the way out. Getters and setters go through FindTag, which can create a missing
 * tag by way of NewTag, where the rules on types and names are checked. Binary blocks and arrays
 * are kept as Base64 text in a separate data block. A parent owns its children: a node must be
 * unlinked from its parent's list and its own children deleted before it is freed.
 */
#include "engine/core/QN_PLISTs.h"

#include <climits>
#include <cstring>

#include "engine/core/QN_Encodings.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_PlistShared.h"

namespace {

using plist_shared::ReleaseBlock;
using plist_shared::Same;

// Property lists are XML text, where these characters delimit tags; NewTag uses this test to
// refuse them in a new tag's strings.
bool HasAngle(ConstStringPtr s) {
    return CharInPStr('<', s) || CharInPStr('>', s);
}

// The platform's decimal text-to-number conversion: an optional sign, then
// digits, wrapping at 32 bits; the first other character ends the number.
int32_t TextToNum(ConstStringPtr s) {
    // Byte 0 of a Pascal string is its length, so the text starts at index 1. "-12ab" gives -12;
    // an empty string or a sign alone gives 0.
    int i = 1;
    bool negative = false;
    if (i <= s[0] && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    // Unsigned arithmetic makes the wrapping well defined, and lets -2147483648 be read although
    // its magnitude does not fit a signed 32-bit number.
    uint32_t n = 0;
    for (; i <= s[0] && s[i] >= '0' && s[i] <= '9'; ++i)
        n = n * 10 + (s[i] - '0');
    return static_cast<int32_t>(negative ? 0u - n : n);
}

// The caller's buffer needs 12 bytes for the longest result: the eleven characters of -2147483648
// and the closing zero.
void NumToText(int32_t n, char* out) {
    Str31 text = {0};
    AddNumToString(n, text);
    PToCStr(text, out);
}

// Frees a subtree whose root is already out of its parent's list.
void DeleteSubtree(PlistTag* node) {
    // The children go first because the destructor releases only the node's own data block.
    // DeleteChildren calls back here for each child, so the recursion goes as deep as the tree.
    node->DeleteChildren();
    delete node;
}

} // namespace

// A new tag is an unnamed dictionary, ready to take children. The type is set after Init, which
// clears it.
PlistTag::PlistTag() : child(0, "child"_p) {
    Init();
    CopyString("dict"_p, type);
}

// Frees neither the children nor the link from the parent; Delete and DeleteSubtree see to those
// before a node is destroyed.
PlistTag::~PlistTag() {
    if (data)
        ReleaseBlock(data);
    data = nullptr;
}

// Returns the node to a blank state with no type. The child list is emptied without deleting the
// nodes in it, so a node that has children needs DeleteChildren first.
void PlistTag::Init() {
    type[0] = 0;
    name[0] = 0;
    value[0] = 0;
    parent = nullptr;
    child.ManualInit(0);
    child.SetName("child"_p, -1);
    // data is tested before it is set, so it must already be null or a live block when the
    // constructor calls Init.
    if (data)
        ReleaseBlock(data);
    data = nullptr;
}

void PlistTag::GetName(PStrDest out) const {
    CopyString(name, out);
}

void PlistTag::GetValue(PStrDest out) const {
    CopyString(value, out);
}

// Reduced to 16 bits, so the count is exact up to 65535.
uint16_t PlistTag::NumChildren() const {
    return static_cast<uint16_t>(child.Size());
}

// Looks at direct children only, and both type and name must match, so an integer and a string may
// share one key. Among equal matches the earliest in the list wins.
PlistTag* PlistTag::FindChild(ConstStringPtr findType, ConstStringPtr key) {
    for (uint32_t i = 0; i < child.Size(); ++i)
        if (Same(child[i]->type, findType) && Same(child[i]->name, key))
            return child[i];
    return nullptr;
}

// Adds a blank child at the end of the list and sets its parent. The caller must give it a type,
// since the one set by the constructor is cleared.
PlistTag* PlistTag::AppendChild() {
    const uint32_t n = child.Size();
    // The slot is made before the node, so when the list cannot grow there is no node to free.
    child.Resize(n + 1);
    if (child.Size() != n + 1)
        return nullptr; // the allocation failure has been reported
    auto* node = new PlistTag;
    node->type[0] = 0;
    node->parent = this;
    child[n] = node;
    return node;
}

// Adds a child, or reuses the one that has the same type and name, so repeating a call on a
// dictionary replaces the value instead of making a duplicate. Returns null after a refusal or
// when the list cannot grow. Every check comes before AppendChild, so a refused tag leaves the
// tree as it was.
PlistTag* PlistTag::NewTag(const char* newType, const char* key, const char* newValue) {
    Str31 t;
    Str31 k;
    Str255 v;
    CToPStr(newType, t);
    CToPStr(key, k);
    CToPStr(newValue, v);

    const bool isArray = Same(type, "array");
    if (isArray && k[0]) {
        ErrorDialog("PlistTag::NewTag() failed because array children can't have names."_p, ""_p, 0,
                    1);
        return nullptr;
    }
    // A dictionary in an array has neither name nor value to check or store, so only its type is
    // set.
    if (isArray && Same(t, "dict")) {
        PlistTag* node = AppendChild();
        if (node)
            CopyString(t, node->type);
        return node;
    }
    // Children of an array are unnamed and may repeat, so none is looked up and each call appends
    // another.
    PlistTag* existing = isArray ? nullptr : FindChild(t, k);
    // For an existing data tag only the value string changes; its Base64 block stays until SetData
    // replaces it.
    if (existing && Same(t, "data")) {
        CopyString(v, existing->value);
        return existing;
    }
    if (HasAngle(t)) {
        ErrorDialog("Illegal character '<' or '>' in type string."_p, "PlistTag::NewTag()"_p, 0, 1);
        return nullptr;
    }
    if (HasAngle(k)) {
        ErrorDialog("Illegal character '<' or '>' in name string."_p, "PlistTag::NewTag()"_p, 0, 1);
        return nullptr;
    }
    if (HasAngle(v)) {
        ErrorDialog("Illegal character '<' or '>' in value string."_p, "PlistTag::NewTag()"_p, 0,
                    1);
        return nullptr;
    }
    // Only dictionaries and arrays can hold children; a string or integer tag ends here.
    if (!isArray && !Same(type, "dict")) {
        ParamText_(type, nullptr, nullptr, nullptr);
        ErrorDialog("Can't create a plist child from a \"^0\" tag."_p, "PlistTag::NewTag()"_p, 0,
                    1);
        return nullptr;
    }
    // A reused node keeps its children, so NewDictionary on an existing key returns that
    // dictionary with its contents.
    PlistTag* node = existing ? existing : AppendChild();
    if (!node)
        return nullptr;
    CopyString(t, node->type);
    CopyString(k, node->name);
    CopyString(v, node->value);
    return node;
}

PlistTag* PlistTag::NewDictionary(const char* key) {
    return NewTag("dict", key, "");
}

// The number is unsigned: 65535 is stored as "65535", where NewShort stores the same 16 bits as
// "-1".
PlistTag* PlistTag::NewNumber(const char* key, uint16_t n) {
    char text[16];
    NumToText(n, text);
    return NewTag("integer", key, text);
}

PlistTag* PlistTag::NewChar(const char* key, signed char n) {
    char text[16];
    NumToText(n, text);
    return NewTag("integer", key, text);
}

PlistTag* PlistTag::NewShort(const char* key, int16_t n) {
    char text[16];
    NumToText(n, text);
    return NewTag("integer", key, text);
}

PlistTag* PlistTag::NewLong(const char* key, int32_t n) {
    char text[16];
    NumToText(n, text);
    return NewTag("integer", key, text);
}

PlistTag* PlistTag::NewBoolean(const char* key, unsigned char flag) {
    return NewTag("boolean", key, flag ? "true/" : "false/");
}

// Finds a child by type and key, or with create set makes one. The result can still be null then,
// because NewTag may refuse, for example when this tag is an array and the key is not empty.
PlistTag* PlistTag::FindTag(const char* findType, const char* key, unsigned char create) {
    Str31 t;
    Str31 k;
    CToPStr(findType, t);
    CToPStr(key, k);
    if (PlistTag* found = FindChild(t, k))
        return found;
    if (!create)
        return nullptr;
    // The starting value has to parse as the tag's type, so that a getter reading the new tag gets
    // 0 or false; other types start empty.
    const char* initial = "";
    if (Same(t, "integer") || Same(t, "real"))
        initial = "0";
    else if (Same(t, "boolean"))
        initial = "false/";
    return NewTag(findType, key, initial);
}

PlistTag* PlistTag::FindDictionary(const char* key, unsigned char create) {
    return FindTag("dict", key, create);
}

PlistTag* PlistTag::FindString(const char* key, unsigned char create) {
    return FindTag("string", key, create);
}

PlistTag* PlistTag::FindNumber(const char* key, unsigned char create) {
    return FindTag("integer", key, create);
}

// Numbers of each width share the type "integer", so one stored by SetShort is also found by
// GetLong; the width matters only when the text is converted.
PlistTag* PlistTag::FindShort(const char* key, unsigned char create) {
    return FindTag("integer", key, create);
}

PlistTag* PlistTag::FindBoolean(const char* key, unsigned char create) {
    return FindTag("boolean", key, create);
}

PlistTag* PlistTag::FindData(const char* key, unsigned char create) {
    return FindTag("data", key, create);
}

// out is written only when a tag is found or made; otherwise the caller's string stays as it was.
PlistTag* PlistTag::GetTag(const char* findType, const char* key, PStrDest out,
                           unsigned char create) {
    PlistTag* found = FindTag(findType, key, create);
    if (found)
        CopyString(found->value, out);
    return found;
}

PlistTag* PlistTag::GetString(const char* key, PStrDest out, unsigned char create) {
    return GetTag("string", key, out, create);
}

// With create set, a missing tag is made as "0" and *out becomes 0, so a default placed there
// beforehand is lost.
PlistTag* PlistTag::GetNumber(const char* key, int32_t* out, unsigned char create) {
    PlistTag* found = FindTag("integer", key, create);
    if (found && out)
        *out = TextToNum(found->value);
    return found;
}

PlistTag* PlistTag::GetLong(const char* key, int32_t* out, unsigned char create) {
    return GetNumber(key, out, create);
}

PlistTag* PlistTag::GetShort(const char* key, int16_t* out, unsigned char create) {
    PlistTag* found = FindTag("integer", key, create);
    // The cast keeps the low 16 bits: "65535", as stored by NewNumber, reads back as -1.
    if (found && out)
        *out = static_cast<int16_t>(TextToNum(found->value));
    return found;
}

PlistTag* PlistTag::GetChar(const char* key, char* out, unsigned char create) {
    PlistTag* found = FindTag("integer", key, create);
    if (found && out)
        *out = static_cast<char>(TextToNum(found->value));
    return found;
}

// Searches without creating first, so that a missing tag can be told from a stored one. Stored
// text other than the two known forms leaves *out unchanged as well.
PlistTag* PlistTag::GetBoolean(const char* key, unsigned char* out, unsigned char create) {
    PlistTag* found = FindTag("boolean", key, 0);
    if (!found)
        return create ? FindTag("boolean", key, 1) : nullptr; // the caller's default stays
    if (out && Same(found->value, "true/"))
        *out = 1;
    else if (out && Same(found->value, "false/"))
        *out = 0;
    return found;
}

PlistTag* PlistTag::GetRealNumber(const char* key, double* out, unsigned char create) {
    PlistTag* found = FindTag("real", key, create);
    if (found && out)
        PStringToDouble(found->value, out);
    return found;
}

// Decodes the tag's Base64 text into a new block that the caller must release. Returns -1 when
// there is no such tag and memFullErr when memory runs out, leaving the outputs untouched in both
// cases. A tag without data gives an empty block and length 0.
short PlistTag::GetData(const char* key, Ptr* out, int32_t* length) {
    PlistTag* found = FindData(key, 0);
    if (!found)
        return -1;
    // The text has no closing zero that could mark its end; the size of its block is its length.
    const size_t textLength = found->data ? GetPtrSize(found->data) : 0;
    // The stored text was read from a file or made by SetData; beyond int it
    // cannot be decoded in one call.
    if (textLength > INT_MAX / 3)
        return memFullErr;
    const size_t room = base64_decodeSizeNeeded(static_cast<unsigned>(textLength));
    Ptr decoded = NewPtrClear(room);
    if (!decoded)
        return memFullErr;
    int n = 0;
    if (textLength)
        n = base64_decode(found->data, decoded, static_cast<int>(textLength),
                          static_cast<int>(room));
    // Text that cannot be decoded counts as empty data, and the negative result never reaches the
    // allocation below.
    if (n < 0)
        n = 0;
    // The decoding room is an estimate, so the bytes move to a block of the exact size, whose
    // GetPtrSize then agrees with *length.
    Ptr block = NewPtr(static_cast<size_t>(n));
    if (!block) {
        ReleaseBlock(decoded);
        return memFullErr;
    }
    std::memcpy(block, decoded, static_cast<size_t>(n));
    ReleaseBlock(decoded);
    // With a null out the block is released at once, so a caller can ask for the length alone.
    if (out)
        *out = block;
    else
        ReleaseBlock(block);
    if (length)
        *length = n;
    return 0;
}

// Creates the tag when it is missing. The result is 0 even if no tag could be made, as in
// SetNumber, SetShort and SetBoolean.
short PlistTag::SetString(const char* key, const char* text) {
    PlistTag* found = FindString(key, 1);
    if (found)
        CToPStr(text, found->value);
    return 0;
}

short PlistTag::SetNumber(const char* key, int32_t n) {
    PlistTag* found = FindNumber(key, 1);
    if (found) {
        // The old digits are cleared before the new number is added to the string.
        found->value[0] = 0;
        AddNumToString(n, found->value);
    }
    return 0;
}

short PlistTag::SetShort(const char* key, int16_t n) {
    PlistTag* found = FindShort(key, 1);
    if (found) {
        found->value[0] = 0;
        AddNumToString(n, found->value);
    }
    return 0;
}

short PlistTag::SetBoolean(const char* key, unsigned char flag) {
    PlistTag* found = FindBoolean(key, 1);
    if (found)
        CToPStr(flag ? "true/" : "false/", found->value);
    return 0;
}

// Stores a copy of the block as Base64 text, so the caller keeps its own block. A length of -1
// takes the size from the block, which must then come from NewPtr or NewPtrClear. A length of 0
// leaves the tag with no data, which GetData reads as an empty block.
short PlistTag::SetData(const char* key, const void* block, int32_t length) {
    if (length == -1)
        length = static_cast<int32_t>(GetPtrSize(block));
    if (length < 0 || (length > 0 && !block))
        return paramErr;
    // Keeps the Base64 text's length within base64_encode's int.
    if (length > INT_MAX / 4 * 3 - 8)
        return memFullErr;
    PlistTag* found = FindData(key, 1);
    if (!found)
        return 0;
    // The new text is finished before the old one is released, so running out of memory here
    // leaves the earlier data in place.
    Ptr text = nullptr;
    if (length > 0) {
        const size_t room = base64_encodeSizeNeeded(static_cast<unsigned>(length));
        Ptr encoded = NewPtr(room);
        if (!encoded)
            return memFullErr;
        const int n = base64_encode(block, encoded, length, static_cast<int>(room));
        // The text is cut to its true length because GetData takes the block's size as the number
        // of characters to decode.
        text = NewPtr(n > 0 ? static_cast<size_t>(n) : 0);
        if (text && n > 0)
            std::memcpy(text, encoded, static_cast<size_t>(n));
        ReleaseBlock(encoded);
        if (!text)
            return memFullErr;
    }
    if (found->data)
        ReleaseBlock(found->data);
    found->data = text;
    return 0;
}

namespace {

// Stores 16-bit elements high byte first whatever the machine's byte order: 0x1234 becomes 12 34,
// and -2 becomes FF FE. SetData encodes its own copy, so the temporary block is released on
// success and failure alike.
template <class T> short SaveWords(PlistTag* tag, const char* key, Array<T>& array) {
    const uint32_t n = array.Size();
    Ptr block = NewPtrClear(size_t(n) * 2);
    if (!block)
        return memFullErr;
    for (uint32_t i = 0; i < n; ++i) {
        const auto word = static_cast<uint16_t>(array[i]);
        block[2 * i] = static_cast<char>(word >> 8);
        block[2 * i + 1] = static_cast<char>(word & 0xFF);
    }
    const short result = tag->SetData(key, block, -1);
    ReleaseBlock(block);
    return result;
}

template <class T> short SaveBytes(PlistTag* tag, const char* key, Array<T>& array) {
    const uint32_t n = array.Size();
    Ptr block = NewPtrClear(n);
    if (!block)
        return memFullErr;
    for (uint32_t i = 0; i < n; ++i)
        block[i] = static_cast<char>(array[i]);
    const short result = tag->SetData(key, block, -1);
    ReleaseBlock(block);
    return result;
}

// Re-makes the array from the stored bytes, bytesPerElement (1 or 2) per
// element, high byte first; an odd last byte of 16-bit elements is ignored.
template <class T>
short LoadElements(PlistTag* tag, const char* key, Array<T>* array, int bytesPerElement) {
    // The array is not touched until GetData has succeeded, so a missing key leaves its contents
    // as they were.
    Ptr block = nullptr;
    int32_t length = 0;
    const short result = tag->GetData(key, &block, &length);
    if (result != 0)
        return result;
    // Five bytes of 16-bit elements give 5 / 2 = 2 elements.
    const uint32_t n = static_cast<uint32_t>(length) / bytesPerElement;
    array->ManualInit(n);
    array->SetName("(*array)"_p, -1);
    // The bytes must be read as unsigned: a signed low byte of 0x80 or more would spread its sign
    // over the high byte when the two are joined.
    const auto* bytes = reinterpret_cast<const unsigned char*>(block);
    // The bound is the size the array really got, so a failed allocation does not lead to writes
    // past its end.
    for (uint32_t i = 0; i < array->Size(); ++i) {
        if (bytesPerElement == 2)
            (*array)[i] = static_cast<T>(uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]));
        else
            (*array)[i] = static_cast<T>(bytes[i]);
    }
    ReleaseBlock(block);
    return 0;
}

} // namespace

short PlistTag::SaveArray(const char* key, Array<short>& array) {
    return SaveWords(this, key, array);
}

short PlistTag::SaveArray(const char* key, Array<unsigned short>& array) {
    return SaveWords(this, key, array);
}

short PlistTag::SaveArray(const char* key, Array<char>& array) {
    return SaveBytes(this, key, array);
}

short PlistTag::SaveArray(const char* key, Array<unsigned char>& array) {
    return SaveBytes(this, key, array);
}

// The stored block does not record its element width, so an array must be loaded with the width it
// was saved with; two saved chars would load here as one short.
short PlistTag::LoadArray(const char* key, Array<short>* array) {
    return LoadElements(this, key, array, 2);
}

short PlistTag::LoadArray(const char* key, Array<unsigned short>* array) {
    return LoadElements(this, key, array, 2);
}

short PlistTag::LoadArray(const char* key, Array<char>* array) {
    return LoadElements(this, key, array, 1);
}

short PlistTag::LoadArray(const char* key, Array<unsigned char>* array) {
    return LoadElements(this, key, array, 1);
}

// Takes the node out of its parent's list, then frees it with everything below it. The node must
// have been made with new, and no pointer into the subtree may be used afterwards. If the parent
// does not list it, nothing is freed.
void PlistTag::Delete() {
    if (parent) {
        Array<PlistTag*>& siblings = parent->child;
        uint32_t i = 0;
        while (i < siblings.Size() && siblings[i] != this)
            ++i;
        if (i == siblings.Size()) {
            ErrorDialog("Parent tag's child list does not contain \"this\"!"_p,
                        "PlistTag::Delete()"_p, 0, 1);
            return;
        }
        // Unlinking comes before freeing so that the parent never lists a dead node. Later
        // siblings move down one place, which matters to a caller looping by index.
        siblings.RemoveEntries(i, 1);
        parent = nullptr;
    }
    DeleteSubtree(this);
}

// Deletes the first child with this name, whatever its type; -1 when there is none.
short PlistTag::DeleteTag(const char* key) {
    Str31 k;
    CToPStr(key, k);
    for (uint32_t i = 0; i < child.Size(); ++i) {
        if (Same(child[i]->name, k)) {
            // The deletion shortens the list this loop walks, so the function returns at once.
            child[i]->Delete();
            return 0;
        }
    }
    return -1;
}

void PlistTag::DeleteChildren() {
    // Each child leaves the list together with all the others, so no child
    // searches the list for itself.
    for (uint32_t i = 0; i < child.Size(); ++i) {
        child[i]->parent = nullptr;
        DeleteSubtree(child[i]);
    }
    // Until this line the list still holds pointers to freed nodes, so nothing may read it during
    // the loop.
    child.ManualInit(0);
}

// Removes empty dictionaries and arrays below this node, but not the node itself.
void PlistTag::Cleanup() {
    // The children that stay close up in one pass, so a node with many
    // empty containers is not copied once for each.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < child.Size(); ++i) {
        PlistTag* node = child[i];
        // Children are cleaned before they are tested, so a dictionary that held only empty
        // dictionaries is itself empty by now and goes too.
        node->Cleanup();
        if ((Same(node->type, "dict") || Same(node->type, "array")) && node->child.Size() == 0) {
            node->parent = nullptr;
            DeleteSubtree(node);
        } else {
            // kept never passes i, so only slots already read are overwritten. An empty dict, an
            // integer, an empty array and a string leave the integer in slot 0 and the string in
            // slot 1.
            child[kept++] = node;
        }
    }
    // Cuts off the tail, which still holds freed or moved pointers.
    if (kept != child.Size())
        child.Resize(kept);
}

// Makes dest a deep copy of this tag, replacing its contents but leaving its place under its own
// parent. The two must lie in separate trees or branches: if dest were an ancestor, deleting its
// children would free this tag in mid-copy.
void PlistTag::CopyTo(PlistTag* dest) {
    if (!dest || dest == this)
        return;
    CopyString(type, dest->type);
    CopyString(name, dest->name);
    CopyString(value, dest->value);
    if (dest->data)
        ReleaseBlock(dest->data);
    dest->data = nullptr;
    if (data) {
        const size_t size = GetPtrSize(data);
        dest->data = NewPtr(size);
        // If memory runs out the copy has no data block, and the rest is still copied.
        if (dest->data)
            std::memcpy(dest->data, data, size);
    }
    // The old children must be deleted before ManualInit, which would drop the only pointers to
    // them.
    dest->DeleteChildren();
    dest->child.ManualInit(child.Size());
    dest->child.SetName("destTag->child"_p, -1);
    // Both sizes bound the loop, so a list that could not be made in full receives only as many
    // children as it has slots.
    for (uint32_t i = 0; i < child.Size() && i < dest->child.Size(); ++i) {
        auto* copy = new PlistTag;
        copy->parent = dest;
        dest->child[i] = copy;
        child[i]->CopyTo(copy);
    }
}
