#include "webfront/summary_notices.h"

#include "common/messages.h"
#include "webfront/html_text.h"

namespace webfront {

bool isSelfUpgradeStatus(const std::string& status)
{
    return status == "prepare_self_upgrade" || status == "start_self_upgrade";
}

std::string selfUpgradeNotice(const std::string& status)
{
    const char* headline = status == "start_self_upgrade" ? "web_selfupgrade_ready" : "web_selfupgrade_prepare";
    return "<h2 style=\"margin-top: 10%; margin-bottom: 10%; text-align: center;\">" +
           Messages::getMessage(headline) + "</h2><p style=\"text-align: center;\">" +
           Messages::getMessage("web_selfupgrade_autorefresh1") + "<a href=\"/\">" +
           Messages::getMessage("web_selfupgrade_autorefresh2") + "</a>" +
           Messages::getMessage("web_selfupgrade_autorefresh3") + "</p>\n";
}

std::string selfUpgradeRefresh() { return "<meta http-equiv=\"refresh\" content=\"5\">"; }

std::string noReleasesWarning(const std::string& system)
{
    return formatMessage("web_releases_no_avail", escapeHtml(system));
}

} // namespace webfront
