#include "core/secret_store.h"

namespace quarnel {

namespace {
std::unique_ptr<SecretStore>& current() {
    static std::unique_ptr<SecretStore> store = std::make_unique<SessionSecretStore>();
    return store;
}
}  // namespace

SecretStore& SecretStore::instance() { return *current(); }

std::unique_ptr<SecretStore> SecretStore::install(std::unique_ptr<SecretStore> store) {
    std::swap(current(), store);
    return store;
}

bool SessionSecretStore::store(const QString& mdbPath, const QString& password) {
    secrets_[mdbPath] = password;
    return true;
}

std::optional<QString> SessionSecretStore::lookup(const QString& mdbPath) {
    auto it = secrets_.find(mdbPath);
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
}

void SessionSecretStore::remove(const QString& mdbPath) { secrets_.erase(mdbPath); }

}  // namespace quarnel
