#ifndef BRIM_CONFIGURATORS_PORTS_SITE_LOGIN_H
#define BRIM_CONFIGURATORS_PORTS_SITE_LOGIN_H

#include <optional>
#include <string>

// A ports source location's login kept out of the ports files, off command
// lines and out of the environment: the sites written into make.conf and
// pkgtools.conf and handed to the tools carry none, and the platform's fetch
// library (pkg_add's, and fetch's, which make and portupgrade run with the
// site on the command line) finds it for that host alone in the run's netrc
// file (ports_netrc_file.h). The library sends a netrc login only to the
// machine it is written for, never to other package sites or mirrors.
//
// Pure functions of their arguments. The login is the one splitUrlCredentials
// finds, as the log's mask does.

// `location` without its user and password; unchanged when it holds no password.
std::string portsSite(const std::string& location);

// One "machine HOST login USER password PASS" entry, user and password
// percent-decoded.
struct NetrcEntry {
    std::string host;
    std::string user;
    std::string password;
};

// The netrc entry that carries `location`'s login to the fetch library, for
// http, https and ftp (schemes in any case); none when the location holds no
// password or has another scheme. The library reads each of the three as one
// word: a user or password that is empty or holds a blank, a control character
// or a NUL once decoded raises err_ports_login_netrc (user), with the location
// masked, so that nothing is written for it.
std::optional<NetrcEntry> portsNetrcEntry(const std::string& location);

// The entry as a netrc line, ending with a line break.
std::string netrcLine(const NetrcEntry& entry);

#endif
