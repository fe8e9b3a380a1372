#ifndef BRIM_TESTS_PARAMS_ENGLISH_MESSAGES_H
#define BRIM_TESTS_PARAMS_ENGLISH_MESSAGES_H

#include <string>

#include "common/messages.h"

namespace test {

// Selects the English catalogue while it lives, so detail texts can be compared.
class EnglishMessages {
public:
    EnglishMessages() : saved_(Messages::getLocale()) { Messages::setLocale("en_US"); }
    ~EnglishMessages() { Messages::setLocale(saved_); }

private:
    EnglishMessages(const EnglishMessages&) = delete;
    EnglishMessages& operator=(const EnglishMessages&) = delete;
    std::string saved_;
};

} // namespace test

#endif
