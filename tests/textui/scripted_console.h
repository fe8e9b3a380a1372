#ifndef BRIM_TESTS_TEXTUI_SCRIPTED_CONSOLE_H
#define BRIM_TESTS_TEXTUI_SCRIPTED_CONSOLE_H

#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "textui/console.h"

namespace test {

// A console whose operator types `typed` and whose screen is a string.
struct ScriptedConsole {
    explicit ScriptedConsole(const std::string& typed) : in(typed) {}
    textui::Console console() { return textui::Console{&in, &out, -1}; }
    std::string screen() const { return out.str(); }

    std::istringstream in;
    std::ostringstream out;
};

// Pages start with empty lines instead of running clear while it lives.
class NoClear {
public:
    NoClear() : saved_(noClearScreen) { noClearScreen = true; }
    ~NoClear() { noClearScreen = saved_; }

private:
    bool saved_;
};

inline bool isUserLost(const error& e)
{
    return e.getText().find(Messages::getMessage("err_user_lost")) != std::string::npos
        && e.getClass() == error::e_system && e.getReportCode() == error::r_again
        && e.getState() == error::s_stable && e.getSupport() == error::su_none;
}

// Runs `read`, which must end in err_user_lost.
inline void expectUserLost(const std::function<void()>& read)
{
    try {
        read();
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_TRUE(isUserLost(e)) << e.getText();
    }
}

} // namespace test

#endif
