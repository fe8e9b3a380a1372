#ifndef BRIM_COMMON_TINYBIND_H
#define BRIM_COMMON_TINYBIND_H

#include <cstdio>
#include <mutex>
#include <string>

#include <tinyxml.h>

#include "common/fileops.h"
#include "common/xml_nesting.h"
#include "common/xml_parser_text.h"

// The thin layer through which all XML is read: documents loaded with checks that
// name the file, exceptions carrying a code and a finished text, a handle for
// walking down to child elements, and readers whose failures name the element and
// its position. Row and column are TinyXML's, 1-based, 0 when unknown.
namespace tinybind {

// Codes: -1 missing file or directory, 0 a handle without element, 1 a fault
// found here; anything else is TinyXML's own error id.
struct err {
    err(int code_, const std::string& text_) : code(code_), text(text_) {}

    int code;
    std::string text;
};

// A required child element is missing; the code is always 1.
struct notfound : err {
    explicit notfound(const std::string& text_) : err(1, text_) {}
};

// TinyXML could not open or parse the document.
struct parse_err : err {
    parse_err(int code_, const std::string& text_, int row_, int col_) : err(code_, text_), row(row_), col(col_) {}

    int row;
    int col;
};

// Taken by every parse: TinyXML's white-space switch is process-wide, and a
// document that needs it off turns it off only for its own parse.
inline std::mutex& parseMutex()
{
    static std::mutex mutex;
    return mutex;
}

// How a document's texts are read: runs of white space condensed to one blank
// (TinyXML's default) or kept as they stand, line breaks included.
enum class WhiteSpace { condensed, kept };

// A document that is always completely parsed once constructed.
class Document : public TiXmlDocument {
public:
    explicit Document(const std::string& fileName, WhiteSpace whiteSpace = WhiteSpace::condensed)
        : TiXmlDocument(fileName), whiteSpace_(whiteSpace)
    {
        if (!fileops::exists(fileName))
            throw err(-1, "File " + fileName + " not exists");
        if (fileops::is_directory(fileName))
            throw err(-1, fileName + " is directory, xml file expected.");
        // Opened here rather than by TinyXML, so that the descriptor is close-on-exec;
        // read here, so that the parser gets a padded buffer (see xml_parser_text.h).
        FILE* file = fopen(fileName.c_str(), "rbe");
        if (!file) {
            SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
            throwParseError();
        }
        std::string bytes;
        const bool read = readAll(file, bytes);
        fclose(file);
        if (!read) {
            SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
            throwParseError();
        }
        parseText(unixLineEnds(bytes), "in " + fileName);
    }

    // A document held in memory, such as a request read from a socket.
    static Document fromText(const std::string& text) { return Document(TextTag(), text); }

private:
    struct TextTag {};

    Document(TextTag, const std::string& text) : whiteSpace_(WhiteSpace::condensed)
    {
        parseText(text, "in the text");
    }

    // The nesting is measured on the very bytes the parser then reads.
    void parseText(const std::string& text, const std::string& where)
    {
        const std::string padded = paddedXmlText(text);
        if (xmlNestingDepth(padded, maxXmlNesting) > maxXmlNesting)
            throw err(1, tooDeepText(where));
        {
            const std::lock_guard<std::mutex> lock(parseMutex());
            const WhiteSpaceSwitch set(whiteSpace_ == WhiteSpace::condensed);
            Parse(padded.data());
        }
        if (Error())
            throwParseError();
    }

    static std::string tooDeepText(const std::string& where)
    {
        return "XML elements " + where + " are nested deeper than " + std::to_string(maxXmlNesting) + " levels";
    }

    // The bytes the parser will read: as many as the file's length says, so that
    // a device or a pipe is not read without end.
    static bool readAll(FILE* file, std::string& text)
    {
        if (std::fseek(file, 0, SEEK_END) != 0)
            return true;
        const long length = std::ftell(file);
        std::rewind(file);
        if (length <= 0)
            return true;
        text.resize(static_cast<std::size_t>(length));
        text.resize(std::fread(&text[0], 1, text.size(), file));
        return !std::ferror(file);
    }

    void throwParseError() const { throw parse_err(ErrorId(), ErrorDesc(), ErrorRow(), ErrorCol()); }

    // Sets TinyXML's switch for one parse and puts it back however the parse
    // ends; the caller holds parseMutex.
    struct WhiteSpaceSwitch {
        explicit WhiteSpaceSwitch(bool condense) : before(TiXmlBase::IsWhiteSpaceCondensed())
        {
            TiXmlBase::SetCondenseWhiteSpace(condense);
        }
        ~WhiteSpaceSwitch() { TiXmlBase::SetCondenseWhiteSpace(before); }
        WhiteSpaceSwitch(const WhiteSpaceSwitch&) = delete;
        WhiteSpaceSwitch& operator=(const WhiteSpaceSwitch&) = delete;

        bool before;
    };

    WhiteSpace whiteSpace_;
};

// The current position while walking down a document. Once a find() fails the
// element stays null and errorText keeps the reason of that first failure.
struct ChildElement {
    ChildElement(TiXmlElement* element_) : element(element_) {}

    ChildElement& find(const std::string& name)
    {
        if (!element)
            return *this;
        if (name.empty()) {
            errorText = "not specified child element name";
            element = nullptr;
            return *this;
        }
        TiXmlElement* child = element->FirstChildElement(name);
        if (!child) {
            errorText = "not found child element " + name + " in element " + element->ValueStr();
            element = nullptr;
            return *this;
        }
        element = child;
        return *this;
    }

    TiXmlElement* element;
    std::string errorText;
};

namespace detail {

inline TiXmlElement* requireElement(const ChildElement& handle)
{
    if (!handle.element)
        throw err(0, "no element pointer");
    return handle.element;
}

// " (row:R col:C)" for the failure texts.
inline std::string rowColText(const TiXmlElement* element)
{
    return " (row:" + std::to_string(element->Row()) + " col:" + std::to_string(element->Column()) + ")";
}

} // namespace detail

// The root element; an empty name accepts any.
inline TiXmlElement* checkRootElement(TiXmlDocument& document, const std::string& name)
{
    TiXmlElement* root = document.RootElement();
    if (!root && document.Error())
        throw err(document.ErrorId(), document.ErrorDesc());
    if (!root) {
        // TinyXML reads no document type declaration: it stops at one with
        // internal entities (a nested entity bomb among them) without an error.
        for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
            if (node->ToUnknown() && node->ValueStr().compare(0, 8, "!DOCTYPE") == 0)
                throw err(document.ErrorId(),
                          "There is no root element: a document type declaration (<!DOCTYPE>) is not accepted");
        throw err(document.ErrorId(), "There is no root element");
    }
    if (!name.empty() && root->ValueStr() != name)
        throw err(1, "Root element name not match");
    return root;
}

inline ChildElement childElement(const ChildElement& parent, const std::string& name)
{
    TiXmlElement* element = detail::requireElement(parent);
    TiXmlElement* child = element->FirstChildElement(name);
    if (!child)
        throw notfound("There is no child element '" + name + "' in tag '" + element->ValueStr() + "'");
    return ChildElement(child);
}

// Walks the child elements named `name` (every child element when it is empty) in
// document order: for (ChildIterator it(parent, "item"); !it.atEnd(); ++it) ...
class ChildIterator {
public:
    ChildIterator(const ChildElement& parent, const std::string& name)
        : name_(name), current_(name.empty() ? detail::requireElement(parent)->FirstChildElement()
                                             : detail::requireElement(parent)->FirstChildElement(name))
    {
    }

    bool atEnd() const { return current_ == nullptr; }
    ChildElement operator*() const { return ChildElement(current_); }

    ChildIterator& operator++()
    {
        if (current_)
            current_ = name_.empty() ? current_->NextSiblingElement() : current_->NextSiblingElement(name_);
        return *this;
    }

private:
    std::string name_;
    TiXmlElement* current_;
};

inline std::string getName(const ChildElement& handle)
{
    return detail::requireElement(handle)->ValueStr();
}

// An absent attribute reads as "", the same as an empty one.
inline std::string getAttribute(const ChildElement& handle, const std::string& name)
{
    const char* value = detail::requireElement(handle)->Attribute(name.c_str());
    return value ? std::string(value) : std::string();
}

// Only "true", "yes", "false" and "no", in exactly that case.
inline bool getBoolAttribute(const ChildElement& handle, const std::string& name)
{
    TiXmlElement* element = detail::requireElement(handle);
    const char* value = element->Attribute(name.c_str());
    if (!value)
        throw err(1, "There is no attribute '" + name + "' in element " + element->ValueStr() +
                         detail::rowColText(element));
    const std::string text(value);
    if (text == "true" || text == "yes")
        return true;
    if (text == "false" || text == "no")
        return false;
    throw err(1, "There is incorrect boolean attribute '" + name + "' in element " + element->ValueStr() +
                     detail::rowColText(element) + ". Must be 'true' or 'false'.");
}

// The element's one text node (CDATA counts as text); child elements and comments
// are ignored. No text at all is "" when `optional`, a failure otherwise.
inline std::string getText(const ChildElement& handle, bool optional = false)
{
    TiXmlElement* element = detail::requireElement(handle);
    const TiXmlText* found = nullptr;
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        const TiXmlText* text = node->ToText();
        if (!text)
            continue;
        if (found)
            throw err(1, "There is not only text node in element '" + element->ValueStr() + "'" +
                             detail::rowColText(element));
        found = text;
    }
    if (found)
        return found->ValueStr();
    if (optional)
        return std::string();
    throw err(1, "Text node not found in element '" + element->ValueStr() + "'" + detail::rowColText(element));
}

// " (line R column C)", for appending to messages about the element.
inline std::string positionText(const ChildElement& handle)
{
    const TiXmlElement* element = detail::requireElement(handle);
    return " (line " + std::to_string(element->Row()) + " column " + std::to_string(element->Column()) + ")";
}

} // namespace tinybind

#endif
