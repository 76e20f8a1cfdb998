#include "app/pdf/formatting.h"
