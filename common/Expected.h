/*
 * Keeps a T or an E in one variant, with the Unexpected wrapper marking a failure on construction.
 */
#pragma once
// A small value-or-error type: errors travel as values between layers, never as exceptions.

#include <utility>
#include <variant>

namespace brevalo {

template <typename E>
struct Unexpected {
    E error;
};

template <typename E>
Unexpected<E> MakeUnexpected(E error) {
    return Unexpected<E>{std::move(error)};
}

template <typename T, typename E>
class [[nodiscard]] Expected {
public:
    // Alternatives are chosen by index, so T and E may be the same type. Both constructors are
    // implicit, letting a function return a plain value or MakeUnexpected(...).
    Expected(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> failure) : m_data(std::in_place_index<1>, std::move(failure.error)) {}

    bool has_value() const { return m_data.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // std::get throws std::bad_variant_access if an error is held, also through * and ->, so test
    // has_value() first.
    T& value() & { return std::get<0>(m_data); }
    const T& value() const& { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Throws the same way when a value is held.
    const E& error() const { return std::get<1>(m_data); }

private:
    std::variant<T, E> m_data;
};

}  // namespace brevalo
