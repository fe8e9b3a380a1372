#include "webui/page_tracker.h"

#include "common/error_kinds.h"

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
