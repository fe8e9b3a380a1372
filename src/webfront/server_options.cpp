#include "webfront/server_options.h"

#include <string>

#include "common/error.h"
#include "common/error_kinds.h"

namespace webfront {

namespace {

error optionError(const std::string& text)
{
    return error(errkind::system_retry) << "Web server options: " << text;
}

void readPort(const std::string& text, ServerOptions& options)
{
    std::string digits = text;
    options.tls = !digits.empty() && digits.back() == 's';
    if (options.tls)
        digits.pop_back();
    const bool allDigits = !digits.empty() && digits.size() <= 5 &&
                           digits.find_first_not_of("0123456789") == std::string::npos;
    if (!allDigits || std::stol(digits) > 65535)
        throw optionError("bad port '" + text + "'");
    options.port = static_cast<int>(std::stol(digits));
}

} // namespace

ServerOptions parseServerOptions(int argc, const char* const* argv)
{
    ServerOptions options;
    bool havePort = false;
    for (int at = 1; at < argc; at += 2) {
        const std::string name = argv[at] ? argv[at] : "";
        if (name != "-ports" && name != "-ssl_cert")
            throw optionError("unknown option '" + name + "'");
        if (at + 1 >= argc || !argv[at + 1])
            throw optionError("no value for " + name);
        if (name == "-ports") {
            readPort(argv[at + 1], options);
            havePort = true;
        } else {
            options.certificatePath = argv[at + 1];
        }
    }
    if (!havePort)
        throw optionError("no port");
    if (options.tls && options.certificatePath.empty())
        throw optionError("a TLS port needs a certificate");
    if (!options.tls && !options.certificatePath.empty())
        throw optionError("a certificate is given for a plain port");
    return options;
}

} // namespace webfront
