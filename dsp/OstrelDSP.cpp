#include "OstrelDSP.h"
