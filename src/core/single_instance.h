#pragma once
// Refuses a second running copy of the program. The lock is a file that names its holder's
// process, so a lock left by a run that crashed is found stale and taken over.
#include <QString>

#include <memory>

class QLockFile;

namespace quarnel {

class SingleInstance {
public:
    // `lockPath` empty: the user's runtime folder (or the temporary folder).
    explicit SingleInstance(const QString& lockPath = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock (or held it already).
    bool tryAcquire();
    QString lockPath() const { return path_; }

    static QString DefaultLockPath();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace quarnel
