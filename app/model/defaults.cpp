#include "app/model/defaults.h"
