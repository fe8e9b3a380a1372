// The front end over HTTPS with a stand-in backend, for a real browser to
// drive: the answers come from a directory of documents named after their
// command ("get_releases_list.xml"), as the backend prints them; each request
// is appended to a record file. Prints the one-time login URL and serves until
// it is terminated.
//
//   webfront_fake_server PORT CERTIFICATE ANSWERS_DIR RECORD_FILE
//
// The certificate file is made when missing. WEB_SECRET from the environment
// is the login secret; without it one is made up.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include <boost/filesystem.hpp>

#include "common/error.h"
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
            answers[entry.path().stem().string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }

    std::string request(const std::string& requestText) override
    {
        std::ofstream(recordFile_.c_str(), std::ios::app) << requestText << "\n";
        return FakeBackendLink::request(requestText);
    }

private:
    std::string recordFile_;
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
