// glib's headers name struct members "signals", which Qt defines as a macro: they come first.
#ifdef QRNL_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

#include <QByteArray>
#include <QFileInfo>

#include "core/secret_store.h"

namespace quarnel {

#ifdef QRNL_HAVE_LIBSECRET
namespace {

const SecretSchema* passwordSchema() {
    static const SecretSchema schema = {
        "org.quarnel.access.DatabasePassword",
        SECRET_SCHEMA_NONE,
        {{"mdb-path", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// Asking for a session bus where there is none would try to start one; not worth it for this.
bool sessionBusLikely() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

class DesktopSecretStore : public SecretStore {
public:
    bool persistent() const override { return true; }

    bool store(const QString& mdbPath, const QString& password) override {
        GError* error = nullptr;
        const QByteArray path = mdbPath.toUtf8();
        const QByteArray label = QStringLiteral("Quarnel for Access: %1").arg(mdbPath).toUtf8();
        const gboolean ok =
            secret_password_store_sync(passwordSchema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                       password.toUtf8().constData(), nullptr, &error, "mdb-path", path.constData(),
                                       nullptr);
        if (error) g_error_free(error);
        return ok;
    }

    std::optional<QString> lookup(const QString& mdbPath) override {
        GError* error = nullptr;
        const QByteArray path = mdbPath.toUtf8();
        gchar* secret = secret_password_lookup_sync(passwordSchema(), nullptr, &error, "mdb-path", path.constData(),
                                                    nullptr);
        if (error) g_error_free(error);
        if (!secret) return std::nullopt;
        QString password = QString::fromUtf8(secret);
        secret_password_free(secret);
        return password;
    }

    void remove(const QString& mdbPath) override {
        GError* error = nullptr;
        const QByteArray path = mdbPath.toUtf8();
        secret_password_clear_sync(passwordSchema(), nullptr, &error, "mdb-path", path.constData(), nullptr);
        if (error) g_error_free(error);
    }
};

bool secretServiceAnswers() {
    if (!sessionBusLikely()) return false;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (error) g_error_free(error);
    if (!service) return false;
    g_object_unref(service);
    return true;
}

}  // namespace
#endif

std::unique_ptr<SecretStore> CreateDesktopSecretStore() {
#ifdef QRNL_HAVE_LIBSECRET
    if (secretServiceAnswers()) return std::make_unique<DesktopSecretStore>();
#endif
    return std::make_unique<SessionSecretStore>();
}

}  // namespace quarnel
