#include "Code_A.h"
#include "runtime/Run_Thing.h"
