#include "textui/console.h"

#include <iostream>
#include <unistd.h>

textui::Console textui::Console::standard()
{
    return Console{&std::cin, &std::cout, STDIN_FILENO};
}
