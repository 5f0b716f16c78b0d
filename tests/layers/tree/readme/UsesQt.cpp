#include <QString>
#include <string>

#include "readme/ReadMeSheet.h"
#include "settings/mdl_INI.h"
