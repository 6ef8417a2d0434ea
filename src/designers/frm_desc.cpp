#include "designers/frm_desc.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

#include "catalog/table_def_types.h"
#include "core/app_state.h"
#include "designers/column_dictionary.h"
#include "ui/cls_list_view_ex.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

enum Align { kLeft = 0, kRight = 1, kCentre = 2 };

struct InfoColumn {
    const char* header;
    int width;
    int align;
};

constexpr InfoColumn kColumns[] = {
    {"No", 30, kLeft},     {"カラム名", 170, kLeft}, {"データ型", 150, kLeft}, {"桁", 40, kRight},
    {"小数", 40, kRight},  {"主キー", 50, kCentre},  {"NULL", 40, kCentre},    {"一意", 45, kCentre},
    {"外部", 100, kLeft},  {"コメント", 200, kLeft},
};

std::span<const ColumnInfo> loadedColumns() {
    const AppState& s = appState();
    const auto count = static_cast<size_t>(std::max(0, s.gColumnCount + 1));
    return std::span<const ColumnInfo>(s.gColumns.data(), std::min(count, s.gColumns.size()));
}

QStringList rowCells(int index, const ColumnInfo& c) {
    return {QString::number(index + 1),
            c.Name,
            F_TypeName(c.ADOType, false),
            QString::number(c.DefinedSize),
            c.Scale != 0 ? QString::number(c.Scale) : QString(),
            c.IsPK == -1 ? kUniqueMarkText : QString(),
            c.IsNullable == 0 ? kNotNullMark : QString(),
            c.UniqueGroup,
            c.FKTable,
            c.Comment};
}

}  // namespace

QString F_NewDictionaryLines(const QStringList& names) {
    QString lines;
    for (const ColumnInfo& c : loadedColumns()) {
        if (F_DictionaryHasName(names, c.Name)) continue;
        ColumnSpec entry;
        entry.Name = c.Name;
        entry.TypeLabel = F_TypeName(c.ADOType, false);
        entry.Size = QString::number(c.DefinedSize);
        entry.NotNullMark = c.IsNullable == 0 ? kNotNullMark : QString();
        entry.DefaultText = c.DefaultValue;
        lines += F_DictionaryLine(entry);
    }
    return lines;
}

frmDesc::frmDesc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDesc"));
    setWindowTitle(QStringLiteral("カラム情報一覧"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* picLV = new QWidget(this);
    picLV->setObjectName(QStringLiteral("picLV"));
    picLV->setMinimumSize(760, 300);
    auto* toDic = new QPushButton(QStringLiteral("カラム内容をカラム辞書へ追加"), this);
    toDic->setObjectName(QStringLiteral("cmdToDic"));
    toDic->setToolTip(QStringLiteral("カラムの内容をカラム辞書へ追加します"));
    toDic->setAutoDefault(false);
    auto* exit = new QPushButton(QStringLiteral("戻る"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setToolTip(QStringLiteral("前画面に戻ります"));
    exit->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picLV, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(toDic);
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    list_ = new clsListViewEX(this);
    list_->setTargetPictureBox(picLV);
    list_->setViewStyle(1);
    list_->setFullRowSelect(true);
    list_->setGlidLine(true);
    list_->setSingleSel(true);
    list_->setShowSelAlways(true);
    list_->setNoSortHeader(true);
    list_->Create();
    int index = 0;
    for (const InfoColumn& column : kColumns)
        list_->ColumnHeaderAdd(index++, QString(), column.width, QString::fromUtf8(column.header), column.align);

    connect(toDic, &QPushButton::clicked, this, &frmDesc::S_AddToDictionary);
    // "戻る" is both the default and the cancel button: Enter and Esc close the view.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &clsListViewEX::ReturnKey, this, &QDialog::accept);
}

frmDesc::~frmDesc() { delete list_; }

void frmDesc::S_DispInfo(QWidget* parent) {
    frmDesc view(parent);
    view.S_Fill();
    view.exec();
}

void frmDesc::S_Fill() {
    list_->setAutoRedraw(false);
    list_->ListItemsClear();
    int index = 0;
    for (const ColumnInfo& c : loadedColumns()) {
        const QStringList cells = rowCells(index, c);
        const int row = list_->ListItemsAdd(-1, QString(), cells[0]);
        for (int i = 1; i < cells.size(); ++i) list_->ListItemsAddSubItem(row, i, cells[i]);
        ++index;
    }
    list_->setAutoRedraw(true);
}

void frmDesc::S_AddToDictionary() {
    const AppState& s = appState();
    const QString lines = F_NewDictionaryLines(F_ReadDictionaryNames(s.gDicPath));
    if (lines.isEmpty()) {
        MessageService::instance().warning(this, QStringLiteral("既に登録済みです！"), s.gAppTitle);
        return;
    }
    const QString error = F_AppendToDictionary(s.gDicPath, lines + QStringLiteral("\r\n"));
    MessageService::instance().information(this, error.isEmpty() ? QStringLiteral("辞書へ登録しました。") : error,
                                           s.gAppTitle);
}

}  // namespace quarnel
