#ifndef BRIM_RUN_REPORT_SENDER_BYTES_H
#define BRIM_RUN_REPORT_SENDER_BYTES_H

#include <cstddef>

// The report sender program, built with the installer and carried in it as
// data (generated at build time from the built program).
extern const unsigned char reportSender[];
extern const std::size_t reportSenderSize;

#endif
