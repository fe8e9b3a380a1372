#include "textui/text_dlg_message.h"

int TextDlgMessage::show()
{
    showMessage(text());
    return ok;
}
