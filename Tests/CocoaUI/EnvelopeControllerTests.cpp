#include "support/SectionTestSupport.h"
