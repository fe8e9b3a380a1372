#include <iomanip>
#include <vector>

#include <tinyxml.h>

#include "reporters/add_sources_reporters.h"

AddSourceTypesReporter::AddSourceTypesReporter(const Opsys& system_) : Reporter(STATUS_OK, ""), system(system_) {}

AddSourceTypesReporter::~AddSourceTypesReporter() = default;

std::ostream& AddSourceTypesReporter::put(std::ostream& out) const
{
    static const char* const urlWords[] = {"network", "local"};

    // Systems without an rpm-md package tool take no additional sources.
    std::vector<SourceType> rows;
    const std::string& vendor = system.vendor();
    if (vendor != "FreeBSD" && vendor != "MacOS" && vendor != "Debian" && vendor != "Ubuntu") {
        rows.push_back(SourceType{"repomd", SourceType::NETWORK, true});
        rows.push_back(SourceType{"directory", SourceType::LOCAL, false});
    }

    if (!xml_output) {
        out << std::left << std::setw(16) << "Typename" << std::setw(16) << "Type of URL" << std::setw(20)
            << "Authentification"
            << "\n";
        for (const SourceType& row : rows)
            out << std::setw(16) << row.type << std::setw(16) << urlWords[row.urlType] << std::setw(20)
                << (row.auth ? "possible" : "impossible") << "\n";
        return out;
    }

    TiXmlElement data("sources");
    for (const SourceType& row : rows) {
        TiXmlElement source("source");
        source.SetAttribute("type", row.type);
        source.SetAttribute("url_type", urlWords[row.urlType]);
        source.SetAttribute("auth", row.auth ? "possible" : "impossible");
        data.InsertEndChild(source);
    }
    return printXml(out, &data);
}
