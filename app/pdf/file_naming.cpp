#include "app/pdf/file_naming.h"
