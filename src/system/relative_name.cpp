#include "system/relative_name.h"

bool staysInside(const std::string& relativeName)
{
    if (!relativeName.empty() && relativeName[0] == '/')
        return false;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = relativeName.find('/', start);
        if (relativeName.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}
