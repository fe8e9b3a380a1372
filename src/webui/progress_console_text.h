#ifndef BRIM_WEBUI_PROGRESS_CONSOLE_TEXT_H
#define BRIM_WEBUI_PROGRESS_CONSOLE_TEXT_H

#include <string>

// The installation's captured console output as the progress answers carry it.
// The pages insert it as HTML without escaping it again, so both forms show
// &, < and > literally. Pure functions; never fail.

// For "get_progress": markup characters escaped, then each line feed as
// "<br />" and the line feed; carriage returns dropped.
std::string progressPageText(const std::string& captured);

// For "get_progress_delta": the body of a double-quoted script string
// (quoteJsHtml).
std::string progressDeltaText(const std::string& captured);

#endif
