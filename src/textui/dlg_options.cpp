#include "textui/dlg_options.h"

DlgOptions::DlgOptions(ParamManager* params) : params_(params) {}
