#ifndef BRIM_TEXTUI_CONSOLE_H
#define BRIM_TEXTUI_CONSOLE_H

#include <iosfwd>

namespace textui {

// Where the console dialogs talk to the operator: answers come from `in` as
// whole lines, everything shown goes to `out`, and a password read switches off
// the echo of `terminal` when it is one. The streams are not owned and must
// outlive every dialog given them; tests hand string streams or a
// pseudo-terminal instead of the process's own.
struct Console {
    std::istream* in;
    std::ostream* out;
    int terminal;

    // Standard input and output; standard input is the terminal.
    static Console standard();
};

} // namespace textui

#endif
