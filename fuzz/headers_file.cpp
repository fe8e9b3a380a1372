// The files of package records the sources read: the headers file of a build's
// package directory on the update server, read on the full load of its source
// (the input is the file as it lies on the server; one that is not gzip data
// is read as it is), and the same records as the prepared list of installed
// packages that stands in for the package database (the reader the rpm
// source's full query also goes through).
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/private_dir.h"
#include "fuzz/shared_repository.h"
#include "resolver/repository.h"
#include "sources/source_orvane.h"
#include "sources/source_sys_cache.h"
#include "system/file_fetcher.h"

namespace {

// The build whose descriptor orv/10/build.inf3 names dist/headers.gz.
boost::shared_ptr<Build> distBuild()
{
    boost::shared_ptr<Build> build(new Build(boost::shared_ptr<Release>(), "Linux", "CentOS", "5", "x86_64", "", "",
                                             "orv/10/build.inf3", ""));
    boost::shared_ptr<BuildInfFile> inf(new BuildInfFile);
    inf->_display_name = "orv/10/build.inf3";
    inf->_release_id = "r1";
    inf->_build_dir = "dist";
    inf->_headers_file = "headers.gz";
    build->_inf = inf;
    return build;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    static const fuzz::PrivateDir dir;
    static const boost::shared_ptr<Build> build = distBuild();
    const std::string input = fuzz::text(data, size);
    dir.write("src/orv/10/dist/headers.gz", input);
    FileFetcher fetcher(dir.file("src/"), dir.file("target"));
    fetcher.quiet = true;
    Repository& repository = fuzz::sharedRepository();
    try {
        SourceOrvane source(&repository, fetcher, build, 'b');
        source.loadFull();
    } catch (const error&) {
    }

    try {
        SourceSysCache cache(&repository, dir.write("installed.cache", input));
        cache.doGetBrief();
    } catch (const error&) {
    }
    return 0;
}
