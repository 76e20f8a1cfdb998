#include "app/model/proposal.h"
