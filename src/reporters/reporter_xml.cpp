#include "reporters/reporter.h"

#include <tinyxml.h>

#include "common/run_record.h"
#include "common/printable_text.h"
#include "common/xml_safe_text.h"

namespace {

const char* statusWord(int status)
{
    switch (status) {
    case Reporter::STATUS_OK:
        return "ok";
    case Reporter::STATUS_ERROR:
        return "error";
    case Reporter::STATUS_BUSY:
        return "busy";
    default:
        return "";
    }
}

} // namespace

std::ostream& Reporter::printXml(std::ostream& out, const TiXmlElement* data) const
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));

    TiXmlElement* root = new TiXmlElement("quillmate");
    document.LinkEndChild(root);
    root->SetAttribute("status", xmlStatusPrefix + statusWord(status));
    if (!error_message.empty()) {
        root->SetAttribute("error_message", error_message);
        if (!error_class.empty())
            root->SetAttribute("error_class", error_class);
    }
    if (data)
        root->InsertEndChild(*data);
    // What an interrupted earlier run left unfinished comes with every answer.
    for (const RunRecord::Product& product : runrecord::foundAtStart()) {
        TiXmlElement interrupted("interrupted_run");
        interrupted.SetAttribute("product_id", printableText(product.productId));
        interrupted.SetAttribute("release_id", printableText(product.releaseId));
        interrupted.SetAttribute("last_step", runrecord::lastStepToken(product));
        root->InsertEndChild(interrupted);
    }
    // Messages carry whatever the operator, a file or a server put in them.
    makeXmlSafe(document);

    // TinyXML's stream form: no indentation, no line breaks, so one line.
    out << document << std::endl;
    return out;
}
