#ifndef BRIM_TEXTUI_TEXT_DLG_OPTIONS_H
#define BRIM_TEXTUI_TEXT_DLG_OPTIONS_H

#include <cstdint>
#include <set>

#include "params/param_manager.h"
#include "textui/dlg_options.h"
#include "textui/text_dialog.h"

class QmComponent;

// The console's component-settings page: how many of the selected components
// still need settings, and on request a walk through the settings of the
// components being installed, component by component, each asked with a
// reader that suits its type and checked by the parameter itself.
//
// show() gives 200 for the next page, 201 back to the components list, 202 to
// cancel. Values set during a walk stay set whatever follows. The parameters
// are linked as by DlgOptions; the console's streams are not owned. Main thread
// of the wizard only. Raises what the readers raise (end of input, a stop
// request), and the internal error for a parameter without an owner.
class TextDlgOptions : public DlgOptions, public TextDialog {
public:
    enum State : std::int32_t { allDefined = 0, noneDefined = 1, someDefined = 2 };

    // Asks the parameters the walk visits. Lives for one askParameters call.
    class Asker : public ParamManager::Visitor, public TextDialog {
    public:
        Asker(bool undefinedOnly, const textui::Console& console);

        void visit(const param_ptr& param) override;
        void end() override;

        // After a component's settings: go on, or redo them (sets redoFlag).
        void confirmComponent(const QmComponent& component);
        // One parameter, by its type.
        void askParameter(Param& param);

        // Clears what one walk keeps; the restart marker stays.
        void restart();

        const QmComponent* currentComponent;
        std::int32_t componentCounter;
        param_ptr restartMarker;
        bool redoFlag;

    private:
        void askEnum(Param& param);
        // The line readers' loop: `read` gives the answer to the proposal.
        template <class Read>
        void askText(Param& param, const std::string& proposed, Read read);

        bool undefinedOnly_;
        // Asked during this page's walks: a redo in the undefined-only walk
        // asks them again although they now have values.
        std::set<const Param*> asked_;
    };

    TextDlgOptions(ParamManager* params, const textui::Console& console = textui::Console::standard())
        : DlgOptions(params), TextDialog(console), state_(noneDefined)
    {
    }

    int show() override;

    // Draws the page and sets the state.
    void drawPage();
    // Walks until a walk ends without a redo; gives 200.
    int askParameters(bool undefinedOnly);

private:
    State state_;
};

#endif
