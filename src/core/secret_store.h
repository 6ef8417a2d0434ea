#pragma once
// Saved database passwords are secrets: they are kept in the desktop's secret store (the Secret
// Service through libsecret) and never written to the settings file in a form that can be read
// back. Where no secret store is reachable they live for the running session only.
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace quarnel {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // True when what is stored outlives the running program.
    virtual bool persistent() const = 0;
    virtual bool store(const QString& mdbPath, const QString& password) = 0;
    virtual std::optional<QString> lookup(const QString& mdbPath) = 0;
    virtual void remove(const QString& mdbPath) = 0;

    // The store in use; a session store until the program installs the desktop's.
    static SecretStore& instance();
    static std::unique_ptr<SecretStore> install(std::unique_ptr<SecretStore> store);
};

// Keeps the passwords in memory for this run.
class SessionSecretStore : public SecretStore {
public:
    bool persistent() const override { return false; }
    bool store(const QString& mdbPath, const QString& password) override;
    std::optional<QString> lookup(const QString& mdbPath) override;
    void remove(const QString& mdbPath) override;

private:
    std::map<QString, QString> secrets_;
};

// The desktop's secret store when one answers, else a session store.
std::unique_ptr<SecretStore> CreateDesktopSecretStore();

}  // namespace quarnel
