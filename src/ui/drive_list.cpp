#include "ui/drive_list.h"

#include <QDir>
#include <QStorageInfo>

namespace quarnel {

namespace {
// Volumes a person keeps files on; kernel and memory file systems are left out.
bool isUserVolume(const QStorageInfo& volume) {
    if (!volume.isValid() || !volume.isReady()) return false;
    if (volume.isRoot()) return true;
    const QString device = QString::fromLocal8Bit(volume.device());
    const QString type = QString::fromLocal8Bit(volume.fileSystemType());
    static const QStringList network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs"};
    return device.startsWith(QLatin1String("/dev/")) || network.contains(type);
}
}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    Refresh();
    connect(this, &QComboBox::activated, this, [this](int) { emit driveChanged(Drive()); });
}

void DriveList::Refresh() {
    const QString current = Drive();
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (isUserVolume(volume) && !roots.contains(volume.rootPath())) roots << volume.rootPath();
    if (!roots.contains(QDir::rootPath())) roots.prepend(QDir::rootPath());
    roots.sort();
    const QSignalBlocker block(this);
    clear();
    addItems(roots);
    if (!current.isEmpty()) setDrive(current);
}

QString DriveList::Drive() const { return currentText(); }

bool DriveList::setDrive(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        const bool holds = root == QDir::rootPath() || clean == root || clean.startsWith(root + QLatin1Char('/'));
        if (holds && (best < 0 || root.size() > itemText(best).size())) best = i;
    }
    if (best < 0) return false;
    const QSignalBlocker block(this);
    setCurrentIndex(best);
    return true;
}

}  // namespace quarnel
