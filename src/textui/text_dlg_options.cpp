#include "textui/text_dlg_options.h"

#include <ostream>
#include <string>

#include <boost/format.hpp>

#include "common/messages.h"
#include "components/qm_component.h"
#include "params/param_types.h"
#include "textui/page_menu.h"

namespace {

std::string filled(const char* id, const std::string& value)
{
    return (boost::format(Messages::getMessage(id)) % value).str();
}

// The value, else the default, else nothing. A group's own value counts even
// while its members wait for answers.
std::string proposedAnswer(const Param& param)
{
    if (param.Param::hasValue())
        return param.value;
    return param.hasDefault ? param.getDefault() : std::string();
}

} // namespace

TextDlgOptions::Asker::Asker(bool undefinedOnly, const textui::Console& console)
    : TextDialog(console), currentComponent(nullptr), componentCounter(0), redoFlag(false),
      undefinedOnly_(undefinedOnly)
{
}

void TextDlgOptions::Asker::restart()
{
    redoFlag = false;
    currentComponent = nullptr;
    componentCounter = 0;
}

void TextDlgOptions::Asker::visit(const param_ptr& param)
{
    if (redoFlag)
        return;
    if (undefinedOnly_ && param->hasValue() && asked_.count(param.get()) == 0)
        return;
    const QmComponent* owner = param->getComponents().front();
    if (owner != currentComponent) {
        if (currentComponent) {
            confirmComponent(*currentComponent);
            if (redoFlag)
                return;
        }
        ++componentCounter;
        currentComponent = owner;
        restartMarker = param;
        *console().out << "\n\n" << componentCounter << ") Component: " << owner->getDescription() << "\n\n";
    }
    asked_.insert(param.get());
    askParameter(*param);
}

void TextDlgOptions::Asker::end()
{
    if (!redoFlag && currentComponent)
        confirmComponent(*currentComponent);
}

void TextDlgOptions::Asker::confirmComponent(const QmComponent& component)
{
    for (;;) {
        *console().out << filled("options_page_body5", component.getDescription());
        const Choice choice = readChoice('N');
        if (choice.letter == 'N')
            return;
        if (choice.letter == 'R') {
            redoFlag = true;
            return;
        }
        showMessage(Messages::getMessage("wizard_listed_only"));
    }
}

void TextDlgOptions::Asker::askEnum(Param& param)
{
    std::ostream& out = *console().out;
    const ParamEnum& choices = dynamic_cast<const ParamEnum&>(param);
    out << param.description << "\n";
    // Nothing to choose from: the value stays as it is.
    if (choices.choices.empty())
        return;
    const std::string proposed = proposedAnswer(param);
    std::size_t preselected = 0;
    for (std::size_t i = 0; i < choices.choices.size(); ++i) {
        out << "  " << i + 1 << ") " << choices.choices[i].second << "\n";
        if (preselected == 0 && choices.choices[i].first == proposed)
            preselected = i + 1;
    }
    if (preselected == 0)
        preselected = 1;
    for (;;) {
        out << filled("options_page_body7", std::to_string(preselected));
        const Choice choice = readChoice('N');
        std::size_t picked = 0;
        if (choice.letter == 'N')
            picked = preselected;
        else if (choice.isNumber && choice.number >= 1
                 && static_cast<std::size_t>(choice.number) <= choices.choices.size())
            picked = static_cast<std::size_t>(choice.number);
        if (picked == 0) {
            showMessage(Messages::getMessage("wizard_listed_only"));
            continue;
        }
        if (param.setValue(choices.choices[picked - 1].first))
            return;
        out << param.getErrorText() << "\n";
    }
}

template <class Read>
void TextDlgOptions::Asker::askText(Param& param, const std::string& proposed, Read read)
{
    std::ostream& out = *console().out;
    out << param.description << "\n";
    for (;;) {
        if (param.setValue(read(proposed)))
            return;
        out << param.getErrorText() << "\n";
    }
}

void TextDlgOptions::Asker::askParameter(Param& param)
{
    std::ostream& out = *console().out;
    const auto readString = [this, &param](const std::string& proposed) {
        return TextDialog::readString(param.name, proposed);
    };
    if (dynamic_cast<ParamEnum*>(&param)) {
        askEnum(param);
    } else if (dynamic_cast<ParamBool*>(&param)) {
        std::string proposed = proposedAnswer(param);
        if (proposed == "true")
            proposed = "yes";
        else if (proposed == "false")
            proposed = "no";
        askText(param, proposed, readString);
    } else if (dynamic_cast<SubParams*>(&param)) {
        // A group: its members are visited next.
        out << "\n\n --- " << param.description << " ---\n\n";
    } else if (dynamic_cast<ParamPassword*>(&param)) {
        askText(param, proposedAnswer(param), [this, &param](const std::string& proposed) {
            return TextDialog::readPassword(param.name, proposed);
        });
    } else if (dynamic_cast<ParamStatic*>(&param)) {
        const std::string text = param.hasDefault ? param.getDefault() : std::string();
        out << "\n" << param.description << "\n" << param.name << ": " << text << "\n\n";
        param.setValue(text);
    } else if (dynamic_cast<ParamHidden*>(&param)) {
        param.setValue(param.hasDefault ? param.getDefault() : std::string());
    } else {
        askText(param, proposedAnswer(param), readString);
    }
}

void TextDlgOptions::drawPage()
{
    std::ostream& out = *console().out;
    showHeader(Messages::getMessage("options_page_hdr"));
    const int withParams = params_->countComponentsWithParams();
    const int allSet = params_->countComponentsWithAllParamsSet();
    out << withParams << Messages::getMessage("options_page_body1");
    if (allSet == 0) {
        out << Messages::getMessage("options_page_body3") << "\n" << Messages::getMessage("options_page_bottom");
        state_ = noneDefined;
    } else if (allSet == withParams) {
        out << Messages::getMessage("options_page_body4") << "\n" << Messages::getMessage("options_page_bottom3");
        state_ = allDefined;
    } else {
        out << filled("options_page_body2", std::to_string(withParams - allSet))
            << Messages::getMessage("options_page_bottom2");
        state_ = someDefined;
    }
}

int TextDlgOptions::show()
{
    return textui::runPageMenu(*this, 'L', [this] { drawPage(); }, [this](const Choice& choice) -> int {
        switch (choice.letter) {
        case 'N':
            return state_ == allDefined ? next : askParameters(false);
        case 'R':
            return state_ == allDefined ? askParameters(false) : textui::pageUnlisted;
        case 'U':
            return state_ != noneDefined ? askParameters(state_ == someDefined) : textui::pageUnlisted;
        default:
            return textui::pageShared;
        }
    });
}

int TextDlgOptions::askParameters(bool undefinedOnly)
{
    Asker asker(undefinedOnly, console());
    for (;;) {
        asker.restart();
        // A copy: the asker moves its marker while the walk looks for this one.
        const param_ptr marker = asker.restartMarker;
        params_->accept(asker, marker, true);
        if (!asker.redoFlag)
            return next;
    }
}
