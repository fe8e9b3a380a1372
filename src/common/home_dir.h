#ifndef BRIM_COMMON_HOME_DIR_H
#define BRIM_COMMON_HOME_DIR_H

#include <string>

// The home directory of the effective user, looked up once per process and then
// kept even if the password database changes. Never fails: without an entry for
// the user it is "/root" when that exists, else "/". Not safe to call for the
// first time from two threads at once.
std::string get_home_dir();

#endif
