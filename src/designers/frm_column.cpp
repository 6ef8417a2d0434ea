#include "designers/frm_column.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <optional>
#include <variant>

#include "core/app_state.h"
#include "core/identifiers.h"
#include "designers/column_spec.h"
#include "ui/cls_control.h"
#include "ui/message_service.h"
#include "util/cls_string.h"
#include "util/cp932.h"

namespace quarnel {

namespace {

const QColor kFocusColour(255, 255, 100);
const QColor kWhite(255, 255, 255);
constexpr int kColumnKindWord = static_cast<int>(NameKind::Column);
constexpr int kBoxWidth = 72;
// The up-down sits inside the right edge of its box; the digits stay left of it.
constexpr int kUpDownRoom = 20;

// A whole number as the 16-bit conversion reads it: the leading number (thousands separators
// dropped, an empty text reading 0), rounded half to even; nullopt when it does not fit.
std::optional<int16_t> readInt16(const QString& text) {
    const auto number = qrnl::clsString().F_StrToNumber(text.toStdString());
    const double* value = std::get_if<double>(&number);
    if (!value) return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
    return static_cast<int16_t>(rounded);
}

QLineEdit* makeBox(QWidget* parent, const char* name, const char* tip) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromUtf8(tip));
    return box;
}

}  // namespace

frmColumn::frmColumn(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmColumn"));
    setWindowTitle(QStringLiteral("カラム定義"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
}

// The up-downs watch their text boxes, so they go first.
frmColumn::~frmColumn() {
    gClsControl().S_UpDownDestroy(lengthUpDown_);
    gClsControl().S_UpDownDestroy(digitsUpDown_);
}

void frmColumn::buildControls() {
    const char* const captions[7] = {"カラム名", "データ型", "長さ", "以下は必要であれば設定して下さい",
                                     "DEFAULT", "NULL", "UNIQUE"};
    for (int i = 0; i < 7; ++i) {
        lblSub_[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lblSub_[i]->setObjectName(QStringLiteral("lblSub_%1").arg(i));
    }
    txtFieldName_ = makeBox(this, "txtFieldName", "カラム名を入力して下さい");
    txtFieldName_->setMinimumWidth(260);
    cboType_ = new QComboBox(this);
    cboType_->setObjectName(QStringLiteral("cboType"));
    cboType_->setToolTip(QStringLiteral("データ型を選択して下さい"));
    txtLen_ = makeBox(this, "txtLen", "長さを設定して下さい");
    txtKeta_ = makeBox(this, "txtKeta", "桁を設定して下さい");
    for (QLineEdit* box : {txtLen_, txtKeta_}) {
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(kBoxWidth);
        box->setTextMargins(0, 0, kUpDownRoom, 0);
    }
    // The digits box only keeps the dialog's shape: no type here takes digits.
    txtKeta_->setEnabled(false);
    chkNotNull_ = new QCheckBox(QStringLiteral("NULLを許可しない"), this);
    chkNotNull_->setObjectName(QStringLiteral("chkNotNull"));
    txtDefault_ = makeBox(this, "txtDefault", "初期値を入力して下さい");
    txtDefault_->setMaxLength(kDefaultMaxLength);
    chkUnique_ = new QCheckBox(QStringLiteral("ユニーク(一意)に設定"), this);
    chkUnique_->setObjectName(QStringLiteral("chkUnique"));
    cmdExe_ = new QPushButton(QStringLiteral("登録(&R)"), this);
    cmdExe_->setObjectName(QStringLiteral("cmdExe"));
    cmdExe_->setToolTip(QStringLiteral("現在の内容を登録します(Alt+R)"));
    cmdCancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdExe_, cmdCancel_}) b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblSub_[0], 0, 0);
    grid->addWidget(txtFieldName_, 0, 1, 1, 4);
    grid->addWidget(lblSub_[1], 1, 0);
    grid->addWidget(cboType_, 1, 1);
    grid->addWidget(lblSub_[2], 1, 2);
    grid->addWidget(txtLen_, 1, 3);
    grid->addWidget(txtKeta_, 1, 4);
    grid->addWidget(lblSub_[3], 2, 0, 1, 5);
    grid->addWidget(lblSub_[4], 3, 0);
    grid->addWidget(txtDefault_, 3, 1, 1, 4);
    grid->addWidget(lblSub_[5], 4, 0);
    grid->addWidget(chkNotNull_, 4, 1, 1, 4);
    grid->addWidget(lblSub_[6], 5, 0);
    grid->addWidget(chkUnique_, 5, 1, 1, 4);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(cmdExe_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 6, 0, 1, 5);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget* w : std::initializer_list<QWidget*>{txtFieldName_, cboType_, txtLen_, txtKeta_, chkNotNull_,
                                                      txtDefault_, chkUnique_, cmdExe_, cmdCancel_})
        w->installEventFilter(this);

    connect(cboType_, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
    connect(cmdExe_, &QPushButton::clicked, this, &frmColumn::S_Register);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmColumn::F_ShowForm(const QString& strAttr, QWidget* parent) {
    frmColumn dialog(parent);
    dialog.S_Load(strAttr);
    dialog.exec();
    return dialog.result();
}

void frmColumn::S_Load(const QString& strAttr) {
    if (!digitsUpDown_) digitsUpDown_ = gClsControl().F_UpDownCreate(this, txtKeta_, 127, 0, 0, false);
    lengthDesignWidth_ = kBoxWidth;
    cboType_->clear();
    for (const DesignerType& type : designerTypes()) cboType_->addItem(QString::fromUtf8(type.label));
    cboType_->setCurrentIndex(0);
    for (QCheckBox* check : {chkNotNull_, chkUnique_}) setHighlight(check, false);
    txtFieldName_->setMaxLength(kNameMaxLength);
    result_ = strAttr;

    if (!F_TrimBlanks(strAttr).isEmpty()) {
        QStringList parts = strAttr.split(QLatin1Char('\t'));
        for (QString& part : parts) part = F_TrimBlanks(part);
        txtFieldName_->setText(parts[0]);
        if (parts.size() > 1) {
            const int index = F_DesignerTypeIndex(parts[1]);
            if (index >= 0) cboType_->setCurrentIndex(index);
        }
        // A size that is no 16-bit number loads as 0, which the length check then refuses for text.
        if (parts.size() > 2) txtLen_->setText(QString::number(readInt16(parts[2]).value_or(0)));
        chkNotNull_->setChecked(parts.size() >= 4 && parts[3] == kNotNullMark);
        if (parts.size() >= 5) txtDefault_->setText(parts[4]);
        chkUnique_->setChecked(parts.size() >= 6 && parts[5] == kUniqueMarkText);
        if (!txtLen_->isEnabled()) txtLen_->setText(QStringLiteral("0"));
    }
}

void frmColumn::typeChanged() {
    txtLen_->setEnabled(false);
    txtKeta_->setEnabled(false);
    lblSub_[2]->setText(QStringLiteral("長さ"));
    if (cboType_->currentIndex() == kTextTypeIndex) {
        attachLengthUpDown(255, 1);
        txtLen_->setEnabled(true);
    } else {
        attachLengthUpDown(0, 0);
    }
}

// One up-down at a time: the old one goes before the new one is made.
void frmColumn::attachLengthUpDown(long maximum, long minimum) {
    txtLen_->setFixedWidth(lengthDesignWidth_ > 0 ? lengthDesignWidth_ : kBoxWidth);
    gClsControl().S_UpDownDestroy(lengthUpDown_);
    lengthUpDown_ = gClsControl().F_UpDownCreate(this, txtLen_, maximum, minimum, 0, false);
}

void frmColumn::warn(const QString& text) { MessageService::instance().warning(this, text, appState().gAppTitle); }

void frmColumn::S_Register() {
    const QString name = F_TrimBlanks(txtFieldName_->text());
    if (name.isEmpty()) {
        warn(QStringLiteral("カラム名を正しく入力して下さい！"));
        return;
    }
    const int maximum = txtFieldName_->maxLength();
    if (static_cast<qsizetype>(qrnl::cp932::byteLength(name.toStdString())) > maximum) {
        warn(QStringLiteral("カラム名が長すぎます！(最大%1文字)").arg(maximum));
        return;
    }
    if (!F_CheckName(name, kColumnKindWord, this)) return;
    const QString label = cboType_->currentText();
    const std::optional<int16_t> length = readInt16(QString(txtLen_->text()).remove(QLatin1Char(',')));
    // A length beyond 16 bits is no length either.
    if (!length || (cboType_->currentIndex() == kTextTypeIndex && *length <= 0)) {
        warn(QStringLiteral("長さを正しく入力して下さい！"));
        return;
    }

    ColumnSpec spec;
    spec.Name = name;
    spec.TypeLabel = label;
    spec.Size = QString::number(*length);
    spec.NotNullMark = chkNotNull_->isChecked() ? kNotNullMark : QString();
    spec.DefaultText = F_QuoteDefault(txtDefault_->text(), label);
    spec.UniqueMark = chkUnique_->isChecked() ? kUniqueMarkText : QString();
    result_ = spec.text();
    accept();
}

void frmColumn::setHighlight(QWidget* control, bool focused) {
    QPalette palette = control->palette();
    if (qobject_cast<QCheckBox*>(control)) {
        control->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, focused ? kFocusColour : this->palette().color(QPalette::Window));
    } else {
        const QColor colour = focused ? kFocusColour : kWhite;
        palette.setColor(QPalette::Base, colour);
        palette.setColor(QPalette::Button, colour);
    }
    control->setPalette(palette);
}

// Enter moves on to the next control (Shift+Enter back) and never reaches a control; the control
// with the focus is highlighted.
bool frmColumn::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) break;
            focusNextPrevChild((key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier);
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (control && !qobject_cast<QPushButton*>(control))
                setHighlight(control, event->type() == QEvent::FocusIn);
            break;
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quarnel
