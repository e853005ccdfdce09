// The reader of a PlistTag tree's text form: the engine's own compact
// property lists and the body of a standard XML property list. It reads as
// XML does: blanks between elements, comments and processing instructions
// are passed over, "<x></x>" is "<x/>", the named entities and character
// references are decoded and CDATA sections taken as they stand. An
// element it cannot take (a name no property list uses, a value that is not
// whole, a number that is none, a key in an array, text beyond the tree's
// limits) is left out with what it holds; the read goes on with the next
// element and answers that the text was damaged.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_PlistShared.h"
#include "engine/core/QN_TextBuffer.h"

namespace {

// The reader keeps at most this many characters of a value; the tree's
// type and key fields hold kMaxNameLength.
constexpr int kMaxValueLength = 254;
constexpr int kMaxNameLength = 31;

using plist_shared::ReleaseBlock;
using plist_shared::Same;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What an element name is to the tree.
enum class Kind {
    key,
    boolean,   // "true", "false"
    value,     // "string", "integer", "real", "date", "data"
    container, // "dict", "array"
    unknown,   // no property list has it; names are case-sensitive, as in XML
};

Kind KindOf(ConstStringPtr name) {
    static const struct {
        const char* name;
        Kind kind;
    } kKinds[] = {{"key", Kind::key},        {"true", Kind::boolean},    {"false", Kind::boolean},
                  {"dict", Kind::container}, {"array", Kind::container}, {"string", Kind::value},
                  {"integer", Kind::value},  {"real", Kind::value},      {"date", Kind::value},
                  {"data", Kind::value}};
    for (const auto& known : kKinds)
        if (std::strlen(known.name) == name[0] && std::memcmp(known.name, name + 1, name[0]) == 0)
            return known.kind;
    return Kind::unknown;
}

// True when a and b differ by one character changed, added or removed.
bool OneEditApart(std::string_view a, std::string_view b) {
    if (a.size() > b.size())
        std::swap(a, b);
    if (b.size() - a.size() > 1 || a == b)
        return false;
    size_t i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    // Past the first difference the rest must match, with b one ahead when
    // it is the longer.
    const size_t skip = a.size() == b.size() ? 1 : 0;
    return a.substr(i + skip) == b.substr(i + 1);
}

// An unknown name one character away from a value's element name.
bool NearValueName(ConstStringPtr name) {
    const std::string_view text(reinterpret_cast<const char*>(name + 1), name[0]);
    for (const char* value : {"key", "true", "false", "string", "integer", "real", "date", "data"})
        if (OneEditApart(text, value))
            return true;
    return false;
}

// A decimal number: an optional sign, then digits only. How many digits is
// the reader of the value's to judge (the platform's conversion wraps at
// 32 bits, and each setting checks its range).
bool IsInteger(ConstStringPtr s) {
    int i = 1;
    if (i <= s[0] && (s[i] == '-' || s[i] == '+'))
        ++i;
    if (i > s[0])
        return false;
    for (; i <= s[0]; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte an entity at p stands for, and the entity's length; 0 when p
// holds none the reader knows. Character references are taken for the
// characters that Mac Roman, the text's encoding, shares with Unicode: 1 to
// 127.
int MatchEntity(const char* p, const char* end, unsigned char* decoded) {
    static const struct {
        const char* text;
        unsigned char c;
    } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& entity : kNamed) {
        const size_t n = std::strlen(entity.text);
        if (size_t(end - p) >= n && std::memcmp(p, entity.text, n) == 0) {
            *decoded = entity.c;
            return static_cast<int>(n);
        }
    }
    if (end - p < 4 || p[1] != '#')
        return 0;
    const char* q = p + 2;
    const int base = *q == 'x' ? 16 : 10;
    if (base == 16)
        ++q;
    const char* digits = q;
    uint32_t n = 0;
    for (int d; q < end && (d = DigitValue(*q, base)) >= 0; ++q)
        n = n > 0xFFFF ? n : n * uint32_t(base) + uint32_t(d);
    if (q == digits || q == end || *q != ';' || n < 1 || n > 127)
        return 0;
    *decoded = static_cast<unsigned char>(n);
    return static_cast<int>(q + 1 - p);
}

// The children of the containers one read fills, by container, type and
// key, in an open-addressing table of the children themselves: a value
// finds the child it replaces without a walk of its siblings and without a
// copy of its key, so a read takes time linear in its text however many
// keys a dictionary holds.
class ChildIndex {
public:
    PlistTag* Find(const PlistTag* parent, ConstStringPtr type, ConstStringPtr key) const {
        if (slots.empty())
            return nullptr;
        const size_t hash = Hash(parent, type, key);
        for (size_t i = hash & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
            const Slot& slot = slots[i];
            if (!slot.child)
                return nullptr;
            if (slot.hash == hash && slot.child->parent == parent && Same(slot.child->type, type) &&
                Same(slot.child->name, key))
                return slot.child;
        }
    }
    // The child must not be indexed under its type and key yet.
    void Add(PlistTag* child) {
        if ((used + 1) * 2 > slots.size())
            Grow();
        Place({Hash(child->parent, child->type, child->name), child});
        ++used;
    }
    // Indexes the children a container held before the read met it, once
    // per container; one the read made starts indexed.
    void Enter(PlistTag* container) {
        if (!entered.insert(container).second)
            return;
        // The first of two children with one type and key is the one found.
        for (uint32_t i = 0; i < container->child.Size(); ++i) {
            PlistTag* child = container->child[i];
            if (!Find(container, child->type, child->name))
                Add(child);
        }
    }
    void Made(const PlistTag* container) { entered.insert(container); }

private:
    struct Slot {
        size_t hash = 0;
        PlistTag* child = nullptr;
    };

    static size_t Hash(const PlistTag* parent, ConstStringPtr type, ConstStringPtr key) {
        // FNV-1a over the parent's address, the type and the key.
        uint64_t h = 0xcbf29ce484222325u;
        auto mix = [&h](const unsigned char* bytes, size_t n) {
            for (size_t i = 0; i < n; ++i)
                h = (h ^ bytes[i]) * 0x100000001b3u;
        };
        const auto address = reinterpret_cast<uintptr_t>(parent);
        mix(reinterpret_cast<const unsigned char*>(&address), sizeof address);
        mix(type, size_t(type[0]) + 1);
        mix(key, size_t(key[0]) + 1);
        return static_cast<size_t>(h ^ (h >> 29));
    }

    void Place(const Slot& slot) {
        size_t i = slot.hash & (slots.size() - 1);
        while (slots[i].child)
            i = (i + 1) & (slots.size() - 1);
        slots[i] = slot;
    }

    void Grow() {
        std::vector<Slot> old(slots.empty() ? 64 : slots.size() * 2);
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.child)
                Place(slot);
    }

    std::vector<Slot> slots; // a power of two in size, at most half used
    size_t used = 0;
    std::unordered_set<const PlistTag*> entered;
};

// How the content of a container ended.
enum class Ending {
    closed,  // at its closing element, or one taken for it
    textEnd, // the text ended first
};

// One read, from a position to the end of the text.
class PlistReader {
public:
    PlistReader(const char* from, const char* end) : p(from), end(end) {}

    // Reads the content of node up to its closing element. keyLost: the
    // values before the first key element are left out.
    Ending ReadContainer(PlistTag* node, int depth, bool keyLost = false);
    // Passes over what may follow the root: blanks, comments, processing
    // instructions and the end of a standard property list's "plist"
    // element. False when something else follows, which is damage.
    bool AtTextEnd();

    const char* p;
    const char* end;
    bool damaged = false;

private:
    struct Tag {
        bool closing = false;
        bool empty = false; // "<x/>"
        Str31 name = {0};
    };

    // Where the state of the key stands for the next value of a container.
    enum class KeyState {
        none, // no key element since the container began: the value's key is empty
        read, // the key last read; it stays until the next key element
        lost, // damage stood since the last key: the next values have no known key
    };

    bool Starts(const char* text) const {
        const size_t n = std::strlen(text);
        return size_t(end - p) >= n && std::memcmp(p, text, n) == 0;
    }
    const char* Find(const char* from, const char* text) const {
        const size_t at = std::string_view(from, size_t(end - from)).find(text);
        return at == std::string_view::npos ? nullptr : from + at;
    }
    const char* NextElementStart(const char* from) const {
        const void* at = std::memchr(from, '<', size_t(end - from));
        return at ? static_cast<const char*>(at) : end;
    }

    bool SkipNote();
    bool SkipBetween();
    bool TakeTag(Tag* tag, bool takeCut);
    bool ReadText(unsigned char* out, int limit);
    Ptr ReadDataText();
    bool TakeClosing(ConstStringPtr name);
    void SkipElement();
    bool AncestorIs(const PlistTag* node, int depth, ConstStringPtr type) const;
    Ending ReadElements(PlistTag* node, int depth, bool keyLost, std::vector<PlistTag*>& added);

    ChildIndex index;
    // A container's closing element read from damaged text, for the
    // container loop to act on.
    Str31 pendingClosing = {0};
};

// Passes over a comment or a processing instruction at p; false when p
// holds neither. One that the text ends in is damage and takes the rest.
bool PlistReader::SkipNote() {
    const char* close = nullptr;
    size_t closeLength = 0;
    if (Starts("<!--")) {
        close = Find(p + 4, "-->");
        closeLength = 3;
    } else if (Starts("<?")) {
        close = Find(p + 2, "?>");
        closeLength = 2;
    } else {
        return false;
    }
    if (close) {
        p = close + closeLength;
    } else {
        damaged = true;
        p = end;
    }
    return true;
}

// Passes over blanks, comments and processing instructions up to the next
// element. Other text there is damage, passed over up to the next '<'; true
// when there was some.
bool PlistReader::SkipBetween() {
    bool stray = false;
    while (p < end) {
        if (IsBlank(*p)) {
            ++p;
        } else if (*p == '<') {
            if (!SkipNote())
                break;
        } else {
            stray = true;
            const char* run = p;
            p = NextElementStart(p);
            // A container's closing element whose '<' was lost still
            // closes it.
            std::string_view text(run, size_t(p - run));
            while (!text.empty() && IsBlank(text.back()))
                text.remove_suffix(1);
            for (const char* closing : {"/dict>", "/array>"}) {
                if (text.ends_with(closing)) {
                    const std::string_view name(closing + 1, std::strlen(closing) - 2);
                    pendingClosing[0] = static_cast<unsigned char>(name.size());
                    std::memcpy(pendingClosing + 1, name.data(), name.size());
                }
            }
            if (pendingClosing[0])
                break;
        }
    }
    if (stray)
        damaged = true;
    return stray;
}

// Takes the tag at p (a '<'): "<name>", "<name/>" or "</name>", blanks
// allowed before the '/' and the '>'. With takeCut, a tag whose '>' is
// missing before the next element or the end of a line (the writer's
// tags end their lines) is taken too, as damage. False, with p left on the
// '<', for anything else: attributes, a name that is empty or longer than
// the tree holds, text before the '>'.
bool PlistReader::TakeTag(Tag* tag, bool takeCut) {
    const char* q = p + 1;
    tag->closing = q < end && *q == '/';
    if (tag->closing)
        ++q;
    const char* name = q;
    while (q < end && !IsBlank(*q) && *q != '/' && *q != '>' && *q != '<')
        ++q;
    const size_t length = size_t(q - name);
    const char* afterName = q;
    while (q < end && IsBlank(*q))
        ++q;
    tag->empty = !tag->closing && q < end && *q == '/';
    if (tag->empty)
        ++q;
    if (length == 0 || length > kMaxNameLength)
        return false;
    if (q < end && *q == '>') {
        ++q;
    } else {
        // Only blanks up to the next element or the end, a line end among
        // them.
        const char* next = q;
        while (next < end && IsBlank(*next))
            ++next;
        const bool lineEnd = next == end || std::any_of(afterName, next, [](char c) {
                                 return c == '\r' || c == '\n';
                             });
        if (!takeCut || !lineEnd || (next < end && *next != '<'))
            return false;
        damaged = true;
        q = next;
    }
    tag->name[0] = static_cast<unsigned char>(length);
    std::memcpy(tag->name + 1, name, length);
    p = q;
    return true;
}

// Reads an element's text up to the next element: entities decoded,
// comments and processing instructions left out, CDATA sections taken as
// they stand. At most limit characters are kept in out (length-prefixed).
// False when the text holds more, an '&' that begins no entity the reader
// knows, or a CDATA section the text ends in.
bool PlistReader::ReadText(unsigned char* out, int limit) {
    int length = 0;
    bool whole = true;
    auto put = [&](unsigned char c) {
        if (length < limit)
            out[++length] = c;
        else
            whole = false;
    };
    while (p < end) {
        if (*p == '<') {
            if (Starts("<![CDATA[")) {
                const char* close = Find(p + 9, "]]>");
                if (!close) {
                    whole = false;
                    p = end;
                    break;
                }
                for (const char* q = p + 9; q < close; ++q)
                    put(static_cast<unsigned char>(*q));
                p = close + 3;
                continue;
            }
            if (SkipNote())
                continue;
            break;
        }
        auto c = static_cast<unsigned char>(*p);
        if (c == '&') {
            const int n = MatchEntity(p, end, &c);
            if (n == 0) {
                whole = false;
                ++p;
                continue;
            }
            p += n;
        } else {
            ++p;
        }
        put(c);
    }
    out[0] = static_cast<unsigned char>(length);
    return whole;
}

// Reads the Base64 text of a "data" element up to the next element into a
// new block, blanks left out (a standard property list puts it on indented
// lines of its own). Null when there is none.
Ptr PlistReader::ReadDataText() {
    const char* start = p;
    p = NextElementStart(p);
    size_t kept = 0;
    for (const char* q = start; q < p; ++q)
        kept += !IsBlank(*q);
    if (kept == 0)
        return nullptr;
    Ptr block = NewPtrClear(kept);
    if (!block)
        return nullptr;
    size_t n = 0;
    for (const char* q = start; q < p; ++q)
        if (!IsBlank(*q))
            block[n++] = *q;
    return block;
}

// Takes the closing element "</name>" at p; false when something else
// stands there and the element is damaged. A misspelt closing element, or a
// tag no property list has in its place, is passed over, so the read goes
// on after it; an element of the property list's own (an opening one, or
// the closing one of a container) stays for the container to read.
bool PlistReader::TakeClosing(ConstStringPtr name) {
    const char* start = p;
    Tag tag;
    if (p == end || !TakeTag(&tag, true))
        return false;
    if (tag.closing && Same(tag.name, name))
        return true;
    const Kind kind = KindOf(tag.name);
    if (kind != Kind::unknown && (!tag.closing || kind == Kind::container))
        p = start;
    return false;
}

// Passes over the content of an element the tree does not take, up to its
// closing element: the first closing element that closes nothing opened
// inside it. It counts, rather than recurses, so any depth is passed.
void PlistReader::SkipElement() {
    size_t open = 1;
    while (p < end) {
        p = NextElementStart(p);
        if (p == end || SkipNote())
            continue;
        if (Starts("<![CDATA[")) {
            const char* close = Find(p + 9, "]]>");
            p = close ? close + 3 : end;
            continue;
        }
        Tag tag;
        if (!TakeTag(&tag, false)) {
            ++p;
            continue;
        }
        if (tag.closing && --open == 0)
            return;
        if (!tag.closing && !tag.empty)
            ++open;
    }
    damaged = true;
}

// True when a container above node, up to the one the read began in, has
// the type.
bool PlistReader::AncestorIs(const PlistTag* node, int depth, ConstStringPtr type) const {
    for (const PlistTag* above = node->parent; above && depth > 0; above = above->parent, --depth)
        if (Same(above->type, type))
            return true;
    return false;
}

// Reads the elements of node up to its closing element. New children are
// collected in added and joined to the node's list in one step by the
// caller, as the list grows by a copy of itself.
Ending PlistReader::ReadElements(PlistTag* node, int depth, bool keyLost,
                                 std::vector<PlistTag*>& added) {
    const bool isArray = Same(node->type, "array");
    Str255 key = {0};
    KeyState keyState = keyLost ? KeyState::lost : KeyState::none;
    for (;;) {
        if (SkipBetween())
            keyState = KeyState::lost;
        // Null for a closing element taken from damaged text.
        const char* start = p;
        Tag tag;
        if (pendingClosing[0]) {
            tag.closing = true;
            CopyString(pendingClosing, tag.name);
            pendingClosing[0] = 0;
            start = nullptr;
        } else if (p == end) {
            damaged = true;
            return Ending::textEnd;
        } else if (!TakeTag(&tag, true)) {
            damaged = true;
            keyState = KeyState::lost;
            p = NextElementStart(start + 1);
            continue;
        }
        const Kind kind = KindOf(tag.name);

        if (tag.closing) {
            if (Same(tag.name, node->type))
                return Ending::closed;
            damaged = true;
            keyState = KeyState::lost;
            // A container left open ends where one above it closes, which
            // reads that closing element again.
            if (kind == Kind::container && AncestorIs(node, depth, tag.name)) {
                if (start)
                    p = start;
                else
                    CopyString(tag.name, pendingClosing);
                return Ending::closed;
            }
            // A closing element of another container, or of a name no
            // property list has, is taken for this one's own, misspelt.
            if (kind == Kind::container || kind == Kind::unknown)
                return Ending::closed;
            continue; // a value's closing element standing alone
        }

        if (kind == Kind::key) {
            Str255 text = {0};
            // The tree's keys hold 31 characters: a longer one is damage,
            // never a key cut to another's name.
            bool whole = true;
            if (!tag.empty) {
                const bool read = ReadText(text, kMaxNameLength);
                whole = TakeClosing(tag.name) && read;
            }
            if (!whole || isArray) {
                // Array elements have no keys: the keyed value is left out.
                damaged = true;
                keyState = KeyState::lost;
                continue;
            }
            CopyString(text, key);
            keyState = KeyState::read;
            continue;
        }
        if (kind == Kind::unknown) {
            damaged = true;
            keyState = KeyState::lost;
            if (tag.empty)
                continue;
            // "<Xdict>": a container's closing element whose '/' was
            // damaged still closes it.
            for (const char* container : {"dict", "array"}) {
                if (tag.name[0] == std::strlen(container) + 1 &&
                    std::memcmp(tag.name + 2, container, tag.name[0] - 1) == 0)
                    CToPStr(container, pendingClosing);
            }
            if (pendingClosing[0])
                continue;
            // A value's name with one character damaged ("<falseX>" from
            // "<false/>", "<intXger>") holds its text at most: taking the
            // elements after it for its content would cost the rest of the
            // container.
            if (NearValueName(tag.name)) {
                Str255 text;
                ReadText(text, kMaxValueLength);
                TakeClosing(tag.name);
            } else {
                SkipElement();
            }
            continue;
        }

        // A value is read whole before it goes into the tree, so damage
        // inside it leaves the tree as it was.
        Str31 type;
        Str255 value = {0};
        Ptr dataText = nullptr;
        bool whole = true;
        if (kind == Kind::boolean) {
            CopyString("boolean"_p, type);
            CopyString(tag.name, value);
            AddCharToString('/', value);
            // "<true></true>" is "<true/>": blanks at most between the two.
            if (!tag.empty) {
                Str255 text;
                const bool read = ReadText(text, kMaxValueLength);
                whole = TakeClosing(tag.name) && read;
                for (int i = 1; i <= text[0]; ++i)
                    whole = whole && IsBlank(static_cast<char>(text[i]));
            }
        } else {
            CopyString(tag.name, type);
            if (kind == Kind::value && !tag.empty) {
                if (Same(type, "data"))
                    dataText = ReadDataText();
                else
                    whole = ReadText(value, kMaxValueLength);
                whole = TakeClosing(type) && whole;
            }
            if (whole && Same(type, "integer"))
                whole = IsInteger(value);
        }

        const bool container = kind == Kind::container && !tag.empty;
        PlistTag* child = nullptr;
        const bool keyKnown = keyState != KeyState::lost;
        if (whole && keyKnown && depth < kMaxPlistDepth) {
            // A dictionary has one child per type and key: a second value
            // replaces the first one's and keeps its place.
            child = isArray ? nullptr : index.Find(node, type, key);
            if (!child && node->child.Size() + added.size() < kMaxPlistChildren) {
                child = new PlistTag;
                child->parent = node;
                CopyString(type, child->type);
                CopyString(key, child->name); // empty in an array
                added.push_back(child);
                if (kind == Kind::container)
                    index.Made(child);
                if (!isArray)
                    index.Add(child);
            }
        }
        if (!child) {
            // Damaged, under a key lost to damage, too deep or past the
            // children cap: left out with what it holds.
            damaged = true;
            ReleaseBlock(dataText);
            if (container)
                SkipElement();
            keyState = isArray ? KeyState::none : KeyState::lost;
            continue;
        }
        CopyString(value, child->value);
        if (Same(type, "data") && !tag.empty) {
            ReleaseBlock(child->data);
            child->data = dataText;
        }
        if (container && ReadContainer(child, depth + 1) == Ending::textEnd)
            return Ending::textEnd;
    }
}

Ending PlistReader::ReadContainer(PlistTag* node, int depth, bool keyLost) {
    index.Enter(node);
    std::vector<PlistTag*> added;
    const Ending ending = ReadElements(node, depth, keyLost, added);
    if (added.empty())
        return ending;
    const uint32_t kept = node->child.Size();
    node->child.Resize(kept + uint32_t(added.size()));
    if (node->child.Size() != kept + added.size()) {
        // The allocation failure has been reported; the node keeps what it
        // held before.
        for (PlistTag* child : added) {
            child->DeleteChildren();
            delete child;
        }
        damaged = true;
        return ending;
    }
    for (size_t i = 0; i < added.size(); ++i)
        node->child[kept + uint32_t(i)] = added[i];
    return ending;
}

bool PlistReader::AtTextEnd() {
    bool plistClosed = false;
    for (;;) {
        while (p < end && IsBlank(*p))
            ++p;
        if (p < end && SkipNote())
            continue;
        if (!plistClosed && Starts("</plist>")) {
            p += 8;
            plistClosed = true;
            continue;
        }
        return p == end;
    }
}

} // namespace

short PlistTag::LoadBuffer(TextBuffer* buffer) {
    DeleteChildren();
    buffer->SetPos(0);
    // The buffer's words end at ';', TAB, '<' and '>'. A buffer read again
    // has them already: added twice, a skip character would stay after its
    // removal, and every read would lengthen the set.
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
    PlistReader reader(buffer->Read(), buffer->DataEnd());
    // Elements after the root's closing element mean that one was damaged
    // on the way (most likely the closing element of a container that went
    // missing, or an opening one): they are read into the root as well,
    // each value from its own key on.
    for (Ending ending = reader.ReadContainer(this, 0);
         ending == Ending::closed && !reader.AtTextEnd();) {
        reader.damaged = true;
        ending = reader.ReadContainer(this, 0, true);
    }
    buffer->SetRead(const_cast<char*>(reader.p));
    return reader.damaged ? plistDamagedErr : 0;
}

short PlistTag::ReadTag(TextBuffer* buffer, int depth) {
    PlistReader reader(buffer->Read(), buffer->DataEnd());
    reader.ReadContainer(this, depth);
    buffer->SetRead(const_cast<char*>(reader.p));
    return reader.damaged ? plistDamagedErr : 0;
}
