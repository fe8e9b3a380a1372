#ifndef BRIM_TEXTUI_DLG_SOURCE_H
#define BRIM_TEXTUI_DLG_SOURCE_H

#include <string>

#include "common/dialog.h"
#include "common/source_url.h"

// The source page without its front end: where products come from and where
// downloads are stored. The page changes both in place; the wizard reads them
// after the page returned next. Plain values; main thread of the wizard only.
class DlgSource : public Dialog {
public:
    // `source` is fixed as a source location; making one raises nothing.
    DlgSource(const std::string& source, const std::string& target) : source(source), target(target) {}

    SourceUrl source;
    std::string target;
};

#endif
