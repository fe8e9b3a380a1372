// The sections of a build descriptor besides its own attributes and its
// components: installation types, groups, disk space, updates, thirdparty, the
// name lists and the ports archives.
#include <cstdint>
#include <limits>

#include "catalogue/build_inf_reader.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"

namespace {

std::vector<BuildInfFile::group_t> readGroupList(const tinybind::ChildElement& parent)
{
    std::vector<BuildInfFile::group_t> groups;
    for (tinybind::ChildIterator it(parent, "group"); !it.atEnd(); ++it) {
        BuildInfFile::group_t group;
        group.radio = tinybind::getAttribute(*it, "type") == "radio";
        group.description = tinybind::getAttribute(*it, "description");
        group.name = tinybind::getAttribute(*it, "name");
        for (tinybind::ChildIterator component(*it, "component"); !component.atEnd(); ++component) {
            TiXmlElement* element = (*component).element;
            const char* name = element->Attribute("name");
            if (!name)
                throw tinybind::err(1, "There is no attribute 'name' in element " + element->ValueStr() +
                                           tinybind::detail::rowColText(element));
            group.components.push_back(name);
            if (tinybind::getAttribute(*component, "default") == "true")
                group.default_choice = name;
        }
        const tinybind::ChildElement rules = buildinf::first(*it, "switch_rules");
        group.switch_rules = rules.element != nullptr;
        if (rules.element)
            for (tinybind::ChildIterator allow(rules, "allow"); !allow.atEnd(); ++allow)
                group.allow.push_back(
                    std::make_pair(tinybind::getAttribute(*allow, "from"), tinybind::getAttribute(*allow, "to")));
        group.groups = readGroupList(*it);
        groups.push_back(group);
    }
    return groups;
}

// Megabytes at the start of `value` (an "M" is expected after them), in
// kilobytes. Anything but a non-negative number whose kilobytes fit is refused
// rather than read as some other need.
std::int64_t diskNeed(const std::string& value, const BuildInfFile& inf, const tinybind::ChildElement& element)
{
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1024;
    std::int64_t megabytes = 0;
    std::size_t digits = 0;
    for (; digits < value.size() && value[digits] >= '0' && value[digits] <= '9'; ++digits) {
        const int digit = value[digits] - '0';
        if (megabytes > (limit - digit) / 10) {
            digits = 0;
            break;
        }
        megabytes = megabytes * 10 + digit;
    }
    if (digits == 0)
        throw error(errkind::broken_data) << formatMessage("err_diskspace_value", value, inf._display_name,
                                                           element.element->Row());
    return megabytes * 1024;
}

} // namespace

namespace buildinf {

void readInstTypes(BuildInfFile& inf, const tinybind::ChildElement& root)
{
    const tinybind::ChildElement types = first(root, "installation_types");
    if (!types.element)
        return;
    for (tinybind::ChildIterator it(types, "type"); !it.atEnd(); ++it) {
        BuildInfFile::insttype_t type;
        type.name = tinybind::getAttribute(*it, "name");
        type.description = tinybind::getAttribute(*it, "description");
        for (tinybind::ChildIterator component(*it, "component"); !component.atEnd(); ++component) {
            const std::string name = tinybind::getText(*component);
            if (name.empty())
                throw internalError("BuildInfFile", __LINE__);
            type.components.push_back(name);
        }
        if (type.components.empty())
            throw internalError("BuildInfFile", __LINE__);
        inf._insttypes.push_back(type);
    }
}

void readGroups(BuildInfFile& inf, const tinybind::ChildElement& root)
{
    const tinybind::ChildElement groups = first(root, "component_groups");
    if (groups.element)
        inf._groups = readGroupList(groups);
}

void readDiskSpace(BuildInfFile& inf, const tinybind::ChildElement& root)
{
    const tinybind::ChildElement diskspace = first(root, "diskspace");
    if (!diskspace.element) {
        LogRecord(2) << "Warning: no 'diskspace' section in config" << std::endl;
        return;
    }
    for (tinybind::ChildIterator it(diskspace, "directory_use"); !it.atEnd(); ++it) {
        const std::string path = required(*it, "path");
        const std::string value = required(*it, "value");
        inf._diskspace[path] = diskNeed(value, inf, *it);
    }
}

void readUpdates(BuildInfFile& inf, const tinybind::ChildElement& root)
{
    const tinybind::ChildElement updates = first(root, "updates");
    if (!updates.element) {
        LogRecord(1) << "No updates section in this build\n";
        return;
    }
    inf._updates_dir = required(updates, "updates_dir");
    inf._updates_headers_file = tinybind::getAttribute(updates, "headers_file");
    for (tinybind::ChildIterator it(updates, "package"); !it.atEnd(); ++it) {
        if (has(*it, "file")) {
            addPackage(*it, 'u', inf._update_packages);
            continue;
        }
        // A port's build options for its update, not a package.
        const std::string port = required(*it, "name");
        BuildInfFile::options_t options;
        for (tinybind::ChildIterator option(*it, "option"); !option.atEnd(); ++option) {
            const std::string name = required(*option, "name");
            options[name] = required(*option, "value");
        }
        inf._update_port_options[port] = options;
    }
}

void readThirdparty(BuildInfFile& inf, const tinybind::ChildElement& root)
{
    const tinybind::ChildElement thirdparty = first(root, "thirdparty");
    if (!thirdparty.element) {
        LogRecord(1) << "No thirdparty section in this build\n";
        return;
    }
    inf._thirdparty_dir = required(thirdparty, "thirdparty_dir");
    inf._thirdparty_headers_file = tinybind::getAttribute(thirdparty, "headers_file");
    for (tinybind::ChildIterator it(thirdparty, "package"); !it.atEnd(); ++it)
        addPackage(*it, 't', inf._thirdparty_packages);
}

void readNameLists(BuildInfFile& inf, const tinybind::ChildElement& root)
{
    struct List {
        const char* element;
        bool nameRequired;
        const char* absent;
        std::vector<std::string>* names;
    };
    const List lists[] = {
        {"removable_packages", true, "No removers section in this build.\n", &inf._removable_packages},
        {"force_remove_packages", false, "No force remove packages list in this build.\n",
         &inf._force_remove_packages},
        {"preferred_packages", true, "No preferrers section in this build.\n", &inf._preferred_packages},
    };
    for (const List& list : lists) {
        const tinybind::ChildElement holder = first(root, list.element);
        if (!holder.element) {
            LogRecord(1) << list.absent;
            continue;
        }
        for (tinybind::ChildIterator it(holder, "package"); !it.atEnd(); ++it)
            list.names->push_back(list.nameRequired ? required(*it, "name") : tinybind::getAttribute(*it, "name"));
    }
}

void readPorts(BuildInfFile& inf, const tinybind::ChildElement& root)
{
    const std::string portsFile = tinybind::getAttribute(root, "ports_file");
    if (!portsFile.empty()) {
        inf._ports_archives.push_back(portsFile);
        LogRecord(2) << "Warning: deprecated attribute in build tag: 'ports_file'" << std::endl;
        return;
    }
    const tinybind::ChildElement ports = first(root, "ports");
    if (!ports.element)
        return;
    inf._ports_date = tinybind::getAttribute(ports, "freebsd-ports-date");
    for (tinybind::ChildIterator it(ports, "archive"); !it.atEnd(); ++it)
        inf._ports_archives.push_back(tinybind::getAttribute(*it, "filename"));
    if (inf._ports_archives.empty())
        throw error(errkind::broken_data) << formatMessage("err_ports_file", inf._display_name);
}

} // namespace buildinf
