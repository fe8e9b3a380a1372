#ifndef BRIM_FUZZ_PRIVATE_HOME_H
#define BRIM_FUZZ_PRIVATE_HOME_H

#include <cstdlib>

#include "fuzz/private_dir.h"

namespace fuzz {

// A home directory of the target's own for the readers that find their file by
// the home directory; removed when the process ends.
class PrivateHome : public PrivateDir {
public:
    PrivateHome() : PrivateDir("brim-fuzz-home") { ::unsetenv("XDG_CONFIG_HOME"); }
};

} // namespace fuzz

#endif
