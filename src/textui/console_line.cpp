#include "textui/console_line.h"

#include <istream>

#include "common/messages.h"

error textui::userLostError()
{
    return error(error::e_system, error::r_again, error::s_stable, error::su_none)
        << Messages::getMessage("err_user_lost");
}

std::string textui::readConsoleLine(std::istream& in)
{
    std::string line;
    // A line cut off by the end of input was not confirmed with Enter.
    if (!std::getline(in, line) || in.eof())
        throw userLostError();
    return line;
}
