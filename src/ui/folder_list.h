#pragma once
// The folder list of the connection screen: the chain of folders from the root down to the
// current one, and the current folder's subfolders below it. A click opens a folder at once.
#include <QTreeWidget>

namespace quarnel {

class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    // False (nothing changes) when `path` is no existing folder.
    bool setPath(const QString& path);

signals:
    void pathChanged(const QString& path);
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild();
    QString path_;
};

// Accepts drops of local files on any widget and hands on their paths.
QStringList DroppedLocalPaths(const QMimeData* data);

}  // namespace quarnel
