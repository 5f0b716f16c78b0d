#include "osinfo/mdlDecideOS.h"
#include "codepage/Cp932.h"
