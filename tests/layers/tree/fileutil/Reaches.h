#pragma once
#include "Beside.h"
#include "fileutil/ProgramDir.h"
