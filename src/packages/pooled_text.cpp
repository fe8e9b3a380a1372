#include "packages/pooled_text.h"

#include "common/string_pool.h"

PooledText& PooledText::operator=(const char* text)
{
    return *this = text ? std::string_view(text) : std::string_view();
}

PooledText& PooledText::operator=(std::string_view text)
{
    // Never the pool's own empty text: it would differ from a field's
    // never assigned, and equal texts must have equal pointers.
    text_ = text.empty() || !text[0] ? empty_ : StringPool::intern(text);
    return *this;
}
