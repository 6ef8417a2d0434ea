#pragma once
// Gives a test a fresh session store for saved passwords, so nothing reaches the desktop's.
#include <memory>

#include "core/secret_store.h"

namespace quarnel {

class ScopedSessionSecrets {
public:
    ScopedSessionSecrets();
    ~ScopedSessionSecrets();
    SecretStore& operator*() { return *store_; }
    SecretStore* operator->() { return store_; }

private:
    SecretStore* store_;
    std::unique_ptr<SecretStore> previous_;
};

}  // namespace quarnel
