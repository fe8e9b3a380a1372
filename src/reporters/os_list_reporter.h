#ifndef BRIM_REPORTERS_OS_LIST_REPORTER_H
#define BRIM_REPORTERS_OS_LIST_REPORTER_H

#include <ostream>

#include "common/checked_pointer.h"
#include "reporters/reporter.h"

class BuildManager;

// The answer to --show-os-list: for each build of the selected releases, the
// operating system it is made for and the name of its build descriptor. Text
// only.
//
// Owns nothing: the catalogue belongs to the run and must outlive the reporter.
// Main thread only. Asked for XML it refuses with a user error before writing
// anything; a null catalogue is the internal error of checked_pointer.
class OSListReporter : public Reporter {
public:
    explicit OSListReporter(BuildManager* catalogue);
    ~OSListReporter() override;

    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<BuildManager> buildManager;
};

#endif
