#include "run/bootstrapper.h"
