#ifndef BRIM_TESTS_SUPPORT_PRIVATE_NETWORK_H
#define BRIM_TESTS_SUPPORT_PRIVATE_NETWORK_H

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

#include "support/required_programs.h"

namespace test {

// Runs `work` on a thread of its own inside a new network namespace whose
// loopback is up and also carries `addresses` (IPv4): peers other than the
// loopback, many of them, without touching the machine's network. The
// threads and processes `work` starts are in the namespace too; it ends with
// the thread. Returns false, with the reason, when the namespace cannot be made
// (not root); `work` has not run then. Throws std::runtime_error when `ip`
// (iproute2, which scripts/install-deps installs) is missing or cannot set the
// loopback up: a fault of the set-up, not of the machine.
inline bool inPrivateNetwork(const std::vector<std::string>& addresses, const std::function<void()>& work,
                             std::string& why)
{
    const std::string missing = missingPrograms({"ip"});
    if (!missing.empty())
        throw std::runtime_error(missingProgramsFailure(missing));
    bool ready = false;
    std::string failure;
    std::thread thread([&] {
        // A namespace of this thread alone: the rest of the process keeps the machine's.
        if (::unshare(CLONE_NEWNET) != 0) {
            why = "cannot make a network namespace (root is needed)";
            return;
        }
        std::string command = "ip link set lo up";
        for (const std::string& address : addresses)
            command += " && ip addr add " + address + "/32 dev lo";
        if (std::system(command.c_str()) != 0) {
            failure = "cannot set the namespace's loopback up: " + command;
            return;
        }
        ready = true;
        work();
    });
    thread.join();
    if (!failure.empty())
        throw std::runtime_error(failure);
    return ready;
}

// "10.213.0.1" to "10.213.0.N".
inline std::vector<std::string> peerAddresses(int count)
{
    std::vector<std::string> addresses;
    for (int i = 1; i <= count; ++i)
        addresses.push_back("10.213.0." + std::to_string(i));
    return addresses;
}

} // namespace test

#endif
