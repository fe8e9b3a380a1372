#include "webui/web_ui_transport.h"

#include <memory>

#include "common/error.h"
#include "common/log.h"
#include "common/tinybind.h"
#include "webui/backend_socket.h"
#include "webui/socket_request.h"

std::string WebUiTransport::socketDirectory;
std::chrono::milliseconds WebUiTransport::idleLimit = std::chrono::seconds(1800);
std::chrono::milliseconds WebUiTransport::frameSilenceLimit = std::chrono::seconds(30);

namespace {

// The process's transport: the backend's socket on that side, and the path that
// requests connect to on either.
struct Transport {
    std::unique_ptr<webui::BackendSocket> backend;
    std::string path;
};

Transport* transport = nullptr;
int handles = 0;

Transport& current()
{
    if (!transport)
        throw internalError(__FILE__, __LINE__);
    return *transport;
}

webui::BackendSocket& backendSide()
{
    Transport& t = current();
    if (!t.backend)
        throw internalError(__FILE__, __LINE__);
    return *t.backend;
}

std::string printed(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

} // namespace

WebUiTransport::WebUiTransport(Side side)
{
    if (!transport) {
        std::unique_ptr<Transport> made(new Transport);
        if (side == backend) {
            made->backend.reset(new webui::BackendSocket(socketDirectory));
            made->path = made->backend->path();
        } else if (!socketDirectory.empty()) {
            made->path = socketDirectory + "/" + webui::backendSocketName;
        }
        transport = made.release();
    }
    ++handles;
}

WebUiTransport::~WebUiTransport()
{
    if (--handles == 0) {
        delete transport;
        transport = nullptr;
    }
}

void WebUiTransport::waitCommand(int peerEnd)
{
    switch (backendSide().waitCommand(idleLimit, frameSilenceLimit, peerEnd)) {
    case webui::BackendSocket::WaitEnd::idle:
        throw timeout();
    case webui::BackendSocket::WaitEnd::watchEnded:
        throw peerEnded();
    case webui::BackendSocket::WaitEnd::command:
        break;
    }
}

std::string WebUiTransport::getCommand()
{
    return backendSide().command();
}

void WebUiTransport::sendAnswer(TiXmlDocument& answer)
{
    webui::BackendSocket& socket = backendSide();
    const std::string text = printed(answer);
    const TiXmlElement* root = answer.RootElement();
    LogRecord(3) << "answer sent: " << (root ? printed(*root) : std::string()) << std::endl;
    socket.sendAnswer(text);
}

std::string WebUiTransport::request(const std::string& requestText)
{
    return webui::requestOverSocket(current().path, requestText);
}

std::string WebUiTransport::socketPath()
{
    return transport ? transport->path : std::string();
}
