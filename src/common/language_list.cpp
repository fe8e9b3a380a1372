#include "common/messages.h"

std::vector<std::pair<std::string, std::string> > Messages::getLanguageList()
{
    // The names stay English whatever the catalogue: a reader finds their own
    // language on a page they cannot read.
    return {{"en_US", "English"}, {"de_DE", "German"},  {"es_ES", "Spanish"},    {"fr_FR", "French"},
            {"it_IT", "Italian"}, {"ja_JP", "Japanese"}, {"nl_NL", "Dutch"},      {"ru_RU", "Russian"},
            {"zh_CN", "Chinese"}, {"zh_TW", "Chinese TW"}, {"pl_PL", "Polish"}};
}
