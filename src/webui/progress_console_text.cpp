#include "webui/progress_console_text.h"

#include "common/quoting.h"

std::string progressPageText(const std::string& captured)
{
    std::string escaped;
    escaped.reserve(captured.size());
    for (char c : captured) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c; break;
        }
    }
    return newlinesToBr(escaped);
}

std::string progressDeltaText(const std::string& captured)
{
    return quoteJsHtml(captured);
}
