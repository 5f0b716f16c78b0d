#include "app/TextLocale.h"

namespace brevalo::app {

// Windows hands the captions over as UTF-16; the C library's locale plays no part.
void UseUtf8TextLocale() {}

}  // namespace brevalo::app
