#include "common/argument_wipe.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/secret_mask.h"

void wipeCommandLineSecrets(int argc, char** argv)
{
    std::vector<std::string> words;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i)
        words.push_back(argv[i]);
    const std::vector<std::vector<SecretSpan>> spans = commandLineSecretSpans(words);
    for (std::vector<std::string>::size_type i = 0; i < words.size(); ++i)
        for (const SecretSpan& span : spans[i])
            std::memset(argv[i] + span.start, '*', span.length);
}
