#ifndef BRIM_RUN_SELF_UPGRADE_H
#define BRIM_RUN_SELF_UPGRADE_H

#include <string>

#include "common/source_url.h"
#include "system/opsys.h"

class BuildManager;
class TiXmlElement;

// The installer replaces itself with a newer binary when the catalogue asks
// for one. The binary lives in a private cache directory, is checked against
// the catalogue's MD5 digest, and is run from the very descriptor that was
// checked, so that nobody can swap it in between. Free functions around one
// process-wide record (run/self_upgrade_record.h); one thread at a time, except
// that download() may run on a background thread while nothing else of this
// group runs.
namespace SelfUpgrade {

// Raised by check_required_QM_version when the catalogue needs a newer
// installer; deliberately not an `error`, so that only the drivers catch it.
struct NeedSelfUpgrade {};

// The proxy a restarted run should use again.
struct Proxy {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
};

// The cache directory, without a trailing '/'; tests point it elsewhere.
extern std::string cacheDirectory;

// Reads the required-installer element of a product list, product descriptor
// or build descriptor root into the record. Throws NeedSelfUpgrade when the
// own version is lower and self-upgrade is enabled, unless this process was
// started by a switch: then it throws secondSwitchRefused's error. An `error`
// gets the line err_self_upgrade_failed.
void check_required_QM_version(const TiXmlElement& root);

// Puts a verified binary of at least the required version into the cache.
// `source` is the normalised catalogue location. Throws `error` (with the line
// err_unable_to_satisfy_version), or a file-system error of the final rename.
void download(const std::string& source);

// The argument vector for a restart: the saved arguments of this process, the
// run's state and the user-interaction `mode` ("textUI", "webUI"). The proxy
// password is never put on it: restart() hands it over in the environment.
// `catalogue` may be null. The array and its strings live until the next call
// (they are never freed: the process is about to be replaced).
char** get_arguments_with_state(const char* mode, const SourceUrl& source, const std::string& target,
                                const Proxy& proxy, BuildManager* catalogue);

// Replaces the process with the cached binary, checked against the expected
// digest first; the proxy password goes over in the environment, not in
// `args` (run/self_upgrade_proxy_handover.h). Never returns: a failure is
// written to standard error and ends the process with status 1.
[[noreturn]] void restart(char** args);
// The arguments this process was started with (Options::arguments) as an
// array for restart(); NULL-terminated, never freed.
char** savedArgumentVector();

// At start-up: runs a newer verified binary from a safe cache in place of this
// process (with the same arguments), deletes an older or equal one, and
// returns otherwise. Throws `error` for a blank checksum file or a cache
// directory that cannot be created, and secondSwitchRefused's error in place of
// a switch when this process was started by one.
void runFromCacheIfNewer();

// The cache directory with a trailing '/', created (mode 0700) when missing.
std::string getCacheDir();
// "brimcore_installer_<vendor>_<version>_<arch>" for `system`.
std::string getBinaryName(const Opsys& system = Opsys());
// The version the binary answers to "--print-version-of-this-binary"; empty
// (with a warning in the log) when it cannot answer. Never throws.
std::string getBinaryVersion(const std::string& path);
// The first word of a checksum file; err_self_upgrade_no_md5sum when there is
// none.
std::string readMd5SumFile(const std::string& path);

} // namespace SelfUpgrade

#endif
