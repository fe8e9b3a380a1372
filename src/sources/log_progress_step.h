#ifndef BRIM_SOURCES_LOG_PROGRESS_STEP_H
#define BRIM_SOURCES_LOG_PROGRESS_STEP_H

#include <string>

// Reports a progress step (as a rule `id` is the message id whose text is
// `text`) and shows the text on the console. Never fails.
void logProgressStep(const std::string& id, const std::string& text);

#endif
