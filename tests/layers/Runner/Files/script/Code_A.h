#pragma once
#include "Code_B.h"
