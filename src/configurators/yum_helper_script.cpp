#include "configurators/yum_helper_script.h"

std::string yumHelperScript()
{
    return std::string(reinterpret_cast<const char*>(yumHelperScriptBytes), yumHelperScriptBytesSize);
}
