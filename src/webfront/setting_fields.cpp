#include "webfront/setting_fields.h"

#include <tinyxml.h>

#include "webfront/html_text.h"
#include "webfront/script_literals.h"

namespace webfront {

const char* const hiddenSettingType = "__type_hidden__tei9Rae9__";

namespace {

struct SettingFields {
    std::string id;
    std::string label;
    std::string value;
    bool hasError = false;
    std::string error;
};

std::string attributeOf(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

std::string textOf(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

SettingFields readSettingFields(const TiXmlElement& setting)
{
    SettingFields fields;
    fields.id = attributeOf(setting, "id");
    fields.value = attributeOf(setting, "value");
    fields.label = textOf(setting.FirstChildElement("name"));
    if (fields.label.empty())
        fields.label = fields.id;
    if (const TiXmlElement* error = setting.FirstChildElement("error")) {
        fields.hasError = true;
        fields.error = textOf(error);
    }
    return fields;
}

std::string handlerName(const std::string& fieldName)
{
    return "handleClick_" + scriptIdentifierPart(fieldName);
}

// Lines 1 to 3 of the block up to the control, then the rest after it.
std::string labelStart(const SettingFields& fields, const std::string& divClass)
{
    return "        <div class=\"" + divClass + "\">\n          <span class=\"field-name\">" +
           escapeHtml(fields.label) + "</span>\n";
}

std::string labelEnd(const SettingFields& fields, bool showError)
{
    std::string html = "        </div>\n";
    if (showError && fields.hasError)
        html += "        <div class=\"form-error-description\">" + escapeHtml(fields.error) + "</div>\n";
    return html;
}

std::string labelClass(const SettingFields& fields)
{
    return fields.hasError ? "label form-error" : "label";
}

std::string labelBlock(const SettingFields& fields, const std::string& control)
{
    return labelStart(fields, labelClass(fields)) + "          <span class=\"field-value\">" + control + "</span>\n" +
           labelEnd(fields, true);
}

std::string inputControl(const char* type, const std::string& fieldName, const std::string& value)
{
    const std::string name = escapeHtml(fieldName);
    return std::string("<input class=\"input-text\" type=\"") + type + "\" name=\"" + name + "\" id=\"" + name +
           "\" value=\"" + escapeHtml(value) + "\" />";
}

void renderSettingList(const TiXmlElement& list, PageValues& values, const std::string& productId);

void renderTextSetting(const TiXmlElement& setting, PageValues& values, const std::string& productId)
{
    const SettingFields fields = readSettingFields(setting);
    const std::string control = inputControl("text", productId + "_" + fields.id, fields.value);
    values["components_settings"] += labelBlock(fields, control);
}

// The backend sends passwords empty; whatever comes stays out of the page.
void renderPasswordSetting(const TiXmlElement& setting, PageValues& values, const std::string& productId)
{
    const SettingFields fields = readSettingFields(setting);
    values["components_settings"] += labelBlock(fields, inputControl("password", productId + "_" + fields.id, ""));
}

void renderHiddenSetting(const TiXmlElement& setting, PageValues& values, const std::string& productId)
{
    const SettingFields fields = readSettingFields(setting);
    values["components_settings"] += "        <input type=\"hidden\" name=\"" +
                                     escapeHtml(productId + "_" + fields.id) + "\" value=\"" +
                                     escapeHtml(fields.value) + "\" />\n";
}

void renderStaticTextSetting(const TiXmlElement& setting, PageValues& values)
{
    const SettingFields fields = readSettingFields(setting);
    values["components_settings"] += labelStart(fields, "label") +
                                     "          <span class=\"field-value\"><span class=\"param\">" +
                                     escapeHtml(fields.value) + "</span></span>\n" + labelEnd(fields, false);
}

// One line per dependent setting; a dependent boolean's own dependents follow
// its state, so they are disabled with it.
void collectDisableScript(const TiXmlElement& list, std::string& script, const std::string& productId)
{
    for (const TiXmlElement* child = list.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->Value();
        if (kind == "group") {
            collectDisableScript(*child, script, productId);
            continue;
        }
        if (kind != "setting" || !child->Attribute("id"))
            continue;
        const std::string fieldName = productId + "_" + attributeOf(*child, "id");
        script += "\tsetFieldDisabled(" + scriptString(fieldName) + ", dstatus);\n";
        if (attributeOf(*child, "type") == "boolean" && child->FirstChildElement("settings"))
            script += "\t" + handlerName(fieldName) + "(document.getElementById(" + scriptString(fieldName) + "));\n";
    }
}

void renderBooleanSetting(const TiXmlElement& setting, PageValues& values, const std::string& productId)
{
    const SettingFields fields = readSettingFields(setting);
    const std::string fieldName = productId + "_" + fields.id;
    const std::string name = escapeHtml(fieldName);
    const TiXmlElement* dependents = setting.FirstChildElement("settings");

    std::string control = "<input class=\"chbox\" type=\"checkbox\" name=\"" + name + "\" id=\"" + name +
                          "\"  value=\"true\"";
    if (fields.value == "true")
        control += " checked=\"\"";
    if (dependents) {
        control += " onclick=\"" + handlerName(fieldName) + "(this)\"";
        std::string disableLines;
        collectDisableScript(*dependents, disableLines, productId);
        values["checking_code"] += "function " + handlerName(fieldName) +
                                   "(ctl)\n{\n\tif (!ctl) return;\n"
                                   "\tvar dstatus = ctl.disabled || !ctl.checked;\n\n" +
                                   disableLines + "}\n";
        values["initial_recheck_code"] +=
            "\t" + handlerName(fieldName) + "(document.getElementById(" + scriptString(fieldName) + "));\n";
    }
    // Posted after the box, so a ticked box's "true" is the field's first value.
    control += " /><input type=\"hidden\" name=\"" + name + "\" value=\"false\" />";
    values["components_settings"] += labelBlock(fields, control);
    if (dependents)
        renderSettingList(*dependents, values, productId);
}

void renderEnumSetting(const TiXmlElement& setting, PageValues& values, const std::string& productId)
{
    for (const TiXmlElement* choice = setting.FirstChildElement("choice"); choice;
         choice = choice->NextSiblingElement("choice"))
        if (!choice->Attribute("id"))
            return;

    const SettingFields fields = readSettingFields(setting);
    const std::string fieldName = productId + "_" + fields.id;
    const std::string name = escapeHtml(fieldName);
    const std::string handler = handlerName(fieldName);

    std::string html = labelStart(fields, labelClass(fields)) + "          <span class=\"field-value\">\n" +
                       "            <select  name=\"" + name + "\" id=\"" + name + "\" onchange=\"" + handler +
                       "()\">\n";
    std::string function = "function " + handler + "()\n{\n";
    std::string blockLines;
    for (const TiXmlElement* choice = setting.FirstChildElement("choice"); choice;
         choice = choice->NextSiblingElement("choice")) {
        const std::string id = attributeOf(*choice, "id");
        std::string text;
        for (const TiXmlElement* optionName = choice->FirstChildElement("name"); optionName;
             optionName = optionName->NextSiblingElement("name"))
            text += textOf(optionName);
        html += "              <option value=\"" + escapeHtml(id) + "\"" +
                (fields.value == id ? " selected=\"true\"" : "") + ">" + escapeHtml(text) + "</option>\n";
        if (choice->FirstChildElement("settings"))
            blockLines +=
                "\tsetBlockShown(" + scriptString(fieldName + "_" + id) + ", ctlval === " + scriptString(id) + ");\n";
    }
    html += "            </select>\n          </span>\n" + labelEnd(fields, true);
    values["components_settings"] += html;
    values["initial_recheck_code"] += "\t" + handler + "();\n";

    if (!blockLines.empty())
        function += "\tvar ctlval = fieldValue(" + scriptString(fieldName) + ");\n" + blockLines;
    for (const TiXmlElement* choice = setting.FirstChildElement("choice"); choice;
         choice = choice->NextSiblingElement("choice")) {
        const TiXmlElement* list = choice->FirstChildElement("settings");
        if (!list)
            continue;
        values["components_settings"] += "        <div style=\"display: none\" id=\"" +
                                         escapeHtml(fieldName + "_" + attributeOf(*choice, "id")) + "\">\n";
        renderSettingList(*list, values, productId);
        values["components_settings"] += "        </div>\n";
    }
    values["checking_code"] += function + "}\n";
}

void renderSetting(const TiXmlElement& setting, PageValues& values, const std::string& productId)
{
    const char* type = setting.Attribute("type");
    if (!type || !setting.Attribute("id"))
        return;
    const std::string kind = type;
    if (kind == hiddenSettingType)
        return;
    if (kind != "static-text")
        values["parameter_lists"] += escapeHtml(shellWord(attributeOf(setting, "id"))) + " ";

    if (kind == "string" || kind == "integer" || kind == "float" || kind == "email" || kind == "domain-name" ||
        kind == "host-name" || kind == "path" || kind == "url")
        renderTextSetting(setting, values, productId);
    else if (kind == "password")
        renderPasswordSetting(setting, values, productId);
    else if (kind == "boolean")
        renderBooleanSetting(setting, values, productId);
    else if (kind == "enum")
        renderEnumSetting(setting, values, productId);
    else if (kind == "hidden")
        renderHiddenSetting(setting, values, productId);
    else if (kind == "static-text")
        renderStaticTextSetting(setting, values);
}

// Groups add no markup: their settings join the enclosing fieldset.
void renderSettingList(const TiXmlElement& list, PageValues& values, const std::string& productId)
{
    for (const TiXmlElement* child = list.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->Value();
        if (kind == "setting")
            renderSetting(*child, values, productId);
        else if (kind == "group")
            renderSettingList(*child, values, productId);
    }
}

void renderComponentSettings(const TiXmlElement& component, PageValues& values, const std::string& productId)
{
    const TiXmlElement* list = component.FirstChildElement("settings");
    if (!component.Attribute("id") || !list)
        return;
    std::string legend = attributeOf(component, "description");
    if (legend.empty())
        legend = attributeOf(component, "id");
    values["components_settings"] += "      <fieldset>\n        <legend>" + escapeHtml(legend) + "</legend>\n";
    renderSettingList(*list, values, productId);
    values["components_settings"] += "      </fieldset>\n";
}

bool isPlainWord(const std::string& word)
{
    if (word.empty())
        return false;
    for (const char c : word)
        if (c == '"' || c == '\'' || c == '\\' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
            c == '\r')
            return false;
    return true;
}

} // namespace

std::string shellWord(const std::string& word)
{
    if (isPlainWord(word))
        return word;
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void renderProductSettings(const TiXmlElement& product, PageValues& values)
{
    if (!product.Attribute("id") || !product.Attribute("name"))
        return;
    const std::string id = attributeOf(product, "id");
    values["components_settings"] += "      <h3>" + escapeHtml(attributeOf(product, "name")) + "</h3>\n";
    values["product_list"] += escapeHtml(shellWord(id)) + " ";
    values["parameter_lists"] +=
        "        <input type=\"hidden\" name=\"" + escapeHtml(id + "_parameters") + "\" value=\"";
    if (const TiXmlElement* shared = product.FirstChildElement("settings")) {
        values["components_settings"] += "      <fieldset class=\"no-legend\">\n";
        renderSettingList(*shared, values, id);
        values["components_settings"] += "      </fieldset>\n";
    }
    if (const TiXmlElement* components = product.FirstChildElement("components"))
        for (const TiXmlElement* component = components->FirstChildElement("component"); component;
             component = component->NextSiblingElement("component"))
            renderComponentSettings(*component, values, id);
    values["parameter_lists"] += "\" />\n";
}

} // namespace webfront
