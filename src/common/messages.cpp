#include "common/messages.h"

#include <cassert>
#include <locale>
#include <memory>
#include <mutex>

#include "common/log.h"

namespace {

struct Translation {
    const char* name;
    void (*main)(msgcat::map_t&);
    void (*web)(msgcat::map_t&);
    void (*errors)(msgcat::map_t&);
};

const char* const englishNames[] = {"C", "POSIX", "en_US", "en_US.UTF-8"};

const Translation translations[] = {
    {"de_DE.UTF-8", msgcat::load_de_DE_main, msgcat::load_de_DE_web, msgcat::load_de_DE_errors},
    {"es_ES.UTF-8", msgcat::load_es_ES_main, msgcat::load_es_ES_web, msgcat::load_es_ES_errors},
    {"fr_FR.UTF-8", msgcat::load_fr_FR_main, msgcat::load_fr_FR_web, msgcat::load_fr_FR_errors},
    {"it_IT.UTF-8", msgcat::load_it_IT_main, msgcat::load_it_IT_web, msgcat::load_it_IT_errors},
    {"ja_JP.UTF-8", msgcat::load_ja_JP_main, msgcat::load_ja_JP_web, msgcat::load_ja_JP_errors},
    {"nl_NL.UTF-8", msgcat::load_nl_NL_main, msgcat::load_nl_NL_web, msgcat::load_nl_NL_errors},
    {"ru_RU.UTF-8", msgcat::load_ru_RU_main, msgcat::load_ru_RU_web, msgcat::load_ru_RU_errors},
    {"zh_CN.UTF-8", msgcat::load_zh_CN_main, msgcat::load_zh_CN_web, msgcat::load_zh_CN_errors},
    {"zh_TW.UTF-8", msgcat::load_zh_TW_main, msgcat::load_zh_TW_web, msgcat::load_zh_TW_errors},
    {"pl_PL.UTF-8", msgcat::load_pl_PL_main, msgcat::load_pl_PL_web, msgcat::load_pl_PL_errors},
};

// The catalogue lives until the process ends; it is never destroyed at exit so
// that late log lines and error reports can still look texts up.
Messages::messages_rep* current = nullptr;
// Guards the missing-id insertion against lookups from the web backend's two threads.
std::mutex lookupMutex;

} // namespace

Messages::messages_rep::messages_rep(const std::string& localeName) : name(localeName)
{
    msgcat::load_en_US_main(messages);
    msgcat::load_en_US_web(messages);
    msgcat::load_en_US_errors(messages);

    for (const char* english : englishNames)
        if (name == english)
            return;
    for (const Translation& t : translations) {
        if (name == t.name) {
            t.main(messages);
            t.web(messages);
            t.errors(messages);
            return;
        }
    }

    // One piece, so that an empty name leaves the two blanks side by side.
    LogRecord(1) << "Warning: Locale " + name + " is not supported, used en_US." << std::endl;
    LogRecord supported(1);
    supported << "Supported non-english locales are: ";
    supported << "en_US.UTF-8" << " ";
    for (const Translation& t : translations)
        supported << t.name << " ";
    supported << std::endl;
    name = "en_US";
}

const std::string& Messages::messages_rep::getMessage(const char* id)
{
    assert(id != nullptr);
    std::lock_guard<std::mutex> guard(lookupMutex);
    msgcat::map_t::const_iterator it = messages.find(id);
    if (it != messages.end())
        return it->second;
    LogRecord(1) << "Warning: unlocalized key " << id << std::endl;
    std::string& text = messages[id];
    text = std::string(id) + "_(non_localized)";
    return text;
}

void Messages::init()
{
    if (current)
        return;
    std::string name;
    try {
        name = std::locale("").name();
        LogRecord(2) << "Environment locale name is '" << name << "'" << std::endl;
    } catch (...) {
        LogRecord(1) << "Can't create locale object, check your locale settings.\n"
                     << "Quillmate will use en_US locale." << std::endl;
    }
    current = new messages_rep(name);
}

const std::string& Messages::getMessage(const char* id)
{
    init();
    return current->getMessage(id);
}

const std::string& Messages::getLocale()
{
    init();
    return current->name;
}

void Messages::setLocale(const std::string& localeName)
{
    delete current;
    current = nullptr;

    std::string name = localeName;
    if (!name.empty() && name.find('.') == std::string::npos)
        name += ".UTF-8";
    LogRecord(2) << "Messages::setLocale: try to create object for locale: " << name << std::endl;
    if (name.size() > 3 && name[2] == '-')
        name[2] = '_';
    current = new messages_rep(name);
}

std::string msgfmt::fallback(const std::string& text, const std::string& args)
{
    return args.empty() ? text : text + " [" + args + "]";
}
