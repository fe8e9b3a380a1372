#include "webfront/product_selection_rows.h"

#include <memory>
#include <new>

#include <tinyxml.h>

#include "common/messages.h"
#include "webfront/form_encoding.h"
#include "webfront/html_text.h"
#include "webfront/interrupted_run_element.h"
#include "webfront/message_boxes.h"
#include "webfront/release_choices.h"
#include "webfront/script_literals.h"

namespace webfront {

namespace {

// A script call with the id as its one argument, for an event attribute.
std::string handler(const char* function, const std::string& id)
{
    return escapeHtml(std::string(function) + "(" + scriptString(id) + ")");
}

std::string message(const char* id) { return Messages::getMessage(id); }

std::string newProductTable(const std::string& id, const std::string& attrId, const std::string& options)
{
    return "        <tr><th>Install version:</th><td colspan=\"2\"><select name=\"rel_" + attrId + "\" id=\"rels_" +
           attrId + "\" disabled=\"disabled\" onchange=\"" + handler("setInstallationTypes", id) + "\">\n" +
           options + "</select></td></tr>\n" +
           "        <tr><th>" + message("web_installation_type") + "</th><td><select name=\"itypes_" + attrId +
           "\" id=\"itypes_" + attrId + "\" disabled=\"disabled\" onchange=\"" + handler("setITypeDesc", id) +
           "\"></select></td><td class=\"preview\"><label><input type=\"checkbox\" class=\"chbox\" name=\"preview_" +
           attrId + "\" id=\"preview_" + attrId + "\" value=\"true\" disabled=\"disabled\" /> " +
           message("web_preview_components") + "</label></td></tr>\n" +
           "        <tr class=\"type-description\"><th>&nbsp;</th><td colspan=\"2\" id=\"" + attrId +
           "_itypes_desc\">Install the most used components</td></tr>\n";
}

std::string upgradeTable(const std::string& attrId, const std::string& installedVersion, const std::string& options)
{
    return "        <tr><th>" + message("web_installed_version") + "</th><td colspan=\"2\">" +
           escapeHtml(installedVersion) + "</td></tr>\n" +
           "        <tr><th>" + message("web_upgrade_to") + "</th><td><select name=\"rel_" + attrId + "\" id=\"rels_" +
           attrId + "\" disabled=\"disabled\">\n" + options + "</select></td><td></td></tr>\n";
}

std::string feedbackBlock()
{
    return "<label for=\"customer_feedback_enabled\">\n"
           "  <div class=\"customer_feedback_block\">\n"
           "    <input type=\"hidden\" name=\"customer_feedback_required\" value=\"1\" />\n"
           "    <input type=\"checkbox\" id=\"customer_feedback_enabled\" name=\"customer_feedback_enabled\" "
           "value=\"1\" checked=\"checked\" /> " +
           message("web_customer_feedback") + "\n  </div>\n</label><br/>\n";
}

const TiXmlElement* firstNamed(const TiXmlElement* element, const std::string& name)
{
    while (element && element->ValueStr() != name)
        element = element->NextSiblingElement();
    return element;
}

} // namespace

bool renderProductRow(const TiXmlElement& product, PageValues& values)
{
    const char* idText = product.Attribute("id");
    const char* nameText = product.Attribute("name");
    if (!idText || !nameText)
        return false;
    const std::string id = idText;
    const char* installedVersion = product.Attribute("current_version");

    // The release an interrupted run was changing the product to stays on
    // offer, installed or not: asking for it again finishes that run.
    const TiXmlElement* interrupted = product.FirstChildElement("interrupted_run");
    const char* unfinished = interrupted ? interrupted->Attribute("release_id") : nullptr;
    std::vector<ReleaseChoice> choices;
    for (const TiXmlElement* releases = product.FirstChildElement("releases"); releases;
         releases = releases->NextSiblingElement("releases"))
        collectReleaseChoices(*releases, installedVersion, choices, unfinished ? unfinished : "");
    if (choices.empty())
        return false;

    const std::string jsId = scriptString(id);
    values["recheck_submit_code"] += "  if (document.getElementById(\"checker_\" + " + jsId + ").checked) {\n" +
                                     "    submitDisabled = false;\n" +
                                     "    if (selectedProducts != \"\") selectedProducts += \" \";\n" +
                                     "    selectedProducts += " + jsId + ";\n  }\n";
    values["recheck_calls"] += "  prodSelect(" + jsId + ");\n";

    const std::string attrId = escapeHtml(id);
    const std::string options = releaseOptions(choices);
    const std::string icon =
        installedVersion ? "/get_enabled_product_icon?prod_id=" : "/get_disabled_product_icon?prod_id=";
    values["products_list"] +=
        "<tr id=\"row_" + attrId + "\">\n" +
        "  <td class=\"select\"><input type=\"checkbox\" class=\"chbox\" value=\"" + attrId + "\" id=\"checker_" +
        attrId + "\"" + (attributeIsTrue(&product, "selected") ? " checked=\"checked\"" : "") + " onclick=\"" +
        handler("prodSelect", id) + "\" /></td>\n" +
        "  <td class=\"product\" style=\"background-image: url('" + icon + urlEncoded(id) + "');\">\n" +
        "    <h3>" + escapeHtml(nameText) + "</h3>\n" +
        "    <table cellspacing=\"0\">\n" +
        (installedVersion ? upgradeTable(attrId, installedVersion, options) : newProductTable(id, attrId, options)) +
        "    </table>\n  </td>\n</tr>\n";

    if (!installedVersion) {
        appendInstallTypeScripts(choices, values);
        values["recheck_calls"] += "  setInstallationTypes(" + jsId + ");\n";
    }
    return true;
}

void renderBestWithNotice(const TiXmlElement& bestWith, PageValues& values)
{
    std::string items;
    for (const TiXmlElement* product = bestWith.FirstChildElement("product"); product;
         product = product->NextSiblingElement("product")) {
        const char* description = product->Attribute("description");
        const char* version = product->Attribute("version");
        const TiXmlElement* better = product->FirstChildElement("bestwith");
        if (!description || !version || !better)
            continue;
        const char* betterDescription = better->Attribute("description");
        const char* betterVersion = better->Attribute("version");
        const char* insteadOf = better->Attribute("instead_of");
        if (!betterDescription || !betterVersion || !insteadOf)
            continue;
        items += "    <li>" + escapeHtml(description) + " v." + escapeHtml(version) + message("web_works_better") +
                 escapeHtml(betterDescription) + " v." + escapeHtml(betterVersion) + ".<br />" +
                 message("web_instead_of") + escapeHtml(betterDescription) + " v." + escapeHtml(insteadOf) +
                 "</li>\n";
    }
    values["bestwith_notice"] += "<div class=\"msg-warning\">\n  <p>" + message("web_bestwith_intro") +
                                 "</p>\n  <ul>\n" + items + "  </ul>\n  " + message("web_bestwith_outtro") +
                                 "\n</div>\n";
}

void setProductSelectionValues(const TiXmlElement* returned, const std::string& status, PageValues& values,
                               std::vector<std::string>& messages)
{
    if (status == "warning")
        if (const TiXmlElement* bestWith = firstNamed(returned, "bestwith_info"))
            renderBestWithNotice(*bestWith, values);

    bool anyProduct = false;
    bool rows = false;
    const TiXmlElement* products = firstNamed(returned, "products");
    if (products) {
        for (const TiXmlElement* product = products->FirstChildElement("product"); product;
             product = product->NextSiblingElement("product")) {
            anyProduct = true;
            rows = renderProductRow(*product, values) || rows;
            const std::string interrupted = interruptedRunNoticeOf(*product);
            if (!interrupted.empty())
                messages.push_back(interrupted);
        }
    }
    if (rows)
        values["select_products_caption"] = message("web_select_products");
    else
        messages.push_back(message(anyProduct ? "web_products_allready_installed" : "releases_reporter_list_empty"));
    if (anyProduct && attributeIsTrue(products, "customer_feedback_required"))
        values["customer_feedback_block"] = feedbackBlock();
}

} // namespace webfront
