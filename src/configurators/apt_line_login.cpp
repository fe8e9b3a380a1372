#include "configurators/apt_line_login.h"

#include "common/url_login.h"

namespace {

bool fits(const std::string& text)
{
    return percentDecoded(text).find_first_of("/[") == std::string::npos;
}

} // namespace

bool aptLineCarriesLogin(const std::string& user, const std::string& password)
{
    return fits(user) && fits(password);
}
