#ifndef BRIM_COMMON_STRING_UTILS_H
#define BRIM_COMMON_STRING_UTILS_H

// All the string and text helpers at once.
#include "common/conversions.h"
#include "common/file_has_line.h"
#include "common/path_text.h"
#include "common/process_helpers.h"
#include "common/quoting.h"
#include "common/sockaddr_text.h"
#include "common/split_quoted_list.h"

#endif
