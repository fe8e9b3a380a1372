#ifndef BRIM_PARAMS_SECRET_VALUE_H
#define BRIM_PARAMS_SECRET_VALUE_H

#include <string>

class Param;

// Whether a parameter holds a secret: its behaviour is secure or its type is a
// password.
bool holdsSecret(const Param& param);

// An answer for `param` as the log and error texts may show it: masked for a
// secret parameter, otherwise by the program's rule for settings (a name that
// speaks of a password, URL credentials). An empty answer stays empty. Never
// fails.
std::string shownAnswer(const Param& param, const std::string& answer);

#endif
