#pragma once
// Errors travel as values across module borders: a number (the provider's error code where one
// exists) and a description in Japanese, the way the Jet provider reports them on a Japanese system.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace jet {

struct Error {
    int32_t number = 0;
    std::string description;  // UTF-8

    Error() = default;
    Error(int32_t n, std::string d) : number(n), description(std::move(d)) {}
};

// Well-known error numbers (HRESULT-style, as ADO reports them as signed 32-bit values).
namespace err {
constexpr int32_t Generic = static_cast<int32_t>(0x80004005);          // E_FAIL
constexpr int32_t NotDatabase = static_cast<int32_t>(0x80004005);
constexpr int32_t BadPassword = static_cast<int32_t>(0x80040E4D);      // DB_SEC_E_AUTH_FAILED
constexpr int32_t SyntaxError = static_cast<int32_t>(0x80040E14);      // DB_E_ERRORSINCOMMAND
constexpr int32_t NoSuchTable = static_cast<int32_t>(0x80040E37);      // DB_E_NOTABLE
constexpr int32_t Integrity = static_cast<int32_t>(0x80040E2F);        // DB_E_INTEGRITYVIOLATION
constexpr int32_t TypeMismatch = static_cast<int32_t>(0x80040E07);     // DB_E_CANTCONVERTVALUE
constexpr int32_t ParamMissing = static_cast<int32_t>(0x80040E10);     // DB_E_PARAMNOTOPTIONAL
constexpr int32_t Io = static_cast<int32_t>(0x80004005);
constexpr int32_t Corrupt = static_cast<int32_t>(0x80004005);
constexpr int32_t NotSupported = static_cast<int32_t>(0x80040E21);
}  // namespace err

// A thrown form for deep engine code; public APIs catch it and return Result/Status.
struct JetException {
    Error error;
};

// The one way engine code raises: deep code throws, and guarded() at a public API turns the
// exception back into an Error value.
[[noreturn]] inline void raise(Error error) { throw JetException{std::move(error)}; }
[[noreturn]] inline void raise(int32_t number, std::string description) {
    raise(Error{number, std::move(description)});
}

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

// Runs f, turning a JetException into an Error value.
template <typename F>
auto guarded(F&& f) -> Result<decltype(f())> {
    try {
        return f();
    } catch (const JetException& e) {
        return e.error;
    }
}

}  // namespace jet
