#include "main/root_check.h"

#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"

void requireRootUnlessHelp(const Options& options)
{
    if (::geteuid() == 0)
        return;
    switch (options.mode) {
    case Options::mode_bare_version:
    case Options::mode_version:
    case Options::mode_help: return;
    default: break;
    }
    throw error(errkind::user) << Messages::getMessage("err_must_run_as_root");
}
