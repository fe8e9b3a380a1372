#ifndef BRIM_PACKAGES_RPM_CONFIG_H
#define BRIM_PACKAGES_RPM_CONFIG_H

// Reads librpm's configuration once per process. A failure is logged and
// raises `err_rpm_read_config`; the next call tries again.
void readRpmConfig();

#endif
