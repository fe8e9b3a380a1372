// A micro-update patch list, read as the build loader hands a build's lists to
// the micro-updates: the list of release 10.5 of product "orvane", fetched from
// a local source.
#include <string>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/private_dir.h"
#include "microupdates/micro_update_manager.h"
#include "microupdates/mu_installed_db.h"
#include "system/file_fetcher.h"

namespace {

struct Setting {
    Setting()
    {
        // The manager's end flushes the installed-patches database: never the host's.
        MUInstalledDB::setInstancePaths({dir.file("microupdates.xml"), dir.file("installed-patches")});
        boost::shared_ptr<Product> product = boost::make_shared<Product>();
        product->_id = "orvane";
        release = boost::make_shared<Release>(product, "orvane-10.5", "Orvane", "10.5", "10.0");
        build = boost::make_shared<Build>(release, "Linux", "CentOS", "5", "x86_64", "", "", "orv/10/build.inf3",
                                          "false");
        build->_patches.push_back("orv/10/mu/patches.xml");
    }

    fuzz::PrivateDir dir;
    boost::shared_ptr<Release> release;
    boost::shared_ptr<Build> build;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    static const Setting setting;
    setting.dir.write("src/orv/10/mu/patches.xml", fuzz::text(data, size));
    FileFetcher fetcher(setting.dir.file("src/"), setting.dir.file("target"));
    fetcher.quiet = true;
    MicroUpdateManager manager(&fetcher, nullptr);
    try {
        manager.loadPatchLists(*setting.build);
    } catch (const tinybind::err&) {
    }
    return 0;
}
