#include "webfront/pam_conversation.h"

#include <cstdlib>
#include <cstring>

#include "common/log.h"

namespace password_check {

namespace {

void releaseReplies(pam_response* replies, int count)
{
    for (int i = 0; i < count; ++i) {
        if (replies[i].resp) {
            // The copy may hold the password.
            ::explicit_bzero(replies[i].resp, std::strlen(replies[i].resp));
            std::free(replies[i].resp);
        }
    }
    std::free(replies);
}

bool needsReply(int style)
{
    return style == PAM_PROMPT_ECHO_OFF || style == PAM_PROMPT_ECHO_ON || style == PAM_BINARY_PROMPT;
}

void logMessage(int style, const char* text)
{
    try {
        if (style == PAM_ERROR_MSG)
            LogRecord(0) << "ERROR: PAM Error: " << (text ? text : "") << "\n";
        else
            LogRecord(0) << "Notice: PAM Message: " << (text ? text : "") << "\n";
    } catch (...) {
        // A log that cannot take the text must not fail the login.
    }
}

void logNoMemory()
{
    try {
        LogRecord(0) << "ERROR: PAM memory allocation error\n";
    } catch (...) {
    }
}

} // namespace

int conversation(int count, const struct pam_message** messages, struct pam_response** reply, void* appData)
{
    if (count <= 0 || count > PAM_MAX_NUM_MSG || !messages)
        return PAM_CONV_ERR;
    const char* password = static_cast<const char*>(appData);

    pam_response* replies = nullptr;
    if (reply) {
        *reply = nullptr;
        replies = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
        if (!replies) {
            logNoMemory();
            return PAM_CONV_ERR;
        }
    }
    for (int i = 0; i < count; ++i) {
        const pam_message* message = messages[i];
        const int style = message ? message->msg_style : 0;
        const bool known = needsReply(style) || style == PAM_ERROR_MSG || style == PAM_TEXT_INFO;
        if (!known || (needsReply(style) && !replies)) {
            if (replies)
                releaseReplies(replies, count);
            return PAM_CONV_ERR;
        }
        if (style == PAM_ERROR_MSG || style == PAM_TEXT_INFO) {
            logMessage(style, message->msg);
        } else if (style == PAM_PROMPT_ECHO_OFF && password) {
            replies[i].resp = ::strdup(password);
            if (!replies[i].resp) {
                releaseReplies(replies, count);
                logNoMemory();
                return PAM_CONV_ERR;
            }
        }
    }
    if (reply)
        *reply = replies;
    return PAM_SUCCESS;
}

} // namespace password_check
