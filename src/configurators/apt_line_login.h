#ifndef BRIM_CONFIGURATORS_APT_LINE_LOGIN_H
#define BRIM_CONFIGURATORS_APT_LINE_LOGIN_H

#include <string>

// Whether a login can stand in the URL of a "deb" line. APT decodes the user
// part before it splits the URL, so a '/' there ends its host and a '[' opens
// an address in brackets: APT would contact another host or path, and show
// the rest of the password as part of the address. The user and password are
// as the URL writes them, percent-encoded. Pure.
bool aptLineCarriesLogin(const std::string& user, const std::string& password);

#endif
