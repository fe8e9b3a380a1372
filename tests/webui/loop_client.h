#ifndef BRIM_TESTS_WEBUI_LOOP_CLIENT_H
#define BRIM_TESTS_WEBUI_LOOP_CLIENT_H

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <boost/filesystem.hpp>

#include "support/frame_client.h"
#include "webui/answer_text.h"

namespace test {

// The web server child's side of one exchange with the command loop: waits
// for the socket to appear, sends `request` framed, and returns the raw
// reply ("" when the loop closed without one or the socket never came).
inline std::string exchange(const std::string& socketPath, const std::string& request,
                            std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    for (int i = 0; i < 500 && !boost::filesystem::exists(socketPath); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    try {
        FrameClient client(socketPath);
        client.send(FrameClient::frame(request));
        bool closed = false;
        return client.readToEnd(limit, closed);
    } catch (const std::runtime_error&) {
        return std::string();
    }
}

// A request for `command`, `attributes` on its command element and `body`
// after it.
inline std::string commandRequest(const std::string& command, const std::string& attributes = "",
                                  const std::string& body = "")
{
    return "<request><command value=\"" + command + "\"" + attributes + "/>" + body + "</request>";
}

// The answer document of a reply, its frame taken off; "" without one.
inline std::string replyDocument(const std::string& reply)
{
    const std::size_t lineEnd = reply.find('\n');
    return lineEnd == std::string::npos ? std::string() : reply.substr(lineEnd + 1);
}

// The document without its declaration, or a note saying what was wrong.
inline std::string answerBody(const std::string& document)
{
    if (document.empty())
        return "(no answer)";
    if (document.compare(0, answerDeclaration.size(), answerDeclaration) != 0)
        return "(no declaration: " + document + ")";
    return document.substr(answerDeclaration.size());
}

} // namespace test

#endif
