#ifndef BRIM_COMMON_SOURCE_URL_H
#define BRIM_COMMON_SOURCE_URL_H

#include <ostream>
#include <string>

// Where a product tree or package repository lives, kept in one fixed form: a
// local location is a plain path (absolute when it exists, with a trailing '/'
// for a directory); a network location carries a scheme and ends in '/' unless
// it names a product list file (".inf3"). Fixing never fails; the text as first
// given is only logged. Whether a location is local is always isAbsolutePath of
// the fixed text.
class SourceUrl {
public:
    SourceUrl() {}
    explicit SourceUrl(const std::string& location);
    // Fixes the new location and replaces the held one.
    SourceUrl& operator=(const std::string& location);

    const std::string& text() const { return url_; }
    operator const std::string&() const { return url_; }

private:
    std::string url_;
};

std::ostream& operator<<(std::ostream& out, const SourceUrl& url);
bool operator==(const SourceUrl& a, const SourceUrl& b);
bool operator==(const SourceUrl& a, const std::string& b);
bool operator==(const std::string& a, const SourceUrl& b);
bool operator!=(const SourceUrl& a, const SourceUrl& b);
bool operator!=(const SourceUrl& a, const std::string& b);
bool operator!=(const std::string& a, const SourceUrl& b);
std::string operator+(const SourceUrl& a, const std::string& b);
std::string operator+(const std::string& a, const SourceUrl& b);

// True when the location is local: not empty and starting with '/'.
bool isAbsolutePath(const std::string& location);
// Everything before the last '/', plus '/'; "/" when there is no '/'.
std::string getUrlDir(const std::string& location);
// Everything after the last '/'; the whole text without a '/'; empty after a final '/'.
std::string getUrlFileName(const std::string& location);

#endif
