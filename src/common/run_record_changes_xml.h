#ifndef BRIM_COMMON_RUN_RECORD_CHANGES_XML_H
#define BRIM_COMMON_RUN_RECORD_CHANGES_XML_H

#include "common/run_record.h"

class TiXmlElement;

// The changes an entry of the run record holds, as children of an
// "interrupted_run" element: one <install component="NAME"/>, <upgrade .../>
// or <remove .../> a component, in the record's order. Names go in printable
// (printableText); making them fit for XML is the writer's part. Plain
// functions; nothing thrown but std::bad_alloc.
void appendRecordedChanges(TiXmlElement& element, const RunRecord::Product& entry);
// Reads such children back into the entry's lists; a child without its
// component is skipped, other children are not looked at.
void readRecordedChanges(const TiXmlElement& element, RunRecord::Product& entry);

#endif
