#include "microupdates/mu_command_record.h"

#include <cstdint>

#include "common/md5.h"

namespace mucommandrecord {

UpwardHook<bool(const std::string&, const std::string&)>& isDone()
{
    static UpwardHook<bool(const std::string&, const std::string&)> hook(
        [](const std::string&, const std::string&) { return false; });
    return hook;
}

UpwardHook<RunRecordNote(const std::string&, const std::string&)>& doneNote()
{
    static UpwardHook<RunRecordNote(const std::string&, const std::string&)> hook(
        [](const std::string&, const std::string&) { return RunRecordNote(); });
    return hook;
}

UpwardHook<void(const std::string&, const std::string&)>& markDone()
{
    static UpwardHook<void(const std::string&, const std::string&)> hook(
        [](const std::string&, const std::string&) {});
    return hook;
}

std::string commandRecordStep(const std::string& productVersion, const std::string& patchVersion,
                              const std::string& command, std::size_t earlierEqual)
{
    const std::string content = productVersion + '\n' + patchVersion + '\n' + command;
    Md5Context context;
    context.add(content.data(), static_cast<std::uint32_t>(content.size()));
    char digest[33];
    md5DigestText(context, digest);
    return "micro-update #" + std::string(digest, 12) +
           (earlierEqual ? "+" + std::to_string(earlierEqual) : std::string());
}

} // namespace mucommandrecord
