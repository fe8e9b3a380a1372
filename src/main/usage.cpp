#include "main/usage.h"

#include <iostream>

#include "common/messages.h"

void printUsage()
{
    std::cout << Messages::getMessage("usage10") << Messages::getMessage("usage20") << Messages::getMessage("usage30");
    std::cout.flush();
}
