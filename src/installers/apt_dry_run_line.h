#ifndef BRIM_INSTALLERS_APT_DRY_RUN_LINE_H
#define BRIM_INSTALLERS_APT_DRY_RUN_LINE_H

#include <string>

// One action line of apt-get's dry run (--just-print), as apt of Debian 12 writes
// them:
//   Inst name [installed version] (new version origin [arch]) []
//   Conf name (version origin [arch])
//   Remv name [installed version]
//   Purg name [installed version]
// The name may carry a ":arch" qualifier.
struct AptDryRunLine {
    std::string verb;    // Inst, Conf, Remv or Purg
    std::string name;    // without the qualifier
    std::string arch;    // the qualifier, empty without one
    std::string version; // the version in parentheses, else the one in brackets
};

// Reads a line without surrounding white space. False for every other line:
// apt's messages, names with upper-case letters, an Inst or Conf without a
// version in parentheses. Never fails otherwise.
bool readAptDryRunLine(const std::string& line, AptDryRunLine& out);

#endif
