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

const std::string whiteSpace = " \t\r\n";

// The parser's state between expat's callbacks. Nothing may be thrown through
// expat's frames: a fault found in a callback is kept, the parser stopped, and
// the fault raised once XML_Parse has returned.
struct Builder {
    XML_Parser parser = nullptr;
    std::string rootName;
    std::string childName;
    int depth = 0;
    // The element being assembled, innermost last, each with its text so far.
    std::vector<Node*> open;
    std::vector<std::string> pendingText;
    std::unique_ptr<Node> current;
    std::vector<std::unique_ptr<Node>> done;
    std::unique_ptr<tinybind::err> fault;

    void flushText()
    {
        std::string& pending = pendingText.back();
        const std::string::size_type first = pending.find_first_not_of(whiteSpace);
        if (first != std::string::npos) {
            const std::string::size_type last = pending.find_last_not_of(whiteSpace);
            open.back()->texts.push_back(pending.substr(first, last - first + 1));
        }
        pending.clear();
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
        std::unique_ptr<Node> node(new Node);
        node->name = name;
        node->row = static_cast<int>(XML_GetCurrentLineNumber(parser));
        node->column = static_cast<int>(XML_GetCurrentColumnNumber(parser)) + 1;
        for (const XML_Char** a = attributes; a[0]; a += 2)
            node->attributes.emplace_back(a[0], a[1]);
        Node* raw = node.get();
        if (open.empty()) {
            current = std::move(node);
        } else {
            flushText();
            open.back()->children.push_back(std::move(node));
        }
        open.push_back(raw);
        pendingText.emplace_back();
    }

    void end()
    {
        --depth;
        if (open.empty())
            return;
        flushText();
        open.pop_back();
        pendingText.pop_back();
        if (open.empty())
            done.push_back(std::move(current));
    }

    void characters(const XML_Char* text, int length)
    {
        if (!open.empty())
            pendingText.back().append(text, static_cast<std::size_t>(length));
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

const Node* findChild(const Node& parent, const std::string& name)
{
    for (const std::unique_ptr<Node>& node : parent.children)
        if (node->name == name)
            return node.get();
    return nullptr;
}

const Node& child(const Node& parent, const std::string& name)
{
    const Node* found = findChild(parent, name);
    if (!found)
        throw tinybind::notfound("There is no child element '" + name + "' in tag '" + parent.name + "'");
    return *found;
}

std::string attribute(const Node& node, const std::string& name)
{
    for (const std::pair<std::string, std::string>& a : node.attributes)
        if (a.first == name)
            return a.second;
    return std::string();
}

std::string text(const Node& node)
{
    const std::string where =
        "'" + node.name + "' (row:" + std::to_string(node.row) + " col:" + std::to_string(node.column) + ")";
    if (node.texts.size() > 1)
        throw tinybind::err(1, "There is not only text node in element " + where);
    if (node.texts.empty())
        throw tinybind::err(1, "Text node not found in element " + where);
    return node.texts.front();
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
        for (const std::unique_ptr<Node>& node : builder.done)
            visit(*node);
        builder.done.clear();
        if (last)
            return;
    }
}

} // namespace repodataxml
