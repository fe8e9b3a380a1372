#include "main/version_banner.h"

#include "common/build_info.h"
#include "common/messages.h"

std::string versionLine()
{
    return Messages::getMessage("Quillmate") + " " + build::version;
}
