#include "sources/repodata_xml.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <expat.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/tinybind.h"
#include "system/gzip_reader.h"

namespace repodataxml {

namespace {

bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The parser's state between expat's callbacks. Nothing may be thrown through
// expat's frames: a fault found in a callback is kept, the parser stopped, and
// the fault raised once XML_Parse has returned.
//
// A primary list repeats the same small element tens of thousands of times, so
// the nodes, attribute pairs and texts of a visited element are emptied and
// kept for the next one: their strings and vectors keep their capacity and the
// steady state allocates nothing per element.
struct Builder {
    XML_Parser parser = nullptr;
    std::string rootName;
    std::string childName;
    int depth = 0;
    // The element being assembled, innermost last.
    std::vector<Node*> open;
    // The text so far of each open level; never shrunk, so the strings are reused.
    std::vector<std::string> pendingText;
    std::unique_ptr<Node> current;
    std::vector<std::unique_ptr<Node>> done;
    std::unique_ptr<tinybind::err> fault;
    // Emptied parts of visited elements. Spare nodes have no children, so
    // freeing them at the end nests no destructors.
    std::vector<std::unique_ptr<Node>> spareNodes;
    std::vector<std::pair<std::string, std::string>> spareAttributes;
    std::vector<std::string> spareTexts;

    std::string& pending() { return pendingText[open.size() - 1]; }

    // The pending text starts with no white space (characters() drops it), so
    // only its end needs trimming.
    void flushText()
    {
        std::string& text = pending();
        if (text.empty())
            return;
        std::size_t size = text.size();
        while (isWhite(text[size - 1]))
            --size;
        std::vector<std::string>& texts = open.back()->texts;
        if (spareTexts.empty()) {
            texts.emplace_back();
        } else {
            texts.push_back(std::move(spareTexts.back()));
            spareTexts.pop_back();
        }
        texts.back().assign(text, 0, size);
        text.clear();
    }

    std::unique_ptr<Node> takeNode()
    {
        if (spareNodes.empty())
            return std::unique_ptr<Node>(new Node);
        std::unique_ptr<Node> node = std::move(spareNodes.back());
        spareNodes.pop_back();
        return node;
    }

    void addAttribute(Node& node, const XML_Char* name, const XML_Char* value)
    {
        if (spareAttributes.empty()) {
            node.attributes.emplace_back(name, value);
            return;
        }
        node.attributes.push_back(std::move(spareAttributes.back()));
        spareAttributes.pop_back();
        node.attributes.back().first.assign(name);
        node.attributes.back().second.assign(value);
    }

    // Empties a visited element's tree into the spare lists, breadth first
    // through the spare list itself, so without recursion.
    void recycle(std::unique_ptr<Node> root)
    {
        std::size_t at = spareNodes.size();
        spareNodes.push_back(std::move(root));
        for (; at < spareNodes.size(); ++at) {
            Node& node = *spareNodes[at];
            for (std::unique_ptr<Node>& child : node.children)
                spareNodes.push_back(std::move(child));
            node.children.clear();
            for (std::pair<std::string, std::string>& a : node.attributes)
                spareAttributes.push_back(std::move(a));
            node.attributes.clear();
            for (std::string& text : node.texts)
                spareTexts.push_back(std::move(text));
            node.texts.clear();
        }
    }

    void start(const XML_Char* name, const XML_Char** attributes)
    {
        ++depth;
        if (depth == 1) {
            if (rootName != name) {
                fault.reset(new tinybind::err(1, "Root element name not match"));
                XML_StopParser(parser, XML_FALSE);
            }
            return;
        }
        if (open.empty() && (depth != 2 || childName != name))
            return;
        std::unique_ptr<Node> node = takeNode();
        node->name.assign(name);
        node->row = static_cast<int>(XML_GetCurrentLineNumber(parser));
        node->column = static_cast<int>(XML_GetCurrentColumnNumber(parser)) + 1;
        for (const XML_Char** a = attributes; a[0]; a += 2)
            addAttribute(*node, a[0], a[1]);
        Node* raw = node.get();
        if (open.empty()) {
            current = std::move(node);
        } else {
            flushText();
            open.back()->children.push_back(std::move(node));
        }
        open.push_back(raw);
        if (pendingText.size() < open.size())
            pendingText.emplace_back();
    }

    void end()
    {
        --depth;
        if (open.empty())
            return;
        flushText();
        open.pop_back();
        if (open.empty())
            done.push_back(std::move(current));
    }

    void characters(const XML_Char* text, int length)
    {
        if (open.empty())
            return;
        std::string& to = pending();
        const XML_Char* end = text + length;
        // Leading white space would be trimmed anyway; most text between
        // elements is only that.
        if (to.empty())
            while (text != end && isWhite(*text))
                ++text;
        if (text != end)
            to.append(text, static_cast<std::size_t>(end - text));
    }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<Builder*>(data)->start(name, attributes);
}

void XMLCALL onEnd(void* data, const XML_Char*)
{
    static_cast<Builder*>(data)->end();
}

void XMLCALL onCharacters(void* data, const XML_Char* text, int length)
{
    static_cast<Builder*>(data)->characters(text, length);
}

// The file's bytes, decompressed or as they are.
class Input {
public:
    Input(const std::string& path, bool compressed) : path_(path)
    {
        if (compressed) {
            gzip_.reset(new GzipReader(path));
            return;
        }
        plain_ = std::fopen(path.c_str(), "rbe");
        if (!plain_)
            throw fileReadError(FileStep::open, path, errno);
    }
    ~Input()
    {
        if (plain_)
            std::fclose(plain_);
    }

    std::size_t read(char* buffer, std::size_t size)
    {
        if (gzip_)
            return gzip_->read(buffer, size);
        const std::size_t got = std::fread(buffer, 1, size, plain_);
        if (got == 0 && std::ferror(plain_))
            throw fileReadError(FileStep::use, path_, errno);
        return got;
    }

private:
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    std::string path_;
    std::unique_ptr<GzipReader> gzip_;
    std::FILE* plain_ = nullptr;
};

struct ParserGuard {
    explicit ParserGuard(XML_Parser parser_) : parser(parser_) {}
    ~ParserGuard() { XML_ParserFree(parser); }
    XML_Parser parser;
};

} // namespace

Node::~Node()
{
    // Children are moved onto a work list before their node is freed, so no
    // destructor ever runs with children left.
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<Node>& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

const Node* findChild(const Node& parent, std::string_view name)
{
    for (const std::unique_ptr<Node>& node : parent.children)
        if (node->name == name)
            return node.get();
    return nullptr;
}

const Node& child(const Node& parent, std::string_view name)
{
    const Node* found = findChild(parent, name);
    if (!found)
        throw tinybind::notfound("There is no child element '" + std::string(name) + "' in tag '" + parent.name + "'");
    return *found;
}

const std::string& attribute(const Node& node, std::string_view name)
{
    static const std::string absent;
    for (const std::pair<std::string, std::string>& a : node.attributes)
        if (a.first == name)
            return a.second;
    return absent;
}

const std::string& text(const Node& node)
{
    if (node.texts.size() == 1)
        return node.texts.front();
    const std::string where =
        "'" + node.name + "' (row:" + std::to_string(node.row) + " col:" + std::to_string(node.column) + ")";
    if (node.texts.size() > 1)
        throw tinybind::err(1, "There is not only text node in element " + where);
    throw tinybind::err(1, "Text node not found in element " + where);
}

std::string positionText(const Node& node)
{
    return " (line " + std::to_string(node.row) + " column " + std::to_string(node.column) + ")";
}

void streamChildren(const std::string& path, bool compressed, const std::string& rootName,
                    const std::string& childName, const std::function<void(const Node&)>& visit,
                    const std::function<void(error&)>& onReadError)
{
    std::unique_ptr<Input> input;
    try {
        input.reset(new Input(path, compressed));
    } catch (error& e) {
        onReadError(e);
        throw;
    }
    Builder builder;
    builder.parser = XML_ParserCreate(nullptr);
    if (!builder.parser)
        throw std::bad_alloc();
    ParserGuard guard(builder.parser);
    builder.rootName = rootName;
    builder.childName = childName;
    XML_SetUserData(builder.parser, &builder);
    XML_SetElementHandler(builder.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(builder.parser, onCharacters);

    std::vector<char> buffer(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        try {
            got = input->read(buffer.data(), buffer.size());
        } catch (error& e) {
            onReadError(e);
            throw;
        }
        const bool last = got == 0;
        if (XML_Parse(builder.parser, buffer.data(), static_cast<int>(got), last) == XML_STATUS_ERROR) {
            if (builder.fault)
                throw *builder.fault;
            const XML_Error code = XML_GetErrorCode(builder.parser);
            throw tinybind::parse_err(static_cast<int>(code), XML_ErrorString(code),
                                      static_cast<int>(XML_GetCurrentLineNumber(builder.parser)),
                                      static_cast<int>(XML_GetCurrentColumnNumber(builder.parser)) + 1);
        }
        for (std::unique_ptr<Node>& node : builder.done) {
            visit(*node);
            builder.recycle(std::move(node));
        }
        builder.done.clear();
        if (last)
            return;
    }
}

} // namespace repodataxml
