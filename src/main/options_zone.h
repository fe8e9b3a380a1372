#ifndef BRIM_MAIN_OPTIONS_ZONE_H
#define BRIM_MAIN_OPTIONS_ZONE_H

// Builds the options and answers every request that needs no installation run
// (version, help, lists, status, the web-service launch); those leave the
// program. Returns for the working modes that run.
void runOptionsZone();

// Refuses to go on while another run holds the installer lock.
void testInstallerLock();

#endif
