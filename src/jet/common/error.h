#pragma once
// Errors travel as values across module borders (util/result.h): a number (the provider's error
// code where one exists) and a description in Japanese, the way the Jet provider reports them on a
// Japanese system. Here: the engine's error numbers and its one way of raising.
#include <cstdint>
#include <string>
#include <utility>

#include "util/result.h"

namespace jet {

using qrnl::Error;
using qrnl::Result;
using qrnl::Status;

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
// The provider reports a name already taken (Jet 3010/3012) as an error in the command.
constexpr int32_t DuplicateObject = static_cast<int32_t>(0x80040E14);
// ADOX's Create on a path where a file already exists.
constexpr int32_t DatabaseExists = static_cast<int32_t>(0x80040E17);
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
inline void raiseIfFailed(const Status& s) {
    if (!s.isOk()) raise(s.error());
}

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
