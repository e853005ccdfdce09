// The text form of a PlistTag tree: an XML-like property list. The writer
// produces a compact subset without header (one element per line, CR line
// ends and none after the last line, one TAB per level); the reader accepts
// that subset and the body of a standard XML property list. Text is written
// byte for byte, except that '<', '>' and '&' in keys and values are written
// as "&lt;", "&gt;" and "&amp;", and ';' and TAB, which would end a value,
// as "&#59;" and "&#9;"; the reader decodes all five.
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_TextBuffer.h"

Str255 tabsStr;
unsigned char firstTag;

namespace {

constexpr unsigned char kCR = '\r';
constexpr unsigned char kLF = '\n';
// The reader keeps at most this many characters of a value.
constexpr int kMaxValueLength = 254;

void ReleaseBlock(Ptr block) {
    if (DisposePtr(block) != noErr)
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_PLISTs"_p, ""_p, 0, 1);
}

bool Same(ConstStringPtr a, const char* b) {
    return EqualStr(a, b);
}

bool Same(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void WriteCString(TextBuffer* buffer, const char* text) {
    buffer->WriteData(text, static_cast<int32_t>(std::strlen(text)));
}

// Writes a key or value with the markup characters and the value ends
// escaped.
void WriteEscaped(TextBuffer* buffer, ConstStringPtr text) {
    for (int i = 1; i <= text[0]; ++i) {
        switch (text[i]) {
        case '<':
            WriteCString(buffer, "&lt;");
            break;
        case '>':
            WriteCString(buffer, "&gt;");
            break;
        case '&':
            WriteCString(buffer, "&amp;");
            break;
        case ';':
            WriteCString(buffer, "&#59;");
            break;
        case '\t':
            WriteCString(buffer, "&#9;");
            break;
        default:
            buffer->WriteChar(text[i]);
        }
    }
}

// The byte an escape at p stands for, and its length; 0 when p holds none.
int MatchEscape(const char* p, const char* end, unsigned char* decoded) {
    static const struct {
        const char* text;
        unsigned char c;
    } kEscapes[] = {{"&lt;", '<'},  {"&gt;", '>'},   {"&amp;", '&'},  {"&#59;", ';'},
                    {"&#9;", '\t'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& escape : kEscapes) {
        const size_t n = std::strlen(escape.text);
        if (size_t(end - p) >= n && std::memcmp(p, escape.text, n) == 0) {
            *decoded = escape.c;
            return static_cast<int>(n);
        }
    }
    return 0;
}

// Reads a key or value from the position: characters up to a line end or a
// skip character, at most limit of them, with escapes decoded first (so the
// ';' that ends an escape does not end the text). The position stays on the
// character that ended it. False at a '&' that begins no escape the reader
// knows: the text is damaged.
bool ReadEscaped(TextBuffer* buffer, StringPtr out, int limit) {
    const char* p = buffer->Read();
    const char* end = buffer->DataEnd();
    int length = 0;
    bool known = true;
    while (p < end && length < limit) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '&') {
            if (const int n = MatchEscape(p, end, &c)) {
                out[++length] = c;
                p += n;
                continue;
            }
            known = false;
        }
        if (c == kCR || c == kLF || buffer->CheckSkipChar(c))
            break;
        out[++length] = c;
        ++p;
    }
    out[0] = static_cast<unsigned char>(length);
    buffer->SetRead(const_cast<char*>(p));
    return known;
}

// Reads the Base64 text of a "data" element into a new block: characters up
// to the next skip character, with line ends, TABs and blanks left out (a
// standard property list puts its Base64 text on indented lines of its own).
// Null when there is none.
Ptr ReadDataText(TextBuffer* buffer) {
    const char* p = buffer->Read();
    const char* end = buffer->DataEnd();
    const char* start = p;
    size_t kept = 0;
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == kCR || c == kLF || c == '\t' || c == ' ')
            continue;
        if (buffer->CheckSkipChar(c))
            break;
        ++kept;
    }
    buffer->SetRead(const_cast<char*>(p));
    if (kept == 0)
        return nullptr;
    Ptr block = NewPtrClear(kept);
    if (!block)
        return nullptr;
    size_t n = 0;
    for (const char* q = start; q < p; ++q) {
        const auto c = static_cast<unsigned char>(*q);
        if (c != kCR && c != kLF && c != '\t' && c != ' ')
            block[n++] = *q;
    }
    return block;
}

bool AtChar(TextBuffer* buffer, unsigned char c) {
    return buffer->Read() < buffer->DataEnd() && static_cast<unsigned char>(*buffer->Read()) == c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == kCR || c == kLF;
}

// Passes over blanks (the only text between elements) and the '<' of the
// next element: false when the text ends first, or holds anything else
// there, which is damage.
bool NextElement(TextBuffer* buffer) {
    const char* p = buffer->Read();
    const char* end = buffer->DataEnd();
    while (p < end && IsBlank(*p))
        ++p;
    if (p == end || *p != '<')
        return false;
    buffer->SetRead(const_cast<char*>(p + 1));
    return true;
}

// Takes the closing element "</type>" at the position; false when the text
// there is anything else. A value counts only when its own element closes
// right after it: a text cut inside a value, a value cut at the reader's
// limit or broken by a stray character, or a misspelt closing element, is
// damage.
bool TakeClosing(TextBuffer* buffer, ConstStringPtr type) {
    const char* p = buffer->Read();
    const size_t need = size_t(type[0]) + 3;
    if (size_t(buffer->DataEnd() - p) < need || p[0] != '<' || p[1] != '/' ||
        std::memcmp(p + 2, type + 1, type[0]) != 0 || p[need - 1] != '>')
        return false;
    buffer->SetRead(const_cast<char*>(p + need));
    return true;
}

// The elements a property list holds; any other is damage.
bool KnownElement(ConstStringPtr type) {
    for (const char* known : {"key", "dict", "array", "string", "integer", "real", "data", "date"})
        if (Same(type, known))
            return true;
    return false;
}

bool IsContainer(ConstStringPtr type) {
    return Same(type, "dict") || Same(type, "array");
}

// The children of the containers one read has met, by container, type and
// key: a value finds the child it replaces without a walk of its siblings,
// so a read takes time linear in its text however many keys a dictionary
// holds.
class ChildIndex {
public:
    PlistTag* Find(const PlistTag* node, ConstStringPtr type, ConstStringPtr key) {
        const auto found = children.find(Key(node, type, key));
        return found == children.end() ? nullptr : found->second;
    }
    void Add(PlistTag* node) { children.emplace(Key(node->parent, node->type, node->name), node); }
    // Indexes the children a container held before the read met it, once
    // per read; a container made by the read starts indexed.
    void Enter(PlistTag* node) {
        if (!entered.insert(node).second)
            return;
        // The first of two children with one type and key is the one found.
        for (uint32_t i = 0; i < node->child.Size(); ++i)
            Add(node->child[i]);
    }
    void Made(const PlistTag* node) { entered.insert(node); }

private:
    static std::string Key(const PlistTag* node, ConstStringPtr type, ConstStringPtr key) {
        std::string text(reinterpret_cast<const char*>(&node), sizeof node);
        text.append(reinterpret_cast<const char*>(type), size_t(type[0]) + 1);
        text.append(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
        return text;
    }

    std::unordered_map<std::string, PlistTag*> children;
    std::unordered_set<const PlistTag*> entered;
};

short ReadContainer(PlistTag* node, TextBuffer* buffer, int depth, ChildIndex& index);

// Reads the elements of node up to its closing element. New children are
// collected in added and joined to the node's list in one step by the
// caller, as the list grows by a copy of itself.
short ReadElements(PlistTag* node, TextBuffer* buffer, int depth, ChildIndex& index,
                   std::vector<PlistTag*>& added) {
    // The key of the next value; it stays until the next key element.
    Str255 key = {0};
    const bool isArray = Same(node->type, "array");
    for (;;) {
        // A text that ends before this level's closing element is damaged.
        if (!NextElement(buffer))
            return plistDamagedErr;
        if (AtChar(buffer, '/')) {
            buffer->OffsPos(1);
            Str255 closing;
            buffer->ReadText(closing, 0);
            // Values take their own closing elements: any other than this
            // level's is damage.
            if (!AtChar(buffer, '>') || !Same(closing, node->type))
                return plistDamagedErr;
            buffer->OffsPos(1);
            return 0;
        }

        Str255 element;
        buffer->ReadText(element, 0);
        if (element[0] == 0 || element[0] > 31 || !AtChar(buffer, '>'))
            return plistDamagedErr;
        buffer->OffsPos(1);

        // "<x/>" is an empty element x; "<true/>" and "<false/>" are booleans.
        Str31 elementType;
        Str255 elementValue = {0};
        bool empty = false;
        const bool boolean = Same(element, "true/") || Same(element, "false/");
        if (boolean) {
            CopyString("boolean"_p, elementType);
            CopyString(element, elementValue);
            empty = true;
        } else {
            if (element[element[0]] == '/') {
                --element[0];
                empty = true;
                if (element[0] == 0 || element[element[0]] == '/')
                    return plistDamagedErr;
            }
            CopyString(element, elementType);
        }
        if (!boolean && !KnownElement(elementType))
            return plistDamagedErr;

        if (Same(elementType, "key")) {
            key[0] = 0;
            // The tree's keys hold 31 characters: a longer one is damage,
            // never a key cut to another's name.
            if (!empty &&
                (!ReadEscaped(buffer, key, 32) || key[0] > 31 || !TakeClosing(buffer, "key"_p)))
                return plistDamagedErr;
            continue;
        }
        if (isArray && key[0])
            return plistDamagedErr; // array elements have no keys
        if (depth >= kMaxPlistDepth)
            return plistDamagedErr;

        const bool container = IsContainer(elementType);
        // A value is read whole before it goes into the tree, so damage
        // inside it leaves the tree as it was.
        Ptr dataText = nullptr;
        if (!empty && !container) {
            bool whole = true;
            if (!AtChar(buffer, '<')) {
                if (Same(elementType, "data"))
                    dataText = ReadDataText(buffer);
                else
                    whole = ReadEscaped(buffer, elementValue, kMaxValueLength);
            }
            // A value longer than the reader keeps is damage, not a value
            // cut short.
            if (!whole || !TakeClosing(buffer, elementType)) {
                ReleaseBlock(dataText);
                return plistDamagedErr;
            }
        }

        // A dictionary has one child per type and key: a second value
        // replaces the first one's and keeps its place.
        PlistTag* child = isArray ? nullptr : index.Find(node, elementType, key);
        if (!child) {
            if (node->child.Size() + added.size() >= kMaxPlistChildren) {
                ReleaseBlock(dataText);
                return plistDamagedErr;
            }
            child = new PlistTag;
            child->parent = node;
            CopyString(elementType, child->type);
            CopyString(key, child->name);
            added.push_back(child);
            index.Made(child);
            if (!isArray)
                index.Add(child);
        }
        CopyString(elementValue, child->value);
        if (Same(elementType, "data") && !empty) {
            ReleaseBlock(child->data);
            child->data = dataText;
        }

        // A container cut short keeps the elements read whole before the cut.
        if (!empty && container) {
            const short result = ReadContainer(child, buffer, depth + 1, index);
            if (result != 0)
                return result;
        }
    }
}

short ReadContainer(PlistTag* node, TextBuffer* buffer, int depth, ChildIndex& index) {
    index.Enter(node);
    std::vector<PlistTag*> added;
    const short result = ReadElements(node, buffer, depth, index, added);
    if (added.empty())
        return result;
    const uint32_t kept = node->child.Size();
    node->child.Resize(kept + uint32_t(added.size()));
    if (node->child.Size() != kept + added.size()) {
        // The allocation failure has been reported; the node keeps what it
        // held before.
        for (PlistTag* child : added) {
            child->DeleteChildren();
            delete child;
        }
        return plistDamagedErr;
    }
    for (size_t i = 0; i < added.size(); ++i)
        node->child[kept + uint32_t(i)] = added[i];
    return result;
}

} // namespace

void PlistTag::SaveBuffer(TextBuffer* buffer) {
    buffer->Init(kTextBufferStep);
    tabsStr[0] = 0;
    firstTag = 1;
    WriteTag(buffer);
    firstTag = 0;
    const int32_t size = buffer->DataSize();
    if (size > 0 && static_cast<unsigned char>(buffer->Start()[size - 1]) == kCR) {
        buffer->SetPos(size - 1);
        buffer->DeleteChars(1);
    }
    buffer->EndPos();
}

void PlistTag::WriteTag(TextBuffer* buffer) {
    // Every TAB added below is taken away again at the end.
    const unsigned char indentation = tabsStr[0];
    // Every child of a dictionary gets a key line, an empty key too: the
    // reader keeps a key until the next key line, so a missing line would
    // give the child the key of the one before it. Elements of an array
    // have none.
    const bool inArray = parent && Same(parent->type, "array");
    if (!firstTag && (name[0] || (parent && !inArray))) {
        AddCharToString('\t', tabsStr);
        buffer->WriteText(tabsStr);
        WriteCString(buffer, "<key>");
        WriteEscaped(buffer, name);
        WriteCString(buffer, "</key>");
        buffer->WriteChar(kCR);
    }
    firstTag = 0;
    if (inArray)
        AddCharToString('\t', tabsStr);
    buffer->WriteText(tabsStr);

    const bool container = IsContainer(type);
    if (container) {
        buffer->WriteChar('<');
        buffer->WriteText(type);
        buffer->WriteChar('>');
    } else if (Same(type, "boolean") && (Same(value, "true/") || Same(value, "false/"))) {
        buffer->WriteChar('<');
        buffer->WriteText(value);
        buffer->WriteChar('>');
    } else if (Same(type, "data")) {
        WriteCString(buffer, "<data>");
        if (data)
            buffer->WriteData(data, static_cast<int32_t>(GetPtrSize(data)));
        WriteCString(buffer, "</data>");
    } else {
        buffer->WriteChar('<');
        buffer->WriteText(type);
        buffer->WriteChar('>');
        WriteEscaped(buffer, value);
        WriteCString(buffer, "</");
        buffer->WriteText(type);
        buffer->WriteChar('>');
    }
    buffer->WriteChar(kCR);

    for (uint32_t i = 0; i < child.Size(); ++i)
        child[i]->WriteTag(buffer);

    if (container) {
        buffer->WriteText(tabsStr);
        WriteCString(buffer, "</");
        buffer->WriteText(type);
        buffer->WriteChar('>');
        buffer->WriteChar(kCR);
    }
    tabsStr[0] = indentation;
}

short PlistTag::LoadBuffer(TextBuffer* buffer) {
    DeleteChildren();
    buffer->SetPos(0);
    // Words end at ';', TAB, '<' and '>'; blanks belong to keys and values.
    // A buffer read again has them already: added twice, a skip character
    // would stay after its removal, and every read would lengthen the set.
    for (unsigned char markup : {'<', '>'})
        if (!buffer->CheckSkipChar(markup))
            buffer->AddSkipChar(markup);
    buffer->RemoveSkipChar(' ');
    buffer->RemoveSkipChar(',');
    buffer->RemoveSkipChar(0xCA);
    // Whatever precedes the root (an XML declaration, a document type, a
    // "plist" element) is skipped.
    if (buffer->FindText("<dict>"_p, 1, 1, 1) < 0)
        return plistNoDictErr;
    CopyString("dict"_p, type);
    // On damage the tree keeps every element read whole before it: the
    // caller is told, and decides what the salvaged values are worth.
    const short result = ReadTag(buffer, 0);
    if (result != 0)
        return result;
    // After the root only blanks, and the end of a standard property list's
    // "plist" element: a second root or trailing elements are damage.
    const char* p = buffer->Read();
    const char* end = buffer->DataEnd();
    while (p < end && IsBlank(*p))
        ++p;
    constexpr char kPlistEnd[] = "</plist>";
    constexpr size_t kPlistEndLength = sizeof kPlistEnd - 1;
    if (size_t(end - p) >= kPlistEndLength && std::memcmp(p, kPlistEnd, kPlistEndLength) == 0)
        p += kPlistEndLength;
    while (p < end && IsBlank(*p))
        ++p;
    return p == end ? 0 : plistDamagedErr;
}

short PlistTag::ReadTag(TextBuffer* buffer, int depth) {
    ChildIndex index;
    return ReadContainer(this, buffer, depth, index);
}
