#include "fileutil/Reaches.h"

#include <string>

#include "common/IoStatus.h"
#include "codepage/Cp932.h"
#include "settings/mdl_INI.h"
