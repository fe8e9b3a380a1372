#include "webui/web_ui_driver.h"

#include "webui/web_session.h"

namespace driver {

void web_ui(const WebUiMachine& machine)
{
    WebSession session(machine);
    session.run();
}

} // namespace driver
