#include "main/mirroring_run.h"

#include <filesystem>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "run/error_report.h"
#include "sources/mirror.h"
#include "system/file_fetcher.h"

namespace {

// A release and its builds point at each other; the mode's catalogue is gone
// when it returns, so the links are cut on the way out, whichever way it leaves.
class CatalogueLinks {
public:
    explicit CatalogueLinks(BuildManager& catalogue) : catalogue_(catalogue) {}
    ~CatalogueLinks()
    {
        for (const boost::shared_ptr<Release>& release : catalogue_._releases)
            for (const boost::shared_ptr<Build>& build : release->_builds)
                build->_parent.reset();
    }

private:
    BuildManager& catalogue_;
};

} // namespace

void runMirroring()
{
    const Options& options = Options::instance();
    const std::string source = options.source.text();
    ErrorReport::setSourceUrl(source);
    // A mirror of a local tree would be a copy; the fetcher would not even copy it.
    if (isAbsolutePath(source))
        throw error(errkind::user) << Messages::getMessage("err_mirr_src");

    // An empty or relative target is taken against the working directory, never the root.
    const std::string target = std::filesystem::absolute(options.target).string();
    FileFetcher fetcher(source, target);
    // The catalogue files are part of the mirror too: a web server must read them.
    fetcher.fileMode = 0644;
    fetcher.directoryMode = 0755;
    BuildManager catalogue(fetcher, getUrlFileName(source));
    CatalogueLinks links(catalogue);

    Mirror mirror(fetcher, options.mirrorList);
    catalogue.accept(mirror);
    mirror.run();
}
