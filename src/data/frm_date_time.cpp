#include "data/frm_date_time.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "jet/ado/value_text.h"

namespace quarnel {

namespace {

constexpr int kPickerWidth = 200;

// The parts of a text the database reads as a date or time; a time alone lies on 1899/12/30.
std::optional<QDateTime> readDateTime(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const std::optional<double> days = jet::ado::dateFromText(text.toStdString());
    if (!days) return std::nullopt;
    const QString written = QString::fromStdString(jet::ado::dateTimeText(*days));
    const QDateTime parsed = QDateTime::fromString(written, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

}  // namespace

frmDateTime::frmDateTime(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDateTime"));
    setWindowTitle(QStringLiteral("日時入力補助画面"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    const QString captions[2] = {QStringLiteral("日付を使用"), QStringLiteral("時間を使用")};
    for (int i = 0; i < 2; ++i) {
        chkUse_[i] = new QCheckBox(captions[i], this);
        chkUse_[i]->setObjectName(QStringLiteral("chkUse_%1").arg(i));
        chkUse_[i]->setChecked(true);
        grid->addWidget(chkUse_[i], i, 0);
    }
    picDate_ = new QWidget(this);
    picDate_->setObjectName(QStringLiteral("picDate"));
    picTime_ = new QWidget(this);
    picTime_->setObjectName(QStringLiteral("picTime"));
    for (QWidget* host : {picDate_, picTime_}) host->setFixedWidth(kPickerWidth);
    grid->addWidget(picDate_, 0, 1);
    grid->addWidget(picTime_, 1, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout();
    cmdExe_[0] = new QPushButton(QStringLiteral("設定した内容を反映(&R)"), this);
    cmdExe_[0]->setObjectName(QStringLiteral("cmdExe_0"));
    cmdExe_[0]->setToolTip(QStringLiteral("設定した内容を反映する(Alt+R)"));
    cmdExe_[0]->setDefault(true);
    cmdExe_[1] = new QPushButton(QStringLiteral("キャンセルして戻る(&X)"), this);
    cmdExe_[1]->setObjectName(QStringLiteral("cmdExe_1"));
    cmdExe_[1]->setToolTip(QStringLiteral("キャンセルして戻る(Alt+X)"));
    cmdExe_[1]->setAutoDefault(false);
    buttons->addWidget(cmdExe_[0]);
    buttons->addWidget(cmdExe_[1]);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdExe_[0], &QPushButton::clicked, this, &frmDateTime::apply);
    connect(cmdExe_[1], &QPushButton::clicked, this, &QDialog::reject);
}

frmDateTime::~frmDateTime() = default;

void frmDateTime::S_Prepare(const QString& strDateTime) {
    result_ = strDateTime.trimmed();
    for (QCheckBox* box : chkUse_) box->setChecked(true);
    date_.setStyle(clsDTPicker::LongDateCalendar);
    date_.setPictureBox(picDate_);
    date_.Create();
    time_.setStyle(clsDTPicker::TimeSpin);
    time_.setPictureBox(picTime_);
    time_.Create();
    // A text that is no date leaves both pickers on the current date and time.
    if (const std::optional<QDateTime> preset = readDateTime(strDateTime)) {
        date_.setValue(QDateTime(preset->date(), time_.Value().time()));
        time_.setValue(QDateTime(time_.Value().date(), preset->time()));
    }
}

QString frmDateTime::F_InputDateTime(const QString& strDateTime) {
    S_Prepare(strDateTime);
    exec();
    return result_;
}

void frmDateTime::apply() {
    const QString date = date_.Value().date().toString(QStringLiteral("yyyy/MM/dd"));
    const QString time = time_.Value().time().toString(QStringLiteral("HH:mm:ss"));
    const bool useDate = chkUse_[0]->isChecked();
    const bool useTime = chkUse_[1]->isChecked();
    if (useDate && useTime)
        result_ = date + QLatin1Char(' ') + time;
    else if (useDate)
        result_ = date;
    else if (useTime)
        result_ = time;
    else
        result_.clear();
    accept();
}

}  // namespace quarnel
