#ifndef BRIM_SOURCES_REPODATA_XML_H
#define BRIM_SOURCES_REPODATA_XML_H

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class error;

// Streaming reading of the large repodata metadata files (a primary list of tens
// of thousands of packages). The document is never held whole: each element
// directly under the root is assembled as a small tree of its own, handed to the
// caller and then emptied for reuse by the next one, so the caller keeps no
// reference into it. The spare parts live until the read ends: at most the
// size of the largest such element. Failures use the texts of the XML layer
// (common/tinybind.h) with rows and columns counted from 1.
namespace repodataxml {

// One element with its attributes, its child elements and the text nodes
// directly inside it. Text made only of white space does not count, as in the
// XML layer.
// A document may nest without end, so a node frees its subtree in a loop.
struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::string> texts;
    int row = 0;
    int column = 0;
};

// The first child element named `name`; tinybind::notfound when there is none.
const Node& child(const Node& parent, std::string_view name);
// The first child element named `name`, or null.
const Node* findChild(const Node& parent, std::string_view name);
// The attribute's value; "" when it is absent. The reference lives as long as
// the node.
const std::string& attribute(const Node& node, std::string_view name);
// The element's only text node; the XML layer's errors for none or several.
// The reference lives as long as the node.
const std::string& text(const Node& node);
// " (line R column C)".
std::string positionText(const Node& node);

// Reads the document at `path` (decompressed in-process when `compressed`):
// its root must be named `rootName` ("Root element name not match"), and every
// element directly under it named `childName` is handed to `visit` in document
// order once it is complete; the node is valid during the call only. Malformed
// XML raises tinybind::parse_err. A read or decompression failure is an `error`
// first handed to `onReadError` (to add the caller's line), then raised.
// Whatever `visit` throws passes unchanged.
void streamChildren(const std::string& path, bool compressed, const std::string& rootName,
                    const std::string& childName, const std::function<void(const Node&)>& visit,
                    const std::function<void(error&)>& onReadError);

} // namespace repodataxml

#endif
