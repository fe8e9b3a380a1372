#include "main/final_report.h"

#include <iostream>

#include "reporters/reporter.h"

void printFinalReport(int status, const std::string& message, const std::string& errorClass)
{
    Reporter(status, message, errorClass).report(std::cout);
    std::cout.flush();
}
