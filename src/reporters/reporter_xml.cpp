#include "reporters/reporter.h"

#include <tinyxml.h>

#include "common/run_record.h"
#include "common/run_record_changes_xml.h"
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

TiXmlElement interruptedRunElement(const RunRecord::Product& product, bool finished)
{
    TiXmlElement interrupted("interrupted_run");
    interrupted.SetAttribute("product_id", printableText(product.productId));
    interrupted.SetAttribute("release_id", printableText(product.releaseId));
    interrupted.SetAttribute("last_step", runrecord::lastStepToken(product));
    if (finished)
        interrupted.SetAttribute("finished", "true");
    appendRecordedChanges(interrupted, product);
    return interrupted;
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
    // What an interrupted earlier run left unfinished comes with every answer;
    // what this run finished of it, marked so, with the run's own.
    for (const RunRecord::Product& product : runrecord::foundAtStart())
        root->InsertEndChild(interruptedRunElement(product, false));
    for (const RunRecord::Product& product : runrecord::finishedHere())
        root->InsertEndChild(interruptedRunElement(product, true));
    // Messages carry whatever the operator, a file or a server put in them.
    makeXmlSafe(document);

    // TinyXML's stream form: no indentation, no line breaks, so one line.
    out << document << std::endl;
    return out;
}
