#ifndef BRIM_WEBUI_WEB_PREFERENCES_H
#define BRIM_WEBUI_WEB_PREFERENCES_H

#include <string>

#include "system/downloader.h"

// The settings of the web preferences page, as a "set_preferences" request
// leaves them. The caller fills it with the current settings first; what the
// request does not set keeps the caller's value. A plain value.
struct WebPreferences {
    std::string sourceUrl;
    std::string targetDirectory;
    Downloader::Proxy proxy;
    // "custom", "system" or anything else (no ports tarball override).
    std::string portsMode;
    std::string portsTarballUrl;
    std::string cvsupHost;
    std::string masterSiteOverride;
    std::string portsDirectory;
};

#endif
