#include "webui/backend_protocol.h"

#include "common/error.h"
#include "common/log.h"
#include "common/tinybind.h"

BackendProtocol::BackendProtocol() {}

BackendProtocol::~BackendProtocol() {}

void BackendProtocol::reset()
{
    std::unique_ptr<TiXmlDocument> fresh(new TiXmlDocument);
    fresh->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement* root = new TiXmlElement("quillmate");
    root->SetAttribute("status", "ok");
    fresh->LinkEndChild(root);
    answer = std::move(fresh);
}

TiXmlElement* BackendProtocol::getRoot()
{
    if (!answer)
        throw internalError(__FILE__, __LINE__);
    TiXmlElement* root = answer->RootElement();
    if (!root)
        throw internalError(__FILE__, __LINE__);
    return root;
}

void BackendProtocol::setStatus(const char* status)
{
    getRoot()->SetAttribute("status", status);
}

void BackendProtocol::sendError(const std::string& message, const std::string& errorClass)
{
    LogRecord(3) << "BackendProtocol::sendError: " << message << std::endl;
    TiXmlElement* root = getRoot();
    root->SetAttribute("status", "error");
    root->SetAttribute("error_message", message);
    root->SetAttribute("error_class", errorClass);
}

void BackendProtocol::sendBadPage(const std::string& pageId)
{
    setStatus("bad_page");
    sendCurrentPage(pageId);
}

void BackendProtocol::sendCurrentPage(const std::string& pageId)
{
    TiXmlElement* page = new TiXmlElement("page");
    page->SetAttribute("id", pageId);
    getRoot()->LinkEndChild(page);
}

void BackendProtocol::sendPrepareSelfUpgrade()
{
    setStatus("prepare_self_upgrade");
}

void BackendProtocol::sendStartSelfUpgrade()
{
    setStatus("start_self_upgrade");
}

void BackendProtocol::addWarning(const std::string& text)
{
    warnings.push_back(text);
}

std::unique_ptr<TiXmlElement> BackendProtocol::copyOfRoot()
{
    return std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(getRoot()->Clone()));
}

void BackendProtocol::sendCopy(const TiXmlElement& root)
{
    if (!answer->ReplaceChild(getRoot(), root))
        throw internalError(__FILE__, __LINE__);
}
