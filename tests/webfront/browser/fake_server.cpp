// The front end over HTTPS with a stand-in backend, for a real browser to
// drive: the answers come from a directory of documents named after their
// command ("get_releases_list.xml"), as the backend prints them; each request
// is appended to a record file. Numbered answers ("get_progress_delta.1.xml",
// ".2.xml", ...) are served in turn, the last one from then on. Prints the one-time login URL and serves until
// it is terminated.
//
//   webfront_fake_server PORT CERTIFICATE ANSWERS_DIR RECORD_FILE
//
// The certificate file is made when missing. WEB_SECRET from the environment
// is the login secret; without it one is made up. FAKE_SERVER_LOG names a log
// file to write at the installer's most verbose level.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/log.h"
#include "webfront/fake_backend_link.h"
#include "webfront/ssl_cert.h"
#include "webfront/web_server_process.h"

namespace {

// The table link, reading its answers from a directory and keeping a record
// on disk, where the test reads it.
class DirectoryBackendLink : public test::FakeBackendLink {
public:
    DirectoryBackendLink(const std::string& answersDir, const std::string& recordFile) : recordFile_(recordFile)
    {
        namespace fs = boost::filesystem;
        for (const fs::directory_entry& entry : fs::directory_iterator(answersDir)) {
            if (entry.path().extension() != ".xml")
                continue;
            std::ifstream in(entry.path().string().c_str(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string stem = entry.path().stem().string();
            const std::string::size_type dot = stem.rfind('.');
            if (dot != std::string::npos && isNumber(stem.substr(dot + 1)))
                numbered_[stem.substr(0, dot)][std::stoi(stem.substr(dot + 1))] = text;
            else
                answers[stem] = text;
        }
    }

    std::string request(const std::string& requestText) override
    {
        std::ofstream(recordFile_.c_str(), std::ios::app) << requestText << "\n";
        const std::string command = commandOf(requestText);
        const auto numbered = numbered_.find(command);
        if (numbered != numbered_.end()) {
            // In the order of their numbers; the last one stays.
            const auto served = served_.find(command);
            auto next = served == served_.end() ? numbered->second.begin()
                                                : numbered->second.upper_bound(served->second);
            if (next == numbered->second.end())
                --next;
            served_[command] = next->first;
            answers[command] = next->second;
        }
        return FakeBackendLink::request(requestText);
    }

private:
    static bool isNumber(const std::string& text)
    {
        if (text.empty() || text.size() > 6)
            return false;
        for (char c : text)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        return true;
    }

    std::string recordFile_;
    std::map<std::string, std::map<int, std::string> > numbered_;
    std::map<std::string, int> served_;
};

std::string madeUpSecret()
{
    std::random_device source;
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string secret;
    for (int i = 0; i < 24; ++i)
        secret += static_cast<char>(letter(source));
    return secret;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: " << argv[0] << " PORT CERTIFICATE ANSWERS_DIR RECORD_FILE\n";
        return 2;
    }
    try {
        const int port = std::atoi(argv[1]);
        const std::string certificatePath = argv[2];
        if (!sslcert::exists(certificatePath))
            sslcert::generateSelfSigned(certificatePath);
        const char* given = std::getenv("WEB_SECRET");
        const std::string secret = given && *given ? given : madeUpSecret();
        ::setenv("WEB_SECRET", secret.c_str(), 1);
        // A log file as the installer's, at its most verbose: for measuring its growth.
        if (const char* log = std::getenv("FAKE_SERVER_LOG")) {
            Log::open(log, true);
            Log::fileLevel = 3;
        }
        DirectoryBackendLink link(argv[3], argv[4]);
        std::cout << "https://127.0.0.1:" << port << "/?secret=" << secret << std::endl;
        return webfront::runWebServer(port, certificatePath, link);
    } catch (const error& e) {
        std::cerr << argv[0] << ": " << e.getText() << "\n";
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
    }
    return 1;
}
