#ifndef BRIM_WEBFRONT_COMPONENTS_PAGE_MODES_H
#define BRIM_WEBFRONT_COMPONENTS_PAGE_MODES_H

#include <string>

#include "webfront/page_values.h"

// The three component pages share one template and one handler; the mode,
// fixed by the URL, picks the backend command and what the page says.
// Plain functions; the calling thread only (they read the process's message
// catalogue); nothing throws but std::bad_alloc.
namespace webfront {

enum class ComponentsPageMode {
    select, // "/select_components.html", after product and release selection
    update, // "/update_components.html", updates of installed components only
    add,    // "/add_components.html", add or remove components of installed products
};

// The fixed GET request: "get_components_list" to select, else
// "get_components_for_update".
std::string componentsRequest(ComponentsPageMode mode);

// The heading, header class, Back button, cancel texts, legend switches
// and the script's update switch of the mode.
void setComponentsModeValues(PageValues& values, ComponentsPageMode mode);

// The paragraph above the tree, shown only when the backend answered.
std::string componentsCaption(ComponentsPageMode mode);

} // namespace webfront

#endif
