#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "params/param_manager.h"
#include "params/param_types.h"
#include "params/setting_id.h"

namespace {

// The XML readers take a mutable handle; none of them changes the element.
tinybind::ChildElement handle(const TiXmlElement& element)
{
    return tinybind::ChildElement(const_cast<TiXmlElement*>(&element));
}

std::string attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? std::string(value) : std::string();
}

bool isSettingOrGroup(const TiXmlElement& element)
{
    return element.ValueStr() == "setting" || element.ValueStr() == "group";
}

// A malformed descriptor: the catalogue's fault, never the operator's.
[[noreturn]] void throwBadConfig(const std::string& text)
{
    error e(errkind::broken_data);
    e << text;
    throw e;
}

param_ptr constructByType(QmComponent* component, const std::string& id, const std::string& type,
                          const TiXmlElement& setting)
{
    auto attr = [&](const char* name) { return attribute(setting, name); };
    if (type == "integer")
        return boost::make_shared<ParamInteger>(component, id, attr("min"), attr("max"));
    if (type == "boolean")
        return boost::make_shared<ParamBool>(component, id);
    if (type == "string")
        return boost::make_shared<ParamString>(component, id, attr("min-length"), attr("max-length"), attr("regex"));
    if (type == "password")
        return boost::make_shared<ParamPassword>(component, id, attr("min-length"), attr("max-length"), attr("regex"),
                                                 attr("validate-with-login"));
    if (type == "float")
        return boost::make_shared<ParamFloat>(component, id, attr("min"), attr("max"));
    if (type == "email")
        return boost::make_shared<ParamEmail>(component, id);
    if (type == "domain-name")
        return boost::make_shared<ParamDomain>(component, id);
    if (type == "host-name")
        return boost::make_shared<ParamHostname>(component, id);
    if (type == "static-text")
        return boost::make_shared<ParamStatic>(component, id);
    if (type == "hidden")
        return boost::make_shared<ParamHidden>(component, id);
    if (type == "enum") {
        ParamEnum::choices_t choices;
        for (const TiXmlElement* choice = setting.FirstChildElement("choice"); choice;
             choice = choice->NextSiblingElement("choice"))
            choices.emplace_back(attribute(*choice, "id"),
                                 ParamManager::get_localized_text_from_subnode(*choice, "name"));
        boost::shared_ptr<ParamEnum> param = boost::make_shared<ParamEnum>(component, id);
        param->setChoices(choices);
        return param;
    }
    if (type == "path")
        return boost::make_shared<ParamPath>(component, id, tinybind::getBoolAttribute(handle(setting), "exists"));
    if (type == "url")
        return boost::make_shared<ParamUrl>(component, id);
    throwBadConfig("Unsupported 'setting type' in config: " + type);
}

} // namespace

void ParamManager::createParams(QmComponent* component, const TiXmlElement& settings)
{
    for (const TiXmlElement* child = settings.FirstChildElement(); child; child = child->NextSiblingElement())
        create(component, *child, param_ptr(), std::string());
}

void ParamManager::create(QmComponent* component, const TiXmlElement& element, const param_ptr& parent,
                          const std::string& branch)
{
    param_ptr param;
    if (element.ValueStr() == "group") {
        param = boost::make_shared<ParamGroup>(component, "__SUBGROUP");
        param->setTexts("__group_cant_have_name__", get_localized_text_from_subnode(element, "description"),
                        "__group_cant_have_errmsg__");
    } else if (element.ValueStr() == "setting") {
        param = createSetting(component, element);
    } else {
        throwBadConfig("Unsupported tag <" + element.ValueStr() + "> in config.");
    }

    // Attached before its sub-settings, so every list stays in document order.
    if (!parent) {
        LogRecord(3) << "ParamManager::create: push back " << param->id << std::endl;
        params.push_back(param);
    } else {
        SubParams* holder = dynamic_cast<SubParams*>(parent.get());
        if (!holder)
            throw internalError("ParamManager", 108);
        holder->addChild(branch, param);
    }

    if (!boost::dynamic_pointer_cast<SubParams>(param))
        return;
    const std::string type = attribute(element, "type");
    if (type == "enum") {
        for (const TiXmlElement* choice = element.FirstChildElement("choice"); choice;
             choice = choice->NextSiblingElement("choice")) {
            const std::string choiceId = attribute(*choice, "id");
            for (const TiXmlElement* child = choice->FirstChildElement(); child; child = child->NextSiblingElement())
                if (isSettingOrGroup(*child))
                    create(component, *child, param, choiceId);
        }
        return;
    }
    const std::string childBranch = type == "boolean" ? "true" : "";
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        if (isSettingOrGroup(*child))
            create(component, *child, param, childBranch);
}

param_ptr ParamManager::createSetting(QmComponent* component, const TiXmlElement& setting)
{
    const std::string id = attribute(setting, "id");
    const std::string type = attribute(setting, "type");
    if (!isSettingId(id))
        throwBadConfig("ERROR: invalid '<setting id=' in config: '" + id + "'");

    const std::string name = get_localized_text_from_subnode(setting, "name");
    const std::string description = get_localized_text_from_subnode(setting, "description");
    const std::string errorMessage = get_localized_text_from_subnode(setting, "error-message");

    param_ptr param = constructByType(component, id, type, setting);
    param->setTexts(name, description, errorMessage);

    const std::string behaviour = attribute(setting, "behaviour");
    if (behaviour.empty() || behaviour == "regular") {
        param->behaviour = Param::regular;
    } else if (behaviour == "secure") {
        param->behaviour = Param::secure;
    } else if (behaviour == "detectable") {
        param->behaviour = Param::detectable;
        tinybind::ChildElement readSetting = tinybind::childElement(handle(setting), "read-setting-value");
        param->setDetection(*readSetting.element, attribute(setting, "lock") == "true");
    } else {
        throwBadConfig("Unsupported attribute 'behaviour' value " + behaviour);
    }

    const char* defaultValue = setting.Attribute("default-value");
    if (defaultValue && !param->hasDefault)
        param->setDefault(defaultValue);
    return param;
}

std::string ParamManager::get_localized_text_from_subnode(const TiXmlElement& element, const std::string& child)
{
    const std::string& locale = Messages::getLocale();
    const std::string lang = locale.substr(0, locale.find('.'));
    LogRecord(3) << "DEBUG: ParamManager::get_localized_text_from_subnode. Find for lang=" + lang << std::endl;

    std::string text;
    for (const TiXmlElement* x = element.FirstChildElement(child); x; x = x->NextSiblingElement(child)) {
        if (text.empty())
            text = tinybind::getText(handle(*x));
        const char* xLang = x->Attribute("lang");
        if (xLang && lang == xLang)
            text = tinybind::getText(handle(*x));
    }
    return text;
}
