#include "jet/common/value.h"
