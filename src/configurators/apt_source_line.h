#ifndef BRIM_CONFIGURATORS_APT_SOURCE_LINE_H
#define BRIM_CONFIGURATORS_APT_SOURCE_LINE_H

#include <string>

// The "deb" line that points APT at one build's packages, from the run's source
// `location` (a URL or a local path) and the build's apt_source (the current
// form, "DIR/DIST SECTION...") or, when that is empty, its deprecated
// apt_repository. `vendor` picks the old form's distribution word ("ubuntu" for
// Ubuntu, else "debian"). A non-empty `signedBy` (a keyring path as APT sees it)
// becomes the line's "[signed-by=...]" option. Logs how it was computed.
//
// Returns "" when both apt_source and apt_repository are empty (nothing to point
// at). Raises `error` (err_apt_source_break) when any input holds a line break.
std::string aptSourceLine(const std::string& location, const std::string& aptRepository,
                          const std::string& aptSource, const std::string& productDirectory,
                          const std::string& vendor, const std::string& signedBy);

#endif
