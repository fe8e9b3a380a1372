#include "textui/text_dlg_prompt.h"

int TextDlgPrompt::show()
{
    setAnswer(readString(question(), defaultText()));
    return ok;
}
