#include "app/model/validation.h"
