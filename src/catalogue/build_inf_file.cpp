// Placeholder until the descriptor reader lands.
#include "catalogue/build_inf_file.h"

#include "common/error.h"

BuildInfFile::BuildInfFile(const std::string&, const std::string&)
    : _repodata(false), _send_feedback(false), _uninstall_support(false)
{
    throw internalError(__FILE__, __LINE__);
}
