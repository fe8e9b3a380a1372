#ifndef BRIM_TEXTUI_DLG_PROXY_H
#define BRIM_TEXTUI_DLG_PROXY_H

#include "common/dialog.h"
#include "system/downloader.h"

// The proxy page without its front end: the proxy as the operator gives it (an
// empty host: none). The page changes it in place; the wizard reads it after
// the page returned next. A plain copy; main thread of the wizard only.
class DlgProxy : public Dialog {
public:
    explicit DlgProxy(const Downloader::Proxy& proxy) : proxy(proxy) {}

    Downloader::Proxy proxy;
};

#endif
