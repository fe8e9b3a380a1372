#include "reporters/components_options_printer.h"

#include "components/qm_component.h"
#include "params/param_types.h"
#include "params/secret_value.h"

namespace {

// What a Boolean's stored word is shown as.
std::string yesNo(const std::string& word)
{
    if (word == "true")
        return "yes";
    if (word == "false")
        return "no";
    throw internalError("ComponentsReporter", __LINE__);
}

} // namespace

ComponentsReporter::OptionsPrinter::OptionsPrinter(QmComponent* component_, std::ostream& out_)
    : component(component_), out(out_), indent(4), active(false)
{
}

void ComponentsReporter::OptionsPrinter::visit(const param_ptr& param)
{
    const Param& p = *param;
    // A setting shared by several components is listed under its first owner only.
    active = p.getComponents().front() == &*component;
    if (!active)
        return;
    // A group's heading comes with its branch; hidden settings are never shown.
    if (dynamic_cast<const ParamGroup*>(&p) || dynamic_cast<const ParamHidden*>(&p))
        return;

    const std::string margin(indent, ' ');
    out << margin << "Option: " << p.id << " - " << p.description << "\n";
    if (const ParamEnum* choices = dynamic_cast<const ParamEnum*>(&p))
        for (const ParamEnum::choices_t::value_type& choice : choices->choices)
            out << margin << "  " << choice.first << " - " << choice.second << "\n";

    std::string label;
    std::string text;
    if (p.Param::hasValue()) {
        label = "Current: ";
        text = p.value;
    } else if (p.hasDefault) {
        label = "Default: ";
        text = p.getDefault();
    } else {
        return;
    }
    if (dynamic_cast<const ParamBool*>(&p))
        text = yesNo(text);
    // Passwords and other secrets never reach the listing.
    out << margin << "  " << label << shownAnswer(p, text) << "\n";
}

void ComponentsReporter::OptionsPrinter::enterBranch(const param_ptr& param, const std::string& branch)
{
    if (!active)
        return;
    const std::string margin(indent, ' ');
    if (dynamic_cast<const ParamGroup*>(param.get()))
        out << margin << "=== " << param->description << " ===\n";
    else if (dynamic_cast<const ParamBool*>(param.get()))
        out << margin << "For variant 'yes' following sub-options available:\n"; // its one branch, "true"
    else
        out << margin << "For variant '" << branch << "' following sub-options available:\n";
    indent += 2;
}

void ComponentsReporter::OptionsPrinter::leaveBranch(const param_ptr&, const std::string&)
{
    if (active)
        indent -= 2;
}
