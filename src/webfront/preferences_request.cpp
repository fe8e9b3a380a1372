#include "webfront/preferences_request.h"

#include <tinyxml.h>

#include "common/messages.h"
#include "common/path_text.h"
#include "webfront/backend_exchange.h"
#include "webfront/message_boxes.h"

namespace webfront {

namespace {

const std::size_t fieldCapacity = 1024;

std::string postedText(const std::string& body, const char* name)
{
    char value[fieldCapacity];
    HttpRequest::getVar(name, body.data(), body.size(), value, sizeof value);
    return value;
}

bool postedSwitch(const std::string& body, const char* name) { return postedText(body, name) == "true"; }

const char* yesNo(bool on) { return on ? "true" : "false"; }

TiXmlElement pathElement(const char* name, const char* attribute, const std::string& value)
{
    TiXmlElement element(name);
    element.SetAttribute(attribute, value);
    return element;
}

TiXmlElement sourceElement(const PreferencesForm& form)
{
    TiXmlElement source("source");
    const char* type = form.sourceType == SourceType::mirror  ? "mirror"
                       : form.sourceType == SourceType::local ? "local"
                                                              : "orvane";
    source.SetAttribute("type", type);
    source.InsertEndChild(pathElement("mirror", "src", form.mirrorUrl.text));
    source.InsertEndChild(pathElement("source", "path", form.sourcePath.text));
    source.InsertEndChild(pathElement("target", "path", form.targetPath.text));
    return source;
}

TiXmlElement proxyElement(const PreferencesForm& form)
{
    TiXmlElement proxy("proxy");
    proxy.SetAttribute("use", yesNo(form.useProxy));
    proxy.SetAttribute("host", form.proxyHost);
    proxy.SetAttribute("port", form.proxyPort);
    TiXmlElement auth("auth");
    auth.SetAttribute("use", yesNo(form.proxyAuthentication));
    auth.SetAttribute("user", form.proxyUser);
    auth.SetAttribute("password", form.proxyPassword);
    proxy.InsertEndChild(auth);
    return proxy;
}

TiXmlElement portsElement(const PreferencesForm& form)
{
    TiXmlElement ports("ports");
    const char* use = form.portsSource == PortsSource::system    ? "system"
                      : form.portsSource == PortsSource::product ? "product"
                                                                 : "custom";
    ports.SetAttribute("use", use);
    if (form.portsSource == PortsSource::custom)
        ports.InsertEndChild(pathElement("tarball", "src", form.tarballUrl.text));
    ports.InsertEndChild(pathElement("target", "path", form.portsDirectory.text));
    TiXmlElement cvsup("cvsup");
    cvsup.SetAttribute("use", yesNo(form.useCvsup));
    cvsup.SetAttribute("from", form.cvsupUrl.text);
    ports.InsertEndChild(cvsup);
    TiXmlElement override("master_site_override");
    if (!form.masterSiteOverride.text.empty())
        override.InsertEndChild(TiXmlText(form.masterSiteOverride.text));
    ports.InsertEndChild(override);
    return ports;
}

} // namespace

PreferencesForm postedPreferences(const std::string& formBody)
{
    PreferencesForm form;
    const std::string type = postedText(formBody, "srctype");
    form.sourceType = type == "mirror"  ? SourceType::mirror
                      : type == "local" ? SourceType::local
                                        : SourceType::official;
    form.mirrorUrl.text = trim(postedText(formBody, "mirror_url"));
    form.sourcePath.text = trim(postedText(formBody, "source_path"));
    form.targetPath.text = trim(postedText(formBody, "target_path"));
    form.useProxy = postedSwitch(formBody, "use_proxy");
    form.proxyHost = trim(postedText(formBody, "proxy_host"));
    form.proxyPort = postedText(formBody, "proxy_port");
    form.proxyAuthentication = postedSwitch(formBody, "proxy_auth");
    form.proxyUser = postedText(formBody, "proxy_user");
    form.proxyPassword = postedText(formBody, "proxy_pwd");
    const std::string snapshot = postedText(formBody, "snapshot");
    form.portsSource = snapshot == "system_ports"    ? PortsSource::system
                       : snapshot == "product_ports" ? PortsSource::product
                       : snapshot == "custom_ports"  ? PortsSource::custom
                                                     : PortsSource::notOffered;
    form.tarballUrl.text = trim(postedText(formBody, "tarball_url"));
    form.portsDirectory.text = trim(postedText(formBody, "ports_dir"));
    form.useCvsup = postedSwitch(formBody, "cvsup");
    form.cvsupUrl.text = trim(postedText(formBody, "cvsup_url"));
    form.masterSiteOverride.text = trim(postedText(formBody, "master_site_override"));
    return form;
}

std::string preferencesRequest(const PreferencesForm& form)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "set_preferences");
    request.InsertEndChild(command);
    TiXmlElement preferences("preferences");
    preferences.InsertEndChild(sourceElement(form));
    preferences.InsertEndChild(proxyElement(form));
    if (form.portsSource != PortsSource::notOffered)
        preferences.InsertEndChild(portsElement(form));
    request.InsertEndChild(preferences);

    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    request.Accept(&printer);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" + printer.Str() + "\n";
}

std::string sendPreferences(const PreferencesForm& form) { return sendBackendRequest(preferencesRequest(form)); }

std::string postPreferences(HttpRequest& request, const std::string& sessionId, HeldPasswords& held)
{
    // Switched first, so that the page after the save is already in the new language.
    std::string chosen = postedText(request.input, "login_locale");
    chosen = chosen.substr(0, chosen.find('.'));
    if (languageOf(chosen) != languageOf(Messages::getLocale()))
        setLocale(chosen);
    PreferencesForm posted = postedPreferences(request.input);
    held.fillIn(sessionId, posted);
    const std::string answer = sendPreferences(posted);
    std::string errorText;
    std::string status;
    if (checkAnswer(answer, errorText, status) && status == "bad_values")
        held.hold(sessionId, posted);
    else
        held.clear();
    return answer;
}

} // namespace webfront
