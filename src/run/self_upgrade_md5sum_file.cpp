#include "run/self_upgrade_md5sum_file.h"

#include <fstream>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "run/self_upgrade.h"

namespace SelfUpgrade {

std::string readMd5SumFile(const std::string& path)
{
    std::ifstream in(path.c_str());
    std::string word;
    in >> word;
    if (word.empty())
        throw error(error::e_repository, error::r_none, error::s_stable, error::su_need)
            << Messages::getMessage("err_self_upgrade_no_md5sum");
    return word;
}

void writeMd5SumFile(const std::string& path, const std::string& digest)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << digest;
    out.close();
    if (!out)
        throw error(errkind::system) << formatMessage("err_file_create", path);
}

} // namespace SelfUpgrade
