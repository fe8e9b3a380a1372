#ifndef BRIM_CATALOGUE_DESCRIPTOR_DOCUMENT_H
#define BRIM_CATALOGUE_DESCRIPTOR_DOCUMENT_H

#include <memory>
#include <string>

#include "common/tinybind.h"

// Loads a product or build descriptor. A file that is missing, unreadable or not
// well-formed XML raises a catalogue error (repository data, support needed)
// made of the message `parseMessageId` with the path and the parser's text.
std::unique_ptr<tinybind::Document> loadDescriptorDocument(const std::string& path, const char* parseMessageId);

#endif
