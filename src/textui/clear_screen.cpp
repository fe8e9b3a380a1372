#include "textui/clear_screen.h"

#include <ostream>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/log.h"
#include "progress/child_reaper.h"
#include "system/child_launch.h"

void textui::clearScreen()
{
    try {
        ChildLaunch launch(std::vector<std::string>{"clear"});
        ChildReaper(startChild(launch)).wait();
    } catch (const error& e) {
        LogRecord(2) << "Cannot clear the screen: " << e.getText() << std::endl;
    }
}
