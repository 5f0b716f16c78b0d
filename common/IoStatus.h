#pragma once
// The outcome of a file operation that yields nothing but success or an IoError.

#include "common/IoError.h"
#include "common/Status.h"

namespace brevalo {

using IoStatus = Status<IoError>;

}  // namespace brevalo
