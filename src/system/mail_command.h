#ifndef BRIM_SYSTEM_MAIL_COMMAND_H
#define BRIM_SYSTEM_MAIL_COMMAND_H

#include <string>

// Hands a message to the host's `mail` command: "mail -s <subject> <address>"
// with the body on its standard input. Failures are reported (standard error or
// the log), never thrown. An address that begins with '-' would be read as an
// option of `mail`: it is refused with a warning and nothing is sent. True when
// `mail` took the message and ended with status 0.
bool sendMail(const std::string& address, const std::string& subject, const std::string& body);

#endif
