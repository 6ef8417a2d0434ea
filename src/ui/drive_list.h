#pragma once
// The "drive" list of the connection screen. Here the drives are the file system's root and the
// mounted volumes (disks, USB sticks, network shares), each shown by its mount point.
#include <QComboBox>

namespace quarnel {

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // The mount point of the current entry.
    QString Drive() const;
    // Selects the volume that holds `path` (the deepest mount point above it); false when no
    // listed volume holds it.
    bool setDrive(const QString& path);
    void Refresh();

signals:
    void driveChanged(const QString& root);
};

}  // namespace quarnel
