#ifndef BRIM_WEBUI_BASE64_TEXT_H
#define BRIM_WEBUI_BASE64_TEXT_H

#include <string>

// The bytes in Base64 (the standard alphabet, "=" padding) with a carriage
// return and a line feed after every full line of 76 characters, except after
// the padded last group. Empty input gives empty output. Pure; never fails.
std::string base64Encode(const std::string& bytes);

#endif
