#include "configurators/bsd_ports_configurator.h"

#include <cctype>
#include <memory>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "common/string_pool.h"
#include "packages/pkg_package.h"
#include "packages/version.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "sources/shell_words.h"
#include "system/popen_reader.h"

namespace {

const char* const mysqlConfiguratorPort = "dravik/hqt-mysql-configurator";

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void BSDPortsConfigurator::readDefaultPortOptions(const std::string& directory, PortOptions& options) const
{
    try {
        const std::string line =
            getCommandOutputNonEmpty("cd " + quoteShellIfNeeded(directory) + " && exec make -V OPTIONS", "");
        const std::vector<std::string> words = splitShellWords(line);
        if (words.size() % 3 != 0)
            throw error(errkind::broken_data) << "OPTIONS of " << directory << " are not triples";
        for (std::size_t i = 0; i < words.size(); i += 3) {
            const std::string value = lowerCase(words[i + 2]);
            LogRecord(3) << "Read default option of " + directory + ": " + words[i] + "=" + value << std::endl;
            options[words[i]] = value;
        }
    } catch (const error&) {
        if (cancellation::isStopped())
            throw;
        LogRecord(0) << Messages::getMessage("err_read_port_options") + directory << std::endl;
    }
}

void BSDPortsConfigurator::setPortsOptions(const std::map<std::string, PortOptions>& requested)
{
    if (requested.empty()) {
        LogRecord(3) << "BSDPortsConfigurator::setPortsOptions: arg 'opts' is empty\n";
        return;
    }
    for (const auto& port : requested) {
        const std::string directory = portsdir + "/" + port.first;
        if (!fileops::exists(directory))
            continue;
        try {
            std::unique_ptr<PkgPackage> package(new PkgPackage("nameless", "1.2.3.4"));
            package->setPortDir(portsdir);
            package->setFileName(port.first);
            package->readInfo();

            PortOptions options;
            readDefaultPortOptions(directory, options);
            for (const auto& option : port.second)
                options[option.first] = option.second;

            if (package->getFileName() == mysqlConfiguratorPort) {
                // An old server cannot take the MySQL 5 client the option pulls in.
                Package* server = repository->findInstalled(StringPool::intern("mysql-server"));
                Package* configurator = repository->findInstalled(StringPool::intern("hqt-mysql-configurator"));
                if (!configurator && server && server->getVersion() < Version("5.0")) {
                    options["MYSQL5"] = "off";
                    LogRecord record(2);
                    record << "Notice: set in hqt-mysql-configurator MYSQL5=off because " << *server
                           << " currently installed.\n";
                } else {
                    LogRecord(3) << "debug: options in hqt-mysql-configurator unchanged.\n";
                }
            }
            package->writePortOptions(options);
        } catch (const error& e) {
            if (cancellation::isStopped())
                throw;
            LogRecord(0) << Messages::getMessage("err_set_port_options") + directory + "\n(" + e.getText() + ")\n";
        }
    }
}
