// Runs a fuzz target over files and directories of inputs, without libFuzzer:
// the seed corpora and every input that once found a fault become ordinary
// tests. A fault shows as the sanitizers' abort.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void replayFile(const boost::filesystem::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replay %s (%zu bytes)\n", path.string().c_str(), input.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const boost::filesystem::path given(argv[i]);
        if (!boost::filesystem::exists(given))
            continue; // a target may have no past findings yet
        std::vector<boost::filesystem::path> files;
        if (boost::filesystem::is_directory(given)) {
            for (const auto& entry : boost::filesystem::directory_iterator(given))
                if (boost::filesystem::is_regular_file(entry.path()))
                    files.push_back(entry.path());
        } else {
            files.push_back(given);
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            replayFile(file);
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
