#ifndef BRIM_WEBUI_PAGE_TRACKER_H
#define BRIM_WEBUI_PAGE_TRACKER_H

#include <string>
#include <vector>

// The pages the browser has visited, and a failure that must be raised once the
// backend gets back to the request that caused it. The loop keeps two: the
// pages visited, and the failure with the pages visited when it happened.
// A plain value of the loop's thread; only throwFailure raises.
class WebUiPageTracker {
public:
    // Appends `page` as the current page, unless it is listed already: then
    // the list stays as it is, so going back means a reset first.
    void setCurrent(const std::string& page);
    // Starts the list again with "releases" alone.
    void reset();
    // The last page; empty when the list is.
    std::string currentPage() const;
    bool hasPage(const std::string& page) const;

    // Takes over the other tracker's pages and keeps `errorText` for later.
    void assignFailure(const WebUiPageTracker& other, const std::string& errorText);
    // Raises the kept failure as an internal error; nothing when there is none.
    void throwFailure() const;

    std::vector<std::string> pages; // in the order visited, no page twice
    std::string errorText;          // empty: no failure
};

#endif
