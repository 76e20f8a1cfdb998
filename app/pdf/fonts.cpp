#include "app/pdf/fonts.h"
