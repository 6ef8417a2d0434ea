#include "app/support/session_secrets.h"

namespace quarnel {

ScopedSessionSecrets::ScopedSessionSecrets() {
    auto store = std::make_unique<SessionSecretStore>();
    store_ = store.get();
    previous_ = SecretStore::install(std::move(store));
}

ScopedSessionSecrets::~ScopedSessionSecrets() { SecretStore::install(std::move(previous_)); }

}  // namespace quarnel
