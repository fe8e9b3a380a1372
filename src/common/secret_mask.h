#ifndef BRIM_COMMON_SECRET_MASK_H
#define BRIM_COMMON_SECRET_MASK_H

#include <string>
#include <vector>

// The one rule for what the log, the output, the mail transcript and error texts
// may show of what the operator typed or configured. It hides:
// - the password of every URL ("scheme://user:***@host");
// - the value of every setting or option whose name contains "password" in any
//   case, or a usual short or misspelt form of it ("passwd", "pasword", "pwd");
// - the fifth item (the password) of an additional-source list;
// - the value of every --set-option (component settings hold passwords under
//   names of the product's choosing).
// Pure functions of their arguments; they never fail.

// What is shown in place of a secret.
extern const char* const maskedSecret;

// True for a setting or option name that holds a password.
bool namesPassword(const std::string& name);

// The text with the password of every URL in it masked: from the first ':'
// after the scheme's slashes to the last '@' before a blank or control
// character, so that an unencoded '@', '#', '?' or '/' in a password stays
// hidden too. Masking more than libcurl reads is harmless; less never happens.
std::string maskUrlCredentials(const std::string& text);

// The text taken whole as one location (an option's value, a setting, a typed
// source), blanks and all, masked so that no reader finds a password in it:
// also one without a scheme, which libcurl reads as "http://" + text
// ("joe:pw@host", "http:joe:pw@host" with user "http"). From the first ':'
// after the scheme's slashes (or the start) to the last '@'; it holds the
// password of every URL in the text.
std::string maskLocation(const std::string& text);

// One location with its password left out, with its ':' ("scheme://user@host"),
// read as maskLocation reads it: for what must show the user but never the
// password, even masked.
std::string withoutUrlPasswords(const std::string& text);

// A URL whose password is to be kept apart from it, read as libcurl reads it
// (common/url_login.h): `url` is the location rebuilt without user and
// password, `user` and `password` as written (still percent-encoded). A text
// without a password gives itself as `url` and empty parts. Raises an `error`
// of kind user (err_source_login_unreadable, the location masked) when the
// text looks as if it held a login that libcurl cannot read, so that no such
// location is written anywhere.
struct UrlCredentials {
    std::string url;
    // The location rebuilt with the user but without the password.
    std::string urlWithUser;
    std::string user;
    std::string password;
};
UrlCredentials splitUrlCredentials(const std::string& url);

// An additional-source value "type,priority,url,user,password" with everything
// after the fourth comma masked, and URL passwords masked. Counting raw commas
// may mask more than the password when an item is quoted, never less.
std::string maskSourcePassword(const std::string& sourceText);
// The same list with only its URL's login masked, the fifth item shown: on the
// command line it names the environment variable that holds the password.
std::string maskSourceList(const std::string& sourceText, bool hidePassword);

// The value of the setting `name` (an rc key, a saved component setting) as it
// may be shown. An empty value stays empty.
std::string maskSetting(const std::string& name, const std::string& value);

// A raw settings line that an error quotes, `name` being the setting's name at
// the start of it. The \xNN escapes of the line are undone before the rule is
// applied, so an escaped comma or '@' hides nothing. When anything of the value
// must be masked the line shows as its text up to the name, a blank and "***";
// otherwise it shows unchanged.
std::string maskSettingLine(const std::string& name, const std::string& line);
// The line up to the name, a blank and "***" whatever the value holds: for a
// name whose meaning is unknown, such as a misspelt key.
std::string hideSettingValue(const std::string& name, const std::string& line);

// The program's arguments (program name first) as they may be shown: URL
// passwords in every word, every word (or "--name=" option's value) also read
// whole as a location (maskLocation); the value (after '=' or the next word) of every long
// option whose name contains "password", or is an abbreviation of
// --proxy-password, and of every --set-option (also abbreviated), whose setting
// name is kept. "--" ends the options; URLs after it are still masked.
std::vector<std::string> maskCommandLineSecrets(const std::vector<std::string>& arguments);

// Where in its word each secret that maskCommandLineSecrets hides lies: one list
// per argument, in the arguments' order. Spans may overlap.
struct SecretSpan {
    std::string::size_type start;
    std::string::size_type length;
};
std::vector<std::vector<SecretSpan>> commandLineSecretSpans(const std::vector<std::string>& arguments);

#endif
