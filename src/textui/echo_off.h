#ifndef BRIM_TEXTUI_ECHO_OFF_H
#define BRIM_TEXTUI_ECHO_OFF_H

#include <termios.h>

namespace textui {

// Switches off the echo of the terminal `fd` while it lives, so that a password
// typed there is not shown; the destructor puts the terminal's settings back,
// whatever ended the read (an answer, the end of input, a signal that cut it
// short). Leaves a descriptor that is no terminal alone. Never throws.
class EchoOff {
public:
    explicit EchoOff(int fd);
    ~EchoOff();

    // Whether the echo was switched off: the operator's Enter then shows nothing.
    bool active() const { return active_; }

private:
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    int fd_;
    bool active_;
    struct termios saved_;
};

} // namespace textui

#endif
