#pragma once
// Connection strings of the Jet providers: "Provider=…;Data Source=…;Jet OLEDB:Database Password=…".
// Keys are case-insensitive; a value may be put in double or single quotes so that it can hold
// ';' or leading blanks (a doubled quote inside stands for one).
#include <string>

#include "jet/ado/ado_types.h"
#include "jet/common/error.h"

namespace jet::ado {

struct ConnectionSettings {
    Provider provider = Provider::Jet40;
    std::string dataSource;
    std::string password;
};

Result<ConnectionSettings> parseConnectionString(const std::string& text);

// Builds a string that parses back to exactly these settings, quoting any value that would
// otherwise change the meaning of the string (a password holding ';' for example).
std::string buildConnectionString(const ConnectionSettings& settings);

std::string providerName(Provider p);

}  // namespace jet::ado
