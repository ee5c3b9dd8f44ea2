#pragma once
#include "Code_A.h"
