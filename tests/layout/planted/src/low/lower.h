#include "high/upper.h"
int lower();
