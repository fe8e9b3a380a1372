#include "main/web_front_body.h"

#include "webfront/web_server_process.h"
#include "webui/web_ui_transport.h"

int runWebFront(int port, const std::string& certificatePath)
{
    // The transport already exists, copied from the backend with the fork: this
    // handle only counts, and its requests go to the inherited socket path.
    WebUiTransport transport(WebUiTransport::frontEnd);
    return webfront::runWebServer(port, certificatePath, transport);
}
