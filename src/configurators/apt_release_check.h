#ifndef BRIM_CONFIGURATORS_APT_RELEASE_CHECK_H
#define BRIM_CONFIGURATORS_APT_RELEASE_CHECK_H

#include <map>
#include <set>
#include <string>

// Reading "apt-cache policy" for the release check: does APT have a source for
// the running release, which sections do its sources offer, does any name a
// CD/DVD. Pure functions of their arguments.

// What the policy lines said so far.
struct AptReleaseScan {
    bool found = false;
    bool cdromSeen = false;
    std::set<std::string> sections;
};

// The part of the system's version a release must begin with: the version up
// to its second '.' ("5.0.4" gives "5.0"). Debian numbers its releases since 7
// as MAJOR.POINT, and a source may already serve a newer point release than
// the one installed, so there the prefix is the major number alone ("12.11"
// gives "12").
std::string aptReleasePrefix(const std::string& vendor, const std::string& version);

// True for a policy line "release k=v,k=v,..." holding a version (v=), with
// its fields in `fields` (a value may hold blanks; it ends at the next comma).
bool parseReleaseLine(const std::string& line, std::map<std::string, std::string>& fields);

// Whether the release version `v` is the one `prefix` names: it begins with the
// prefix, and the prefix does not end inside a number ("12" takes "12", "12.15"
// and "12-updates", not "120").
bool releaseMatches(const std::string& v, const std::string& prefix);

// Takes one output line into `scan`: the cdrom flag, the section (c=) of every
// release line with a version, and whether that version matches `prefix`.
void scanPolicyLine(const std::string& line, const std::string& prefix, AptReleaseScan& scan);

#endif
