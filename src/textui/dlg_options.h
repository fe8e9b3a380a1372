#ifndef BRIM_TEXTUI_DLG_OPTIONS_H
#define BRIM_TEXTUI_DLG_OPTIONS_H

#include "common/checked_pointer.h"
#include "common/dialog.h"

class ParamManager;

// The component-settings page without its front end: only the link to the
// run's settings, which the console page walks and changes. The settings are
// not owned and must outlive the dialog. Main thread of the wizard only.
class DlgOptions : public Dialog {
public:
    explicit DlgOptions(ParamManager* params);

protected:
    checked_pointer<ParamManager> params_;
};

#endif
