#ifndef BRIM_SOURCES_RPM_QUERIES_H
#define BRIM_SOURCES_RPM_QUERIES_H

#include <string>
#include <vector>

// Argument vectors of the rpm queries that print package records, and of the
// version query for one package.
std::vector<std::string> rpmBriefQuery();
std::vector<std::string> rpmFullQuery();
std::vector<std::string> rpmVersionQuery(const std::string& name);

#endif
