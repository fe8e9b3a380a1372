#ifndef BRIM_TESTS_WEBFRONT_FAKE_BACKEND_LINK_H
#define BRIM_TESTS_WEBFRONT_FAKE_BACKEND_LINK_H

#include <map>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "webfront/backend_exchange.h"
#include "webfront/backend_link.h"

namespace test {

// The backend as the front end meets it: answers by command name from a table
// of answer texts, and records every request it is sent. A command missing from
// the table, or any command once `failing` is set, raises `error` as a broken
// connection would. Installs itself as the process's link while it lives.
class FakeBackendLink : public BackendLink {
public:
    FakeBackendLink() { webfront::setBackendLink(this); }
    ~FakeBackendLink() override { webfront::setBackendLink(nullptr); }

    std::string request(const std::string& requestText) override
    {
        requests.push_back(requestText);
        const std::string command = commandOf(requestText);
        commands.push_back(command);
        const auto found = answers.find(command);
        if (failing || found == answers.end())
            throw error(errkind::system_retry) << "backend unreachable for " << command;
        return found->second;
    }

    // The "value" of the request's "command", or "" when it has none.
    static std::string commandOf(const std::string& requestText)
    {
        TiXmlDocument document;
        document.Parse(requestText.c_str());
        const TiXmlElement* root = document.RootElement();
        const TiXmlElement* command = root ? root->FirstChildElement("command") : nullptr;
        const char* value = command ? command->Attribute("value") : nullptr;
        return value ? value : "";
    }

    std::map<std::string, std::string> answers;
    std::vector<std::string> requests;
    std::vector<std::string> commands;
    bool failing = false;
};

// An answer as the backend prints it: compact, root "quillmate".
inline std::string answerText(const std::string& status, const std::string& inner = std::string())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<quillmate status=\"" + status + "\">" +
           inner + "</quillmate>\n";
}

} // namespace test

#endif
