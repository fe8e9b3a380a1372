#include "configurators/up2date_configure_script.h"

std::string up2dateConfigureScript()
{
    return std::string(reinterpret_cast<const char*>(up2dateConfigureScriptBytes), up2dateConfigureScriptBytesSize);
}
