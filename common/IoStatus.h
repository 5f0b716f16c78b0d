#pragma once
// The outcome of a file operation that yields nothing but success or an IoError.
//
//     IoStatus status = WriteFileAtomically(path, bytes);
//     if (status.failed()) {
//         Report(status.error());   // the path and the system's reason
//     }
//
// A function succeeds with `return IoStatus::Success();` and fails with `return IoError{...};`
// There is deliberately no conversion to bool: ok() and failed() say which way it went.

#include <optional>
#include <utility>

#include "common/IoError.h"

namespace brevalo {

class [[nodiscard]] IoStatus {
public:
    static IoStatus Success() { return IoStatus(); }

    // A failure.
    IoStatus(IoError error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    bool failed() const { return m_error.has_value(); }

    // The error of a failed status; calling it on success is a fault.
    const IoError& error() const& { return *m_error; }
    IoError&& error() && { return std::move(*m_error); }

private:
    IoStatus() = default;

    std::optional<IoError> m_error;
};

}  // namespace brevalo
