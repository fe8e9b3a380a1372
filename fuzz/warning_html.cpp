// Backend warnings as the pages show them: HTML cut down to the allowed
// markup, or text escaped and linked. Whatever comes in, what goes out may
// hold no tag or attribute beyond the allowed ones.
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/regex.hpp>

#include "fuzz/fuzz_input.h"
#include "webfront/html_text.h"
#include "webfront/message_boxes.h"

namespace {

void checkMarkup(const std::string& html)
{
    static const boost::regex tag("<(?:(?:p|br|b|i|em|strong|ul|ol|li|span|div)( /)?"
                                  // href and target each once, in the order they came
                                  "|a(?: href=\"https?://[^\"<>]*\"(?: target=\"[^\"<>]*\")?"
                                  "| target=\"[^\"<>]*\"(?: href=\"https?://[^\"<>]*\")?)?"
                                  "|/(?:p|b|i|em|strong|ul|ol|li|span|div|a))>",
                                  boost::regex::icase);
    for (std::size_t at = html.find_first_of("<>"); at != std::string::npos; at = html.find_first_of("<>", at)) {
        boost::smatch m;
        if (html[at] != '<' ||
            !boost::regex_search(html.begin() + static_cast<long>(at), html.end(), m, tag, boost::match_continuous))
            std::abort();
        at += static_cast<std::size_t>(m.length(0));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    const std::string input = fuzz::text(data, size);
    checkMarkup(webfront::safeWarningHtml(input));

    // The boxes wrap it in markup of their own: take that off and check the rest.
    PageValues values;
    webfront::messageBoxes(values, std::vector<std::string>{input}, std::string());
    std::string boxes = values["error_message"];
    const std::string open = "\t<div class=\"msg-warning\">";
    const std::string close = "\t</div>\n";
    if (!boxes.empty()) {
        if (boxes.compare(0, open.size(), open) != 0 || boxes.size() < open.size() + close.size() ||
            boxes.compare(boxes.size() - close.size(), close.size(), close) != 0)
            std::abort();
        checkMarkup(boxes.substr(open.size(), boxes.size() - open.size() - close.size()));
    }
    webfront::textWithBreaks(input);
    return 0;
}
