#include "ui/cls_list_view_ex.h"

#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/text_width.h"
#include "ui/virtual_keys.h"

namespace quarnel {

namespace {
constexpr int kItemTextBytes = 259;  // what ListItemsText hands back at most
constexpr int kSortTextBytes = 253;  // what takes part in a sort
constexpr int kItemDataRole = Qt::UserRole + 1;

Qt::Alignment alignmentFromCode(int textAlign) {
    switch (textAlign) {
        case 1: return Qt::AlignRight | Qt::AlignVCenter;
        case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Cells hold what the screens show, e.g. "1,234" with separators; the value is read as a
// currency (four decimals) so that sorting agrees with the number the user sees.
std::optional<long long> currencyValue(const QString& text) {
    QString cleaned = text.trimmed();
    cleaned.remove(QLatin1Char(','));
    bool ok = false;
    double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 9.2e14) return std::nullopt;
    return std::llround(value * 10000.0);
}

std::optional<QDateTime> dateValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    static const char* const dateTimeFormats[] = {"yyyy/M/d H:mm:ss", "yyyy/M/d H:mm", "yyyy-M-d H:mm:ss",
                                                  "yyyy-M-dTH:mm:ss", "yyyy-M-d H:mm"};
    for (const char* f : dateTimeFormats) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    static const char* const dateFormats[] = {"yyyy/M/d", "yyyy-M-d", "yyyy.M.d"};
    for (const char* f : dateFormats) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    static const char* const timeFormats[] = {"H:mm:ss", "H:mm"};
    for (const char* f : timeFormats) {
        QTime tm = QTime::fromString(t, QLatin1String(f));
        // A bare time is a time on the zero day of date values.
        if (tm.isValid()) return QDateTime(QDate(1899, 12, 30), tm);
    }
    return std::nullopt;
}

// Orders two optional values; cells that are not values (NULL, 未対応) come first among
// themselves in text order, so a sort is always a total order.
template <typename T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b, int textOrder) {
    if (a && b) return *a < *b ? -1 : (*b < *a ? 1 : 0);
    if (!a && !b) return textOrder;
    return a ? 1 : -1;
}
}  // namespace

// The Qt widget behind the list. Its handlers raise the events first and then let the widget
// do its own work, so a MouseDown handler sees the selection as it was before the click.
class ListControl : public QTreeWidget {
public:
    explicit ListControl(clsListViewEX* owner, QWidget* parent) : QTreeWidget(parent), owner_(owner) {}

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QPoint p = clientPos(e);
        emit owner_->MouseDown(MouseButtonCode(e->button()),
                               MouseKeyStateFromQt(e->buttons(), e->modifiers()), owner_->twipsX(p.x()),
                               owner_->twipsY(p.y()));
        QTreeWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QPoint p = clientPos(e);
        emit owner_->MouseMove(MouseKeyStateFromQt(e->buttons(), e->modifiers()), owner_->twipsX(p.x()),
                               owner_->twipsY(p.y()));
        QTreeWidget::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QPoint p = clientPos(e);
        emit owner_->MouseUp(MouseButtonCode(e->button()),
                             MouseKeyStateFromQt(e->buttons() | e->button(), e->modifiers()),
                             owner_->twipsX(p.x()), owner_->twipsY(p.y()));
        QTreeWidget::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton) emit owner_->Click();
        if (e->button() == Qt::RightButton) emit owner_->RightClick();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QTreeWidget::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton) emit owner_->DBClick();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int vk = VirtualKeyFromQt(e->key());
        emit owner_->KeyDown(vk, ShiftStateFromQt(e->modifiers()));
        emit owner_->NotifyKeyDown(vk);
        if (!e->text().isEmpty()) emit owner_->KeyPress(e->text().at(0).unicode());
        QTreeWidget::keyPressEvent(e);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) emit owner_->ReturnKey();
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        emit owner_->KeyUp(VirtualKeyFromQt(e->key()), ShiftStateFromQt(e->modifiers()));
        QTreeWidget::keyReleaseEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QTreeWidget::focusInEvent(e);
        emit owner_->SetFocus();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QTreeWidget::focusOutEvent(e);
        emit owner_->KillFocus();
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTreeWidget::currentChanged(current, previous);
        if (current.isValid()) owner_->rememberCurrent(current.row());
    }

private:
    // Client coordinates of the whole list, header included, as the events promise.
    QPoint clientPos(QMouseEvent* e) const { return viewport()->mapTo(this, e->position().toPoint()); }

    clsListViewEX* owner_;
};

// Draws cells with their column's alignment and, when asked, the grid lines.
class ListCellDelegate : public QStyledItemDelegate {
public:
    ListCellDelegate(clsListViewEX* owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int c = index.column();
        if (c >= 0 && c < static_cast<int>(owner_->columnAlign_.size()))
            option->displayAlignment = Qt::Alignment(owner_->columnAlign_[c]);
        // One line per row: a memo's line breaks would make every row of the list as tall as
        // its tallest cell. (The base class has turned LF into the line separator already.)
        QString& text = option->text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QStringLiteral("\r") + QChar(QChar::LineSeparator), QStringLiteral(" "));
        for (QChar breaking : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
            text.replace(breaking, QLatin1Char(' '));
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!owner_->gridLine_) return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    clsListViewEX* owner_;
};

clsListViewEX::clsListViewEX(QObject* parent) : QObject(parent) {}

clsListViewEX::~clsListViewEX() {
    if (host_) host_->removeEventFilter(this);
    delete list_;
}

void clsListViewEX::setTargetPictureBox(QWidget* host) { host_ = host; }
QWidget* clsListViewEX::TargetPictureBox() const { return host_; }
QTreeWidget* clsListViewEX::listWidget() const { return list_; }

void clsListViewEX::Create() {
    if (!host_ || list_) return;
    list_ = new ListControl(this, host_);
    list_->setObjectName(host_->objectName().isEmpty() ? QStringLiteral("ListViewEX")
                                                       : host_->objectName() + QStringLiteral("_list"));
    list_->setColumnCount(0);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSortingEnabled(false);  // sorting is the screens' decision, through ListView_SortItem
    list_->setFocusPolicy(Qt::StrongFocus);
    list_->setFrameShape(QFrame::StyledPanel);
    list_->setFrameShadow(QFrame::Sunken);
    list_->setItemDelegate(new ListCellDelegate(this, list_));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsMovable(false);
    list_->header()->setSectionsClickable(true);
    // Until a view style is assigned the list shows no columns, like a fresh icon view.
    list_->header()->setVisible(false);
    // The system's font and size, and some room on either side of a cell's text.
    list_->setStyleSheet(QStringLiteral("QTreeView::item { padding: 1px 4px; }"));
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!noSortHeader_) emit ColumnClick(section);
    });
    host_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // Properties a screen set before the control existed take effect now.
    if (viewStyleAssigned_) setViewStyle(viewStyle_);
    setFullRowSelect(fullRowSelect_);
    setSingleSel(singleSel_);
    setShowSelAlways(showSelAlways_);
    fitToHost();
    list_->show();
}

bool clsListViewEX::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && list_) {
        if (event->type() == QEvent::Resize) fitToHost();
        if (event->type() == QEvent::FocusIn) list_->setFocus();
    }
    if (list_ && watched == list_->viewport() && event->type() == QEvent::Resize) stretchLastColumn();
    return QObject::eventFilter(watched, event);
}

void clsListViewEX::fitToHost() {
    if (host_ && list_) list_->setGeometry(0, 0, host_->width(), host_->height());
}

float clsListViewEX::twipsX(int pixels) const {
    const int dpi = list_ ? list_->logicalDpiX() : 96;
    return static_cast<float>(pixels) * (1440.0f / static_cast<float>(dpi > 0 ? dpi : 96));
}

float clsListViewEX::twipsY(int pixels) const {
    const int dpi = list_ ? list_->logicalDpiY() : 96;
    return static_cast<float>(pixels) * (1440.0f / static_cast<float>(dpi > 0 ? dpi : 96));
}

void clsListViewEX::setViewStyle(int style) {
    viewStyle_ = style;
    viewStyleAssigned_ = true;
    if (list_) list_->header()->setVisible(style == 1);
}

void clsListViewEX::setGlidLine(bool on) {
    gridLine_ = on;
    if (list_) list_->viewport()->update();
}

void clsListViewEX::setFullRowSelect(bool on) {
    fullRowSelect_ = on;
    if (list_) list_->setAllColumnsShowFocus(on);
}

void clsListViewEX::setCheckBox(bool on) {
    checkBox_ = on;
    if (!list_) return;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) applyCheckBox(list_->topLevelItem(i));
}

void clsListViewEX::applyCheckBox(QTreeWidgetItem* item) const {
    if (checkBox_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        if (!item->data(0, Qt::CheckStateRole).isValid()) item->setCheckState(0, Qt::Unchecked);
    } else {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setData(0, Qt::CheckStateRole, QVariant());
    }
}

void clsListViewEX::setSingleSel(bool on) {
    singleSel_ = on;
    if (list_)
        list_->setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

void clsListViewEX::setShowSelAlways(bool on) {
    showSelAlways_ = on;
    applySelectionPalette();
}

// Without ShowSelAlways the selection disappears while another control has the focus.
void clsListViewEX::applySelectionPalette() {
    if (!list_) return;
    QPalette pal = list_->palette();
    const QPalette base = list_->style()->standardPalette();
    if (showSelAlways_) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Inactive, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     base.color(QPalette::Inactive, QPalette::HighlightedText));
    } else {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Inactive, QPalette::Base));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Inactive, QPalette::Text));
    }
    list_->setPalette(pal);
}

void clsListViewEX::setNoSortHeader(bool on) {
    noSortHeader_ = on;
    if (list_) list_->header()->setSectionsClickable(!on);
}

void clsListViewEX::setAutoRedraw(bool on) {
    if (list_) list_->setUpdatesEnabled(on);
}

int clsListViewEX::ColumnHeaderAdd(int Index, const QString&, int Width, const QString& Text, int TextAlign, int) {
    if (!list_) return -1;
    const int count = list_->columnCount();
    int at = Index < 0 ? columnCounter_ : Index;
    at = std::clamp(at, 0, count);
    std::vector<int> widths;
    for (int c = 0; c < count; ++c) widths.push_back(list_->columnWidth(c));
    list_->setColumnCount(count + 1);
    QTreeWidgetItem* header = list_->headerItem();
    for (int c = count; c > at; --c) {
        header->setText(c, header->text(c - 1));
        header->setTextAlignment(c, Qt::Alignment(header->textAlignment(c - 1)));
    }
    header->setText(at, Text);
    header->setTextAlignment(at, alignmentFromCode(TextAlign));
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        for (int c = count; c > at; --c) item->setText(c, item->text(c - 1));
        item->setText(at, QString());
    }
    columnAlign_.insert(columnAlign_.begin() + at, static_cast<int>(alignmentFromCode(TextAlign)));
    widths.insert(widths.begin() + at, Width);
    for (int c = 0; c <= count; ++c) list_->setColumnWidth(c, widths[static_cast<size_t>(c)]);
    ++columnCounter_;
    return at;
}

void clsListViewEX::ColumnHeaderClear() {
    if (list_) {
        // The header's text goes first: setting a text on a header without columns would add
        // one back, an empty column after every column added later.
        list_->headerItem()->setText(0, QString());
        list_->setColumnCount(0);
    }
    columnAlign_.clear();
    columnCounter_ = 0;
    lastColumnNatural_ = -1;
    if (list_) list_->header()->setSortIndicatorShown(false);
}

void clsListViewEX::ListView_AutoHeaderSize() {
    if (!list_ || list_->columnCount() == 0) return;
    const int count = list_->columnCount();
    int used = 0;
    for (int c = 0; c < count; ++c) {
        list_->resizeColumnToContents(c);
        const int headerWidth = list_->header()->sectionSizeHint(c);
        if (list_->columnWidth(c) < headerWidth) list_->setColumnWidth(c, headerWidth);
        if (c < count - 1) used += list_->columnWidth(c);
    }
    lastColumnNatural_ = list_->columnWidth(count - 1);
    stretchLastColumn();
}

void clsListViewEX::stretchLastColumn() {
    if (!list_ || lastColumnNatural_ < 0 || list_->columnCount() == 0) return;
    const int last = list_->columnCount() - 1;
    int used = 0;
    for (int c = 0; c < last; ++c) used += list_->columnWidth(c);
    list_->setColumnWidth(last, std::max(lastColumnNatural_, list_->viewport()->width() - used));
}

QTreeWidgetItem* clsListViewEX::row(int index) const {
    if (!list_ || index < 0 || index >= list_->topLevelItemCount()) return nullptr;
    return list_->topLevelItem(index);
}

int clsListViewEX::ListItemsAdd(int Index, const QString&, const QString& Text, int, int) {
    if (!list_) return -1;
    const int count = list_->topLevelItemCount();
    const int at = (Index < 0 || Index > count) ? count : Index;
    auto* item = new QTreeWidgetItem();
    item->setText(0, Text);
    item->setData(0, kItemDataRole, at);
    applyCheckBox(item);
    list_->insertTopLevelItem(at, item);
    emit ItemAdd(at);
    return at;
}

bool clsListViewEX::ListItemsAddSubItem(int Index, int SubIndex, const QString& Text) {
    return SubIndex > 0 && ListView_SetItemText(Index, SubIndex, Text);
}

bool clsListViewEX::ListView_SetItemText(int iIndex, int ColumnIndex, const QString& lpString) {
    QTreeWidgetItem* item = row(iIndex);
    if (!item || ColumnIndex < 0) return false;
    item->setText(ColumnIndex, lpString);
    return true;
}

QString clsListViewEX::ListItemsText(int Index, int SubIndex) const {
    QTreeWidgetItem* item = row(Index);
    if (!item || SubIndex < 0) return QString();
    return LeftBytesCp932(item->text(SubIndex), kItemTextBytes);
}

QString clsListViewEX::ListView_GetItemText(int iIndex, int ColumnIndex) const {
    QTreeWidgetItem* item = row(iIndex);
    if (!item || ColumnIndex < 0) return QString();
    return LeftBytesCp932(item->text(ColumnIndex), kSortTextBytes);
}

bool clsListViewEX::ListItemsRemove(int iIndex) {
    QTreeWidgetItem* item = row(iIndex);
    if (!item) return false;
    emit DeleteItem(iIndex);
    delete list_->takeTopLevelItem(iIndex);
    if (currentItem_ >= list_->topLevelItemCount()) currentItem_ = -1;
    return true;
}

bool clsListViewEX::ListItemsClear() {
    if (!list_) return false;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) emit DeleteItem(i);
    list_->clear();
    currentItem_ = -1;
    return true;
}

int clsListViewEX::ListItemsCount() const { return list_ ? list_->topLevelItemCount() : 0; }

int clsListViewEX::ListItemsSelectIndex() const {
    if (!list_) return -1;
    int first = -1;
    for (const QModelIndex& idx : list_->selectionModel()->selectedRows())
        if (first < 0 || idx.row() < first) first = idx.row();
    return first;
}

int clsListViewEX::ListItemsSelectedCount() const {
    return list_ ? static_cast<int>(list_->selectionModel()->selectedRows().size()) : 0;
}

QString clsListViewEX::ListItemsSelectedItem() const { return ListItemsText(currentItem_, 0); }

int clsListViewEX::ListItemsFind(const QString& pszFindString, int Start) const {
    for (int i = std::max(Start + 1, 0); i < ListItemsCount(); ++i)
        if (row(i)->text(0).compare(pszFindString, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int clsListViewEX::ListView_FindItemParam(long long lParam, int Start) const {
    for (int i = std::max(Start + 1, 0); i < ListItemsCount(); ++i)
        if (row(i)->data(0, kItemDataRole).toLongLong() == lParam) return i;
    return -1;
}

int clsListViewEX::compareTexts(const QString& a, const QString& b) const {
    if (!sort_) return 0;
    const int textOrder = a.compare(b, Qt::CaseSensitive);
    int result = 0;
    switch (sort_->type) {
        case SortText: result = textOrder; break;
        case SortNumber: result = compareOptional(currencyValue(a), currencyValue(b), textOrder); break;
        case SortDate: result = compareOptional(dateValue(a), dateValue(b), textOrder); break;
        default: return 0;
    }
    result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return sort_->key == 0 ? result : -result;
}

int clsListViewEX::CompareProc(long long lParam1, long long lParam2, long long) const {
    if (!sort_) return 0;
    const int row1 = ListView_FindItemParam(lParam1);
    const int row2 = ListView_FindItemParam(lParam2);
    return compareTexts(ListView_GetItemText(row1, sort_->column), ListView_GetItemText(row2, sort_->column));
}

bool clsListViewEX::ListView_SortItem(int ColumnIndex, int SortKey, int SortType) {
    if (!list_) return false;
    RunningSort running{ColumnIndex, SortKey, SortType};
    sort_ = &running;
    // Rows are compared by their own cells (not by item data, which repeats once rows were
    // inserted in the middle), and their selection goes with them.
    QTreeWidgetItem* current = row(currentItem_);
    std::vector<std::pair<QTreeWidgetItem*, bool>> rows;
    const int count = list_->topLevelItemCount();
    for (int i = 0; i < count; ++i) rows.emplace_back(list_->topLevelItem(i), list_->topLevelItem(i)->isSelected());
    std::vector<QString> keys;
    for (auto& r : rows) keys.push_back(LeftBytesCp932(r.first->text(ColumnIndex), kSortTextBytes));
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compareTexts(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]) < 0;
    });
    sort_ = nullptr;
    const bool updates = list_->updatesEnabled();
    list_->setUpdatesEnabled(false);
    while (list_->topLevelItemCount() > 0) list_->takeTopLevelItem(0);
    QList<QTreeWidgetItem*> sorted;
    for (int i : order) sorted.append(rows[static_cast<size_t>(i)].first);
    list_->addTopLevelItems(sorted);
    for (int i : order)
        if (rows[static_cast<size_t>(i)].second) rows[static_cast<size_t>(i)].first->setSelected(true);
    if (current) currentItem_ = list_->indexOfTopLevelItem(current);
    list_->setUpdatesEnabled(updates);
    // The header shows which column orders the rows and which way; the row the user had stays
    // in view.
    list_->header()->setSortIndicatorShown(true);
    list_->header()->setSortIndicator(ColumnIndex, SortKey == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (current) list_->scrollTo(list_->model()->index(currentItem_, 0), QAbstractItemView::PositionAtCenter);
    return true;
}

void clsListViewEX::LV_SetIndex(int lngIndex) {
    QTreeWidgetItem* item = row(lngIndex);
    if (!item) return;
    // Only the selected state changes: neither the focus nor the scroll position moves.
    const auto flags = singleSel_ ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                  : QItemSelectionModel::Select | QItemSelectionModel::Rows;
    list_->selectionModel()->select(list_->model()->index(lngIndex, 0), flags);
    currentItem_ = lngIndex;
    list_->viewport()->repaint();
}

void clsListViewEX::LV_SetFocus() {
    if (host_) host_->setFocus();
    if (list_) list_->setFocus();
}

int clsListViewEX::ItemTopIndex() const {
    if (!list_) return -1;
    const QModelIndex top = list_->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void clsListViewEX::LV_Scroll() {
    if (!list_) return;
    const int selected = ListItemsSelectIndex();
    if (selected < 0) {
        list_->scrollToTop();
        return;
    }
    list_->scrollTo(list_->model()->index(selected, 0), QAbstractItemView::PositionAtTop);
}

bool clsListViewEX::ItemChecked(int Index) const {
    QTreeWidgetItem* item = row(Index);
    return item && item->checkState(0) == Qt::Checked;
}

void clsListViewEX::setItemChecked(int Index, bool checked) {
    if (QTreeWidgetItem* item = row(Index); item && checkBox_)
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace quarnel
