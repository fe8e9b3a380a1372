#include "common/tinybind.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

class TinybindFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/tinybind_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override
    {
        if (!dir.empty())
            boost::filesystem::remove_all(dir);
    }

    std::string write(const std::string& name, const std::string& content)
    {
        std::string path = dir + "/" + name;
        std::ofstream(path) << content;
        return path;
    }

    test::LogCapture quiet{3};
    std::string dir;
};

// The exception thrown by `call` as its base type; fails the test when nothing is thrown.
template <class F>
tinybind::err thrownBy(F call)
{
    try {
        call();
    } catch (const tinybind::err& e) {
        return e;
    }
    ADD_FAILURE() << "no tinybind::err thrown";
    return tinybind::err(-100, "");
}

template <class F>
tinybind::parse_err parseErrorOf(F call)
{
    try {
        call();
    } catch (const tinybind::parse_err& e) {
        return e;
    }
    ADD_FAILURE() << "no tinybind::parse_err thrown";
    return tinybind::parse_err(-100, "", -1, -1);
}

} // namespace

TEST_F(TinybindFiles, MissingFileAndRemoteNameAreNotFound)
{
    const std::string names[] = {dir + "/x.inf3", "http://host/products.inf3", "ftp://host/products.inf3"};
    for (const std::string& name : names) {
        tinybind::err e = thrownBy([&] { tinybind::Document doc(name); });
        EXPECT_EQ(e.code, -1) << name;
        EXPECT_EQ(e.text, "File " + name + " not exists");
    }
}

TEST_F(TinybindFiles, DirectoryIsRefusedBeforeParsing)
{
    tinybind::err e = thrownBy([&] { tinybind::Document doc(dir); });
    EXPECT_EQ(e.code, -1);
    EXPECT_EQ(e.text, dir + " is directory, xml file expected.");
}

TEST_F(TinybindFiles, LoadsAndReadsAFile)
{
    std::string path =
        write("p.inf3", "<?xml version=\"1.0\"?>\n<products>\n  <product id=\"a\">A</product>\n</products>\n");
    tinybind::Document doc(path);
    TiXmlElement* root = tinybind::checkRootElement(doc, "products");
    tinybind::ChildElement product = tinybind::childElement(root, "product");
    EXPECT_EQ(tinybind::getAttribute(product, "id"), "a");
    EXPECT_EQ(tinybind::getText(product), "A");
    EXPECT_EQ(tinybind::positionText(product), " (line 3 column 3)");
}

TEST_F(TinybindFiles, ParseErrorCarriesTinyxmlPosition)
{
    std::string path = write("bad.inf3", "<?xml version=\"1.0\"?>\n<root>\n  <item></other>\n</root>\n");
    tinybind::parse_err e = parseErrorOf([&] { tinybind::Document doc(path); });
    EXPECT_EQ(e.row, 3);
    EXPECT_GT(e.col, 0);
    EXPECT_NE(e.code, 0);
    EXPECT_FALSE(e.text.empty());

    // The text reached through the base type is TinyXML's own description.
    TiXmlDocument plain(path);
    plain.LoadFile();
    EXPECT_EQ(e.code, plain.ErrorId());
    EXPECT_EQ(e.text, plain.ErrorDesc());
}

// The parser steps over a whole UTF-8 sequence after its lead byte: a document
// that ends in one, or in one just before a NUL, must not lead it past the bytes
// it was given (the sanitizers see the parser's own reads in the test build).
TEST_F(TinybindFiles, ALeadByteAtTheEndKeepsTheParserInsideItsBuffer)
{
    const std::string documents[] = {
        std::string("<?xml version=\"1.0\"?><a>\xc6"),
        std::string("<?xml version=\"1.0\"?><a>\xf4"),
        std::string("<?xml version=\"1.0\"?><a b=\"\xe2"),
        std::string("<?xml version=\"1.0\"?><\xf0"),
        std::string("<?xml version=\"1.0\"?><a>\xc6\0<b>tail</b></a>\xf4", 42),
    };
    for (const std::string& text : documents) {
        const std::string path = write("lead.xml", text);
        EXPECT_NE(thrownBy([&] { tinybind::Document doc(path); }).code, 0);
        EXPECT_NE(thrownBy([&] { tinybind::Document::fromText(text); }).code, 0);
    }
}

// Rows count as when the parser reads the file itself, whatever ends the lines.
TEST_F(TinybindFiles, LineEndsCountAsInTheParsersOwnFileReading)
{
    const std::string documents[] = {
        "<?xml version=\"1.0\"?>\r\n<root>\r\n  <item></other>\r\n</root>\r\n",
        "<?xml version=\"1.0\"?>\r<root>\r\r  <item a='x\ry'></other>\r</root>",
        "<?xml version=\"1.0\"?>\n\r<root>\r\n\n<item>\r\r\n</other>",
    };
    for (const std::string& text : documents) {
        const std::string path = write("ends.xml", text);
        tinybind::parse_err e = parseErrorOf([&] { tinybind::Document doc(path); });
        TiXmlDocument plain(path);
        plain.LoadFile();
        EXPECT_EQ(e.code, plain.ErrorId()) << text;
        EXPECT_EQ(e.row, plain.ErrorRow()) << text;
        EXPECT_EQ(e.col, plain.ErrorCol()) << text;
    }
}

TEST_F(TinybindFiles, UnopenableOrEmptyFileHasNoPosition)
{
    // A socket exists and is no directory, yet cannot be opened even by root.
    std::string socketPath = dir + "/sock";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string path;
        int code;
    };
    const Case cases[] = {
        {socketPath, TiXmlBase::TIXML_ERROR_OPENING_FILE},
        {write("empty.inf3", ""), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
    };
    for (const Case& c : cases) {
        tinybind::parse_err e = parseErrorOf([&] { tinybind::Document doc(c.path); });
        EXPECT_EQ(e.code, c.code) << c.path;
        EXPECT_EQ(e.row, 0) << c.path;
        EXPECT_EQ(e.col, 0) << c.path;
    }
    close(fd);
}

TEST(Tinybind, DocumentFromTextFailsLikeAFile)
{
    // The quote opened on line 3 never closes.
    tinybind::parse_err e =
        parseErrorOf([] { tinybind::Document::fromText("<request>\n\n<command value=\"x/>\n</request>"); });
    EXPECT_EQ(e.row, 3);
    EXPECT_NE(e.code, 0);

    tinybind::parse_err empty = parseErrorOf([] { tinybind::Document::fromText(""); });
    EXPECT_EQ(empty.code, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);

    tinybind::Document doc = tinybind::Document::fromText("<request><command value=\"get_progress\"/></request>");
    tinybind::ChildElement command = tinybind::childElement(tinybind::checkRootElement(doc, "request"), "command");
    EXPECT_EQ(tinybind::getAttribute(command, "value"), "get_progress");
}

TEST(Tinybind, RootElementChecks)
{
    tinybind::Document noRoot = tinybind::Document::fromText("<?xml version=\"1.0\"?>\n<!-- nothing else -->\n");
    tinybind::err e = thrownBy([&] { tinybind::checkRootElement(noRoot, "products"); });
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.text, "There is no root element");
    EXPECT_EQ(thrownBy([&] { tinybind::checkRootElement(noRoot, ""); }).code, 0);

    // Nested entities: TinyXML stops at the declaration without an error.
    tinybind::Document bomb = tinybind::Document::fromText(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE vendors [\n <!ENTITY a \"aaaaaaaaaa\">\n"
        " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
        "<vendors><vendor name=\"&c;\"/></vendors>\n");
    EXPECT_EQ(thrownBy([&] { tinybind::checkRootElement(bomb, "vendors"); }).text,
              "There is no root element: a document type declaration (<!DOCTYPE>) is not accepted");

    tinybind::Document doc = tinybind::Document::fromText("<!-- c --><build/>");
    EXPECT_EQ(tinybind::getName(tinybind::checkRootElement(doc, "")), "build");
    EXPECT_EQ(tinybind::getName(tinybind::checkRootElement(doc, "build")), "build");
    for (const char* other : {"Build", "product", "buil"}) {
        tinybind::err mismatch = thrownBy([&] { tinybind::checkRootElement(doc, other); });
        EXPECT_EQ(mismatch.code, 1) << other;
        EXPECT_EQ(mismatch.text, "Root element name not match") << other;
    }
}

TEST(Tinybind, ElementText)
{
    struct Case {
        const char* xml;
        bool optional;
        const char* text;   // null when a failure is expected
        const char* failure;
    };
    const Case cases[] = {
        {"<a>x</a>", false, "x", nullptr},
        {"<a><b/>x</a>", false, "x", nullptr},
        {"<a><!-- note -->x<!-- more --></a>", false, "x", nullptr},
        {"<a>a &amp; b</a>", false, "a & b", nullptr},
        {"<a><![CDATA[x<y]]></a>", false, "x<y", nullptr},
        {"<a></a>", true, "", nullptr},
        {"<a/>", true, "", nullptr},
        {"<a><b>x</b></a>", true, "", nullptr},
        {"<a>x<b/>y</a>", true, nullptr, "There is not only text node in element 'a' (row:1 col:1)"},
        {"<a>x<![CDATA[y]]></a>", false, nullptr, "There is not only text node in element 'a' (row:1 col:1)"},
        {"<a></a>", false, nullptr, "Text node not found in element 'a' (row:1 col:1)"},
        {"<a><b>x</b></a>", false, nullptr, "Text node not found in element 'a' (row:1 col:1)"},
    };
    for (const Case& c : cases) {
        tinybind::Document doc = tinybind::Document::fromText(c.xml);
        TiXmlElement* root = tinybind::checkRootElement(doc, "a");
        if (c.text) {
            EXPECT_EQ(tinybind::getText(root, c.optional), c.text) << c.xml;
        } else {
            tinybind::err e = thrownBy([&] { tinybind::getText(root, c.optional); });
            EXPECT_EQ(e.code, 1) << c.xml;
            EXPECT_EQ(e.text, c.failure) << c.xml;
        }
    }
}

TEST(Tinybind, PositionsAreTinyxmlsOwn)
{
    // Line 3; the tab advances to column 5.
    tinybind::Document doc = tinybind::Document::fromText("<r>\n<x/>\n\t<item flag=\"maybe\"/></r>");
    tinybind::ChildElement item = tinybind::childElement(tinybind::checkRootElement(doc, "r"), "item");
    EXPECT_EQ(tinybind::positionText(item), " (line 3 column 5)");
    EXPECT_EQ(thrownBy([&] { tinybind::getText(item); }).text, "Text node not found in element 'item' (row:3 col:5)");
}

TEST(Tinybind, RequiredChild)
{
    tinybind::Document doc = tinybind::Document::fromText("<build><components/></build>");
    TiXmlElement* root = tinybind::checkRootElement(doc, "build");
    EXPECT_EQ(tinybind::getName(tinybind::childElement(root, "components")), "components");
    EXPECT_EQ(tinybind::childElement(root, "components").errorText, "");

    try {
        tinybind::childElement(root, "params");
        ADD_FAILURE() << "no notfound thrown";
    } catch (const tinybind::notfound& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.text, "There is no child element 'params' in tag 'build'");
    }
}

TEST(Tinybind, FindKeepsTheFirstReason)
{
    tinybind::Document doc = tinybind::Document::fromText("<addon><info><name>n</name></info></addon>");
    TiXmlElement* root = tinybind::checkRootElement(doc, "addon");

    tinybind::ChildElement found(root);
    EXPECT_EQ(tinybind::getText(found.find("info").find("name")), "n");
    EXPECT_EQ(found.errorText, "");

    tinybind::ChildElement missing(root);
    tinybind::ChildElement& same = missing.find("info").find("compatibility_info");
    EXPECT_EQ(&same, &missing);
    EXPECT_EQ(missing.element, nullptr);
    EXPECT_EQ(missing.errorText, "not found child element compatibility_info in element info");
    missing.find("name").find("").find("info");
    EXPECT_EQ(missing.element, nullptr);
    EXPECT_EQ(missing.errorText, "not found child element compatibility_info in element info");

    tinybind::ChildElement unnamed(root);
    unnamed.find("");
    EXPECT_EQ(unnamed.element, nullptr);
    EXPECT_EQ(unnamed.errorText, "not specified child element name");
}

TEST(Tinybind, BooleanAttributes)
{
    tinybind::Document doc = tinybind::Document::fromText(
        "<c t=\"true\" y=\"yes\" f=\"false\" n=\"no\" up=\"TRUE\" cap=\"True\" one=\"1\" blank=\"\"/>");
    TiXmlElement* c = tinybind::checkRootElement(doc, "c");
    EXPECT_TRUE(tinybind::getBoolAttribute(c, "t"));
    EXPECT_TRUE(tinybind::getBoolAttribute(c, "y"));
    EXPECT_FALSE(tinybind::getBoolAttribute(c, "f"));
    EXPECT_FALSE(tinybind::getBoolAttribute(c, "n"));

    for (const char* name : {"up", "cap", "one", "blank"}) {
        tinybind::err e = thrownBy([&] { tinybind::getBoolAttribute(c, name); });
        EXPECT_EQ(e.code, 1) << name;
        EXPECT_EQ(e.text, std::string("There is incorrect boolean attribute '") + name +
                              "' in element c (row:1 col:1). Must be 'true' or 'false'.");
    }
    tinybind::err absent = thrownBy([&] { tinybind::getBoolAttribute(c, "hidden"); });
    EXPECT_EQ(absent.code, 1);
    EXPECT_EQ(absent.text, "There is no attribute 'hidden' in element c (row:1 col:1)");
}

TEST(Tinybind, PlainAttributes)
{
    tinybind::Document doc = tinybind::Document::fromText("<c name=\"x &lt; y\" blank=\"\"/>");
    TiXmlElement* c = tinybind::checkRootElement(doc, "c");
    EXPECT_EQ(tinybind::getAttribute(c, "name"), "x < y");
    EXPECT_EQ(tinybind::getAttribute(c, "blank"), "");
    EXPECT_EQ(tinybind::getAttribute(c, "absent"), "");
}

TEST(Tinybind, HandleWithoutElement)
{
    tinybind::ChildElement none(nullptr);
    const std::vector<std::function<void()>> calls = {
        [&] { tinybind::getName(none); },
        [&] { tinybind::getAttribute(none, "a"); },
        [&] { tinybind::getBoolAttribute(none, "a"); },
        [&] { tinybind::getText(none, true); },
        [&] { tinybind::childElement(none, "a"); },
        [&] { tinybind::positionText(none); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        tinybind::err e = thrownBy(calls[i]);
        EXPECT_EQ(e.code, 0) << i;
        EXPECT_EQ(e.text, "no element pointer") << i;
    }
}

TEST(Tinybind, IteratorVisitsChildElementsInOrder)
{
    tinybind::Document doc = tinybind::Document::fromText(
        "<list>text<item n=\"1\"/><!-- c --><other n=\"2\"/>more<item n=\"3\"><item n=\"inner\"/></item></list>");
    TiXmlElement* root = tinybind::checkRootElement(doc, "list");

    struct Case {
        const char* name;
        std::vector<std::string> visited;
    };
    const Case cases[] = {
        {"", {"item1", "other2", "item3"}},
        {"item", {"item1", "item3"}},
        {"other", {"other2"}},
        {"missing", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> visited;
        for (tinybind::ChildIterator it(root, c.name); !it.atEnd(); ++it)
            visited.push_back(tinybind::getName(*it) + tinybind::getAttribute(*it, "n"));
        EXPECT_EQ(visited, c.visited) << "name '" << c.name << "'";
    }
}

// Documents that keep white space and documents that condense it, loaded from
// two threads at once: each gets its own reading, and the switch is back to
// condensing afterwards.
TEST_F(TinybindFiles, KeptWhiteSpaceBelongsToItsOwnDocumentOnly)
{
    const std::string path = write("w.xml", "<stream><message>a  b\n  c</message></stream>");
    auto textOf = [&](tinybind::WhiteSpace whiteSpace) {
        tinybind::Document doc(path, whiteSpace);
        return tinybind::getText(tinybind::childElement(tinybind::checkRootElement(doc, "stream"), "message"));
    };
    std::vector<std::string> kept, condensed;
    std::thread keeper([&] {
        for (int i = 0; i < 200; ++i)
            kept.push_back(textOf(tinybind::WhiteSpace::kept));
    });
    for (int i = 0; i < 200; ++i)
        condensed.push_back(textOf(tinybind::WhiteSpace::condensed));
    keeper.join();

    EXPECT_EQ(kept, std::vector<std::string>(200, "a  b\n  c"));
    EXPECT_EQ(condensed, std::vector<std::string>(200, "a b c"));
    EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed());
}
