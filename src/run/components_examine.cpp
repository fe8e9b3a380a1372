#include "run/components_examine.h"
