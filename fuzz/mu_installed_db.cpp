// The installed-patches database, loaded as the process-wide instance loads it.
#include <stdexcept>
#include <string>

#include <boost/lexical_cast.hpp>

#include "common/error.h"
#include "common/tinybind.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/private_dir.h"
#include "microupdates/mu_installed_db.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    static const fuzz::PrivateDir dir;
    MUInstalledDB::Paths paths;
    paths.dbFile = dir.write("microupdates.xml", fuzz::text(data, size));
    paths.summaryFile = dir.file("installed-patches");
    try {
        MUInstalledDB db(paths);
    } catch (const error&) {
    } catch (const tinybind::err&) {
    } catch (const std::invalid_argument&) {
        // The date parser's own exceptions for a malformed time.
    } catch (const std::out_of_range&) {
    } catch (const boost::bad_lexical_cast&) {
    }
    return 0;
}
