#include "webfront/preferences_form.h"

#include <tinyxml.h>

#include "common/tinybind.h"
#include "webfront/html_text.h"

namespace webfront {

namespace {

// Copies the attribute when it is there; an absent one keeps the value.
void readAttribute(const TiXmlElement& element, const char* name, std::string& value)
{
    const char* text = element.Attribute(name);
    if (text)
        value = text;
}

void readSwitch(const TiXmlElement& element, const char* name, bool& value)
{
    const char* text = element.Attribute(name);
    if (text)
        value = std::string(text) == "true";
}

void readSource(const TiXmlElement& source, PreferencesForm& form)
{
    const char* type = source.Attribute("type");
    if (!type)
        return;
    const std::string name = type;
    if (name == "orvane")
        form.sourceType = SourceType::official;
    else if (name == "mirror")
        form.sourceType = SourceType::mirror;
    else if (name == "local")
        form.sourceType = SourceType::local;
    for (const TiXmlElement* child = source.FirstChildElement(); child; child = child->NextSiblingElement()) {
        FormField* field = nullptr;
        if (child->ValueStr() == "mirror") {
            field = &form.mirrorUrl;
            readAttribute(*child, "src", field->text);
        } else if (child->ValueStr() == "source") {
            field = &form.sourcePath;
            readAttribute(*child, "path", field->text);
        } else if (child->ValueStr() == "target") {
            field = &form.targetPath;
            readAttribute(*child, "path", field->text);
        }
        if (field)
            readFieldError(*child, field->check, form);
    }
}

void readProxy(const TiXmlElement& proxy, PreferencesForm& form)
{
    readSwitch(proxy, "use", form.useProxy);
    readAttribute(proxy, "host", form.proxyHost);
    readAttribute(proxy, "port", form.proxyPort);
    const TiXmlElement* auth = proxy.FirstChildElement("auth");
    if (auth) {
        readAttribute(*auth, "user", form.proxyUser);
        // The backend names a set user without "use": that user is in use,
        // and showing the box unticked would drop the credentials on saving.
        if (auth->Attribute("use"))
            readSwitch(*auth, "use", form.proxyAuthentication);
        else
            form.proxyAuthentication = !form.proxyUser.empty();
        readFieldError(*auth, form.authCheck, form);
    }
    readFieldError(proxy, form.proxyCheck, form);
}

void readPorts(TiXmlElement& ports, PreferencesForm& form)
{
    const char* use = ports.Attribute("use");
    if (use) {
        const std::string mode = use;
        if (mode == "system")
            form.portsSource = PortsSource::system;
        else if (mode == "product")
            form.portsSource = PortsSource::product;
        else if (mode == "custom")
            form.portsSource = PortsSource::custom;
        else if (mode == "not_supported")
            form.portsSource = PortsSource::notOffered;
    }
    for (TiXmlElement* child = ports.FirstChildElement(); child; child = child->NextSiblingElement()) {
        FormField* field = nullptr;
        if (child->ValueStr() == "tarball") {
            field = &form.tarballUrl;
            readAttribute(*child, "src", field->text);
        } else if (child->ValueStr() == "target") {
            field = &form.portsDirectory;
            readAttribute(*child, "path", field->text);
            const char* readOnly = child->Attribute("readonly");
            if (readOnly)
                form.portsDirectoryReadOnly = std::string(readOnly) != "false";
        } else if (child->ValueStr() == "cvsup") {
            field = &form.cvsupUrl;
            readSwitch(*child, "use", form.useCvsup);
            readAttribute(*child, "from", field->text);
        } else if (child->ValueStr() == "master_site_override") {
            field = &form.masterSiteOverride;
            field->text = tinybind::getText(tinybind::ChildElement(child), true);
        }
        if (field)
            readFieldError(*child, field->check, form);
    }
}

} // namespace

void readPreferences(TiXmlElement& preferences, PreferencesForm& form)
{
    form.portsSource = PortsSource::notOffered;
    for (TiXmlElement* child = preferences.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "source")
            readSource(*child, form);
        else if (child->ValueStr() == "proxy")
            readProxy(*child, form);
        else if (child->ValueStr() == "ports")
            readPorts(*child, form);
    }
}

bool readFieldError(const TiXmlElement& element, FieldCheck& check, PreferencesForm& form)
{
    const TiXmlElement* error = element.FirstChildElement("error");
    if (!error)
        return true;
    form.valid = false;
    check.accepted = false;
    for (const TiXmlNode* node = error->FirstChild(); node; node = node->NextSibling()) {
        const TiXmlText* text = node->ToText();
        if (text) {
            check.message = "<div class=\"form-error-description\">" + escapeHtml(text->ValueStr()) + "</div>\n";
            break;
        }
    }
    return false;
}

} // namespace webfront
