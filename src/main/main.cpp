#include <iostream>
#include <string>

#include "common/build_info.h"
#include "common/messages.h"

// The program entry. The full start-up (options, lock, log, working modes) is
// built on top of this; for now it answers the version and help requests.
int main(int argc, char** argv)
{
    std::string arg = argc > 1 ? argv[1] : "";
    if (arg == "-v" || arg == "--version") {
        std::cout << Messages::getMessage("Quillmate") << " " << build::version << " (built on " << build::date
                  << ", rev. " << build::revision << ")" << std::endl;
        return 0;
    }
    std::cout << Messages::getMessage("usage10");
    return 0;
}
