#include "reporters/os_list_reporter.h"

#include <iomanip>
#include <string>

#include <boost/io/ios_state.hpp>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/path_text.h"

OSListReporter::OSListReporter(BuildManager* catalogue) : Reporter(STATUS_OK, ""), buildManager(catalogue) {}

OSListReporter::~OSListReporter() = default;

std::ostream& OSListReporter::put(std::ostream& out) const
{
    if (xml_output)
        throw error(errkind::user) << Messages::getMessage("err_src_xmlblist");

    const BuildManager& catalogue = *buildManager;
    boost::io::ios_flags_saver flags(out);
    for (const boost::shared_ptr<Release>& release : catalogue._releases) {
        if (!release->_selected)
            continue;
        for (const boost::shared_ptr<Build>& build : release->_builds) {
            // A label longer than its column is written whole.
            out << std::right << std::setw(15) << build->_os_vendor + build->_os_version + ": "
                << getBaseName(build->_config) << std::endl;
        }
    }
    return out;
}
