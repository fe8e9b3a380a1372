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

bool endsWord(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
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

// The span from the first ':' after `start` to the last '@' before `end`,
// none when either is missing. libcurl ends the login at the first '@' of the
// authority and the user at the first ':'; a raw '#', '?', '/' in a password
// ends the authority early for libcurl but not here, so whatever any reader
// could take for the password is inside.
void addLoginSpan(const std::string& text, std::string::size_type start, std::string::size_type end,
                  std::vector<SecretSpan>& spans)
{
    // Both searches stay inside [start, end), so a long text costs one pass.
    std::string::size_type at = end;
    while (at > start && text[at - 1] != '@')
        --at;
    if (at == start)
        return;
    --at;
    std::string::size_type colon = start;
    while (colon < at && text[colon] != ':')
        ++colon;
    if (colon + 1 >= at)
        return;
    spans.push_back({colon + 1, at - colon - 1});
}

// Adds where the password of every URL in `text` lies. A URL starts at a
// scheme and one or more slashes, as libcurl reads "http:/host" and
// "ftp:///host" too, and its login may run to the last '@' before a blank or
// control character. One pass: each word holds at most one span, from the
// first URL's login on.
void addUrlCredentialSpans(const std::string& text, std::vector<SecretSpan>& spans)
{
    std::string::size_type wordEnd = 0;
    for (std::string::size_type scheme = text.find(":/"); scheme != std::string::npos;
         scheme = text.find(":/", std::max(wordEnd, scheme + 1))) {
        if (scheme < wordEnd || !endsScheme(text, scheme))
            continue;
        std::string::size_type start = scheme + 1;
        while (start < text.size() && text[start] == '/')
            ++start;
        wordEnd = start;
        while (wordEnd < text.size() && !endsWord(text[wordEnd]))
            ++wordEnd;
        addLoginSpan(text, start, wordEnd, spans);
    }
}

// The span of a text taken whole as one location, blanks and all.
void addLocationSpan(const std::string& text, std::string::size_type offset, std::vector<SecretSpan>& spans)
{
    std::vector<SecretSpan> own;
    addLoginSpan(text, loginStart(text), text.size(), own);
    for (const SecretSpan& span : own)
        spans.push_back({offset + span.start, span.length});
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

std::string maskLocation(const std::string& text)
{
    std::vector<SecretSpan> spans;
    addLocationSpan(text, 0, spans);
    return applySpans(text, spans);
}

std::string withoutUrlPasswords(const std::string& text)
{
    // The location's span holds every URL's password in it.
    std::vector<SecretSpan> spans;
    addLocationSpan(text, 0, spans);
    if (spans.empty())
        return text;
    return text.substr(0, spans.front().start - 1) + text.substr(spans.front().start + spans.front().length);
}

UrlCredentials splitUrlCredentials(const std::string& url)
{
    UrlCredentials parts;
    parts.url = url;
    const UrlLogin login = readUrlLogin(url);
    if (login.unreadable)
        throw error(errkind::user) << formatMessage("err_source_login_unreadable", quoteC(maskLocation(url)));
    if (login.password.empty())
        return parts;
    parts.url = login.bare;
    parts.urlWithUser = login.withUser;
    parts.user = login.user;
    parts.password = login.password;
    return parts;
}

std::string maskSourceList(const std::string& sourceText, bool hidePassword)
{
    // The URL is the third item; read with the user after it as one location,
    // a comma in a quoted URL hides more, never less.
    std::string::size_type commas[4];
    int count = 0;
    for (std::string::size_type at = sourceText.find(','); at != std::string::npos && count < 4;
         at = sourceText.find(',', at + 1))
        commas[count++] = at;
    if (count < 2)
        return maskLocation(sourceText);
    const std::string::size_type urlStart = commas[1] + 1;
    const std::string::size_type passwordStart = count == 4 ? commas[3] + 1 : sourceText.size();
    std::string shown = sourceText.substr(0, urlStart) +
                        maskLocation(sourceText.substr(urlStart, passwordStart - urlStart));
    if (count == 4)
        shown += hidePassword ? std::string(maskedSecret) : sourceText.substr(passwordStart);
    return shown;
}

std::string maskSourcePassword(const std::string& sourceText)
{
    return maskSourceList(sourceText, true);
}

std::string maskSetting(const std::string& name, const std::string& value)
{
    if (value.empty())
        return value;
    if (namesPassword(name))
        return maskedSecret;
    if (namesSourceList(name))
        return maskSourcePassword(value);
    return maskLocation(value);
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
        // Any word may be a location, also one without a scheme.
        const std::string::size_type value = word.compare(0, 2, "--") == 0 ? word.find('=') : std::string::npos;
        if (value == std::string::npos)
            addLocationSpan(word, 0, spans[i]);
        else
            addLocationSpan(word.substr(value + 1), value + 1, spans[i]);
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
            addLocationSpan(arguments[i], 0, spans[i]);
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
