#include "webfront/progress_rows.h"

#include <string>

#include <tinyxml.h>

#include "common/messages.h"
#include "webfront/form_encoding.h"
#include "webfront/html_text.h"

namespace webfront {

namespace {

const char hidden[] = " style=\"display: none\"";

// A gauge image; the hidden ones replace their neighbours as the bar fills.
std::string image(const std::string& file, const std::string& alt, const std::string& id, bool shown)
{
    return "<img src=\"/images/gauge/" + file + "\" alt=\"" + alt + "\" id=\"" + id + "\"" + (shown ? "" : hidden) +
           " />";
}

// Empty until the script's first poll fills it.
std::string gauge(const std::string& id, bool shown)
{
    return "      <table id=\"" + id + "_progress\" class=\"gauge\" width=\"100%\" cellspacing=\"0\"" +
           (shown ? "" : hidden) + "><tr>\n" +
           "        <td>" + image("begin-empty.gif", "", id + "_start_image_empty", true) +
           image("begin-filled.gif", "", id + "_start_image_filled", false) + "</td>\n" +
           "        <td width=\"0%\" class=\"bar-filled\" id=\"" + id + "_filled_part\">" +
           image("empty.gif", "0% completed", id + "_empty_half1", true) +
           image("fill.gif", "0% completed", id + "_filled_half1", false) + "</td>\n" +
           "        <td width=\"100%\" class=\"bar-empty\" id=\"" + id + "_empty_part\">" +
           image("empty.gif", "100% to go", id + "_empty_half2", true) +
           image("fill.gif", "100% to go", id + "_filled_half2", false) + "</td>\n" +
           "        <td>" + image("end-empty.gif", "", id + "_end_image_empty", true) +
           image("end-filled.gif", "", id + "_end_image_filled", false) + "</td>\n" +
           "      </tr></table>\n";
}

std::string note(const std::string& id, const char* suffix, const char* style, const std::string& text, bool shown)
{
    return "      <span id=\"" + id + suffix + "\" class=\"" + style + "\"" + (shown ? "" : hidden) + ">" + text +
           "</span>\n";
}

} // namespace

void renderProductStatus(const TiXmlElement& product, PageValues& values)
{
    const char* id = product.Attribute("id");
    const char* name = product.Attribute("name");
    const char* version = product.Attribute("version");
    const TiXmlElement* progress = lastProgress(product);
    const char* status = progress ? progress->Attribute("status") : nullptr;
    if (!id || !name || !product.Attribute("action") || !version || !product.FirstChildElement() || !status)
        return;

    const std::string state = status;
    const std::string attrId = escapeHtml(id);
    values["products_status"] +=
        "  <tr>\n    <th><div class=\"product\" style=\"background-image: url('/get_enabled_product_icon?prod_id=" +
        urlEncoded(id) + "');\">" + escapeHtml(name) + " " + escapeHtml(version) + "</div></th>\n    <td>\n" +
        note(attrId, "_waiting", "note-wait", Messages::getMessage("web_progress_waiting"), state == "waiting") +
        note(attrId, "_ok", "note-ok", "&nbsp;", state == "completed") +
        note(attrId, "_error", "note-error", "&nbsp;", state == "failed") +
        note(attrId, "_inprogress", "note-wait", Messages::getMessage("web_inprogress"), state == "started") +
        gauge(attrId, state == "in_progress") + "    </td>\n  </tr>\n";
    if (state == "waiting" || state == "in_progress")
        values["successor_visibility"] = "style=\"display:none\"";
}

void renderProductsStatus(const TiXmlElement& products, PageValues& values)
{
    for (const TiXmlElement* product = products.FirstChildElement("product"); product;
         product = product->NextSiblingElement("product"))
        renderProductStatus(*product, values);
}

void renderConsoleContent(const TiXmlElement& console, PageValues& values)
{
    if (const char* text = console.GetText())
        values["console_content"] += text;
}

void setProgressValues(const TiXmlElement* first, PageValues& values)
{
    if (!first)
        return;
    values["progress_caption"] = Messages::getMessage("web_progress_caption");
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        const std::string name = element->Value();
        if (name == "products")
            renderProductsStatus(*element, values);
        else if (name == "console")
            renderConsoleContent(*element, values);
    }
}

const TiXmlElement* lastProgress(const TiXmlElement& product)
{
    const TiXmlElement* last = nullptr;
    for (const TiXmlElement* progress = product.FirstChildElement("progress"); progress;
         progress = progress->NextSiblingElement("progress"))
        last = progress;
    return last;
}

} // namespace webfront
