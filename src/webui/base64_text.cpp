#include "webui/base64_text.h"

#include <algorithm>

#include <openssl/evp.h>

namespace {

// The bytes of one line: 19 groups of three, 76 characters.
const std::string::size_type lineBytes = 57;

} // namespace

std::string base64Encode(const std::string& bytes)
{
    std::string text;
    text.reserve((bytes.size() / lineBytes + 1) * 78);
    unsigned char line[4 * lineBytes / 3 + 1];
    for (std::string::size_type start = 0; start < bytes.size(); start += lineBytes) {
        const std::string::size_type count = std::min(lineBytes, bytes.size() - start);
        const int written = EVP_EncodeBlock(line, reinterpret_cast<const unsigned char*>(bytes.data()) + start,
                                            static_cast<int>(count));
        text.append(reinterpret_cast<const char*>(line), static_cast<std::string::size_type>(written));
        // Only a line of full groups ends with a break; the padded last group
        // never gets one.
        if (count == lineBytes)
            text += "\r\n";
    }
    return text;
}
