#ifndef BRIM_TEXTUI_CONSOLE_LINE_H
#define BRIM_TEXTUI_CONSOLE_LINE_H

#include <iosfwd>
#include <string>

#include "common/error.h"

namespace textui {

// The failure of every console read that meets the end of its input (Ctrl-D at
// the start of a line, a closed input, a read that a signal cut short): the
// operator has left, so the wizard ends.
error userLostError();

// One whole line of `in` without its line end. Throws userLostError() when the
// stream has ended or failed, a last line without its line end included.
std::string readConsoleLine(std::istream& in);

} // namespace textui

#endif
