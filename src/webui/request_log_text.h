#ifndef BRIM_WEBUI_REQUEST_LOG_TEXT_H
#define BRIM_WEBUI_REQUEST_LOG_TEXT_H

#include <string>

// A browser's request as the log may show it: every attribute whose name says
// it holds a password, and every setting's value (a setting may be a password
// and only the parameters know which), masked; URL passwords masked too. Text
// that is not XML shows with what looks like a password or a value masked.
// Pure; never fails.
std::string requestLogText(const std::string& requestText);

#endif
