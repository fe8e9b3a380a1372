#ifndef BRIM_CONFIGURATORS_YUM_HELPER_SCRIPT_H
#define BRIM_CONFIGURATORS_YUM_HELPER_SCRIPT_H

#include <cstddef>
#include <string>

// The yum helper script (yum_helper_script.py in this folder): a Python 2
// program, from Python 2.4 on, that resolves or carries out one yum
// transaction of several packages with the product's repositories enabled for
// it alone. The yum configurator writes it onto the system and the yum back
// end runs it; its command line, output lines and exit statuses are described
// in the script.
//
// The whole text, from "#!/usr/bin/python" on. Never fails; safe from any
// thread.
std::string yumHelperScript();

// The script's bytes, generated at build time from the Python file.
extern const unsigned char yumHelperScriptBytes[];
extern const std::size_t yumHelperScriptBytesSize;

#endif
