#ifndef BRIM_PROGRESS_PROGRESS_ELEMENT_H
#define BRIM_PROGRESS_PROGRESS_ELEMENT_H

#include <string>

#include <tinyxml.h>

#include "progress/progress_record.h"

// The `progress` element of a status answer, from one reading of the record:
// flags as attributes only when set, the error text of a failed run, then the
// stage and the step.
TiXmlElement progressElement(const ProgressRecord& record);

// A node printed on one line: no declaration, no indentation, no line breaks;
// its values made fit for XML (xmlSafeText) on the way.
std::string compactXml(const TiXmlNode& node);

#endif
