#include "webui/web_address.h"

#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "common/log.h"
#include "system/network_interfaces.h"

namespace weblaunch {

AddressFacts machineAddressFacts()
{
    AddressFacts facts;
    std::vector<char> name(4096, '\0');
    if (::gethostname(name.data(), name.size() - 1) == 0)
        facts.hostName = name.data();
    try {
        if (const char* address = listIPv4Addresses())
            facts.ipv4Address = address;
    } catch (const error& e) {
        LogRecord(2) << "Cannot list the network interfaces for the web interface address: " << e.getText();
    }
    return facts;
}

std::string webInterfaceAddress(const std::string& certificatePath, const AddressFacts& facts)
{
    std::string host = facts.hostName.empty() ? "localhost" : facts.hostName;
    if ((host == "localhost" || host == "localhost.localdomain") && !facts.ipv4Address.empty())
        host = facts.ipv4Address;
    return (certificatePath.empty() ? "http://" : "https://") + host + ":" + std::to_string(webServerPort) + "/";
}

} // namespace weblaunch
