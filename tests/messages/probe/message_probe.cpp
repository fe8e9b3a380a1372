// Prints the catalogue's locale and the texts of the ids given, one per line;
// the log goes to standard error down to level 2.
#include <iostream>

#include "common/log.h"
#include "common/messages.h"

int main(int argc, char** argv)
{
    Log::consoleLevel = 2;
    std::cout << Messages::getLocale() << "\n";
    for (int i = 1; i < argc; ++i)
        std::cout << Messages::getMessage(argv[i]) << "\n";
    return 0;
}
