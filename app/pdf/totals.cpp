#include "app/pdf/totals.h"
