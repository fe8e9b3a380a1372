#ifndef BRIM_MESSAGES_TABLES_H
#define BRIM_MESSAGES_TABLES_H

#include <map>
#include <string>

// The compiled-in catalogue tables. Each fill function stores its texts into the
// catalogue map being built, replacing texts already stored under the same ids.
namespace msgcat {

typedef std::map<std::string, std::string> map_t;

void load_en_US_main(map_t& messages);
void load_en_US_web(map_t& messages);
void load_en_US_errors(map_t& messages);

void load_de_DE_main(map_t& messages);
void load_de_DE_web(map_t& messages);
void load_de_DE_errors(map_t& messages);
void load_es_ES_main(map_t& messages);
void load_es_ES_web(map_t& messages);
void load_es_ES_errors(map_t& messages);
void load_fr_FR_main(map_t& messages);
void load_fr_FR_web(map_t& messages);
void load_fr_FR_errors(map_t& messages);
void load_it_IT_main(map_t& messages);
void load_it_IT_web(map_t& messages);
void load_it_IT_errors(map_t& messages);

void load_ja_JP_main(map_t& messages);
void load_ja_JP_web(map_t& messages);
void load_ja_JP_errors(map_t& messages);
void load_nl_NL_main(map_t& messages);
void load_nl_NL_web(map_t& messages);
void load_nl_NL_errors(map_t& messages);
void load_ru_RU_main(map_t& messages);
void load_ru_RU_web(map_t& messages);
void load_ru_RU_errors(map_t& messages);
void load_zh_CN_main(map_t& messages);
void load_zh_CN_web(map_t& messages);
void load_zh_CN_errors(map_t& messages);
void load_zh_TW_main(map_t& messages);
void load_zh_TW_web(map_t& messages);
void load_zh_TW_errors(map_t& messages);
void load_pl_PL_main(map_t& messages);
void load_pl_PL_web(map_t& messages);
void load_pl_PL_errors(map_t& messages);

} // namespace msgcat

#endif
