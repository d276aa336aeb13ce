// The exported functions.
#include "zepl.h"
