#ifndef BRIM_TEXTUI_WORD_WRAP_H
#define BRIM_TEXTUI_WORD_WRAP_H

#include <cstddef>
#include <string>

namespace textui {

// `text` (UTF-8) with each of its lines broken into lines of at most `width`
// terminal columns: at blanks (the blank goes) and between two wide (East
// Asian) characters, which take two columns each. A word wider than `width`
// stands alone on its line; the text's own line breaks stay. Invalid UTF-8
// bytes count one column each. Pure function.
std::string wrapWords(const std::string& text, std::size_t width);

} // namespace textui

#endif
