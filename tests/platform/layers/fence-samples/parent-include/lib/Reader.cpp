#include "../other/Words.h"
#include "other/Words.h"
