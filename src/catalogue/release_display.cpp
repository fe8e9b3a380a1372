// What the front ends show of a checked release: action words, branch text,
// caution and details link.
#include "catalogue/release.h"

#include "catalogue/catalogue_hooks.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/options.h"

namespace {

// The words of modes 1 to 4; `report` picks the listings' word for mode 2.
std::string actionWord(const Release& release, bool report)
{
    switch (release._update_mode) {
    case 0:
        throw error(errkind::internal) << "release " << release._name << ": update mode is not calculated.";
    case 1:
        return "install";
    case 2:
        return report ? "update" : "upgrade";
    case 3:
        return "upgrade";
    case 4:
        return release._component_upgrades_available || release._micro_updates_available ? "update" : "up2date";
    default:
        throw error(errkind::internal) << "release " << release._name
                                       << ": update mode have invalid value: " << release._update_mode;
    }
}

// Bits of the hide policy.
const std::uint32_t contextBits = 0xf;
const std::uint32_t hideWhenFiltered = 0x100;
const std::uint32_t hideWhenNotFiltered = 0x200;
const std::uint32_t hideWithoutTags = 0x400;

} // namespace

std::string Release::getActionName() const
{
    return actionWord(*this, false);
}

std::string Release::getReportActionName() const
{
    return actionWord(*this, true);
}

bool Release::isVisible(std::int32_t context) const
{
    if (isCurrentlyInstalled())
        return true;
    if ((static_cast<std::uint32_t>(context) & _hide_tags & contextBits) == 0)
        return true;
    const Options& options = Options::instance();
    const bool filtered = !options.releaseTiers.empty() && options.command != Options::cmd_show_all_releases;
    if (_tags.empty() && (_hide_tags & hideWithoutTags))
        return false;
    if (!filtered && (_hide_tags & hideWhenNotFiltered))
        return false;
    if (filtered && (_hide_tags & hideWhenFiltered))
        return false;
    return true;
}

std::string Release::getBranchText() const
{
    if (isCurrentlyInstalled())
        return "currently installed";
    if (!_display_text.empty())
        return _display_text;
    return _tags.toString();
}

std::string Release::getCaution() const
{
    return isCurrentlyInstalled() ? std::string() : _caution;
}

std::string Release::getDetailsUrl() const
{
    return cataloguehooks::substituteVariables()(_details_url);
}
