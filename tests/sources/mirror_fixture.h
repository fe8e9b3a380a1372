#ifndef BRIM_TESTS_SOURCES_MIRROR_FIXTURE_H
#define BRIM_TESTS_SOURCES_MIRROR_FIXTURE_H

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "catalogue/catalogue_fixture.h"
#include "common/md5.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "system/http_test_server.h"

namespace test {

// An update tree written by the test under "tree", served over HTTP from the
// loopback (requests counted per path), and a target directory "mirror".
class MirrorTree {
public:
    MirrorTree()
    {
        std::filesystem::create_directories(tree());
        server.server.Get(R"(/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string path = tree() + "/" + request.matches[1].str();
            if (!std::filesystem::is_regular_file(path)) {
                response.status = 404;
                return;
            }
            response.set_content(TempDir::readFile(path), "application/octet-stream");
        });
    }

    std::string tree() const { return dir.path() + "/tree"; }
    std::string mirror() const { return dir.path() + "/mirror"; }

    // Writes `relative` under the tree; returns its MD5 sum.
    std::string write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path file(tree() + "/" + relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return md5File(file.string());
    }

    // A package element, its file written under `dir` with `content`.
    std::string package(const std::string& dir, const std::string& name, const std::string& content,
                        const std::string& sum = "") const
    {
        const std::string file = name + "-1.0-1.x86_64.rpm";
        const std::string real = write(dir + "/" + file, content);
        return "<package name='" + name + "' file='" + file + "' version='1.0' release='1' arch='x86_64' md5='" +
               (sum.empty() ? real : sum) + "' buildtime='1' size='" + std::to_string(content.size()) + "'/>";
    }

    // As the mirroring run makes it: files readable by a web server.
    FileFetcher fetcher() const
    {
        FileFetcher f(server.base(), mirror());
        f.quiet = true;
        f.fileMode = 0644;
        f.directoryMode = 0755;
        return f;
    }

    // Every regular file under `root`, by relative path, with its content.
    static std::map<std::string, std::string> files(const std::string& root)
    {
        std::map<std::string, std::string> out;
        if (!std::filesystem::exists(root))
            return out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                out[std::filesystem::relative(entry.path(), root).generic_string()] =
                    TempDir::readFile(entry.path().string());
        return out;
    }

    TempDir dir;
    HttpTestServer server;
};

// A build descriptor for CentOS 5 with the given root attributes and body.
inline std::string buildDescriptor(const std::string& attrs, const std::string& body)
{
    return "<?xml version='1.0'?>\n<build os_name='Linux' os_vendor='CentOS' os_version='5' os_arch='x86_64' "
           "environment='' " + attrs + "><product id='p'><release id='R'/></product>" + body + "</build>\n";
}

inline std::string component(const std::string& name, const std::string& packages)
{
    return "<component name='" + name + "' description='" + name + "'><keypackages><keypackage name='" + name +
           "'/></keypackages>" + packages + "</component>";
}

// The catalogue: product p with release R (version 1.5) of two builds,
// "panel/c5/build.inf3" (with patch list "panel/patches.xml") and
// "panel/c6/build6.inf3"; add-on ext for p 1.0 to 2.0 with one CentOS 5 build,
// "ext/a5/build.inf3". `withAddon` false leaves the add-on out.
inline void writeCatalogue(const MirrorTree& t, bool withAddon = true)
{
    const std::string addonEntry = withAddon ? entryXml("addon", "ext", "ext/addon.inf3") : "";
    t.write("products.inf3", listXml(vendorXml(entryXml("product", "p", "panel/product.inf3") + addonEntry)));
    t.write("panel/product.inf3",
            productXml(releaseXml("R", "1.5",
                                  buildXml("c5/build.inf3", "CentOS", "5", " patches=\"patches.xml\"") +
                                      buildXml("c6/build6.inf3", "CentOS", "6"))));
    if (withAddon)
        t.write("ext/addon.inf3",
                addonXml(addonReleaseXml("ext1", compatibleXml("p", "1.0", "2.0"),
                                         buildXml("a5/build.inf3", "CentOS", "5"))));
}

// The builds themselves: the CentOS 5 build with components (one package of
// size 0), a nested include, updates, thirdparty, headers files, repodata and
// a patch list; a CentOS 6 build that is not asked for; the add-on's build.
inline void writeBuilds(const MirrorTree& t)
{
    t.write("panel/patches.xml", "<patches><product><patch><package><file name='fix/p1.patch'/></package></patch>"
                                 "</product></patches>");
    t.write("panel/fix/p1.patch", "patch one");

    t.write("panel/c5/build.inf3",
            buildDescriptor("build_dir='dist' headers_file='dist.hdr'",
                            component("base", t.package("panel/c5/dist", "base", "base payload") +
                                                  t.package("panel/c5/dist", "empty", "")) +
                                "<include config='inc/extra.inf3'/>"
                                "<updates updates_dir='updates' headers_file='updates.hdr'>" +
                                t.package("panel/c5/updates", "upd", "update payload") +
                                "</updates><thirdparty thirdparty_dir='tp' headers_file='tp.hdr'>" +
                                t.package("panel/c5/tp", "tpp", "thirdparty payload") + "</thirdparty>"));
    t.write("panel/c5/dist/dist.hdr", "headers");
    t.write("panel/c5/updates/updates.hdr", "update headers");
    t.write("panel/c5/tp/tp.hdr", "thirdparty headers");
    for (const char* dir : {"dist", "updates", "tp"})
        for (const char* name : {"repomd.xml", "primary.xml.gz", "other.xml.gz", "filelists.xml.gz"})
            t.write(std::string("panel/c5/") + dir + "/repodata/" + name, std::string(dir) + " " + name);

    // An included descriptor beginning with an include has no repodata.
    t.write("panel/c5/inc/extra.inf3",
            buildDescriptor("build_dir='dist2'", "<include config='deep/more.inf3'/>" +
                                                     component("extra", t.package("panel/c5/inc/dist2", "extra",
                                                                                  "extra payload"))));
    // A first component without packages: no repodata either.
    t.write("panel/c5/inc/deep/more.inf3",
            buildDescriptor("build_dir='d'", component("marker", "") +
                                                 component("more", t.package("panel/c5/inc/deep/d", "more",
                                                                             "more payload"))));

    t.write("panel/c6/build6.inf3", buildDescriptor("build_dir='dist'",
                                                   component("base", t.package("panel/c6/dist", "base6", "six"))));
    t.write("ext/a5/build.inf3",
            buildDescriptor("build_dir='dist'", component("marker", "") +
                                                    component("ext", t.package("ext/a5/dist", "ext", "ext payload"))));
}

} // namespace test

#endif
