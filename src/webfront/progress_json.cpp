#include "webfront/progress_json.h"

#include <tinyxml.h>

#include "common/log.h"
#include "webfront/js_html_literal.h"
#include "webfront/progress_rows.h"
#include "webfront/script_literals.h"

namespace webfront {

namespace {

// scriptString writes only \u escapes, which JSON reads the same way, and
// escapes '<' besides, so no browser can take the answer for a page.
std::string jsonString(const std::string& text) { return scriptString(text); }

std::string productsJson(const TiXmlElement& products)
{
    std::string array = "[";
    for (const TiXmlElement* product = products.FirstChildElement("product"); product;
         product = product->NextSiblingElement("product")) {
        const std::string entry = productProgressJson(*product);
        if (entry.empty())
            continue;
        if (array.size() > 1)
            array += ",";
        array += entry;
    }
    return array + "]";
}

} // namespace

std::string productProgressJson(const TiXmlElement& product)
{
    const char* id = product.Attribute("id");
    const TiXmlElement* progress = lastProgress(product);
    const char* status = progress ? progress->Attribute("status") : nullptr;
    if (!id || !product.FirstChildElement() || !status)
        return std::string();
    std::string entry = "{\"prodId\":" + jsonString(id) + ",\"status\":" + jsonString(status);
    if (const char* percentage = progress->Attribute("percentage"))
        entry += ",\"percentage\":" + jsonString(percentage);
    return entry + "}";
}

std::string consoleOutputJson(const TiXmlElement& console)
{
    std::string output;
    const char* literal = console.GetText();
    if (literal && !readJsHtmlLiteral(literal, output))
        LogRecord(1) << "Progress: the console delta is no script string, dropped: " << literal << std::endl;
    return "{\"output\":" + jsonString(output) + "}";
}

std::string progressJson(const TiXmlElement* first)
{
    std::string body = "[";
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        const std::string name = element->Value();
        std::string member;
        if (name == "products")
            member = productsJson(*element);
        else if (name == "console")
            member = "[" + consoleOutputJson(*element) + "]";
        else
            continue;
        if (body.size() > 1)
            body += ",";
        body += member;
    }
    return body + "]";
}

} // namespace webfront
