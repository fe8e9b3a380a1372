#ifndef BRIM_MAIN_OPTIONS_BUILDER_H
#define BRIM_MAIN_OPTIONS_BUILDER_H

#include <string>
#include <vector>

class Options;

// Fills default-constructed options from the rc file and the saved component
// settings of `home`, the environment and `arguments` (program name first), then
// applies the tier default and validates. rc-file errors get the err_rc_syntax
// line; the others pass unchanged.
void buildOptions(Options& options, const std::vector<std::string>& arguments, const std::string& home);

// The builder that Options::instance runs: the saved arguments and the user's
// home directory.
void buildOptions(Options& options);

// Makes Options::instance build the options from every source.
void installOptionsBuilder();

#endif
