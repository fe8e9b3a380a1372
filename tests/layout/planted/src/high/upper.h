#include "low/lower.h"
int upper();
