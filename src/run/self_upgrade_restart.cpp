#include "run/self_upgrade_restart.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <list>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/log.h"
#include "common/options.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_cache.h"
#include "run/self_upgrade_checked_binary.h"
#include "run/self_upgrade_proxy_handover.h"
#include "run/self_upgrade_record.h"
#include "run/self_upgrade_switch_mark.h"

namespace SelfUpgrade {

namespace {

[[noreturn]] void cannotRestart(const std::string& why)
{
    std::cerr << "Can't re-run Quillmate: " << why << std::endl;
    std::exit(1);
}

// The digest the cached binary must have: the catalogue's, else the one its
// download wrote beside it.
std::string expectedDigest(const std::string& path)
{
    const std::string& fromCatalogue = requiredInstaller().md5;
    return fromCatalogue.empty() ? readMd5SumFile(path + ".md5sum") : fromCatalogue;
}

} // namespace

char** savedArgumentVector()
{
    static std::list<std::string>* copies = new std::list<std::string>;
    static std::vector<char*>* vector = new std::vector<char*>;
    vector->clear();
    for (const std::string& argument : Options::arguments()) {
        copies->push_back(argument);
        vector->push_back(&copies->back()[0]);
    }
    vector->push_back(nullptr);
    return vector->data();
}

void restartFrom(const CheckedBinary& binary, char** args)
{
    static std::string* path = new std::string;
    *path = binary.path();
    args[0] = &(*path)[0];
    handOverProxyPassword(args);

    std::vector<std::string> shown;
    for (char** entry = args; *entry; ++entry)
        shown.push_back(*entry);
    shown = maskCommandLineSecrets(shown);
    std::string line;
    for (const std::string& entry : shown)
        line += " '" + entry + "'";
    LogRecord(3) << "DEBUG: try to do execv with following args:" + line << std::endl;

    setSwitchMark(binary.scriptDescriptor());
    binary.exec(args);
    cannotRestart(systemErrorText(errno));
}

void restart(char** args)
{
    LogRecord(0) << "Doing restart of Brimcore Installer..." << std::endl;
    try {
        const std::string path = getCacheDir() + getBinaryName();
        requireSafeCache(cacheDirectory);
        const CheckedBinary binary(path);
        if (!binary.isOpen())
            cannotRestart(systemErrorText(ENOENT));
        if (!binary.matches(expectedDigest(path))) {
            LogRecord(2) << "SelfUpgrade: md5 missmatch, do not execute this file.\n";
            cannotRestart("the MD5 checksum of " + path + " does not match");
        }
        restartFrom(binary, args);
    } catch (const error& e) {
        cannotRestart(e.getText());
    }
}

} // namespace SelfUpgrade
