#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace haldren {

/// A failure the caller shows to the user; the message names the field, file or line.
struct Error {
    std::string message;
};

/// A value or the error that prevented it. Errors are values, never exceptions, so a result
/// must not be dropped unlooked at.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(state_); }
    T &value() & { return std::get<T>(state_); }
    T &&value() && { return std::get<T>(std::move(state_)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<Error>(state_); }

private:
    std::variant<T, Error> state_;
};

/// Success, or the error that prevented it, where success has nothing to return.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }

    const Error &error() const { return *error_; }

private:
    std::optional<Error> error_;
};

} // namespace haldren
