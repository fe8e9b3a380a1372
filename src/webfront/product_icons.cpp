#include "webfront/product_icons.h"

#include <cstring>

#include <openssl/evp.h>
#include <tinyxml.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/tinybind.h"
#include "webfront/backend_exchange.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"
#include "webfront/static_files.h"

namespace webfront {

namespace {

bool inAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Whole groups only: OpenSSL reads no padding here.
void decodeGroups(const std::string& groups, std::vector<unsigned char>& bytes)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + groups.size() / 4 * 3);
    EVP_DecodeBlock(bytes.data() + at, reinterpret_cast<const unsigned char*>(groups.data()),
                    static_cast<int>(groups.size()));
}

std::string iconRequest(const std::string& productId, bool enabled)
{
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "get_product_icon");
    command.SetAttribute("prod_id", productId);
    command.SetAttribute("enabled", enabled ? "true" : "false");
    request.InsertEndChild(command);
    document.InsertEndChild(request);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    return printer.Str() + "\n";
}

std::string queryProductId(const HttpRequest& request)
{
    const char* query = request.getEnv("QUERY_STRING");
    char id[1024] = "";
    if (!query || HttpRequest::getVar("prod_id", query, std::strlen(query), id, sizeof id) < 0)
        return std::string();
    return id;
}

// The decoded icon; empty when the backend gave none.
std::vector<unsigned char> fetchIcon(HttpRequest& request, const std::string& productId, bool enabled)
{
    std::vector<unsigned char> bytes;
    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    try {
        TiXmlElement* data = askBackend(request, answer, iconRequest(productId, enabled), status, warnings);
        if (data && status == "ok")
            decodeBase64(tinybind::getText(data, true), bytes);
    } catch (const error&) {
    } catch (const tinybind::err&) {
        // Malformed text or warnings: still an image, the default one.
    }
    return bytes;
}

} // namespace

void decodeBase64(const std::string& text, std::vector<unsigned char>& bytes)
{
    std::string alphabetOnly;
    for (const char c : text) {
        if (c == '=')
            break;
        if (inAlphabet(c))
            alphabetOnly += c;
    }
    const std::size_t whole = alphabetOnly.size() / 4 * 4;
    decodeGroups(alphabetOnly.substr(0, whole), bytes);
    const std::size_t rest = alphabetOnly.size() - whole;
    if (rest < 2)
        return; // one value holds no whole byte
    // Filled up with zero values; of the group's three bytes the first rest - 1 are whole.
    std::vector<unsigned char> group;
    decodeGroups(alphabetOnly.substr(whole) + std::string(4 - rest, 'A'), group);
    bytes.insert(bytes.end(), group.begin(), group.begin() + (rest - 1));
}

void sendDefaultProductIcon(HttpRequest& request, bool enabled)
{
    const StaticFile* icon = staticFile(enabled ? "/images/icon_default_product.gif"
                                                : "/images/icon_default_product_disabled.gif");
    if (!icon)
        throw error(errkind::internal) << "No default product icon";
    sendGif(request, icon->bytes, icon->size);
}

void sendProductIcon(HttpRequest& request, bool enabled, SessionGate& gate)
{
    // Without a login the backend is not asked, and the gate writes nothing:
    // the image still shows.
    const std::string productId = gate.loggedIn(request) ? queryProductId(request) : std::string();
    const std::vector<unsigned char> icon =
        productId.empty() ? std::vector<unsigned char>() : fetchIcon(request, productId, enabled);
    if (icon.empty())
        sendDefaultProductIcon(request, enabled);
    else
        sendGif(request, icon.data(), icon.size());
}

void sendProductIcon(HttpRequest& request, bool enabled) { sendProductIcon(request, enabled, sessionGate()); }
void sendEnabledProductIcon(HttpRequest& request) { sendProductIcon(request, true); }
void sendDisabledProductIcon(HttpRequest& request) { sendProductIcon(request, false); }

} // namespace webfront
