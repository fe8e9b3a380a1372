#include "webfront/ssl_cert.h"
