#include "sources/repodata_index.h"

#include "common/tinybind.h"

RepodataIndex RepodataIndex::read(const std::string& path)
{
    tinybind::Document document(path);
    tinybind::ChildElement root(tinybind::checkRootElement(document, "repomd"));
    RepodataIndex index;
    for (tinybind::ChildIterator data(root, "data"); !data.atEnd(); ++data) {
        tinybind::ChildElement location = tinybind::childElement(*data, "location");
        const std::string type = tinybind::getAttribute(*data, "type");
        Entry* entry = type == "primary" ? &index.primary : type == "filelists" ? &index.filelists : nullptr;
        if (!entry)
            continue;
        const char* href = location.element->Attribute("href");
        if (!href)
            throw tinybind::err(1, "There is no attribute 'href' in element " + tinybind::getName(location) +
                                       tinybind::detail::rowColText(location.element));
        entry->href = href;
        entry->checksumType.clear();
        entry->checksum.clear();
        if (TiXmlElement* checksum = (*data).element->FirstChildElement("checksum")) {
            entry->checksumType = tinybind::getAttribute(tinybind::ChildElement(checksum), "type");
            entry->checksum = tinybind::getText(tinybind::ChildElement(checksum), true);
        }
    }
    return index;
}
