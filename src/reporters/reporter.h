#ifndef BRIM_REPORTERS_REPORTER_H
#define BRIM_REPORTERS_REPORTER_H

#include <string>

// Base of every final report and listing, printed as text or as an XML answer.
class Reporter {
public:
    // Set by --enable-xml-output: every report is an XML answer.
    static bool xml_output;
};

// Put before the status word of XML answers: "install_", "query_" or empty.
extern std::string xmlStatusPrefix;

#endif
