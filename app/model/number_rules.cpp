#include "app/model/number_rules.h"
