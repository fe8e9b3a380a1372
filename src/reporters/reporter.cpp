#include "reporters/reporter.h"

#include <iostream>

bool Reporter::xml_output = false;
std::string xmlStatusPrefix;

Reporter::Reporter(int status_, const char* message) : status(status_), error_message(message ? message : "")
{
}

Reporter::Reporter(int status_, const std::string& message, const std::string& error_class_)
    : status(status_), error_message(message), error_class(error_class_)
{
}

Reporter::~Reporter() = default;

std::ostream& Reporter::put(std::ostream& out) const
{
    if (xml_output) {
        // Scripts read the answer from standard output; a person watching still
        // sees the failure.
        if (status == STATUS_ERROR)
            std::cerr << "ERROR: " << error_message << std::endl;
        return printXml(out, nullptr);
    }
    if (status == STATUS_ERROR)
        out << "\nERROR: ";
    else if (status == STATUS_BUSY)
        out << "\nBUSY: ";
    else
        out << "\n";
    out << error_message << std::endl;
    return out;
}
