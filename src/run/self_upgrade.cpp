#include "run/self_upgrade.h"

#include "common/error.h"

namespace SelfUpgrade {

std::string cacheDirectory = "/var/cache/brimcore_installer";

void check_required_QM_version(const TiXmlElement&) {}
void download(const std::string&) { throw internalError(__FILE__, __LINE__); }
char** get_arguments_with_state(const char*, const SourceUrl&, const std::string&, const Proxy&, BuildManager*)
{
    throw internalError(__FILE__, __LINE__);
}
void restart(char**) { throw internalError(__FILE__, __LINE__); }
void runFromCacheIfNewer() {}
std::string getCacheDir() { return cacheDirectory + "/"; }
std::string getBinaryName(const Opsys&) { return ""; }
std::string getBinaryVersion(const std::string&) { return ""; }
std::string readMd5SumFile(const std::string&) { return ""; }

} // namespace SelfUpgrade
