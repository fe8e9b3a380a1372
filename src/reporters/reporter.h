#ifndef BRIM_REPORTERS_REPORTER_H
#define BRIM_REPORTERS_REPORTER_H

#include <ostream>
#include <string>

#include <tinyxml.h>

// Base of every final report and listing: an outcome printed as text or, when
// `xml_output` is on, as one XML answer. Listings add their data element and hand
// it to printXml, so every answer has the same envelope.
class Reporter {
public:
    enum { STATUS_OK = 0, STATUS_ERROR = 1, STATUS_BUSY = 2 };

    // Set by --enable-xml-output: every report is an XML answer.
    static bool xml_output;

    Reporter(int status, const char* message);
    Reporter(int status, const std::string& message, const std::string& error_class = std::string());
    virtual ~Reporter();

    // Prints the report on `out` and returns it.
    virtual std::ostream& put(std::ostream& out) const;
    // The name the program frame prints final reports by.
    std::ostream& report(std::ostream& out) const { return put(out); }

    // Writes the XML answer of this outcome on one line, with a copy of `data`
    // (may be null) as the root's first child, then an "interrupted_run" element
    // for each product an interrupted run left (common/run_record.h), its
    // changes as children (common/run_record_changes_xml.h), and one marked
    // finished="true" for each this run finished (runrecord::finishedHere); the
    // caller keeps `data`. Every
    // value is made fit for XML (xmlSafeText) on the way: give them raw.
    std::ostream& printXml(std::ostream& out, const TiXmlElement* data) const;

    int status;
    // Also carries the text of ok and busy outcomes; empty when there is nothing to say.
    std::string error_message;
    // One of error::getClassName's names; written only together with a message.
    std::string error_class;
};

// Put before the status word of XML answers: "install_", "query_" or empty.
extern std::string xmlStatusPrefix;

#endif
