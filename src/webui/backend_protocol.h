#ifndef BRIM_WEBUI_BACKEND_PROTOCOL_H
#define BRIM_WEBUI_BACKEND_PROTOCOL_H

#include <deque>
#include <memory>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// The web backend's answer to one command, built while the command runs, and
// the readers of the commands' request documents. Every answer is one XML
// document: a declaration and the root "quillmate" whose first attribute is
// "status". The loop resets it before it waits for each command, the
// command's handler adds to it, a failure turns it into an error answer, and
// the loop hands the finished document to the transport.
//
// One object per web session, owned by the loop; only the loop's thread uses
// it. Owns the answer document; queued warnings outlive one answer and go
// into the next one that may carry them. Failures are `error`.
class BackendProtocol {
public:
    BackendProtocol();
    ~BackendProtocol();
    BackendProtocol(const BackendProtocol&) = delete;
    BackendProtocol& operator=(const BackendProtocol&) = delete;

    // The answer envelope
    // A fresh document: the declaration and the root with status "ok".
    void reset();
    // The current answer's root; the internal error before the first reset or
    // when the document has lost its root.
    TiXmlElement* getRoot();
    // Status "error" with the message and the error's class name; what the
    // handler appended stays.
    void sendError(const std::string& message, const std::string& errorClass);
    // Status "bad_page" and a "page" element naming the session's page.
    void sendBadPage(const std::string& pageId);
    // A "page" element naming the session's page; the status stays.
    void sendCurrentPage(const std::string& pageId);
    void sendPrepareSelfUpgrade();
    void sendStartSelfUpgrade();
    // Queues a warning for the next answer that may carry it.
    void addWarning(const std::string& text);

    // The warnings not yet written, oldest first.
    const std::deque<std::string>& queuedWarnings() const { return warnings; }

private:
    // Sets the root's status, keeping its place as the first attribute.
    void setStatus(const char* status);

    std::unique_ptr<TiXmlDocument> answer;
    std::deque<std::string> warnings;
};

#endif
