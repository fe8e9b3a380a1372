#ifndef BRIM_TEXTUI_CLEAR_SCREEN_H
#define BRIM_TEXTUI_CLEAR_SCREEN_H

namespace textui {

// Clears the terminal with the system's own "clear" program on standard output
// and waits for it. A clear that cannot run is logged and otherwise ignored: a
// page drawn below the last one is still usable. Never throws.
void clearScreen();

} // namespace textui

#endif
