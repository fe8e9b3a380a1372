#ifndef BRIM_REPORTERS_COMPONENTS_OPTIONS_PRINTER_H
#define BRIM_REPORTERS_COMPONENTS_OPTIONS_PRINTER_H

#include <ostream>
#include <string>

#include "common/checked_pointer.h"
#include "params/param_manager.h"
#include "reporters/components_reporter.h"

class QmComponent;

// Walks every parameter of the run and writes those whose first owner is
// `component`: option lines, choices, the value in force (secrets masked,
// Booleans as yes or no) and the sub-settings of the variants the walk enters,
// indented by their nesting. One printer per component line, on the stack.
//
// Holds links only. A Boolean value other than "true" or "false" and a
// parameter without owners are internal errors; the lines written stay.
class ComponentsReporter::OptionsPrinter : public ParamManager::Visitor {
public:
    OptionsPrinter(QmComponent* component, std::ostream& out);

    void visit(const param_ptr& param) override;
    void enterBranch(const param_ptr& param, const std::string& branch) override;
    void leaveBranch(const param_ptr& param, const std::string& branch) override;

private:
    checked_pointer<QmComponent> component;
    std::ostream& out;
    // Spaces before an option line.
    int indent;
    // Whether the parameter visited last belongs to `component`; the branch
    // calls follow it.
    bool active;
};

#endif
