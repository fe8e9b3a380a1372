#ifndef BRIM_TESTS_SOURCES_UPDATE_TREE_FIXTURE_H
#define BRIM_TESTS_SOURCES_UPDATE_TREE_FIXTURE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/shared_ptr.hpp>
#include <zlib.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/build_inf_text.h"
#include "common/md5.h"
#include "packages/package.h"
#include "support/temp_dir.h"

namespace test {

// A package directory tree of the update server, written by the test under a
// temporary directory: package files, gzip-compressed headers files made with
// the project's record writer, and build descriptors.
class UpdateTree {
public:
    UpdateTree() { boost::filesystem::create_directories(root()); }

    // With a trailing '/'.
    std::string root() const { return dir_.path() + "/tree/"; }
    std::string target() const { return dir_.path() + "/target/"; }
    std::string path(const std::string& relative) const { return root() + relative; }

    std::string put(const std::string& relative, const std::string& content) const
    {
        const boost::filesystem::path file(path(relative));
        boost::filesystem::create_directories(file.parent_path());
        return dir_.write("tree/" + relative, content);
    }

    // `text` gzip-compressed into the tree.
    void putGzip(const std::string& relative, const std::string& text) const
    {
        put(relative, "");
        gzFile out = gzopen(path(relative).c_str(), "wb");
        if (!out || gzwrite(out, text.data(), static_cast<unsigned>(text.size())) != static_cast<int>(text.size())
            || gzclose(out) != Z_OK)
            throw std::runtime_error("cannot write " + relative);
    }

    // A build of release id "r1" whose descriptor, with the given root
    // attributes and sections, was read under the name `displayName`.
    boost::shared_ptr<Build> build(const std::string& displayName, const std::string& sections = "",
                                   const std::string& attrs = centosAttrs() + " headers_file='headers.gz'") const
    {
        const std::string text =
            buildText("<product id='p'><release id='r1' name='R' version='1.0'/></product>" + baseComponent() +
                          sections,
                      attrs);
        const std::string file = dir_.write("descriptor.inf3", text);
        boost::shared_ptr<Build> made(
            new Build(boost::shared_ptr<Release>(), "Linux", "CentOS", "5", "x86_64", "", "", displayName, ""));
        made->_inf.reset(new BuildInfFile(file, displayName), FreeListedPackages());
        return made;
    }

private:
    TempDir dir_;
};

// `package` as the record writer prints it.
inline std::string dumpedRecord(Package& package)
{
    char* buffer = nullptr;
    std::size_t length = 0;
    FILE* stream = open_memstream(&buffer, &length);
    package.dump(stream);
    std::fclose(stream);
    const std::string text(buffer, length);
    std::free(buffer);
    return text;
}

// One record of the package-record format for `file` (its suffix selects the
// kind), as the record writer prints it.
inline std::string packageRecord(const std::string& file, const std::string& name, const std::string& md5,
                                 std::int64_t size, const std::string& requirement = "")
{
    std::unique_ptr<Package> package(Package::create(name, "1.0-1", file));
    package->setType('b');
    package->setArch("x86_64");
    package->setMD5(md5);
    package->setSize(std::to_string(size));
    if (!requirement.empty())
        package->addRequire(requirement);
    return dumpedRecord(*package);
}

} // namespace test

#endif
