#ifndef BRIM_WEBFRONT_PAM_CONVERSATION_H
#define BRIM_WEBFRONT_PAM_CONVERSATION_H

#include <security/pam_appl.h>

namespace password_check {

// The PAM conversation callback; `appData` is the password (a NUL-terminated
// string, or null). Every echo-off prompt gets a copy of the password, echo-on
// and binary prompts an empty reply; error and information texts are logged.
// Any other message kind fails the whole call with PAM_CONV_ERR, as does a
// prompt when PAM hands no place for replies (some modules pass a null reply
// pointer with mere messages). On PAM_SUCCESS the replies belong to PAM.
// Never throws; the password is never logged.
int conversation(int count, const struct pam_message** messages, struct pam_response** reply, void* appData);

} // namespace password_check

#endif
