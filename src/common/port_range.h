#ifndef BRIM_COMMON_PORT_RANGE_H
#define BRIM_COMMON_PORT_RANGE_H

#include <cstdint>

// Whether `port` can name a TCP port: 1 to 65535. The operator's readers
// refuse other values; the option readers keep them and warn.
inline bool isPortInRange(std::int64_t port)
{
    return port >= 1 && port <= 65535;
}

#endif
