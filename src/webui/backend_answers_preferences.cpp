#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "common/conversions.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/port_range.h"
#include "common/secret_mask.h"
#include "common/source_url.h"
#include "common/tinybind.h"
#include "webui/backend_protocol.h"
#include "webui/web_preferences.h"

namespace {

// The port as the operator typed it: stringToInt's rule within int, and a
// TCP port. False, with the reason, for a text that is no such number.
bool readPort(const std::string& text, int& port, std::string& refused)
{
    std::int64_t value = 0;
    try {
        value = stringToInt(text);
    } catch (const error& e) {
        refused = e.lines().front();
        return false;
    }
    if (value < INT_MIN || value > INT_MAX) {
        refused = Messages::getMessage("err_non_digit");
        return false;
    }
    if (!isPortInRange(value)) {
        refused = Messages::getMessage("err_port_range");
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

tinybind::ChildElement section(TiXmlElement* request, const char* name)
{
    return tinybind::ChildElement(request->FirstChildElement(name));
}

// Empties, at any depth, every attribute whose name says it holds a password.
void emptyPasswords(TiXmlElement& element)
{
    for (TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        if (namesPassword(attribute->NameTStr()))
            attribute->SetValue("");
    for (TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        emptyPasswords(*child);
}

// Leaves the password out of every mirror URL of a "preferences" element's
// sources: answers show the user, never the password.
void dropMirrorPasswords(TiXmlElement& preferences)
{
    for (TiXmlElement* source = preferences.FirstChildElement("source"); source;
         source = source->NextSiblingElement("source"))
        for (TiXmlElement* mirror = source->FirstChildElement("mirror"); mirror;
             mirror = mirror->NextSiblingElement("mirror"))
            if (const char* url = mirror->Attribute("src"))
                mirror->SetAttribute("src", withoutUrlPasswords(url));
}

// Returns the number of marks made.
int readSource(WebPreferences& preferences, const tinybind::ChildElement& source)
{
    int marks = 0;
    try {
        const std::string type = tinybind::getAttribute(source, "type");
        if (type == "orvane") {
            preferences.sourceUrl = Options::defaultSourceLocation;
        } else if (type == "mirror") {
            // The answers' URL posted back keeps the password it was shown without.
            const std::string posted = tinybind::getAttribute(tinybind::childElement(source, "mirror"), "src");
            if (posted != withoutUrlPasswords(preferences.sourceUrl))
                preferences.sourceUrl = posted;
        } else if (type == "local") {
            preferences.sourceUrl = tinybind::getAttribute(tinybind::childElement(source, "source"), "path");
        } else {
            BackendProtocol::ErrorMarker mark(source);
            if (type.empty())
                mark << "Attribute 'type' is empty";
            else
                mark << "Invalid source type: " << type;
            marks = 1;
        }
        preferences.targetDirectory = tinybind::getAttribute(tinybind::childElement(source, "target"), "path");
    } catch (const tinybind::err& e) {
        BackendProtocol::ErrorMarker(source) << "XML error: " << e.text;
        ++marks;
    }
    return marks;
}

int readProxy(WebPreferences& preferences, const tinybind::ChildElement& proxy)
{
    try {
        Downloader::Proxy& current = preferences.proxy;
        // The box unticked switches the proxy, or its authentication, off.
        if (tinybind::getAttribute(proxy, "use") != "true") {
            current.host.clear();
            current.user.clear();
            current.password.clear();
            return 0;
        }
        current.host = tinybind::getAttribute(proxy, "host");
        std::string refused;
        if (!readPort(tinybind::getAttribute(proxy, "port"), current.port, refused)) {
            BackendProtocol::ErrorMarker(proxy) << refused;
            return 1;
        }
        tinybind::ChildElement auth(proxy.element);
        auth.find("auth");
        if (!auth.element || tinybind::getAttribute(auth, "use") != "true") {
            current.user.clear();
            current.password.clear();
            return 0;
        }
        const std::string user = tinybind::getAttribute(auth, "user");
        const std::string password = tinybind::getAttribute(auth, "password");
        // Answers send the password empty, so an empty one posted back for
        // the same user means "unchanged".
        if (!(password.empty() && user == current.user))
            current.password = password;
        current.user = user;
    } catch (const tinybind::err& e) {
        BackendProtocol::ErrorMarker(proxy) << "XML error: " << e.text;
        return 1;
    }
    return 0;
}

int readPorts(WebPreferences& preferences, const tinybind::ChildElement& ports)
{
    try {
        preferences.portsMode = tinybind::getAttribute(ports, "use");
        if (preferences.portsMode == "custom")
            preferences.portsTarballUrl = tinybind::getAttribute(tinybind::childElement(ports, "tarball"), "src");
        else
            preferences.portsTarballUrl.clear();
        const tinybind::ChildElement cvsup = tinybind::childElement(ports, "cvsup");
        if (tinybind::getAttribute(cvsup, "use") == "true")
            preferences.cvsupHost = tinybind::getAttribute(cvsup, "from");
        preferences.masterSiteOverride = tinybind::getText(tinybind::childElement(ports, "master_site_override"), true);
        preferences.portsDirectory = tinybind::getAttribute(tinybind::childElement(ports, "target"), "path");
    } catch (const tinybind::err& e) {
        BackendProtocol::ErrorMarker(ports) << "XML error: " << e.text;
        return 1;
    }
    return 0;
}

} // namespace

void BackendProtocol::sendPreferences(const std::string& sourceUrl, const std::string& targetDirectory,
                                      const std::string& proxyHost, int proxyPort, const std::string& proxyUser)
{
    std::unique_ptr<TiXmlElement> preferences(new TiXmlElement("preferences"));
    TiXmlElement* source = new TiXmlElement("source");
    preferences->LinkEndChild(source);
    if (sourceUrl == Options::defaultSourceLocation) {
        source->SetAttribute("type", "orvane");
    } else if (isAbsolutePath(sourceUrl)) {
        source->SetAttribute("type", "local");
        TiXmlElement* path = new TiXmlElement("source");
        path->SetAttribute("path", sourceUrl);
        source->LinkEndChild(path);
    } else {
        source->SetAttribute("type", "mirror");
        TiXmlElement* mirror = new TiXmlElement("mirror");
        mirror->SetAttribute("src", withoutUrlPasswords(sourceUrl));
        source->LinkEndChild(mirror);
    }
    TiXmlElement* target = new TiXmlElement("target");
    target->SetAttribute("path", targetDirectory);
    source->LinkEndChild(target);

    TiXmlElement* proxy = new TiXmlElement("proxy");
    preferences->LinkEndChild(proxy);
    if (proxyHost.empty()) {
        proxy->SetAttribute("use", "false");
    } else {
        proxy->SetAttribute("use", "true");
        proxy->SetAttribute("host", proxyHost);
        proxy->SetAttribute("port", proxyPort);
        if (!proxyUser.empty()) {
            TiXmlElement* auth = new TiXmlElement("auth");
            auth->SetAttribute("user", proxyUser);
            // The password never leaves the backend; an empty one posted
            // back keeps it.
            auth->SetAttribute("password", "");
            proxy->LinkEndChild(auth);
        }
    }
    getRoot()->LinkEndChild(preferences.release());
}

bool BackendProtocol::parsePreferences(WebPreferences& preferences, TiXmlElement* request)
{
    int marks = 0;
    const tinybind::ChildElement source = section(request, "source");
    if (source.element)
        marks += readSource(preferences, source);
    const tinybind::ChildElement proxy = section(request, "proxy");
    if (proxy.element)
        marks += readProxy(preferences, proxy);
    const tinybind::ChildElement ports = section(request, "ports");
    if (ports.element)
        marks += readPorts(preferences, ports);
    if (marks == 0)
        return true;

    setStatus("bad_values");
    std::unique_ptr<TiXmlElement> copy(new TiXmlElement(*request));
    emptyPasswords(*copy);
    dropMirrorPasswords(*copy);
    getRoot()->LinkEndChild(copy.release());
    return false;
}
