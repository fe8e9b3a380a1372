#ifndef BRIM_REPORTERS_ADD_SOURCES_REPORTERS_H
#define BRIM_REPORTERS_ADD_SOURCES_REPORTERS_H

#include <ostream>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "common/options.h"
#include "reporters/reporter.h"
#include "system/opsys.h"

// The answer to --show-additional-source-types: the kinds of additional source
// this system accepts, as a table or as the "sources" element of an XML
// answer, for the given system (the running one unless a test gives another);
// nothing fails of its own.
// The text form leaves the stream adjusted to the left.
class AddSourceTypesReporter : public Reporter {
public:
    // One row of the table.
    struct SourceType {
        enum { NETWORK = 0, LOCAL = 1 };

        std::string type;
        int urlType;
        // Whether a user name and password can be given.
        bool auth;
    };

    explicit AddSourceTypesReporter(const Opsys& system = Opsys());
    ~AddSourceTypesReporter() override;

    std::ostream& put(std::ostream& out) const override;

private:
    Opsys system;
};

// The answer to --show-additional-sources: the additional sources of this
// run, in the order Options keeps them, as a table or as the "sources" element
// of an XML answer. User names and passwords are never shown, nor the
// password of a URL.
//
// Owns nothing: the list belongs to Options. Main thread only. A missing list
// is the checked_pointer error. The text form leaves the stream adjusted to
// the left.
class AddSourcesReporter : public Reporter {
public:
    explicit AddSourcesReporter(const std::vector<Options::AdditionalSource>* sources);
    ~AddSourcesReporter() override;

    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<const std::vector<Options::AdditionalSource> > sources;
};

#endif
