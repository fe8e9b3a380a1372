#ifndef BRIM_WEBFRONT_SUMMARY_NOTICES_H
#define BRIM_WEBFRONT_SUMMARY_NOTICES_H

#include <string>

// The summary page's notices that stand in for the product table: the one
// shown while the installer upgrades itself, and the one for a catalogue with
// nothing for this system. Both are HTML the page builds from catalogue texts,
// so they go into warning boxes (webfront::warningBox) as they are, not through the clean-up that
// the backend's warnings get.
// Any thread; nothing is thrown but std::bad_alloc.
namespace webfront {

// Whether the backend's status means a self-upgrade is under way.
bool isSelfUpgradeStatus(const std::string& status);

// The notice for "prepare_self_upgrade" or "start_self_upgrade".
std::string selfUpgradeNotice(const std::string& status);

// What makes the page reload itself during a self-upgrade.
std::string selfUpgradeRefresh();

// The catalogue's "no products for your system" text naming `system`, the
// running system as Opsys prints itself, escaped.
std::string noReleasesWarning(const std::string& system);

} // namespace webfront

#endif
