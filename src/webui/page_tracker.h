#ifndef BRIM_WEBUI_PAGE_TRACKER_H
#define BRIM_WEBUI_PAGE_TRACKER_H

#include <string>
#include <vector>

// The pages the browser has visited, and a failure that must be raised once the
// backend gets back to the request that caused it.
class WebUiPageTracker {
public:
    // Takes over the other tracker's pages and keeps `errorText` for later.
    void assignFailure(const WebUiPageTracker& other, const std::string& errorText);
    // Raises the kept failure as an internal error; nothing when there is none.
    void throwFailure() const;

    std::vector<std::string> pages;
    std::string errorText;
};

#endif
