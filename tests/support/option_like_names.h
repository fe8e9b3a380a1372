#ifndef BRIM_TESTS_SUPPORT_OPTION_LIKE_NAMES_H
#define BRIM_TESTS_SUPPORT_OPTION_LIKE_NAMES_H

#include <string>

namespace test {

// Catalogue names that a package tool would read as options: a short one, one
// that ends the tool's run, one that would point it at another root.
const char* const optionLikeNames[] = {"-x", "--help", "--installroot=/"};

// The English text of the refusal of such a name, as failureOf gives it.
inline std::string optionLikeRefusal(const std::string& name)
{
    return "The package name '" + name +
           "' would be read by a package tool as an option, a removal or a file rather than as a package\n";
}

} // namespace test

#endif
