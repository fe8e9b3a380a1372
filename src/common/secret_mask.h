#ifndef BRIM_COMMON_SECRET_MASK_H
#define BRIM_COMMON_SECRET_MASK_H

#include <string>
#include <vector>

// Passwords never reach the log, the mail transcript or an error text; this is
// what is shown in their place.
extern const char* const maskedSecret;

// An additional-source value "type,priority,url,user,password" with everything
// after the fourth comma masked. Counting raw commas may mask more than the
// password when an item is quoted, never less.
std::string maskSourcePassword(const std::string& sourceText);

// The program's arguments with the value of --proxy-password (also abbreviated,
// as a separate word or after '=') masked. "--" ends the options.
std::vector<std::string> maskCommandLineSecrets(const std::vector<std::string>& arguments);

#endif
