#include "main/proxy_port_setting.h"

#include <cstdlib>
#include <ostream>

#include "common/log.h"
#include "common/port_range.h"

int proxyPortSetting(const std::string& setting, const std::string& text)
{
    const int port = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    if (!isPortInRange(port))
        LogRecord(0) << "Warning: the proxy port " << port << " of " << setting << " is outside 1-65535" << std::endl;
    return port;
}
