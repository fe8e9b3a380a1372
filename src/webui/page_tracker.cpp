#include "webui/page_tracker.h"

#include <algorithm>

#include "common/error_kinds.h"
#include "common/log.h"

void WebUiPageTracker::setCurrent(const std::string& page)
{
    LogRecord(3) << "web_ui: pages: set current: " << page << "(" << pages << ")\n";
    if (!hasPage(page)) {
        pages.push_back(page);
        return;
    }
    LogRecord(3) << "web_ui: pages: set current: " << page << " skipped (" << pages << ")\n";
}

void WebUiPageTracker::reset()
{
    pages.assign(1, "releases");
    LogRecord(3) << "web_ui: pages: reset\n";
}

std::string WebUiPageTracker::currentPage() const
{
    return pages.empty() ? std::string() : pages.back();
}

bool WebUiPageTracker::hasPage(const std::string& page) const
{
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

void WebUiPageTracker::assignFailure(const WebUiPageTracker& other, const std::string& text)
{
    pages = other.pages;
    errorText = text;
}

void WebUiPageTracker::throwFailure() const
{
    if (errorText.empty())
        return;
    error e(errkind::internal);
    e << errorText;
    throw e;
}
