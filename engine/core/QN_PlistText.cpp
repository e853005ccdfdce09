// The writer of a PlistTag tree's text form, an XML-like property list: a
// compact subset without header (one element per line, CR line ends and
// none after the last line, one TAB per level). Text is written byte for
// byte, except that '<', '>' and '&' in keys and values are written as
// "&lt;", "&gt;" and "&amp;", and ';' and TAB as "&#59;" and "&#9;", so that
// readers that end a value at them read it whole. The reader is in
// QN_PlistReader.cpp.
#include <cstring>

#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_PlistShared.h"
#include "engine/core/QN_TextBuffer.h"

Str255 tabsStr;
unsigned char firstTag;

namespace {

constexpr unsigned char kCR = '\r';

using plist_shared::Same;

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

bool IsContainer(ConstStringPtr type) {
    return Same(type, "dict") || Same(type, "array");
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
