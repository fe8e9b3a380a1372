#include "common/secret_mask.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/quoting.h"
#include "common/url_login.h"

const char* const maskedSecret = "***";

namespace {

std::string lowerCase(std::string text)
{
    toLower(text);
    return text;
}

// The rc key and the option that take an additional-source list.
bool namesSourceList(const std::string& name)
{
    const std::string lower = lowerCase(name);
    return lower == "additional_source" || lower == "add-source";
}

// True when `name` is `full` or an abbreviation of it at least `shortest` long,
// as getopt_long would take it.
bool abbreviates(const std::string& name, const char* full, std::string::size_type shortest)
{
    return name.size() >= shortest && name.size() <= std::strlen(full) && std::string(full).compare(0, name.size(), name) == 0;
}

// "--proxy-p" is the shortest form that can only be heading for the password;
// masking a few ambiguous shorter ones is harmless.
bool namesPasswordOption(const std::string& name)
{
    return namesPassword(name) || abbreviates(name, "proxy-password", std::strlen("proxy-p"));
}

bool namesSetOption(const std::string& name)
{
    return abbreviates(name, "set-option", std::strlen("set-o"));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where the authority part that starts at `from` ends: where libcurl ends it,
// or earlier at a blank or control character, which libcurl refuses there. A
// quote does not end it: libcurl takes one into a password.
std::string::size_type authorityEnd(const std::string& text, std::string::size_type from)
{
    std::string::size_type at = from;
    while (at < text.size() && !std::strchr("/?#", text[at]) && static_cast<unsigned char>(text[at]) > ' ' &&
           text[at] != 0x7f)
        ++at;
    return at;
}

bool isSchemeChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Whether the ':' at `colon` ends a scheme ("http:", "ftp:"): letters,
// digits, '+', '-' or '.' right before it, as libcurl takes a scheme.
bool endsScheme(const std::string& text, std::string::size_type colon)
{
    return colon > 0 && isSchemeChar(text[colon - 1]);
}

std::string decodeEscapes(const std::string& text)
{
    std::string plain;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (char byte; decodeHexEscape(text, i, byte)) {
            plain += byte;
            i += 3;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// Where the name ends in a raw line: after its first occurrence.
std::string::size_type nameEnd(const std::string& name, const std::string& line)
{
    const std::string::size_type at = line.find(name);
    return at == std::string::npos ? 0 : at + name.size();
}

// Adds where the password of every URL in `text` lies. A URL starts at a
// scheme and one or more slashes, as libcurl reads "http:/host" and
// "ftp:///host" too. libcurl ends the login at the first '@' and the user at
// the first ':'; taking the last '@' of the authority instead hides at least
// as much.
void addUrlCredentialSpans(const std::string& text, std::vector<SecretSpan>& spans)
{
    std::string::size_type done = 0;
    for (std::string::size_type scheme = text.find(":/"); scheme != std::string::npos;
         scheme = text.find(":/", std::max(done, scheme + 1))) {
        if (scheme < done || !endsScheme(text, scheme))
            continue;
        std::string::size_type start = scheme + 1;
        while (start < text.size() && text[start] == '/')
            ++start;
        const std::string::size_type end = authorityEnd(text, start);
        // Both searches stay inside the authority, so a long text costs one pass.
        std::string::size_type at = end;
        while (at > start && text[at - 1] != '@')
            --at;
        std::string::size_type colon = start;
        while (at > start && colon < at - 1 && text[colon] != ':')
            ++colon;
        // Without a login the authority may end in the next URL's scheme
        // ("http://http:/user:pw@host"), so the search goes on inside it.
        if (at > start && colon + 1 < at - 1) {
            --at;
            spans.push_back({colon + 1, at - colon - 1});
            done = at;
        }
    }
}

// The text with every span shown as the mask; spans that overlap or meet show
// as one.
std::string applySpans(const std::string& text, std::vector<SecretSpan> spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const SecretSpan& a, const SecretSpan& b) { return a.start < b.start; });
    std::string result;
    std::string::size_type done = 0;
    bool any = false;
    for (const SecretSpan& span : spans) {
        if (!any || span.start > done) {
            result.append(text, done, span.start - done);
            result += maskedSecret;
        }
        any = true;
        done = std::max(done, span.start + span.length);
    }
    result.append(text, done, std::string::npos);
    return result;
}

// Where the value of a --set-option text "name=value" lies; the whole text
// when it does not start with a plain name and '='. No span for an empty value.
void addSetOptionSpan(const std::string& text, std::string::size_type offset, std::vector<SecretSpan>& spans)
{
    std::string::size_type pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    const std::string::size_type nameStart = pos;
    while (pos < text.size() && isNameChar(text[pos]))
        ++pos;
    const bool named = pos > nameStart;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (!named || pos == text.size() || text[pos] != '=')
        pos = 0;
    else
        ++pos;
    if (pos < text.size())
        spans.push_back({offset + pos, text.size() - pos});
}

void addWholeValueSpan(const std::string& text, std::string::size_type offset, std::vector<SecretSpan>& spans)
{
    if (!text.empty())
        spans.push_back({offset, text.size()});
}

} // namespace

bool namesPassword(const std::string& name)
{
    // Also the usual short and misspelt forms ("passwd", "PASWORD", "db_pwd").
    const std::string lower = lowerCase(name);
    for (const char* part : {"passw", "pasw", "pwd"})
        if (lower.find(part) != std::string::npos)
            return true;
    return false;
}

std::string maskUrlCredentials(const std::string& text)
{
    std::vector<SecretSpan> spans;
    addUrlCredentialSpans(text, spans);
    return applySpans(text, spans);
}

std::string withoutUrlPasswords(const std::string& text)
{
    std::vector<SecretSpan> spans;
    addUrlCredentialSpans(text, spans);
    // One span a URL, in order; each starts after its ':'.
    std::string result;
    std::string::size_type done = 0;
    for (const SecretSpan& span : spans) {
        result.append(text, done, span.start - 1 - done);
        done = span.start + span.length;
    }
    result.append(text, done, std::string::npos);
    return result;
}

UrlCredentials splitUrlCredentials(const std::string& url)
{
    UrlCredentials parts;
    parts.url = url;
    const UrlLogin login = readUrlLogin(url);
    if (login.unreadable)
        throw error(errkind::user) << formatMessage("err_source_login_unreadable", quoteC(maskUrlCredentials(url)));
    if (login.password.empty())
        return parts;
    parts.url = login.bare;
    parts.urlWithUser = login.withUser;
    parts.user = login.user;
    parts.password = login.password;
    return parts;
}

std::string maskSourcePassword(const std::string& sourceText)
{
    std::string::size_type comma = std::string::npos;
    for (int count = 0; count < 4; ++count) {
        comma = sourceText.find(',', comma == std::string::npos ? 0 : comma + 1);
        if (comma == std::string::npos)
            return maskUrlCredentials(sourceText);
    }
    return maskUrlCredentials(sourceText.substr(0, comma + 1)) + maskedSecret;
}

std::string maskSetting(const std::string& name, const std::string& value)
{
    if (value.empty())
        return value;
    if (namesPassword(name))
        return maskedSecret;
    if (namesSourceList(name))
        return maskSourcePassword(value);
    return maskUrlCredentials(value);
}

std::string maskSettingLine(const std::string& name, const std::string& line)
{
    const std::string rest = decodeEscapes(line.substr(nameEnd(name, line)));
    return maskSetting(name, rest) == rest ? line : hideSettingValue(name, line);
}

std::string hideSettingValue(const std::string& name, const std::string& line)
{
    const std::string::size_type end = nameEnd(name, line);
    if (line.find_first_not_of(" \t\r", end) == std::string::npos)
        return line;
    return line.substr(0, end) + " " + maskedSecret;
}

std::vector<std::vector<SecretSpan>> commandLineSecretSpans(const std::vector<std::string>& arguments)
{
    std::vector<std::vector<SecretSpan>> spans(arguments.size());
    bool options = true;
    for (std::vector<std::string>::size_type i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        addUrlCredentialSpans(word, spans[i]);
        if (!options)
            continue;
        if (word == "--") {
            options = false;
            continue;
        }
        if (word.compare(0, 2, "--") != 0)
            continue;
        const std::string::size_type equals = word.find('=');
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        void (*hide)(const std::string&, std::string::size_type, std::vector<SecretSpan>&) = nullptr;
        if (namesPasswordOption(name))
            hide = addWholeValueSpan;
        else if (namesSetOption(name))
            hide = addSetOptionSpan;
        else
            continue;
        if (equals != std::string::npos) {
            hide(word.substr(equals + 1), equals + 1, spans[i]);
        } else if (i + 1 < arguments.size()) {
            ++i;
            addUrlCredentialSpans(arguments[i], spans[i]);
            hide(arguments[i], 0, spans[i]);
        }
    }
    return spans;
}

std::vector<std::string> maskCommandLineSecrets(const std::vector<std::string>& arguments)
{
    const std::vector<std::vector<SecretSpan>> spans = commandLineSecretSpans(arguments);
    std::vector<std::string> masked;
    for (std::vector<std::string>::size_type i = 0; i < arguments.size(); ++i)
        masked.push_back(applySpans(arguments[i], spans[i]));
    return masked;
}
