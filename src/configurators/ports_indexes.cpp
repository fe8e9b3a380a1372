#include "configurators/bsd_ports_configurator.h"

#include <ctime>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "progress/cancellation.h"
#include "sources/log_progress_step.h"
#include "system/run_command.h"

std::string BSDPortsConfigurator::index_file;

namespace {

const char* const indexStamp = "update_freebsd_ports_index";
const long indexStampSeconds = 3600;

void logElapsed(std::time_t start)
{
    LogRecord(3) << "(It takes " << static_cast<double>(std::time(nullptr) - start) << " sec.)\n";
}

void logStep(const char* id)
{
    logProgressStep(id, Messages::getMessage(id));
}

} // namespace

const std::string& BSDPortsConfigurator::findIndexFile()
{
    std::string name = getMakeVar(portsdir, "INDEXFILE");
    if (!name.empty() && !fileops::exists(portsdir + "/" + name)) {
        LogRecord(1) << "Warning: index filename from make is " + name + " but it does not exist in " + portsdir
                     << std::endl;
        name.clear();
    }
    if (name.empty()) {
        LogRecord(1) << "Notice: try to find index file in portsdir" << std::endl;
        for (const char* candidate : {"INDEX-7", "INDEX-6", "INDEX-5", "INDEX"}) {
            if (fileops::exists(portsdir + "/" + candidate)) {
                name = candidate;
                break;
            }
        }
    }
    if (!name.empty())
        index_file = portsdir + "/" + name;
    return index_file;
}

void BSDPortsConfigurator::removePackageDatabases()
{
    fileops::remove(rootPath("var/db/pkg/pkgdb.db"));
    const std::string& index = findIndexFile();
    if (!index.empty())
        fileops::remove(index + ".db");
}

void BSDPortsConfigurator::updateSystemPortsIndex()
{
    if (system_ports_current)
        return;
    if (!isStampOlder(indexStamp, indexStampSeconds)) {
        LogRecord(1) << "skip update freeBSD system ports index - it was done less than 60 min ago\n";
        return;
    }
    logStep("downloading_ports_index");
    int status;
    try {
        status = runCommand("portsdb -F", true, false, nullptr, CommandKind::rpmTool);
    } catch (const error&) {
        if (!cancellation::isStopped())
            LogRecord(0) << Messages::getMessage("err_downl_ports_index") << std::endl;
        throw;
    }
    if (status != 0) {
        LogRecord(0) << Messages::getMessage("err_downl_ports_index") << std::endl;
        LogRecord(0) << Messages::getMessage("no_ports_index") << std::endl;
        LogRecord(0) << Messages::getMessage("gen_ports_index") << std::endl;
        const std::string command = "cd " + quoteShellIfNeeded(portsdir) + " && exec make index";
        try {
            runCommand(command.c_str(), false, true, nullptr);
        } catch (error& e) {
            if (!cancellation::isStopped())
                e.nextPart(errkind::system) << Messages::getMessage("err_make_idx");
            throw;
        }
    }
    touchStamp(indexStamp);
}

void BSDPortsConfigurator::indexProductPorts()
{
    logStep("indexing_prod_ports");
    const std::time_t start = std::time(nullptr);
    const std::string command = "cd " + quoteShellIfNeeded(portsdir + "/dravik") + " && exec make index";
    try {
        runCommand(command.c_str(), false, true, nullptr);
    } catch (error& e) {
        if (!cancellation::isStopped())
            e.nextPart(error::e_system, error::r_none, error::s_stable, error::su_need)
                << Messages::getMessage("err_port_idx");
        throw;
    }
    LogRecord(0) << Messages::getMessage("process_done") << std::endl;
    logElapsed(start);
}

void BSDPortsConfigurator::updateBinaryIndex()
{
    const std::time_t start = std::time(nullptr);
    try {
        logStep("updating_ports_binindex");
        if (runCommand("portsdb -u", false, false, nullptr, CommandKind::rpmTool) != 0)
            LogRecord(0) << Messages::getMessage("err_update_ports_binindex") << std::endl;
        LogRecord(0) << Messages::getMessage("updating_pkg_dbase") << std::endl;
        if (runCommand("pkgdb --update", false, false, nullptr, CommandKind::rpmTool) != 0)
            LogRecord(0) << Messages::getMessage("err_update_pkg_dbase") << std::endl;
    } catch (const error&) {
        if (cancellation::isStopped())
            throw;
        LogRecord(0) << Messages::getMessage("err_update_binindex") << std::endl;
    }
    logElapsed(start);
}

void BSDPortsConfigurator::updateIndexes()
{
    indexProductPorts();
    updateBinaryIndex();
}
