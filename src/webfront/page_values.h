#ifndef BRIM_WEBFRONT_PAGE_VALUES_H
#define BRIM_WEBFRONT_PAGE_VALUES_H

#include <map>
#include <string>

// A page's values by name: filled by the page handler, read by the template
// expander, which adds an empty entry for every name it misses.
typedef std::map<std::string, std::string> PageValues;

#endif
