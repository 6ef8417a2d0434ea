#pragma once
// The file list of the connection screen: the files of one folder matching a pattern such as
// "*.mdb;*.mde", sorted by name.
#include <QListWidget>

namespace quarnel {

class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    QString Folder() const { return folder_; }
    void setFolder(const QString& folder);
    QString Pattern() const { return pattern_; }
    // False (the pattern stays) for a pattern that names no file, e.g. one holding a '/'.
    bool setPattern(const QString& pattern);
    void Refresh();
    // The selected file's name; empty when none is selected.
    QString FileName() const;
    // Selects the first file whose name equals `name` ignoring case; false when there is none.
    bool selectName(const QString& name);

signals:
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString folder_;
    QString pattern_ = QStringLiteral("*.mdb");
};

// The parts of a ';'-separated pattern; empty when the pattern cannot be used.
QStringList PatternParts(const QString& pattern);

}  // namespace quarnel
