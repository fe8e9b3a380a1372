#ifndef BRIM_REPORTERS_STATUS_REPORTER_H
#define BRIM_REPORTERS_STATUS_REPORTER_H

#include <ostream>
#include <string>

#include "reporters/reporter.h"

// The answer to --query-status: the status line, then the shared progress record
// as text lines or as the status server's `progress` element. Reading a finished
// run also stops that run's status server.
class StatusReporter : public Reporter {
public:
    StatusReporter(int status, const std::string& message);
    ~StatusReporter() override;

    std::ostream& put(std::ostream& out) const override;
};

#endif
