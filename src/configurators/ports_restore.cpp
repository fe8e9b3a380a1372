#include "configurators/bsd_ports_configurator.h"

#include <exception>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"

namespace {

// Deletes a temporary tree of the run; a failure is logged and the caller goes on.
void removeTemporaryTree(const std::string& path)
{
    if (path.empty())
        return; // an extraction that failed before its directory existed
    try {
        fileops::remove_all(path);
    } catch (const error& e) {
        LogRecord(0) << Messages::getMessage("err_rm_tmpdir") << path << ": " << e.getText() << std::endl;
    } catch (const std::exception& e) {
        LogRecord(0) << Messages::getMessage("err_rm_tmpdir") << path << ": " << e.what() << std::endl;
    }
}

} // namespace

void BSDPortsConfigurator::restore()
{
    restore_make_conf();
    site_login.restore();
    removeTemporaryTree(system_ports_tmpdir);
    for (const std::string& directory : extracted_product)
        removeTemporaryTree(directory);
    try {
        removePackageDatabases();
    } catch (const error& e) {
        LogRecord(0) << e.getText() << std::endl;
    } catch (const std::exception& e) {
        LogRecord(0) << e.what() << std::endl;
    }
    // Scans portsdir when it exists, and beside it first: a run killed while
    // replacing the tree may have left it without portsdir.
    removeOrphanedExtractions();
}
