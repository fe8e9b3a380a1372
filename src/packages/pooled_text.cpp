#include "packages/pooled_text.h"

#include <cstring>

#include "common/string_pool.h"
#include "common/text_table.h"

PooledText& PooledText::operator=(const char* text)
{
    return *this = text ? std::string_view(text) : std::string_view();
}

PooledText& PooledText::operator=(std::string_view text)
{
    // A NUL ends the text, as in a C string.
    const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size());
    if (nul)
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    // Never the pool's own empty text: it would differ from a field's never
    // assigned, and equal texts must have equal handles.
    handle_ = text.empty() ? 0 : StringPool::handle(text, TextTable::hash(text));
    return *this;
}
