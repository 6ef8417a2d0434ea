#include "designers/frm_dic_list.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "designers/column_dictionary.h"
#include "designers/dictionary_list.h"
#include "designers/dictionary_messages.h"
#include "ui/cls_list_view_ex.h"

namespace quarnel {

frmDicList::frmDicList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDicList"));
    setWindowTitle(QStringLiteral("カラム辞書リスト"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* picLV = new QWidget(this);
    picLV->setObjectName(QStringLiteral("picLV"));
    picLV->setMinimumSize(600, 300);
    auto* select = new QPushButton(QStringLiteral("選択"), this);
    select->setObjectName(QStringLiteral("cmdSelect"));
    select->setToolTip(QStringLiteral("リストからデータを選択します"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setToolTip(QStringLiteral("前画面に戻ります"));
    for (QPushButton* b : {select, cancel}) b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picLV, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(select);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    list_ = new clsListViewEX(this);
    S_CreateDictionaryList(*list_, picLV);
    connect(select, &QPushButton::clicked, this, &frmDicList::S_Select);
    connect(cancel, &QPushButton::clicked, this, &frmDicList::reject);
    connect(list_, &clsListViewEX::DBClick, this, &frmDicList::S_Select);
    connect(list_, &clsListViewEX::ColumnClick, this, [this](int column) { S_SortDictionaryList(*list_, column); });
}

frmDicList::~frmDicList() { delete list_; }

QString frmDicList::F_ShowForm(QWidget* parent) {
    frmDicList picker(parent);
    picker.S_Load();
    picker.exec();
    return picker.result();
}

void frmDicList::S_Load() {
    result_.clear();
    const DictionaryEntries read = F_ReadDictionaryEntries(appState().gDicPath);
    S_FillDictionaryList(*list_, read.entries);
    if (!read.error.isEmpty()) S_WarnDictionaryReadFailed(this, read.error);
}

void frmDicList::S_Select() {
    const int row = list_->ListItemsSelectIndex();
    if (row < 0 || row >= list_->ListItemsCount()) return;
    result_ = F_DictionaryRow(*list_, row).text();
    accept();
}

// Cancel, Esc and the close box all leave without a choice.
void frmDicList::reject() {
    result_.clear();
    QDialog::reject();
}

}  // namespace quarnel
