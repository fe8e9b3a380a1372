#include "params/text_substitution.h"

#include "params/param_manager.h"

// Placeholder until the substitution lands: texts stay as written.
void substituteVariables(std::string&) {}

void updateVariables() {}

std::string substituteParams(const std::string& text)
{
    return text;
}

void ParamManager::substitute(std::string&) {}
