#include "main/program_exit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "reporters/reporter.h"
#include "system/mail_command.h"
#include "system/run_command.h"

void pressEnterToExit()
{
    const Options& options = Options::instance();
    if (!(options.interactiveUninstall && options.removeEverything))
        return;
    std::cout << Messages::getMessage("press_enter_to_exit") << std::endl;
    std::getchar();
}

void sendNotifyEmail(bool success)
{
    const std::string address = Options::instance().notifyEmail;
    if (address.empty())
        return;
    const std::string subject = success ? "The Panel was successfully updated." : "Failed to update the Panel.";
    const std::string body = Log::mailBuffer.str() + "\n\n---\n" + Messages::getMessage("Quillmate") + ".";
    // sendMail has already logged why a message did not go out.
    if (sendMail(address, subject, body))
        LogRecord(1) << "A message was sent to " << address << "\n";
}

void logSelinuxState()
{
    try {
        for (const char* tool : {"/usr/bin/getenforce", "/usr/sbin/getenforce"}) {
            if (fileops::exists(tool)) {
                runCommand(tool, false, false, nullptr);
                return;
            }
        }
    } catch (const error&) {
        // Only a note for the log; the failure being reported matters more.
    }
}

void exitWithSuccess()
{
    sendNotifyEmail(true);
    LogRecord(3) << "Exit with success" << "\n";
    pressEnterToExit();
    std::cout.flush();
    std::exit(0);
}

void exitWithError()
{
    sendNotifyEmail(false);
    if (Reporter::xml_output) {
        std::cout.flush();
        std::exit(0);
    }
    LogRecord(3) << "Exit with error" << "\n";
    pressEnterToExit();
    std::cout.flush();
    std::exit(1);
}
