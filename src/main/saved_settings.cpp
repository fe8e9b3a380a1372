#include "main/saved_settings.h"

#include <limits>
#include <sstream>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/home_dir.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/own_file.h"
#include "common/secret_mask.h"
#include "common/setting_line.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string savedSettingsPath(const std::string& home)
{
    return home + "/" + ".quillmate/options.ini";
}

void readComponentSettings(Options& options, const std::string& home)
{
    const std::string path = savedSettingsPath(home);
    options.componentOptionsLoaded = false;
    if (!fileops::exists(path)) {
        options.componentOptionsLoaded = true;
        return;
    }
    LogRecord(2) << "Read component settings from " << path << "\n";

    std::string content;
    std::string why;
    const OwnFileRead outcome = readOwnFile(path, content, why);
    if (outcome == OwnFileRead::refused)
        return;
    if (outcome == OwnFileRead::failed) {
        LogRecord(1) << "ERROR: " << formatMessage("err_fileread2", path, why) << "\n";
        return;
    }
    std::istringstream in(content);

    std::string productId;
    char c;
    while (in.get(c)) {
        if (isBlank(c))
            continue;
        if (c == '[') {
            std::string header;
            while (in.get(c) && c != ']')
                header += c;
            if (!in)
                break; // no closing bracket before the end: nothing can follow it
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            productId = header;
            LogRecord(2) << "read options.ini: prod_id=" << productId << "\n";
            continue;
        }
        in.unget();
        std::string name;
        std::string value;
        // Component settings keep passwords under names of the product's choosing,
        // so no value is shown, as with --set-option.
        readSettingLine(in, name, value, hideSettingValue, SettingNames::parameterIds);
        LogRecord(2) << "read options.ini: '" << name << "' = '" << (value.empty() ? value : maskedSecret) << "'"
                     << "\n";
        if (productId.empty()) {
            error e(errkind::inconsistent);
            e << "broken component options.ini file: [prod_id] must precede any name=val lines";
            throw e;
        }
        options.componentOptions[productId][name] = value;
    }
    options.componentOptionsLoaded = true;
}

void readComponentSettings(Options& options)
{
    readComponentSettings(options, get_home_dir());
}
