#include "common/conversions.h"

#include <cerrno>
#include <cstdlib>
#include <ostream>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"

namespace {

error nonDigit()
{
    error e;
    e << Messages::getMessage("err_non_digit");
    return e;
}

} // namespace

std::int64_t stringToInt(const std::string& text)
{
    for (char c : text)
        if (!(c >= '0' && c <= '9') && c != '+' && c != '-')
            throw nonDigit();
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0)
        throw nonDigit();
    return value;
}

bool stringToBool(const std::string& text)
{
    if (text == "true" || text == "1" || text == "yes" || text == "on")
        return true;
    if (text.empty() || text == "false" || text == "0" || text == "no" || text == "off")
        return false;
    LogRecord(2) << "Converting to boolean: '" << text << "' has been converted to 'false'" << std::endl;
    return false;
}

bool stringToBool(const char* text)
{
    return text != nullptr && stringToBool(std::string(text));
}
