// The repodata metadata of an rpm repository: the input is read as the index
// (repomd.xml), as the primary list and as the file list, each as the
// repodata source reads it. An input that begins as gzip data is named ".gz"
// and so read decompressed, as the source decides by the name.
#include <functional>
#include <string>

#include "common/error.h"
#include "common/tinybind.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/private_dir.h"
#include "sources/repodata_filelists.h"
#include "sources/repodata_index.h"
#include "sources/repodata_primary.h"
#include "system/opsys.h"

namespace {

bool gzipData(const std::string& input)
{
    return input.size() >= 2 && input[0] == '\x1f' && input[1] == '\x8b';
}

// Each reader on its own: one reader's refusal must not hide what another
// makes of the same bytes.
void tryReading(const std::function<void()>& read)
{
    try {
        read();
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    static const fuzz::PrivateDir dir;
    static const Opsys system("Linux", "CentOS", "7", "x86_64", "");
    const std::string input = fuzz::text(data, size);
    const bool compressed = gzipData(input);

    const std::string index = dir.write("repodata/repomd.xml", input);
    tryReading([&] { RepodataIndex::read(index); });

    const std::string lists = dir.write(compressed ? "repodata/lists.xml.gz" : "repodata/lists.xml", input);
    tryReading([&] {
        readRepodataPrimary(lists, compressed, system, "file:///repo/", [](RepodataPrimaryEntry&) {},
                            [](error&) {});
    });
    tryReading([&] {
        readRepodataFileLists(lists, compressed, [](const RepodataFileList&) {}, [](error&) {});
    });
    return 0;
}
