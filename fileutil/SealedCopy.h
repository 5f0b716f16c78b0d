#pragma once
// A private copy of a file's content, on the disk before it is relied on: what a store keeps
// of a file it is about to replace.

#include <cstddef>
#include <string>

#include "common/IoStatus.h"

namespace brevalo {

// Makes `to` a new file holding exactly the bytes of the regular file `from`, readable by
// its owner only, flushed to the disk. Whatever stood at `to` is replaced. A file larger
// than maxBytes is refused before anything is written. On failure nothing is left at `to`.
IoStatus WriteSealedCopy(const std::string& from, const std::string& to, std::size_t maxBytes);

}  // namespace brevalo
