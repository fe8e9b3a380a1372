#include "webfront/static_files.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "webfront/command_output.h"

namespace {

const char* const prototypeJs = "/usr/share/javascript/prototype/prototype.js";

// Registration order is part of the contract: the URL table lists them so.
const std::vector<std::string> expectedUris = {
    "/images/arr_collapse.gif", "/images/arr_expand.gif", "/images/att_small.gif",
    "/images/btn_bg-disabled.gif", "/images/btn_bg.gif", "/images/collapse.gif",
    "/images/dropdown-arrow.gif", "/images/error.gif", "/images/expand.gif",
    "/images/header_add_remove_components_bg.gif", "/images/header_install_upgrade_product_bg.gif",
    "/images/header_main_bg.gif", "/images/header_repair_products_bg.gif",
    "/images/header_uninstall_patch_bg.gif", "/images/header_uninstall_product_bg.gif",
    "/images/header_update_components_bg.gif", "/images/icon_add_remove_components_bg.gif",
    "/images/icon_add_remove_components_disabled_bg.gif", "/images/icon_arrow.gif",
    "/images/icon_arrow_disabled_bg.gif", "/images/icon_default_bg.gif",
    "/images/icon_default_product.gif", "/images/icon_default_product_disabled.gif",
    "/images/icon_install_upgrade_product_bg.gif", "/images/icon_install_upgrade_product_disabled_bg.gif",
    "/images/icon_installed_bg.gif", "/images/icon_not_installed_bg.gif",
    "/images/icon_partly_installed_bg.gif", "/images/icon_kexo.gif", "/images/icon_kexo_disabled.gif",
    "/images/icon_kexa.gif", "/images/icon_kexa_disabled.gif", "/images/icon_repair_product_bg.gif",
    "/images/icon_repair_product_disabled_bg.gif", "/images/icon_uninstall_patch_bg.gif",
    "/images/icon_uninstall_patch_disabled_bg.gif", "/images/icon_uninstall_product_bg.gif",
    "/images/icon_uninstall_product_disabled_bg.gif", "/images/icon_update_components_bg.gif",
    "/images/icon_update_components_disabled_bg.gif", "/images/icon_updates_available_bg.gif",
    "/images/indicator.gif", "/images/ok.gif", "/images/brimcore.gif", "/images/brimcore_logo.gif",
    "/images/top_bg.gif", "/images/top_login_bg.gif", "/images/gauge/begin-empty.gif",
    "/images/gauge/begin-filled.gif", "/images/gauge/empty.gif", "/images/gauge/end-empty.gif",
    "/images/gauge/end-filled.gif", "/images/gauge/fill.gif", "/images/header_login_bg.png",
    "/images/installed.png", "/images/mixed.png", "/images/not-installed.png", "/css/ie.css",
    "/css/style.css", "/js/gui.js", "/js/prototype.js",
};

std::string extensionOf(const std::string& uri)
{
    return uri.substr(uri.rfind('.'));
}

std::string bodyOf(const webfront::StaticFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.bytes), file.size);
}

std::string fileText(const std::string& uri)
{
    const webfront::StaticFile* file = webfront::staticFile(uri);
    return file ? bodyOf(*file) : std::string();
}

// Keeps what registerStaticFiles hands over, so each handler can be called
// without a network.
class RecordingServer : public HttpServer {
public:
    void registerUri(const std::string& uri, Handler handler) override
    {
        registered.push_back(std::make_pair(uri, handler));
    }
    void setBodyPolicy(BodyPolicy) override {}
    void poll(int) override {}
    int port() const override { return 0; }

    std::vector<std::pair<std::string, Handler> > registered;
};

TEST(StaticFilesTest, TableHoldsEveryFileInOrderWithItsTypeAndFormat)
{
    static const std::map<std::string, std::pair<std::string, std::vector<std::string> > > byExtension = {
        {".gif", {"image/gif", {"GIF89a", "GIF87a"}}},
        {".png", {"image/png", {std::string("\x89PNG\r\n\x1a\n", 8)}}},
        {".css", {"text/css", {""}}},
        {".js", {"text/javascript", {""}}},
    };
    const std::vector<webfront::StaticFile>& files = webfront::staticFiles();
    ASSERT_EQ(expectedUris.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(expectedUris[i]);
        EXPECT_EQ(expectedUris[i], files[i].uri);
        const auto& expected = byExtension.at(extensionOf(expectedUris[i]));
        EXPECT_EQ(expected.first, files[i].contentType);
        ASSERT_GT(files[i].size, 0u);
        const std::string body = bodyOf(files[i]);
        bool magic = false;
        for (const std::string& m : expected.second)
            magic = magic || body.compare(0, m.size(), m) == 0;
        EXPECT_TRUE(magic) << "starts with " << body.substr(0, 8);
        if (extensionOf(expectedUris[i]) == ".css" || extensionOf(expectedUris[i]) == ".js") {
            EXPECT_EQ(std::string::npos, body.find('\0')) << "text holds a NUL";
        }
    }
}

TEST(StaticFilesTest, EachHandlerAnswersWithTheWholeFileWhateverTheRequest)
{
    RecordingServer server;
    webfront::registerStaticFiles(server);
    const std::vector<webfront::StaticFile>& files = webfront::staticFiles();
    ASSERT_EQ(files.size(), server.registered.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].uri);
        EXPECT_EQ(files[i].uri, server.registered[i].first);
        // No session cookie, a POST and a version query: none of it matters.
        HttpRequest request;
        request.method = "POST";
        request.path = files[i].uri;
        request.queryString = "3.14.0";
        request.input = "a=b";
        server.registered[i].second(request);
        EXPECT_TRUE(request.outputEnded);
        EXPECT_EQ(std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + files[i].contentType +
                      "\r\nContent-length: " + std::to_string(files[i].size) + "\r\n\r\n" + bodyOf(files[i]),
                  request.output);
    }
}

TEST(StaticFilesTest, LookupFindsAnEntryByPathAlone)
{
    const webfront::StaticFile* icon = webfront::staticFile("/images/icon_default_product.gif");
    ASSERT_NE(nullptr, icon);
    EXPECT_STREQ("image/gif", icon->contentType);
    EXPECT_EQ(&webfront::staticFiles()[21], icon);
    for (const char* uri : {"", "/", "/css/", "/images/none.gif", "/css/style.css?3.14.0", "css/style.css",
                            "/CSS/STYLE.CSS"})
        EXPECT_EQ(nullptr, webfront::staticFile(uri)) << uri;
}

TEST(StaticFilesTest, PrototypeIsDebiansFileUnchanged)
{
    EXPECT_EQ(test::TempDir::readFile(prototypeJs), fileText("/js/prototype.js"));
}

TEST(StaticFilesTest, StyleSheetDefinesTheMessageBoxClassesAndNamesOnlyEmbeddedImages)
{
    const std::string css = fileText("/css/style.css");
    for (const char* cls : {"msg-error", "msg-warning", "msg-success", "product_summary", "note-wait", "gauge"})
        EXPECT_TRUE(std::regex_search(css, std::regex(std::string("\\.") + cls + "[^-_a-zA-Z0-9][^{}]*\\{")))
            << cls;

    // A misspelt image is a grey box nobody notices: each one must be served.
    std::set<std::string> named;
    const std::regex url("url\\(\\s*['\"]?([^'\")]*)");
    for (std::sregex_iterator m(css.begin(), css.end(), url), end; m != end; ++m)
        named.insert((*m)[1]);
    EXPECT_GT(named.size(), 20u);
    for (const std::string& ref : named) {
        ASSERT_EQ(0u, ref.find("../images/")) << ref;
        EXPECT_NE(nullptr, webfront::staticFile(ref.substr(2))) << ref;
    }
}

// Runs gui.js under node with a document of one element, ticks or clears a
// check box and prints the element's display.
std::string displayAfter(const std::string& function, bool checked, const std::string& before)
{
    test::TempDir dir;
    dir.write("gui.js", fileText("/js/gui.js"));
    dir.write("run.js", "const el = {style: {display: '" + before +
                            "'}};\n"
                            "global.document = {getElementById: function(id) {"
                            " if (id !== 'proxy-auth') throw new Error('asked for ' + id); return el; }};\n"
                            "eval(require('fs').readFileSync(__dirname + '/gui.js', 'utf8'));\n" +
                            function + "({checked: " + (checked ? "true" : "false") +
                            "}, 'proxy-auth');\n"
                            "process.stdout.write(el.style.display);\n");
    const test::CommandOutput run = test::commandOutput("node " + dir.file("run.js") + " 2>&1");
    return run.exitCode == 0 ? run.text : "node failed: " + run.text;
}

TEST(StaticFilesTest, GuiScriptShowsAndHidesTheSlaveByTheCheckBox)
{
    BRIM_REQUIRE_PROGRAMS("node");
    struct Case {
        const char* function;
        bool checked;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"doOnOff", true, "none", "block"},
        {"doOnOff", false, "block", "none"},
        {"doRevOnOff", true, "block", "none"},
        {"doRevOnOff", false, "none", "block"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.after, displayAfter(c.function, c.checked, c.before))
            << c.function << " checked=" << c.checked;
}

TEST(StaticFilesTest, RealServerAnswersWithTheWholeFileWithoutASession)
{
    BRIM_REQUIRE_PROGRAMS("curl");
    const char* argv[] = {"brim", "-ports", "0"};
    std::unique_ptr<HttpServer> server = HttpServer::init(3, argv);
    webfront::registerStaticFiles(*server);
    server->poll(1);
    test::TempDir dir;
    // The templates link the style sheet with the version as its query.
    for (const char* path : {"/css/style.css?3.14.0", "/js/prototype.js"}) {
        SCOPED_TRACE(path);
        const std::string uri = std::string(path).substr(0, std::string(path).find('?'));
        const webfront::StaticFile* file = webfront::staticFile(uri);
        ASSERT_NE(nullptr, file);
        const test::CommandOutput headers = test::commandOutput(
            "curl -s --max-time 30 -D - -o " + dir.file("body") + " 'http://127.0.0.1:" +
            std::to_string(server->port()) + path + "'");
        ASSERT_EQ(0, headers.exitCode) << headers.text;
        EXPECT_EQ(0u, headers.text.find("HTTP/1.1 200 OK\r\n")) << headers.text;
        EXPECT_TRUE(std::regex_search(headers.text, std::regex(std::string("\r\nContent-Type: ") +
                                                                   file->contentType + "\r\n",
                                                               std::regex::icase)))
            << headers.text;
        EXPECT_TRUE(std::regex_search(headers.text,
                                      std::regex("\r\nContent-Length: " + std::to_string(file->size) + "\r\n",
                                                 std::regex::icase)))
            << headers.text;
        EXPECT_EQ(bodyOf(*file), dir.read("body"));
    }
}

} // namespace
