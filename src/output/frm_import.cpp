#include "output/frm_import.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "output/import_rows.h"
#include "ui/error_box.h"
#include "ui/file_dialogs.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

QString appTitle() { return appState().gAppTitle; }

// Every column of the loaded definition, in order.
std::vector<ColumnInfo> loadedColumns() {
    const AppState& s = appState();
    const size_t count = static_cast<size_t>(std::max(0, s.gColumnCount + 1));
    return {s.gColumns.begin(), s.gColumns.begin() + static_cast<std::ptrdiff_t>(std::min(count, s.gColumns.size()))};
}

// The error the value table of a file without data lines runs into.
constexpr long kErrSubscript = 9;

}  // namespace

frmImport::frmImport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("ファイルからデータをインポート"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    const char* const sepTexts[2] = {"カンマ区切りのCSVファイル", "タブ区切りのTXTファイル"};
    for (int i = 0; i < 2; ++i) {
        optSep_[i] = new QRadioButton(QString::fromUtf8(sepTexts[i]), this);
        optSep_[i]->setObjectName(QStringLiteral("optSep_%1").arg(i));
        layout->addWidget(optSep_[i]);
    }
    optSep_[0]->setChecked(true);
    chkNoOneRead_ = new QCheckBox(QStringLiteral("１行目はヘッダなので読み込まない"), this);
    chkNoOneRead_->setObjectName(QStringLiteral("chkNoOneRead"));
    chkNoOneRead_->setToolTip(QStringLiteral("１行目を読み込まない場合はチェック"));
    layout->addWidget(chkNoOneRead_);
    auto* buttons = new QHBoxLayout();
    cmdImport_ = new QPushButton(QStringLiteral("インポート(&I)"), this);
    cmdImport_->setObjectName(QStringLiteral("cmdImport"));
    cmdImport_->setToolTip(QStringLiteral("インポートを実行(Alt+I)"));
    cmdCancel_ = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setToolTip(QStringLiteral("キャンセル(Alt+C)"));
    buttons->addWidget(cmdImport_);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    connect(cmdImport_, &QPushButton::clicked, this, &frmImport::cmdImport_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmImport::cmdCancel_Click);
}

void frmImport::S_Init(QWidget* owner, const QString& strTable) {
    frmImport screen(owner);
    screen.S_Prepare(strTable);
    screen.exec();
}

void frmImport::S_Prepare(const QString& strTable) { table_ = strTable; }

void frmImport::cmdImport_Click() {
    const bool csv = optSep_[0]->isChecked();
    const QString filter = csv ? QStringLiteral("CSVファイル (*.csv)|*.csv|") : QStringLiteral("TXTファイル (*.txt)|*.txt|");
    const QString path = F_GetFileDialog(true, this, filter, QDir::currentPath(), QStringLiteral("ファイルのオープン"),
                                         QString(), false);
    if (path.isEmpty()) return;
    cmdImport_->setEnabled(false);
    cmdCancel_->setText(QStringLiteral("中断(ESC)"));
    importing_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    appState().gStopFlag = true;
    S_ParseImportText(path);
    QApplication::restoreOverrideCursor();
    importing_ = false;
    cmdCancel_->setText(QStringLiteral("キャンセル(&C)"));
    cmdImport_->setEnabled(true);
}

void frmImport::S_ParseImportText(const QString& path) {
    MessageService& box = MessageService::instance();
    const ImportSource source{path, optSep_[0]->isChecked() ? QLatin1Char(',') : QLatin1Char('\t'),
                              chkNoOneRead_->isChecked()};
    const KeepGoing keepGoing = [] {
        QCoreApplication::processEvents();
        return appState().gStopFlag;
    };
    const std::vector<ColumnInfo> columns = loadedColumns();
    const ImportCheck check = F_CheckImportFile(source, static_cast<int>(columns.size()), keepGoing);
    switch (check.end) {
        case ImportCheck::End::ReadFailed: box.warning(this, check.readError, appTitle()); return;
        case ImportCheck::End::Empty:
            box.information(this, QStringLiteral("ファイルの中身がありません。"), appTitle());
            return;
        case ImportCheck::End::NoDataLine:
            ShowErrorWarning(this, kErrSubscript, QStringLiteral("インデックスが有効範囲にありません。"), appTitle());
            return;
        case ImportCheck::End::WrongFieldCount:
            box.warning(this, QString::number(check.lineNumber) + QStringLiteral("行目のデータがカラム数と異なっています！"),
                        appTitle());
            return;
        case ImportCheck::End::Stopped:
            box.information(this, QStringLiteral("インポート処理を中断しました(インポート件数ゼロ)"), appTitle());
            return;
        case ImportCheck::End::Ready: break;
    }
    const ImportWrite written = S_ImportRows(source, table_, columns, appState().gConnectString, keepGoing);
    if (written.error) {
        box.warning(this,
                    QString::number(written.failedLine) + QStringLiteral("行目でエラー\r\n\r\n") +
                        ErrorText(written.error->number, QString::fromStdString(written.error->description)),
                    appTitle());
    } else if (written.stopped) {
        box.information(this,
                        QStringLiteral("インポート処理を中断しました(インポート件数") + QString::number(written.saved) +
                            QLatin1Char(')'),
                        appTitle());
    } else {
        box.information(this, QStringLiteral("インポートが完了しました。"), appTitle());
    }
}

void frmImport::cmdCancel_Click() {
    if (importing_)
        appState().gStopFlag = false;
    else
        accept();
}

// Esc answers the cancel button: it stops a running import, else closes the screen.
void frmImport::reject() { cmdCancel_Click(); }

void frmImport::closeEvent(QCloseEvent* event) {
    if (importing_) {
        appState().gStopFlag = false;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace quarnel
