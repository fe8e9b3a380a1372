#include "params/text_substitution.h"

#include <map>
#include <ostream>
#include <set>

#include "common/log.h"
#include "common/messages.h"
#include "params/param_manager.h"

namespace {

// The built-in variables and the full locale name they were built for.
struct Variables {
    std::map<std::string, std::string> values;
    std::string builtFor;
    bool built = false;
};

Variables& variables()
{
    static Variables table;
    return table;
}

// The ids whose values are being worked out: a default that refers to itself,
// directly or through others, meets its id a second time and stays unexpanded.
std::set<std::string>& expanding()
{
    static std::set<std::string> ids;
    return ids;
}

class Expanding {
public:
    explicit Expanding(const std::string& id) : id_(id) { expanding().insert(id_); }
    ~Expanding() { expanding().erase(id_); }
    Expanding(const Expanding&) = delete;
    Expanding& operator=(const Expanding&) = delete;

private:
    std::string id_;
};

// Replaces each "[name]" for which `lookup` yields a value. An inserted value
// is not scanned again, but the search goes on from its last byte.
template <class Lookup>
void replaceReferences(std::string& text, Lookup lookup)
{
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type open = text.find('[', from);
        if (open == std::string::npos)
            return;
        const std::string::size_type close = text.find(']', open);
        if (close == std::string::npos)
            return;
        std::string value;
        if (!lookup(text.substr(open + 1, close - open - 1), value)) {
            from = close;
            continue;
        }
        text.replace(open, close - open + 1, value);
        if (open + value.size() == 0)
            return; // an empty value at the very start ends the scan
        from = open + value.size() - 1;
    }
}

} // namespace

void updateVariables()
{
    const std::string& locale = Messages::getLocale();
    std::string code = locale.substr(0, locale.find('.'));
    if (code.size() > 3 && code[2] == '_')
        code[2] = '-';
    Variables& table = variables();
    table.values["LOCALE"] = code;
    table.builtFor = locale;
    table.built = true;
    LogRecord(3) << "updateVariables: LOCALE=" + code + " for locale " + locale << std::endl;
}

void substituteVariables(std::string& text)
{
    Variables& table = variables();
    if (!table.built || Messages::getLocale() != table.builtFor)
        updateVariables();
    replaceReferences(text, [&table](const std::string& name, std::string& value) {
        const auto found = table.values.find(name);
        if (found == table.values.end())
            return false;
        value = found->second;
        return true;
    });
}

void ParamManager::substitute(std::string& text)
{
    substituteVariables(text);
    replaceReferences(text, [this](const std::string& name, std::string& value) {
        if (expanding().count(name))
            return false;
        for (const param_ptr& param : params) {
            if (param->id != name)
                continue;
            const Expanding guard(name);
            value = param->getValueOrDefault();
            return true;
        }
        return false;
    });
}

std::string substituteParams(const std::string& text)
{
    if (!ParamManager::instance)
        return text;
    std::string copy = text;
    ParamManager::instance->substitute(copy);
    return copy;
}
