#include "core/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace quarnel {

QString SingleInstance::DefaultLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("quarnel-access.lock"));
}

SingleInstance::SingleInstance(const QString& lockPath)
    : path_(lockPath.isEmpty() ? DefaultLockPath() : lockPath), lock_(std::make_unique<QLockFile>(path_)) {
    // Staleness by age is off: a long session must keep its lock. A dead holder is still
    // recognised by its process id.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire() {
    if (lock_->isLocked()) return true;
    if (lock_->tryLock(0)) return true;
    // tryLock already removed a lock whose process is gone; one more look covers a holder that
    // ended between the two checks.
    if (lock_->error() == QLockFile::LockFailedError && lock_->removeStaleLockFile()) return lock_->tryLock(0);
    return false;
}

}  // namespace quarnel
