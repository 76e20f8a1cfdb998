#include "app/pdf/proposal_pdf.h"
