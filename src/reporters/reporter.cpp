#include "reporters/reporter.h"

bool Reporter::xml_output = false;
std::string xmlStatusPrefix;
