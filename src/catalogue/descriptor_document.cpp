#include "catalogue/descriptor_document.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"

std::unique_ptr<tinybind::Document> loadDescriptorDocument(const std::string& path, const char* parseMessageId)
{
    try {
        return std::unique_ptr<tinybind::Document>(new tinybind::Document(path));
    } catch (const tinybind::err& e) {
        throw error(errkind::broken_data) << formatMessage(parseMessageId, path, e.text);
    }
}
