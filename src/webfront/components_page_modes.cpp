#include "webfront/components_page_modes.h"

#include "common/messages.h"

namespace webfront {

std::string componentsRequest(ComponentsPageMode mode)
{
    const char* command = mode == ComponentsPageMode::select ? "get_components_list" : "get_components_for_update";
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command value=\"") +
           command + "\" /></request>";
}

void setComponentsModeValues(PageValues& values, ComponentsPageMode mode)
{
    struct ModeTexts {
        const char* intro;
        const char* headerClass;
        const char* cancel;
        const char* confirm;
    };
    static const ModeTexts texts[] = {
        {"web_short_or_intro", "install_upgrade_product", "web_cancel_installation", "web_iup_cancel_confirm"},
        {"web_update_components_intro", "update_components", "web_cancel_updating", "web_uc_cancel_confirm"},
        {"web_add_components_intro", "add_remove_components", "web_cancel_modifying", "web_ac_cancel_confirm"},
    };
    const ModeTexts& mine = texts[static_cast<int>(mode)];
    values["select_components_intro"] = Messages::getMessage(mine.intro);
    values["header_class"] = mine.headerClass;
    values["web_cancel_something"] = Messages::getMessage(mine.cancel);
    values["cancel_confirm"] = Messages::getMessage(mine.confirm);
    values["back_button_visibility"] = mode == ComponentsPageMode::select ? "inline" : "none";
    // Only the update page hides components that have nothing to update.
    values["show_legend"] = mode == ComponentsPageMode::update ? "no" : "yes";
    if (mode == ComponentsPageMode::select)
        values["show_legend_updates"] = "yes";
    values["var_updateComponentsMode"] = mode == ComponentsPageMode::update ? "true" : "false";
}

std::string componentsCaption(ComponentsPageMode mode)
{
    static const char* const captions[] = {"web_components_intro", "web_components_update", "web_components_add"};
    return Messages::getMessage(captions[static_cast<int>(mode)]);
}

} // namespace webfront
