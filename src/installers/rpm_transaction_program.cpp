#include "installers/rpm_transaction_program.h"

#include <climits>
#include <unistd.h>

const char* const RpmTransactionProgram::fileName = "brim-rpm-transaction";

std::string RpmTransactionProgram::path;

std::string RpmTransactionProgram::location()
{
    if (!path.empty())
        return path;
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return fileName; // looked up on PATH
    const std::string executable(self, static_cast<std::size_t>(length));
    const std::string::size_type slash = executable.rfind('/');
    return executable.substr(0, slash + 1) + fileName;
}
