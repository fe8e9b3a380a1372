#include "common/secret_mask.h"

#include <cstring>

const char* const maskedSecret = "***";

namespace {

const char* const passwordOption = "proxy-password";
// "--proxy-p" is the shortest form that can only be heading for the password;
// masking a few ambiguous shorter ones is harmless.
const std::string::size_type shortestPasswordPrefix = std::strlen("proxy-p");

bool namesPasswordOption(const std::string& name)
{
    return name.size() >= shortestPasswordPrefix && name.size() <= std::strlen(passwordOption)
           && std::string(passwordOption).compare(0, name.size(), name) == 0;
}

} // namespace

std::string maskSourcePassword(const std::string& sourceText)
{
    std::string::size_type comma = std::string::npos;
    for (int count = 0; count < 4; ++count) {
        comma = sourceText.find(',', comma == std::string::npos ? 0 : comma + 1);
        if (comma == std::string::npos)
            return sourceText;
    }
    return sourceText.substr(0, comma + 1) + maskedSecret;
}

std::vector<std::string> maskCommandLineSecrets(const std::vector<std::string>& arguments)
{
    std::vector<std::string> masked = arguments;
    for (std::vector<std::string>::size_type i = 1; i < masked.size(); ++i) {
        const std::string& word = masked[i];
        if (word == "--")
            break;
        if (word.compare(0, 2, "--") != 0)
            continue;
        const std::string::size_type equals = word.find('=');
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (!namesPasswordOption(name))
            continue;
        if (equals != std::string::npos)
            masked[i] = word.substr(0, equals + 1) + maskedSecret;
        else if (i + 1 < masked.size())
            masked[++i] = maskedSecret;
    }
    return masked;
}
