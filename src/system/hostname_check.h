#ifndef BRIM_SYSTEM_HOSTNAME_CHECK_H
#define BRIM_SYSTEM_HOSTNAME_CHECK_H

#include <string>

// Checks that this machine's host name resolves to an address of the machine:
// binds (without listening) a stream socket to the first resolved address at
// port 33333. Throws `error`, all codes unset, when it does not.
void checkHostname();

// The same check for a given host name and service (port).
void checkHostname(const std::string& hostname, const std::string& service);

#endif
