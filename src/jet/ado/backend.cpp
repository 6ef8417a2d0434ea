#include "jet/ado/backend.h"

#include "jet/ado/ado_errors.h"
#include "jet/ado/database_backend.h"

namespace jet::ado {
namespace {

BackendOpener& currentOpener() {
    static BackendOpener opener = openDatabaseBackend;
    return opener;
}

}  // namespace

BackendOpener installBackendOpener(BackendOpener opener) {
    BackendOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

Result<std::unique_ptr<Backend>> openBackend(const std::string& path, const std::string& password) {
    if (!currentOpener()) return providerNotFound();
    return currentOpener()(path, password);
}

}  // namespace jet::ado
