#ifndef BRIM_PARAMS_TEXT_SUBSTITUTION_H
#define BRIM_PARAMS_TEXT_SUBSTITUTION_H

#include <string>

// References in square brackets to run-time values: the built-in variable
// "LOCALE" and, through the parameter manager, top-level parameter ids. The
// table of built-in variables is process-wide and unsynchronised: one thread
// at a time.

// Expands references to built-in variables in place; rebuilds the table
// first when the message locale changed.
void substituteVariables(std::string& text);
// Rebuilds the table of built-in variables for the current message locale.
void updateVariables();
// The text with both kinds expanded through ParamManager::instance; unchanged
// when there is no manager.
std::string substituteParams(const std::string& text);

#endif
