#ifndef BRIM_TEXTUI_DLG_HELLO_H
#define BRIM_TEXTUI_DLG_HELLO_H

#include "common/dialog.h"

// The welcome page without its front end: it carries nothing; show() is the
// front end's. Main thread of the wizard only.
class DlgHello : public Dialog {
};

#endif
