#include "run/self_upgrade_proxy_handover.h"

#include <cstdlib>
#include <cstring>

#include "common/options.h"

namespace SelfUpgrade {

const char* const proxyPasswordVariable = "BRIM_RESTART_PROXY_PASSWORD";

namespace {

std::optional<std::string>& handedOver()
{
    static std::optional<std::string> password;
    return password;
}

std::optional<std::string>& restartPassword()
{
    static std::optional<std::string> password;
    return password;
}

// "--proxy-pa" is the shortest form that names only the password option.
bool namesPasswordOption(const std::string& name)
{
    static const std::string full = "proxy-password";
    return name.size() >= std::strlen("proxy-pa") && name.size() <= full.size() && full.compare(0, name.size(), name) == 0;
}

} // namespace

std::optional<std::string> takeProxyPasswordOut(char** args)
{
    std::optional<std::string> password;
    if (!args || !args[0])
        return password;
    char** kept = args + 1;
    char** word = args + 1;
    bool optionsEnded = false;
    while (*word) {
        const std::string text = *word;
        if (!optionsEnded && text == "--")
            optionsEnded = true;
        if (!optionsEnded && text.compare(0, 2, "--") == 0) {
            const std::string::size_type equals = text.find('=');
            if (namesPasswordOption(text.substr(2, equals == std::string::npos ? std::string::npos : equals - 2))) {
                if (equals != std::string::npos) {
                    password = text.substr(equals + 1);
                    ++word;
                } else {
                    if (word[1])
                        password = std::string(word[1]);
                    word += word[1] ? 2 : 1;
                }
                continue;
            }
        }
        *kept++ = *word++;
    }
    *kept = nullptr;
    return password;
}

void setRestartProxyPassword(const std::string& password)
{
    restartPassword() = password;
}

void handOverProxyPassword(char** args)
{
    std::optional<std::string> password = takeProxyPasswordOut(args);
    if (restartPassword())
        password = restartPassword();
    if (!password)
        password = Options::instance().proxyPassword;
    if (password->empty())
        ::unsetenv(proxyPasswordVariable);
    else
        ::setenv(proxyPasswordVariable, password->c_str(), 1);
}

void takeHandedOverProxyPassword()
{
    const char* password = std::getenv(proxyPasswordVariable);
    handedOver() = password ? std::optional<std::string>(password) : std::nullopt;
    ::unsetenv(proxyPasswordVariable);
}

const std::optional<std::string>& handedOverProxyPassword()
{
    return handedOver();
}

} // namespace SelfUpgrade
