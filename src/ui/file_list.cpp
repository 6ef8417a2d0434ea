#include "ui/file_list.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "ui/folder_list.h"

namespace quarnel {

QStringList PatternParts(const QString& pattern) {
    QStringList parts;
    for (const QString& part : pattern.split(QLatin1Char(';'))) {
        const QString p = part.trimmed();
        if (p.isEmpty()) continue;
        for (QChar c : p)
            if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) return {};
        parts << p;
    }
    return parts;
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void FileList::setFolder(const QString& folder) {
    folder_ = folder;
    Refresh();
}

bool FileList::setPattern(const QString& pattern) {
    if (PatternParts(pattern).isEmpty()) return false;
    pattern_ = pattern;
    return true;
}

void FileList::Refresh() {
    clear();
    if (folder_.isEmpty()) return;
    QDir dir(folder_);
    dir.setNameFilters(PatternParts(pattern_));
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    addItems(dir.entryList());
}

QString FileList::FileName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

bool FileList::selectName(const QString& name) {
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void FileList::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedLocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void FileList::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedLocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void FileList::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedLocalPaths(event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    emit filesDropped(paths);
}

}  // namespace quarnel
