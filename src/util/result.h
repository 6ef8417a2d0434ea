#pragma once
// Failures travel as values between the libraries that know no Qt (the engine, the workbook
// writer): a number (the provider's or Excel's error code where one exists) and a Japanese
// description, so a screen can show "number, line break, description" whatever raised it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace qrnl {

struct Error {
    int32_t number = 0;
    std::string description;  // UTF-8

    Error() = default;
    Error(int32_t n, std::string d) : number(n), description(std::move(d)) {}
};

class Status {
public:
    Status() = default;
    Status(Error e) : error_(std::move(e)) {}  // NOLINT: implicit by design
    static Status ok() { return Status(); }
    bool isOk() const { return !error_.has_value(); }
    explicit operator bool() const { return isOk(); }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

template <typename T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}   // NOLINT: implicit by design
    Result(Error e) : v_(std::move(e)) {}        // NOLINT: implicit by design
    // No conversion to bool: for a Result<bool> it would read backwards.
    bool isOk() const { return v_.index() == 0; }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(v_); }
    Status status() const { return isOk() ? Status() : Status(error()); }

private:
    std::variant<T, Error> v_;
};

}  // namespace qrnl
