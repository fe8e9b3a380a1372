#ifndef BRIM_MAIN_PROXY_PORT_SETTING_H
#define BRIM_MAIN_PROXY_PORT_SETTING_H

#include <string>

// The proxy port of an option or rc-file value: the decimal number at the
// start of `text` (no digits give 0). A value outside 1-65535 is kept, as these
// readers always did, and logged as a warning naming `setting`. Never throws.
int proxyPortSetting(const std::string& setting, const std::string& text);

#endif
