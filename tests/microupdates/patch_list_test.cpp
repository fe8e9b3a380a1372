#include <fstream>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/tinybind.h"
#include "common/xml_nesting.h"
#include "microupdates/micro_update_manager.h"
#include "microupdates/mu_entity_cmd.h"
#include "microupdates/mu_entity_file.h"
#include "common/md5.h"
#include "common/error.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "system/http_test_server.h"
#include "test_db.h"

namespace {

// A source tree holding the patch lists, and the build of product "p" 10.5 that names them.
class PatchListTest : public ::testing::Test {
protected:
    PatchListTest() : fetcher(dir.path() + "/", dir.path() + "/dl"), manager(&fetcher, nullptr)
    {
        test::db(); // the manager's destructor flushes the database: never the host's
        boost::shared_ptr<Product> product = boost::make_shared<Product>();
        product->_id = "p";
        release = boost::make_shared<Release>(product, "p-10.5", "P", "10.5", "10.0");
        build = boost::make_shared<Build>(release, "Linux", "v", "1", "x86_64", "", "", "b.xml", "false");
        mkdir(dir.file("mu").c_str(), 0755);
    }

    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir.file(name).c_str()) << text;
        build->_patches.push_back(name);
    }

    std::string versions(const std::string& id, const std::string& version) const
    {
        std::string out;
        for (const boost::shared_ptr<MUPatch>& patch : manager.getPatches(id, version))
            out += (out.empty() ? "" : ",") + patch->version.toString();
        return out;
    }

    test::TempDir dir;
    FileFetcher fetcher;
    MicroUpdateManager manager;
    boost::shared_ptr<Release> release;
    boost::shared_ptr<Build> build;
};

} // namespace

TEST_F(PatchListTest, ReadsMatchingProductsInOrderAndDropsEqualVersions)
{
    write("mu/a.xml", "<patches>"
                      "<product id='p' version='10.5'>"
                      "<patch version='3' timestamp='t3' security='yes' type='hot'/>"
                      "<patch version='1'/>"
                      "<patch version='3' forced='true'/>"
                      "</product>"
                      "<product id='q' version='10.5'><patch version='9'/></product>"
                      "<product id='p' version='10.6'><patch version='8'/></product>"
                      "</patches>");
    test::LogCapture log(3);
    manager.loadPatchLists(*build);

    EXPECT_EQ("1,3", versions("p", "10.5"));
    ASSERT_EQ(1u, manager.patchLists.size());
    boost::shared_ptr<MUPatch> three = manager.latestPatch("p", "10.5");
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->security);
    EXPECT_FALSE(three->forced); // the first of the equal versions stays
    EXPECT_EQ("t3", three->timestamp);
    EXPECT_EQ("hot", three->type);
    EXPECT_NE(std::string::npos, log.text().find("Skipping the patch from mu/a.xml"
                                                 " for q version 10.5 because it is incompatible with"));
    EXPECT_NE(std::string::npos, log.text().find("for p version 10.6 because"));
    // Exact text only.
    EXPECT_TRUE(manager.getPatches("P", "10.5").empty());
    EXPECT_FALSE(manager.latestPatch("p", "10.05"));
}

TEST_F(PatchListTest, BrokenListKeepsEarlierPatchesAndGoesOnWithTheNext)
{
    const struct {
        const char* body;
        const char* logged;
    } cases[] = {
        {"<patch version='4'><!-- nothing --></patch>", "Unable to process patch config: "},
        {"<patch version=''/>", "Unable to process patch config: "},
        {"<patch version='4'><package><rpm/></package></patch>", "Unsupported item type: rpm  (line 1 column "},
        {"<patch version='4'><package><file name='f' target='/t'/></package></patch>",
         "Failed to parse the patch file at  (line 1 column 89)\nparse error: attribute 'md5' is empty at  (line 1 "
         "column 89)\n"},
        {"<patch version='4'><package><file name='../x' target='/t' md5='0'/></package></patch>",
         "unsafe file name '../x' at  (line 1 column "},
        {"<patch version='4'><package><file name='a/../../x' target='/t' md5='0'/></package></patch>",
         "unsafe file name 'a/../../x'"},
        {"<patch version='4'><package><file name='/etc/passwd' target='/t' md5='0'/></package></patch>",
         "unsafe file name '/etc/passwd'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        MicroUpdateManager fresh(&fetcher, nullptr);
        build->_patches.clear();
        write("mu/a.xml", std::string("<patches><product id='p' version='10.5'><patch version='1'/>") + c.body +
                              "<patch version='5'/></product></patches>");
        write("mu/b.xml", "<patches><product id='p' version='10.5'><patch version='7'/></product></patches>");
        test::LogCapture log(0);
        fresh.loadPatchLists(*build);
        std::string read;
        for (const boost::shared_ptr<MUPatch>& patch : fresh.getPatches("p", "10.5"))
            read += patch->version.toString();
        EXPECT_EQ("17", read);
        EXPECT_NE(std::string::npos, log.text().find(c.logged)) << log.text();
    }
}

TEST_F(PatchListTest, MissingVersionOnMatchingProductEndsTheList)
{
    write("mu/a.xml", "<patches><product id='p'><patch version='1'/></product></patches>");
    test::LogCapture log(0);
    manager.loadPatchLists(*build);
    EXPECT_TRUE(manager.patchLists.empty());
    EXPECT_NE(std::string::npos, log.text().find("Unable to process patch config: mu/a.xml: "));
}

TEST_F(PatchListTest, ForeignDocumentFailsTheBuild)
{
    write("mu/a.xml", "<patch><product id='p' version='10.5'/></patch>");
    try {
        manager.loadPatchLists(*build);
        FAIL() << "no throw";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(1, e.code);
        EXPECT_EQ("Root element name not match", e.text);
    }
    build->_patches.clear();
    write("mu/b.xml", "<patches><product");
    EXPECT_THROW(manager.loadPatchLists(*build), tinybind::err);
}

TEST_F(PatchListTest, ListNestedTooDeepFailsNamingTheFile)
{
    std::string deep;
    for (int i = 0; i < maxXmlNesting; ++i)
        deep = "<patch>" + deep + "</patch>";
    write("mu/a.xml", "<patches><product id='p' version='10.5'>" + deep + "</product></patches>");
    try {
        manager.loadPatchLists(*build);
        FAIL() << "no throw";
    } catch (const tinybind::err& e) {
        EXPECT_NE(std::string::npos, e.text.find("nested deeper than")) << e.text;
        EXPECT_NE(std::string::npos, e.text.find("a.xml")) << e.text;
    }
}

TEST_F(PatchListTest, ItemsKeepDocumentOrder)
{
    write("mu/a.xml", "<patches><product id='p' version='10.5'><patch version='1'><package>"
                      "<shell cmd='true'/>"
                      "<file name='f1' target='/opt/p/f1' md5='00000000000000000000000000000000'>"
                      "<permissions><user name='root' read='true' write='yes'/></permissions></file>"
                      "<shell cmd='echo'/>"
                      "<file name='d/f2' target='/opt/p/f2' md5='00000000000000000000000000000000'/>"
                      "</package></patch></product></patches>");
    manager.loadPatchLists(*build);
    boost::shared_ptr<MUPatch> patch = manager.latestPatch("p", "10.5");
    ASSERT_TRUE(patch);
    ASSERT_EQ(4u, patch->entities.size());
    EXPECT_TRUE(dynamic_cast<MUEntityCmd*>(patch->entities[0].get()));
    EXPECT_TRUE(dynamic_cast<MUEntityFile*>(patch->entities[1].get()));
    EXPECT_TRUE(dynamic_cast<MUEntityCmd*>(patch->entities[2].get()));
    EXPECT_TRUE(dynamic_cast<MUEntityFile*>(patch->entities[3].get()));
}

TEST(PatchListTargets, EveryProductWritesWhereItsListSays)
{
    test::TempDir dir;
    test::db();
    for (const char* sub : {"hqt", "lumbrel", "etc", "mu", "dl"})
        mkdir(dir.file(sub).c_str(), 0755);
    std::ofstream(dir.file("mu/app.conf")) << "new\n";
    for (const char* target : {"hqt/app.conf", "lumbrel/app.conf", "etc/app.conf"})
        std::ofstream(dir.file(target)) << "old\n";

    // A manager made as the program makes it: nothing set by hand.
    FileFetcher fetcher(dir.path() + "/", dir.file("dl"));
    MicroUpdateManager manager(&fetcher, nullptr);

    const struct {
        const char* product;
        const char* target;
    } cases[] = {
        {"orvane", "hqt/app.conf"}, {"orvane", "etc/app.conf"}, {"lumbrel", "lumbrel/app.conf"},
        {"other", "hqt/app.conf"},  {"other", "etc/app.conf"},
    };
    test::LogCapture quiet(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.target);
        boost::shared_ptr<Product> product = boost::make_shared<Product>();
        product->_id = c.product;
        boost::shared_ptr<Release> release =
            boost::make_shared<Release>(product, std::string(c.product) + "-12", "P", "12.0", "11.0");
        Build build(release, "Linux", "v", "1", "x86_64", "", "", "b.xml", "false");
        std::ofstream(dir.file("mu/list.xml"))
            << "<patches><product id='" << c.product << "' version='12.0'><patch version='1'><package>"
            << "<file name='app.conf' target='" << dir.file(c.target) << "' md5='" << md5File(dir.file("mu/app.conf"))
            << "'/></package></patch></product></patches>";
        build._patches = {"mu/list.xml"};
        manager.patchLists.clear();
        manager.loadPatchLists(build);
        boost::shared_ptr<MUPatch> patch = manager.latestPatch(c.product, "12.0");
        ASSERT_TRUE(patch);
        patch->prepare();
        EXPECT_EQ(MUEntity::ST_READY, patch->entities[0]->status);
    }
}

// patches="" leaves the product directory with a trailing '/' (or nothing): a
// server answers such a name with a listing, which must not stop the run.
TEST(PatchListFromServer, ANameOfNoFileIsSkippedAndTheNextListRead)
{
    test::TempDir dir;
    test::db();
    test::HttpTestServer server;
    server.server.Get("/tree/(.*)", [](const httplib::Request& request, httplib::Response& response) {
        if (request.matches[1] == "mu/good.xml")
            response.set_content("<patches><product id='p' version='10.5'><patch version='2'/></product></patches>",
                                 "text/xml");
        else
            response.set_content("<html>Index of /tree/</html>", "text/html");
    });
    FileFetcher fetcher(server.url("tree/products.inf3"), dir.file("dl"));
    MicroUpdateManager manager(&fetcher, nullptr);
    boost::shared_ptr<Product> product = boost::make_shared<Product>();
    product->_id = "p";
    boost::shared_ptr<Release> release = boost::make_shared<Release>(product, "p-10.5", "P", "10.5", "10.0");
    Build build(release, "Linux", "v", "1", "x86_64", "", "", "b.xml", "false");
    build._patches = {"prod/", "", "mu/good.xml"};

    test::LogCapture log(0);
    manager.loadPatchLists(build);
    ASSERT_TRUE(manager.latestPatch("p", "10.5"));
    EXPECT_EQ("2", manager.latestPatch("p", "10.5")->version.toString());
    EXPECT_NE(std::string::npos, log.text().find("Unable to process patch config: prod/: ")) << log.text();
    EXPECT_EQ(0, server.requests("/tree/prod/"));
    EXPECT_EQ(0, server.requests("/tree/"));
}
