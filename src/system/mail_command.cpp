#include "system/mail_command.h"

#include <iostream>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "system/program_with_input.h"

bool sendMail(const std::string& address, const std::string& subject, const std::string& body)
{
    if (!address.empty() && address[0] == '-') {
        LogRecord(1) << Messages::getMessage("err_send_mail_address") << address << std::endl;
        return false;
    }

    // Subject and address reach `mail` as arguments of their own, never through a shell.
    int status;
    try {
        status = runProgramWithInput({"mail", "-s", subject, address}, body);
    } catch (const error&) {
        // Nothing else keeps the transcript: put it where the user sees it.
        std::cerr << "Can't run mail command, mail not sent.\n"
                  << "Mail cmd failed: mail -s '" << subject << "' " << address << "\n"
                  << "The body of mail:\n"
                  << body << std::endl;
        return false;
    }
    if (status != 0) {
        LogRecord(1) << Messages::getMessage("err_send_mail") << std::endl;
        return false;
    }
    return true;
}
