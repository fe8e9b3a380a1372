// Paths of the web session that stop before a component tree is loaded, in
// this process over the real socket: the release checks of a product
// selection, cautions, new preferences, and a failed loading left behind.
#include <string>

#include <boost/filesystem.hpp>

#include "webui/loop_fixture.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A second product, "plumside", made from the demo product under `directory`
// (its own ids and packages), listed after it; with `incompatible` it may
// not share a server with the demo product.
void addSecondProduct(const std::string& directory, bool incompatible)
{
    namespace fs = boost::filesystem;
    fs::create_directories(directory + "/plumside");
    for (const char* name : {"product.inf3", "debian12-1.0.inf3", "debian12-2.0.inf3", "patches-2.0.xml"}) {
        std::string text = test::TempDir::readFile(directory + "/plumwick/" + name);
        for (std::size_t at = text.find("plumwick"); at != std::string::npos; at = text.find("plumwick", at))
            text.replace(at, 8, "plumside");
        FILE* file = std::fopen((directory + "/plumside/" + name).c_str(), "w");
        ASSERT_NE(nullptr, file);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    test::editFile(directory + "/products.inf3", "</products>",
                   std::string("  <product id=\"plumside\" name=\"Plumside Suite\" reference=\"plumside/product.inf3\">") +
                       (incompatible ? "<incompatible_with prod_id=\"plumwick\"/>" : "") +
                       "</product>\n    </products>");
}

std::string selection(const std::string& products)
{
    return "<products>" + products + "</products>";
}

std::string product(const std::string& id, const std::string& release)
{
    return "<product id=\"" + id + "\" release_id=\"" + release + "\" installation_type=\"typical\"/>";
}

class WebLoopPaths : public test::InProcessLoop {
protected:
    std::string catalogue(const std::string& name)
    {
        const std::string directory = test::copyDemoCatalogue(temp.file(name));
        return directory;
    }

    void useSource(const std::string& directory) { Options::instance().source = SourceUrl(directory + "/"); }

    void exitLoop()
    {
        EXPECT_EQ("(no answer)", ask("exit"));
        EXPECT_EQ("returned", finish());
    }
};

TEST_F(WebLoopPaths, IncompatibleReleasesAreListedAgainWithTheReasonAndNothingStaysSelected)
{
    const std::string directory = catalogue("catalogue");
    addSecondProduct(directory, true);
    useSource(directory);
    start();
    ASSERT_TRUE(contains(ask("get_releases_list"), "plumside-2.0"));

    const std::string answer =
        ask("product_selection", "", selection(product("plumwick", "plumwick-2.0") + product("plumside", "plumside-2.0")));
    EXPECT_TRUE(contains(answer, "<quillmate status=\"warning\"><products")) << answer;
    EXPECT_TRUE(contains(answer, "<warning>The products &apos;Plumside Suite&apos; and &apos;Plumwick Demo Suite&apos; "
                                 "cannot be installed on the same server.</warning>") ||
                contains(answer, "<warning>The products &apos;Plumwick Demo Suite&apos; and &apos;Plumside Suite&apos; "
                                 "cannot be installed on the same server.</warning>"))
        << answer;
    EXPECT_FALSE(contains(answer, "selected=")) << "every release is unselected: " << answer;
    // No tree was loaded for the refused selection.
    EXPECT_TRUE(contains(ask("get_components_list"), "releases not selected yet"));
    EXPECT_EQ("<quillmate status=\"ok\"><page id=\"releases\" /></quillmate>", ask("get_current_page"));
    exitLoop();
}

// (A release's own caution answers its selection, whose builds the same pass
// loads: that path runs in a throwaway root, web_tree_paths_test.cpp.)
TEST_F(WebLoopPaths, TheVendorsCautionComesWithEveryReleaseList)
{
    const std::string directory = catalogue("catalogue");
    test::editFile(directory + "/products.inf3", "</vendor>", "  <caution>Demo packages only.</caution>\n  </vendor>");
    useSource(directory);
    start();
    for (int i = 0; i < 2; ++i) {
        const std::string releases = ask("get_releases_list");
        EXPECT_TRUE(contains(releases, "<quillmate status=\"warning\"><products")) << releases;
        EXPECT_TRUE(contains(releases, "</products><warning>Demo packages only.</warning></quillmate>")) << releases;
    }
    exitLoop();
}

TEST_F(WebLoopPaths, NewPreferencesTakeTheNextReleaseListFromTheNewSource)
{
    const std::string first = catalogue("first");
    const std::string second = catalogue("second");
    addSecondProduct(second, false);
    boost::filesystem::remove_all(second + "/plumwick");
    test::editFile(second + "/products.inf3",
                   "<product id=\"plumwick\" name=\"Plumwick Demo Suite\" reference=\"plumwick/product.inf3\"/>", "");
    useSource(first);
    start();
    const std::string before = ask("get_releases_list");
    ASSERT_TRUE(contains(before, "plumwick-2.0")) << before;

    const std::string moved = "<preferences><source type=\"local\"><source path=\"" + second +
                              "/\"/><target path=\"" + temp.file("target") + "\"/></source></preferences>";
    EXPECT_EQ(test::plainOk, ask("set_preferences", "", moved));
    const std::string after = ask("get_releases_list");
    EXPECT_TRUE(contains(after, "plumside-2.0")) << after;
    EXPECT_FALSE(contains(after, "plumwick")) << after;

    // A request with one bad section changes nothing, the good sections neither.
    const std::string back = "<preferences><source type=\"local\"><source path=\"" + first + "/\"/><target path=\"" +
                             temp.file("target") +
                             "\"/></source><ports use=\"custom\"><cvsup use=\"false\"/></ports></preferences>";
    const std::string refused = ask("set_preferences", "", back);
    EXPECT_TRUE(contains(refused, "<quillmate status=\"bad_values\">")) << refused;
    EXPECT_TRUE(contains(refused, "<error>XML error: There is no child element &apos;tarball&apos; in tag "
                                  "&apos;ports&apos;</error></ports>"))
        << refused;
    EXPECT_TRUE(contains(ask("get_preferences"), "<source path=\"" + second + "/\" />"));
    EXPECT_TRUE(contains(ask("get_releases_list"), "plumside-2.0"));
    exitLoop();
}

TEST_F(WebLoopPaths, ASessionWithoutACatalogueRecoversThroughNewPreferences)
{
    const std::string directory = catalogue("catalogue");
    start();
    const std::string failed = ask("get_releases_list");
    ASSERT_TRUE(contains(failed, "status=\"error\"")) << failed;
    EXPECT_EQ(failed, ask("product_selection", "", "<products/>"));

    const std::string good = "<preferences><source type=\"local\"><source path=\"" + directory +
                             "/\"/><target path=\"" + temp.file("target") + "\"/></source></preferences>";
    EXPECT_EQ(test::plainOk, ask("set_preferences", "", good));
    const std::string releases = ask("get_releases_list");
    EXPECT_TRUE(contains(releases, "<quillmate status=\"ok\"><products")) << releases;
    EXPECT_TRUE(contains(releases, "plumwick-2.0")) << releases;
    EXPECT_EQ(test::plainOk, ask("product_selection", "", "<products/>"));
    exitLoop();
}

TEST_F(WebLoopPaths, ClearLeavesAFailedLoadingBehind)
{
    const std::string directory = catalogue("catalogue");
    // 2.0's build cannot be read; 1.0's can.
    test::editFile(directory + "/plumwick/debian12-2.0.inf3", "</build>", "</buld>");
    useSource(directory);
    start();
    ask("get_releases_list");
    const std::string failed = ask("product_selection", "", selection(product("plumwick", "plumwick-2.0")));
    ASSERT_TRUE(contains(failed, "status=\"error\"")) << failed;
    // The failure blocks a new selection until the session starts again.
    EXPECT_TRUE(contains(ask("product_selection", "", selection(product("plumwick", "plumwick-1.0"))),
                         "debian12-2.0.inf3"));

    EXPECT_EQ(test::plainOk, ask("clear"));
    const std::string releases = ask("get_releases_list");
    EXPECT_TRUE(contains(releases, "<release id=\"plumwick-1.0\"")) << releases;
    EXPECT_FALSE(contains(releases, "selected=")) << "the failed selection was not made again: " << releases;
    EXPECT_TRUE(contains(ask("get_components_list"), "releases not selected yet"));
    exitLoop();
}

} // namespace
