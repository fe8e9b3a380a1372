#ifndef BRIM_MAIN_FINAL_REPORT_H
#define BRIM_MAIN_FINAL_REPORT_H

#include <string>

// Prints the one final report of the program on standard output.
void printFinalReport(int status, const std::string& message, const std::string& errorClass = std::string());

#endif
