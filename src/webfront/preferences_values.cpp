#include "webfront/preferences_values.h"

#include "common/messages.h"
#include "webfront/html_text.h"
#include "webfront/message_boxes.h"

namespace webfront {

namespace {

const char* checked(bool on) { return on ? "checked=\"checked\"" : ""; }

void setCheck(PageValues& values, const std::string& name, const std::string& messageName, const FieldCheck& check)
{
    values[name] = check.accepted ? "label" : "label form-error";
    values[messageName] = check.accepted ? std::string() : check.message;
}

} // namespace

std::string sourceTypeOptions(SourceType type)
{
    static const struct {
        SourceType type;
        const char* value;
        const char* messageId;
    } options[] = {
        {SourceType::official, "official", "web_official_server"},
        {SourceType::mirror, "mirror", "web_mirror_server"},
        {SourceType::local, "local", "web_local_media"},
    };
    std::string lines;
    for (const auto& option : options) {
        lines += std::string(14, ' ') + "<option value=\"" + option.value + "\"";
        if (option.type == type)
            lines += " selected=\"selected\"";
        lines += ">" + Messages::getMessage(option.messageId) + "</option>\n";
    }
    return lines;
}

void setPreferencesValues(const PreferencesForm& form, bool shown, PageValues& values)
{
    const bool portsOffered = form.portsSource != PortsSource::notOffered;
    // Not offered: the whole ports fieldset becomes a comment. Every value in
    // it is escaped, so none can end the comment early.
    values["freebsd_specific_begin"] = portsOffered ? "" : "<!--";
    values["freebsd_specific_end"] = portsOffered ? "" : "-->";
    values["warning_msg"] =
        form.valid ? std::string()
                   : "<div class=\"msg-warning\">" + Messages::getMessage("web_bad_fields_values") + "</div>\n";
    values["language_selector"] = languageSelector(false);
    values["source_types"] = sourceTypeOptions(form.sourceType);
    values["submit_disabled"] = shown ? "" : "disabled=\"disabled\"";

    values["mirror_url"] = escapeHtml(form.mirrorUrl.text);
    values["source_path"] = escapeHtml(form.sourcePath.text);
    values["target_path"] = escapeHtml(form.targetPath.text);
    values["proxy_host"] = escapeHtml(form.proxyHost);
    values["proxy_port"] = escapeHtml(form.proxyPort);
    values["proxy_user"] = escapeHtml(form.proxyUser);
    values["tarball_url"] = escapeHtml(form.tarballUrl.text);
    values["ports_dir"] = escapeHtml(form.portsDirectory.text);
    values["cvsup_url"] = escapeHtml(form.cvsupUrl.text);
    values["master_site_override"] = escapeHtml(form.masterSiteOverride.text);

    values["use_proxy"] = checked(form.useProxy);
    values["proxy_auth"] = checked(form.proxyAuthentication);
    values["do_cvsup"] = checked(form.useCvsup);
    values["use_system_ports"] = checked(form.portsSource == PortsSource::system);
    values["use_product_ports"] = checked(form.portsSource == PortsSource::product);
    values["use_custom_ports"] = checked(form.portsSource == PortsSource::custom);
    values["readonly_ports_dir"] = form.portsDirectoryReadOnly ? "disabled=\"disabled\"" : "";

    setCheck(values, "mirror_url_status", "mirror_url_errmsg", form.mirrorUrl.check);
    setCheck(values, "source_path_status", "source_path_errmsg", form.sourcePath.check);
    setCheck(values, "target_path_status", "target_path_errmsg", form.targetPath.check);
    setCheck(values, "proxy_status", "proxy_errmsg", form.proxyCheck);
    setCheck(values, "proxy_auth_status", "proxy_auth_errmsg", form.authCheck);
    setCheck(values, "tarball_url_status", "tarball_url_errmsg", form.tarballUrl.check);
    setCheck(values, "ports_dir_status", "ports_dir_errmsg", form.portsDirectory.check);
    setCheck(values, "cvsup_status", "cvsup_errmsg", form.cvsupUrl.check);
    setCheck(values, "mso_status", "mso_errmsg", form.masterSiteOverride.check);
}

} // namespace webfront
