#include <iomanip>
#include <string>

#include <tinyxml.h>

#include "common/secret_mask.h"
#include "reporters/add_sources_reporters.h"

AddSourcesReporter::AddSourcesReporter(const std::vector<Options::AdditionalSource>* sources_)
    : Reporter(STATUS_OK, ""), sources(sources_)
{
}

AddSourcesReporter::~AddSourcesReporter() = default;

std::ostream& AddSourcesReporter::put(std::ostream& out) const
{
    // The user name and password of a source stay out of both forms, and so
    // does a password written into its URL.
    const std::vector<Options::AdditionalSource>& list = *sources;
    if (!xml_output) {
        out << std::left << std::setw(16) << "Type" << std::setw(16) << "Priority" << std::setw(16) << "URL"
            << "\n";
        for (const Options::AdditionalSource& source : list)
            out << std::setw(16) << source.type << std::setw(16) << source.priority << std::setw(16)
                << maskLocation(source.url) << "\n";
        return out;
    }

    TiXmlElement data("sources");
    for (const Options::AdditionalSource& source : list) {
        TiXmlElement element("source");
        element.SetAttribute("type", source.type);
        element.SetAttribute("priority", source.priority);
        element.SetAttribute("url", maskLocation(source.url));
        data.InsertEndChild(element);
    }
    return printXml(out, &data);
}
