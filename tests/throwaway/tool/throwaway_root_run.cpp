// Runs one program in a throwaway copy of this machine's root and passes its
// exit status on; whatever it installs or writes is gone afterwards.
//
//   throwaway_root_run [--bind DIR:INSIDE]... [--network] [--] PROGRAM [ARGUMENT]...
//
// --bind shows a directory of the machine inside (read-only); --network keeps
// the machine's network instead of a private loopback. The program starts in
// the current directory as the root sees it. Exits with 77 when the machine
// allows no throwaway root (the reason on standard error).
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/throwaway_root.h"

int main(int argc, char** argv)
{
    std::vector<std::string> program;
    std::vector<std::pair<std::string, std::string>> binds;
    bool network = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word == "--network") {
            network = true;
        } else if (word == "--bind" && i + 1 < argc) {
            const std::string spec = argv[++i];
            const std::string::size_type colon = spec.find(':');
            if (colon == std::string::npos || spec[colon + 1] != '/') {
                std::cerr << "throwaway_root_run: --bind wants DIR:/INSIDE, not " << spec << "\n";
                return 2;
            }
            binds.emplace_back(spec.substr(0, colon), spec.substr(colon + 1));
        } else {
            break;
        }
    }
    for (; i < argc; ++i)
        program.push_back(argv[i]);
    if (program.empty()) {
        std::cerr << "usage: throwaway_root_run [--bind DIR:INSIDE]... [--network] [--] PROGRAM [ARGUMENT]...\n";
        return 2;
    }
    if (!test::ThrowawayRoot::unavailableReason().empty()) {
        std::cerr << "throwaway_root_run: " << test::ThrowawayRoot::unavailableReason() << "\n";
        return 77;
    }
    try {
        test::ThrowawayRoot root;
        root.privateNetwork = !network;
        char here[4096];
        if (::getcwd(here, sizeof here))
            root.workingDirectory = here;
        for (const auto& bind : binds)
            root.bind(bind.first, bind.second);
        return root.interactive(program);
    } catch (const std::exception& e) {
        std::cerr << "throwaway_root_run: " << e.what() << "\n";
        return 125;
    }
}
