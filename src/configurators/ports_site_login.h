#ifndef BRIM_CONFIGURATORS_PORTS_SITE_LOGIN_H
#define BRIM_CONFIGURATORS_PORTS_SITE_LOGIN_H

#include <string>
#include <vector>

// A ports source location's login kept out of the ports files and off command
// lines: the sites written into make.conf and pkgtools.conf and handed to the
// tools carry none, and the platform's fetch library (pkg_add's, and fetch's,
// which make and portupgrade run with the site on the command line) reads it
// from the environment instead: HTTP_AUTH for http and https, FTP_LOGIN and
// FTP_PASSWORD for ftp. The environment of root's children is root's alone.
//
// Pure functions of their arguments. The login is the one splitUrlCredentials
// finds, as the log's mask does.

// `location` without its user and password; unchanged when it holds no password.
std::string portsSite(const std::string& location);

struct EnvironmentVariable {
    std::string name;
    std::string value;
};

// The fetch library's variables that carry `location`'s login, user and
// password percent-decoded: HTTP_AUTH "basic:*:USER:PASSWORD" for http and
// https, FTP_LOGIN and FTP_PASSWORD for ftp (schemes in any case). None when
// the location holds no password or has another scheme. A user or password
// holding a line break or a NUL raises err_ports_value_break (broken_data)
// naming the variable, with the location masked.
std::vector<EnvironmentVariable> portsLoginVariables(const std::string& location);

#endif
