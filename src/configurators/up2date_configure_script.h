#ifndef BRIM_CONFIGURATORS_UP2DATE_CONFIGURE_SCRIPT_H
#define BRIM_CONFIGURATORS_UP2DATE_CONFIGURE_SCRIPT_H

#include <cstddef>
#include <string>

// The Python script that adjusts up2date's settings (up2date_configure.py in
// this folder, carried as data: generated at build time). It runs on the
// system's Python from 2.2 on, and on Python 3.
extern const unsigned char up2dateConfigureScriptBytes[];
extern const std::size_t up2dateConfigureScriptBytesSize;

// The script's text.
std::string up2dateConfigureScript();

#endif
