#ifndef BRIM_WEBFRONT_FORM_TOKEN_SOURCE_H
#define BRIM_WEBFRONT_FORM_TOKEN_SOURCE_H

#include <functional>
#include <string>

// Where the pages' values find the current session's form token, without the
// renderers knowing the gate: the gate registers itself while it lives, so a
// test's own gate is the one asked.
// Handlers' thread only; nothing throws but std::bad_alloc.
namespace webfront {

typedef std::function<std::string()> FormTokenSource;

// `owner` names the registration, so that only it can drop it again.
void setFormTokenSource(const void* owner, FormTokenSource source);
// Drops the source when `owner` registered the one in place.
void dropFormTokenSource(const void* owner);
// The registered source's token; empty without one.
std::string currentFormToken();

} // namespace webfront

#endif
