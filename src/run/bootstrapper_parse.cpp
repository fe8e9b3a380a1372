#include "run/bootstrapper.h"

#include <tinyxml.h>

#include "common/conversions.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/tinybind.h"

namespace {

std::string requiredAttribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    if (!value)
        throw tinybind::err(1, std::string("There is no attribute '") + name + "' in element " + element.ValueStr() +
                                   tinybind::detail::rowColText(&element));
    return value;
}

std::string optionalAttribute(const TiXmlElement& element, const char* name, const std::string& fallback)
{
    const char* value = element.Attribute(name);
    return value ? std::string(value) : fallback;
}

// The number's own message says nothing of where it stands.
std::int64_t orderNumber(const TiXmlElement& element, const char* text)
{
    try {
        return stringToInt(text);
    } catch (error& e) {
        e.nextPart(errkind::broken_data) << "Invalid value '" << text << "' of the attribute 'sequence-order' in element "
                                         << element.ValueStr() << tinybind::detail::rowColText(&element);
        throw;
    }
}

} // namespace

namespace Bootstrapper {

void parseActions(owned_actions_t& actions, const TiXmlElement* bootstrapper)
{
    if (!bootstrapper)
        throw tinybind::err(0, "no element pointer");
    for (const TiXmlElement* element = bootstrapper->FirstChildElement("action"); element;
         element = element->NextSiblingElement("action")) {
        const std::string sequence = requiredAttribute(*element, "sequence");
        const std::string stage = optionalAttribute(*element, "stage", "execute");
        const char* orderText = element->Attribute("sequence-order");
        const std::int32_t order = orderText ? static_cast<std::int32_t>(orderNumber(*element, orderText)) : 0;
        const std::string operation = optionalAttribute(*element, "operation", "install");
        const std::string command = requiredAttribute(*element, "exec-cmd");

        LogRecord(3) << " add action sequence: " + sequence + ", sequence_order:" + std::to_string(order) +
                            ", operation:" + operation + ", stage:" + stage + ", exec_cmd: " + command
                     << std::endl;
        actions.emplace_back(new Action_ExecCmd(sequence, stage, order, operation, command));
    }
}

} // namespace Bootstrapper
