#include "app/model/date_rules.h"
