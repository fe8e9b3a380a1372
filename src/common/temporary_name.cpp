#include "common/temporary_name.h"

#include <cstring>
#include <random>

namespace {

const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const std::string::size_type randomLength = 6;

} // namespace

std::string temporaryPrefixFor(const std::string& name)
{
    return "." + name + ".tmp";
}

std::string makeTemporaryName(const std::string& prefix)
{
    std::random_device random;
    std::string name = prefix;
    for (std::string::size_type i = 0; i < randomLength; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

bool isTemporaryName(const std::string& prefix, const std::string& entry)
{
    if (entry.size() != prefix.size() + randomLength || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::string::size_type i = prefix.size(); i < entry.size(); ++i)
        if (entry[i] == '\0' || std::strchr(letters, entry[i]) == nullptr)
            return false;
    return true;
}
