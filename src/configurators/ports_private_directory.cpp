#include "configurators/ports_private_directory.h"

#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"

std::string makePortsPrivateDirectory(const std::string& parent, const std::string& prefix)
{
    const std::string pattern = parent + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        const int why = errno;
        LogRecord(1) << Messages::getMessage("err_tmp_portsdir") << ": " << systemErrorText(why) << std::endl;
        throw error(errkind::system) << Messages::getMessage("err_tmp_portsdir") << ": " << systemErrorText(why);
    }
    return buffer.data();
}
