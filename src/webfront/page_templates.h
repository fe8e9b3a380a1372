#ifndef BRIM_WEBFRONT_PAGE_TEMPLATES_H
#define BRIM_WEBFRONT_PAGE_TEMPLATES_H

#include <cstddef>

// The page templates compiled into the program (templates/*.html in this
// folder), for webfront::sendHtmlChunk. The texts live as long as the program;
// any thread; never fails.
namespace webfront {

struct Template {
    const char* text;
    std::size_t length;
};

Template loginTemplate();
// The login page with the refusal box and no password kept.
Template failedLoginTemplate();
Template summaryTemplate();
Template productSelectionTemplate();
Template examineTemplate();
Template settingsTemplate();
// One template for the select, update and add component pages.
Template componentsTemplate();
Template preferencesTemplate();
Template installProgressTemplate();

} // namespace webfront

#endif
