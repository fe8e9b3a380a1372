#ifndef BRIM_TESTS_CONFIGURATORS_PORTS_TREES_FIXTURE_H
#define BRIM_TESTS_CONFIGURATORS_PORTS_TREES_FIXTURE_H

#include <memory>
#include <string>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "configurators/ports_fixture.h"
#include "sources/source_manager_fixture.h"

namespace test {

// The ports test root with a configurator over one build that has a build and
// an updates directory on the update server, and the templates of an
// extracted product archive under tmp/extract/archive.
class PortsTreesTest : public PortsTest {
protected:
    PortsTreesTest() : updates(true), trees(&repository, treeSourceKinds())
    {
        trees.addBuildSources(FileFetcher("http://b.example/x/products.inf3", downloads.path()),
                              loadedBuild("prod/build.inf3", "upd"));
        configurator.reset(
            new BSDPortsConfigurator(&repository, nullptr, PortsOverride(), &trees, fetcher, nullptr, root.path()));
        boost::filesystem::create_directories(root.file("etc"));
        BSDPortsConfigurator::template_root = root.file("tmp/extract/archive");
    }

    // Writes a file of the root, making its directories.
    void put(const std::string& name, const std::string& content)
    {
        boost::filesystem::create_directories(boost::filesystem::path(root.file(name)).parent_path());
        root.write(name, content);
    }

    // A template of the extracted product archive.
    void putTemplate(const std::string& name, const std::string& content) { put("tmp/extract/archive" + name, content); }

    // The error text `call` raises, or "(nothing thrown)".
    template <class Call>
    static std::string thrownText(Call call)
    {
        try {
            call();
        } catch (const error& e) {
            return e.getText();
        }
        return "(nothing thrown)";
    }

    UpdatesInUse updates;
    SourceManager trees;
    std::unique_ptr<BSDPortsConfigurator> configurator;
};

} // namespace test

#endif
