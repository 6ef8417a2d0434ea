#include "jet/ado/connection_string.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "jet/ado/ado_errors.h"

namespace jet::ado {
namespace {

std::string lowerAscii(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Splits "k=v;k='v;w'" into key/value pairs; keys lower-cased. nullopt on an unterminated quote.
std::optional<std::map<std::string, std::string>> splitPairs(const std::string& text) {
    std::map<std::string, std::string> pairs;
    size_t i = 0;
    while (i < text.size()) {
        size_t eq = text.find('=', i);
        size_t semi = text.find(';', i);
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            // A part without '=' carries nothing; skip it.
            if (semi == std::string::npos) break;
            i = semi + 1;
            continue;
        }
        std::string key = lowerAscii(trimBlanks(text.substr(i, eq - i)));
        size_t v = eq + 1;
        while (v < text.size() && text[v] == ' ') ++v;
        std::string value;
        if (v < text.size() && (text[v] == '"' || text[v] == '\'')) {
            char q = text[v++];
            bool closed = false;
            while (v < text.size()) {
                if (text[v] == q) {
                    if (v + 1 < text.size() && text[v + 1] == q) {
                        value += q;
                        v += 2;
                        continue;
                    }
                    closed = true;
                    ++v;
                    break;
                }
                value += text[v++];
            }
            if (!closed) return std::nullopt;
            size_t next = text.find(';', v);
            if (!trimBlanks(text.substr(v, next == std::string::npos ? std::string::npos : next - v)).empty())
                return std::nullopt;
            i = next == std::string::npos ? text.size() : next + 1;
        } else {
            size_t end = text.find(';', v);
            value = trimBlanks(text.substr(v, end == std::string::npos ? std::string::npos : end - v));
            i = end == std::string::npos ? text.size() : end + 1;
        }
        if (!key.empty()) pairs[key] = value;
    }
    return pairs;
}

bool needsQuoting(const std::string& value) {
    if (value.empty()) return false;
    if (value.find_first_of(";\"'") != std::string::npos) return true;
    return std::isspace(static_cast<unsigned char>(value.front())) ||
           std::isspace(static_cast<unsigned char>(value.back()));
}

std::string quoted(const std::string& value) {
    if (!needsQuoting(value)) return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string providerName(Provider p) {
    return p == Provider::Jet351 ? "Microsoft.Jet.OLEDB.3.51" : "Microsoft.Jet.OLEDB.4.0";
}

Result<ConnectionSettings> parseConnectionString(const std::string& text) {
    auto pairs = splitPairs(text);
    if (!pairs) return invalidArgument();
    ConnectionSettings s;
    auto provider = pairs->find("provider");
    if (provider == pairs->end()) return providerNotFound();
    std::string name = lowerAscii(provider->second);
    if (name == "microsoft.jet.oledb.4.0")
        s.provider = Provider::Jet40;
    else if (name == "microsoft.jet.oledb.3.51")
        s.provider = Provider::Jet351;
    else
        return providerNotFound();
    if (auto it = pairs->find("data source"); it != pairs->end()) s.dataSource = it->second;
    if (auto it = pairs->find("jet oledb:database password"); it != pairs->end()) s.password = it->second;
    return s;
}

std::string buildConnectionString(const ConnectionSettings& settings) {
    std::string out = "Provider=" + providerName(settings.provider) + ";Data Source=" + quoted(settings.dataSource);
    if (settings.password.empty()) return out + ";Persist Security Info=False";
    return out + ";Jet OLEDB:Database Password=" + quoted(settings.password);
}

}  // namespace jet::ado
