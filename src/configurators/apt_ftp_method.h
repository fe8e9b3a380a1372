#ifndef BRIM_CONFIGURATORS_APT_FTP_METHOD_H
#define BRIM_CONFIGURATORS_APT_FTP_METHOD_H

#include <functional>
#include <string>
#include <vector>

// Whether the installed APT fetches ftp:// sources at all. APT runs a method
// program per scheme; since 1.9 the ftp one is switched off unless
// Dir::Bin::Methods::ftp names its program. Pure functions; they never fail.

enum class AptMethodState {
    on,
    // Off by APT's default or by the operator's setting ("false", empty).
    switchedOff,
    // Switched on, but the program it names is not there.
    missing,
};

// The arguments of "apt-config" whose answer aptFtpMethodState reads: the
// setting as written, the program it resolves to and the methods directory,
// as shell assignments; apt-config prints a name only when its key is set.
std::vector<std::string> aptFtpMethodQuery();

// The state from the lines of that answer, the installed apt's version ("" when
// not known, taken as one from before the switch) and a test whether a path is
// a program.
AptMethodState aptFtpMethodState(const std::vector<std::string>& answer, const std::string& aptVersion,
                                 const std::function<bool(const std::string&)>& isProgram);

#endif
