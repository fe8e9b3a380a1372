#ifndef BRIM_WEBFRONT_RELEASE_CHOICES_H
#define BRIM_WEBFRONT_RELEASE_CHOICES_H

#include <cstddef>
#include <string>
#include <vector>

#include "webfront/page_values.h"

class TiXmlElement;

// The releases a product row of the product selection page offers, read from
// one product's "releases" elements of the "get_releases_list" answer, and
// the markup and script cases made from them.
//
// A release without id, or whose version is empty or unreadable, is skipped:
// it could neither be ordered nor be picked as the default. Everything from
// the answer is escaped where it lands. Plain functions over values the
// caller owns; any thread; nothing thrown but std::bad_alloc.
namespace webfront {

struct ReleaseChoice {
    std::string id;
    std::string version;
    std::string name;       // may be empty: the version is shown instead
    std::string displayTag; // may be empty
    bool selected = false;
    std::vector<std::string> typeNames;        // installation types, in order
    std::vector<std::string> typeDescriptions; // one per name
};

// Appends the offerable releases of one "releases" element. With an installed
// version (non-null), only strictly newer releases are offered and none gets
// installation types; an installed version that cannot be read offers none.
// The release `unfinishedId` names (an interrupted run's, non-empty) is
// offered whatever its version: asking for it again finishes that run.
void collectReleaseChoices(const TiXmlElement& releases, const char* installedVersion,
                           std::vector<ReleaseChoice>& choices, const std::string& unfinishedId = std::string());

// The default release: the first one flagged selected, else the first of the
// highest versions. `choices` must not be empty.
std::size_t defaultRelease(const std::vector<ReleaseChoice>& choices);

// The option elements of the release select, the default one selected.
std::string releaseOptions(const std::vector<ReleaseChoice>& choices);

// Appends the script cases of the releases that have installation types:
// "install_type_choose" fills the list `instTypes` for a release,
// "install_type_desc_set" shows a type's description in `desc`.
void appendInstallTypeScripts(const std::vector<ReleaseChoice>& choices, PageValues& values);

} // namespace webfront

#endif
