#ifndef BRIM_RUN_SELF_UPGRADE_RESTART_H
#define BRIM_RUN_SELF_UPGRADE_RESTART_H

namespace SelfUpgrade {

class CheckedBinary;

// Replaces the process with `binary`, which the caller has checked, putting its
// path in args[0]; the proxy password leaves `args` and goes over in the
// environment (handOverProxyPassword), beside the switch's mark
// (run/self_upgrade_switch_mark.h). Never returns: a failed exec is written to standard error
// and ends the process with status 1.
[[noreturn]] void restartFrom(const CheckedBinary& binary, char** args);

} // namespace SelfUpgrade

#endif
