#include "catalogue/recordable_name.h"

bool isRecordableName(const std::string& name)
{
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}
