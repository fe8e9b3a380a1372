#ifndef BRIM_PARAMS_SETTING_ID_H
#define BRIM_PARAMS_SETTING_ID_H

#include <string>

// Whether `id` may name a setting: one or more ASCII letters, digits, '_' and
// '-', nothing else. The whole text is judged (no line-wise anchoring), since
// ids are written unquoted into the answers and export files.
bool isSettingId(const std::string& id);

#endif
