#ifndef BRIM_COMMON_MESSAGES_H
#define BRIM_COMMON_MESSAGES_H

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/format.hpp>

#include "messages/tables.h"

// The process-wide message catalogue: English texts with at most one translation
// laid over them, chosen by locale name.
class Messages {
public:
    // One loaded catalogue.
    struct messages_rep {
        explicit messages_rep(const std::string& name);
        // Missing ids are logged once and answer "<id>_(non_localized)".
        const std::string& getMessage(const char* id);

        msgcat::map_t messages;
        std::string name;
    };

    // The text of `id` in the current catalogue; valid until the next setLocale.
    static const std::string& getMessage(const char* id);
    static const std::string& getLocale();
    // Replaces the catalogue; "de_DE" and "de-DE" both select "de_DE.UTF-8".
    static void setLocale(const std::string& name);
    // Builds the catalogue from the environment's locale when there is none yet.
    static void init();
    // The interface languages offered for choice, in display order: (locale
    // code without encoding, English name); each code is one setLocale takes.
    // A fresh list on every call; fails only for want of memory.
    static std::vector<std::pair<std::string, std::string> > getLanguageList();
};

namespace msgfmt {

inline void feed(boost::format&) {}

template <class T, class... Rest>
void feed(boost::format& f, const T& first, const Rest&... rest)
{
    f % first;
    feed(f, rest...);
}

std::string fallback(const std::string& text, const std::string& args);

inline std::string joinArgs() { return std::string(); }

template <class T, class... Rest>
std::string joinArgs(const T& first, const Rest&... rest)
{
    std::string tail = joinArgs(rest...);
    std::ostringstream s;
    s << first;
    return tail.empty() ? s.str() : s.str() + ", " + tail;
}

} // namespace msgfmt

// The text of `id` with its "%s" directives filled from `args` in order. A text
// whose directives do not fit the arguments still shows them, never loses them.
template <class... Args>
std::string formatMessage(const char* id, const Args&... args)
{
    const std::string& text = Messages::getMessage(id);
    try {
        boost::format f(text);
        msgfmt::feed(f, args...);
        return f.str();
    } catch (const boost::io::format_error&) {
        return msgfmt::fallback(text, msgfmt::joinArgs(args...));
    }
}

#endif
