#include "webfront/form_token_source.h"

#include <utility>

namespace webfront {

namespace {

struct Registration {
    const void* owner = nullptr;
    FormTokenSource source;
};

Registration& registration()
{
    static Registration current;
    return current;
}

} // namespace

void setFormTokenSource(const void* owner, FormTokenSource source)
{
    registration().owner = owner;
    registration().source = std::move(source);
}

void dropFormTokenSource(const void* owner)
{
    if (registration().owner != owner)
        return;
    registration().owner = nullptr;
    registration().source = nullptr;
}

std::string currentFormToken()
{
    const FormTokenSource& source = registration().source;
    return source ? source() : std::string();
}

} // namespace webfront
