#pragma once

#include <string>
#include <utility>
#include <variant>

namespace haldren {

/// A failure the caller shows to the user; the message names the field, file or line.
struct Error {
    std::string message;
};

/// A value or the error that prevented it. Errors are values, never exceptions.
template <class T> class Result {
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

} // namespace haldren
