#include "common/run_record_changes_xml.h"

#include <tinyxml.h>

#include "common/printable_text.h"

namespace {

struct Kind {
    const char* name;
    std::vector<std::string> RunRecord::Product::*list;
};

const Kind kinds[] = {{"install", &RunRecord::Product::install},
                      {"upgrade", &RunRecord::Product::upgrade},
                      {"remove", &RunRecord::Product::remove}};

} // namespace

void appendRecordedChanges(TiXmlElement& element, const RunRecord::Product& entry)
{
    for (const Kind& kind : kinds) {
        for (const std::string& component : entry.*kind.list) {
            TiXmlElement change(kind.name);
            change.SetAttribute("component", printableText(component));
            element.InsertEndChild(change);
        }
    }
}

void readRecordedChanges(const TiXmlElement& element, RunRecord::Product& entry)
{
    for (const Kind& kind : kinds) {
        for (const TiXmlElement* change = element.FirstChildElement(kind.name); change;
             change = change->NextSiblingElement(kind.name)) {
            if (const char* component = change->Attribute("component"))
                (entry.*kind.list).push_back(component);
        }
    }
}
