#pragma once
// The errors this layer raises itself, with the numbers and Japanese texts that ADO and the Jet
// provider give on a Japanese system. Engine errors pass through unchanged.
#include <string>

#include "jet/common/error.h"

namespace jet::ado {

namespace errnum {
// ADO's own errors are 0x800A0000 + the ADO error code.
constexpr int32_t adoBase = static_cast<int32_t>(0x800A0000);
constexpr int32_t NoCurrentRecord = adoBase + 3021;
constexpr int32_t ItemNotFound = adoBase + 3265;
constexpr int32_t NotCapable = adoBase + 3251;
constexpr int32_t InvalidArgument = adoBase + 3001;
constexpr int32_t ObjectClosed = adoBase + 3704;
constexpr int32_t ObjectOpen = adoBase + 3705;
constexpr int32_t ProviderNotFound = adoBase + 3706;
constexpr int32_t ConnectionUnusable = adoBase + 3709;
// Jet's engine errors reach ADO as E_FAIL; a bad password has its own code.
constexpr int32_t JetFailure = static_cast<int32_t>(0x80004005);
constexpr int32_t BadPassword = static_cast<int32_t>(0x80040E4D);
}  // namespace errnum

Error noCurrentRecord();
Error itemNotFound();
Error notCapable();
Error invalidArgument();
Error objectClosed();
Error objectOpen();
Error providerNotFound();
Error connectionUnusable();
Error fileNotFound(const std::string& path);
Error unrecognizedFormat(const std::string& path);
Error badPassword();
// Another thread is reading a query from the same database.
Error databaseBusy();
// A statement the engine understands but cannot carry out yet.
Error notSupportedYet(const std::string& what);

}  // namespace jet::ado
