#pragma once
// The outcome of an operation that yields nothing but success or a failure of one type.
//
//     IoStatus status = WriteFileAtomically(path, bytes);
//     if (status.failed()) {
//         Report(status.error());   // the path and the system's reason
//     }
//
// A function succeeds with `return IoStatus::Success();` and fails by returning its failure.
// There is deliberately no conversion to bool: ok() and failed() say which way it went.

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace brevalo {

template <typename Failure>
class [[nodiscard]] Status {
public:
    static Status Success() { return Status(); }

    // A failure.
    Status(Failure failure) : m_failure(std::move(failure)) {}
    // A failure of one of the kinds Failure holds (one alternative of a variant).
    template <typename Kind>
    requires(!std::same_as<std::remove_cvref_t<Kind>, Failure> &&
             !std::same_as<std::remove_cvref_t<Kind>, Status> &&
             std::constructible_from<Failure, Kind&&>) Status(Kind&& failure)
        : m_failure(std::in_place, std::forward<Kind>(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    bool failed() const { return m_failure.has_value(); }

    // The failure of a failed status; calling it on success is a fault.
    const Failure& error() const& { return *m_failure; }
    Failure&& error() && { return std::move(*m_failure); }

private:
    Status() = default;

    std::optional<Failure> m_failure;
};

}  // namespace brevalo
