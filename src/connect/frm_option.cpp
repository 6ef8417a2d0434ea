#include "connect/frm_option.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "core/settings.h"
#include "ui/file_dialogs.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {
QString flagText(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
}  // namespace

frmOption::frmOption(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション設定画面"));
    setModal(true);
    const AppState& s = appState();
    auto* layout = new QVBoxLayout(this);

    checks_[0] = addCheck("chkNoMSG", QStringLiteral("一部の確認メッセージを表示しない"),
                          QStringLiteral("一部の確認メッセージを表示しない場合はチェックを入れてください"), s.gOptNoMsg);
    checks_[1] = addCheck("chkComma", QStringLiteral("数値型のカラムはカンマ付表示する"),
                          QStringLiteral("数値型のカラムはカンマ付表示する場合はチェックを入れてください"), s.gOptComma);
    checks_[2] = addCheck("chkTrace", QStringLiteral("SQL文トレース機能をオン"),
                          QStringLiteral("SQLトレース機能をオンにする場合はチェックを入れてください"), s.gOptTrace);
    checks_[3] = addCheck("chkSavePos", QStringLiteral("一部画面の位置とサイズを保存する"),
                          QStringLiteral("一部画面の位置とサイズを保存する場合はチェックを入れてください"), s.gOptSavePos);
    for (QCheckBox* c : checks_) layout->addWidget(c);

    const QString labels[4] = {QStringLiteral("ファイル出力時のデフォルトパス"),
                               QStringLiteral("一括ファイル出力時のデフォルトパス"),
                               QStringLiteral("SQL文トレース用ファイルのパス"), QStringLiteral("WHEREファイルのパス")};
    const QString paths[4] = {s.gPathA, s.gPathB, s.gPathC, s.gPathD};
    auto* grid = new QGridLayout();
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(labels[i], this);
        txtPath_[i] = new QLineEdit(paths[i], this);
        txtPath_[i]->setObjectName(QStringLiteral("txtPath_%1").arg(i));
        txtPath_[i]->setToolTip(labels[i]);
        txtPath_[i]->setMinimumWidth(360);
        label->setBuddy(txtPath_[i]);
        auto* browse = new QPushButton(QStringLiteral("..."), this);
        browse->setObjectName(QStringLiteral("cmdGetFolder_%1").arg(i));
        browse->setToolTip(QStringLiteral("フォルダ選択画面を表示します"));
        browse->setAutoDefault(false);
        browse->setFixedWidth(32);
        connect(browse, &QPushButton::clicked, this, [this, i] { S_GetFolder(i); });
        grid->addWidget(label, i * 2, 0, 1, 2);
        grid->addWidget(txtPath_[i], i * 2 + 1, 0);
        grid->addWidget(browse, i * 2 + 1, 1);
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("設定(&S)"), this);
    save->setObjectName(QStringLiteral("cmdSet_0"));
    save->setToolTip(QStringLiteral("設定内容を保存します(Alt+S)"));
    save->setAutoDefault(false);
    auto* back = new QPushButton(QStringLiteral("戻る(&X)"), this);
    back->setObjectName(QStringLiteral("cmdSet_1"));
    back->setToolTip(QStringLiteral("前画面に戻ります(Alt+X)"));
    back->setAutoDefault(false);
    buttons->addWidget(save);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { S_Save(); });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);  // Esc does the same

    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QCheckBox* frmOption::addCheck(const char* name, const QString& text, const QString& tip, bool value) {
    auto* check = new QCheckBox(text, this);
    check->setObjectName(QString::fromLatin1(name));
    check->setToolTip(tip);
    check->setChecked(value);
    return check;
}

void frmOption::S_GetFolder(int index) {
    if (index < 0 || index > 3) return;
    const QString chosen = F_GetFolder(this, QStringLiteral("フォルダを選択してください"), QString());
    if (!chosen.isEmpty() && appState().gClsFolder.F_ExistFolder(chosen.toStdString()))
        txtPath_[index]->setText(chosen);
}

bool frmOption::S_Save() {
    AppState& s = appState();
    for (QLineEdit* box : txtPath_) {
        QString problem;
        if (box->text().trimmed().isEmpty())
            problem = QStringLiteral("パスを正しく入力して下さい！");
        else if (!s.gClsFolder.F_ExistFolder(box->text().toStdString()))
            problem = QStringLiteral("入力されたパスは存在しません！");
        if (!problem.isEmpty()) {
            MessageService::instance().warning(this, problem, s.gAppTitle);
            box->setFocus();
            return false;
        }
    }
    QString paths[4];
    for (int i = 0; i < 4; ++i) {
        paths[i] = txtPath_[i]->text();
        if (!paths[i].endsWith(QLatin1Char('/'))) paths[i] += QLatin1Char('/');
    }
    const QString option = QStringLiteral("Option");
    s.gOptNoMsg = checks_[0]->isChecked();
    s.gOptComma = checks_[1]->isChecked();
    s.gOptTrace = checks_[2]->isChecked();
    s.gOptSavePos = checks_[3]->isChecked();
    F_IniPut(option, QStringLiteral("NOMSG"), flagText(s.gOptNoMsg), s.gIniPath);
    F_IniPut(option, QStringLiteral("COMMA"), flagText(s.gOptComma), s.gIniPath);
    F_IniPut(option, QStringLiteral("TRACE"), flagText(s.gOptTrace), s.gIniPath);
    F_IniPut(option, QStringLiteral("SAVEP"), flagText(s.gOptSavePos), s.gIniPath);
    s.gPathA = paths[0];
    s.gPathB = paths[1];
    s.gPathC = paths[2];
    s.gPathD = paths[3];
    F_IniPut(option, QStringLiteral("PATHA"), s.gPathA, s.gIniPath);
    F_IniPut(option, QStringLiteral("PATHB"), s.gPathB, s.gIniPath);
    F_IniPut(option, QStringLiteral("PATHC"), s.gPathC, s.gIniPath);
    F_IniPut(option, QStringLiteral("PATHD"), s.gPathD, s.gIniPath);
    accept();
    return true;
}

}  // namespace quarnel
