#include "output/frm_output_a.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "catalog/table_def.h"
#include "core/app_state.h"
#include "output/column_info_text.h"
#include "output/data_export.h"
#include "output/definition_sql.h"
#include "output/excel_output.h"
#include "output/output_query.h"
#include "ui/cls_prg_bar.h"
#include "ui/file_dialogs.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

QString appTitle() { return appState().gAppTitle; }

const char* const kExtensions[5] = {"csv", "txt", "xls", "xls", "sql"};

QRadioButton* makeOption(QWidget* parent, const QString& name, const char* text, const char* tip) {
    auto* o = new QRadioButton(QString::fromUtf8(text), parent);
    o->setObjectName(name);
    if (tip) o->setToolTip(QString::fromUtf8(tip));
    return o;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* text, const char* tip) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    if (tip) b->setToolTip(QString::fromUtf8(tip));
    return b;
}

}  // namespace

frmOutputA::frmOutputA(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOutputA"));
    setWindowTitle(QStringLiteral("ファイル出力"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    QFont fixed(QStringLiteral("ＭＳ ゴシック"));
    fixed.setStyleHint(QFont::Monospace);
    setFont(fixed);
    buildControls();
}

frmOutputA::~frmOutputA() { delete prgBar_; }

void frmOutputA::buildControls() {
    auto* layout = new QVBoxLayout(this);
    const char* const frames[6] = {"出力する内容", "ファイル種類", "ヘッダ", "罫線",
                                   "データ出力時のWHERE句の設定（設定不要の場合は空白にして下さい）", "保存先"};
    for (int i = 0; i < 6; ++i) {
        fraOutput_[i] = new QGroupBox(QString::fromUtf8(frames[i]), this);
        fraOutput_[i]->setObjectName(QStringLiteral("fraOutput_%1").arg(i));
    }
    const char* const kinds[4][2] = {{"データ", "テーブルのデータを出力します"},
                                     {"カラム情報", "テーブルのカラム情報を出力します"},
                                     {"テーブル作成SQL", "テーブル作成SQLファイルを出力します"},
                                     {"Insert文SQL", "データ追加SQLファイルを出力します"}};
    auto* kindBox = new QVBoxLayout(fraOutput_[0]);
    for (int i = 0; i < 4; ++i) {
        optKind_[i] = makeOption(fraOutput_[0], QStringLiteral("optKind_%1").arg(i), kinds[i][0], kinds[i][1]);
        kindBox->addWidget(optKind_[i]);
        connect(optKind_[i], &QRadioButton::clicked, this, [this, i] { optKind_Click(i); });
    }
    const char* const types[5][2] = {{"CSV（カンマ区切り）", "CSVファイルに出力する"},
                                     {"TXT（タブ区切り）", "TXTファイルに出力する"},
                                     {"Excel", "Excelファイルに出力する"},
                                     {"Excel（簡易高速版）", "Excelファイルに出力する(簡易高速版)"},
                                     {"SQL", "SQLファイルに出力する"}};
    auto* typeBox = new QVBoxLayout(fraOutput_[1]);
    for (int i = 0; i < 5; ++i) {
        optFileType_[i] = makeOption(fraOutput_[1], QStringLiteral("optFileType_%1").arg(i), types[i][0], types[i][1]);
        typeBox->addWidget(optFileType_[i]);
        connect(optFileType_[i], &QRadioButton::clicked, this, [this, i] { optFileType_Click(i); });
    }
    auto* headerBox = new QVBoxLayout(fraOutput_[2]);
    optHeader_[0] = makeOption(fraOutput_[2], QStringLiteral("optHeader_0"), "ヘッダを付ける", nullptr);
    optHeader_[1] = makeOption(fraOutput_[2], QStringLiteral("optHeader_1"), "ヘッダは不要", nullptr);
    auto* lineBox = new QVBoxLayout(fraOutput_[3]);
    optLine_[0] = makeOption(fraOutput_[3], QStringLiteral("optLine_0"), "罫線を引く", nullptr);
    optLine_[1] = makeOption(fraOutput_[3], QStringLiteral("optLine_1"), "罫線は不要", nullptr);
    for (int i = 0; i < 2; ++i) {
        headerBox->addWidget(optHeader_[i]);
        lineBox->addWidget(optLine_[i]);
    }
    optKind_[kData]->setChecked(true);
    optFileType_[kCsv]->setChecked(true);
    optHeader_[0]->setChecked(true);
    optLine_[0]->setChecked(true);

    auto* choices = new QHBoxLayout();
    choices->addWidget(fraOutput_[0]);
    choices->addWidget(fraOutput_[1]);
    auto* smallFrames = new QVBoxLayout();
    smallFrames->addWidget(fraOutput_[2]);
    smallFrames->addWidget(fraOutput_[3]);
    choices->addLayout(smallFrames);
    layout->addLayout(choices);

    auto* where = new QGridLayout(fraOutput_[4]);
    lstField_ = new QListWidget(fraOutput_[4]);
    lstField_->setObjectName(QStringLiteral("lstField"));
    lstField_->setToolTip(QStringLiteral("カラム名一覧です。クリックすると右テキストへカラム名を貼り付けます。"));
    lstField_->setMaximumWidth(200);
    lblSelect_ = new QLabel(fraOutput_[4]);
    lblSelect_->setObjectName(QStringLiteral("lblSelect"));
    lblWhere_ = new QLabel(QStringLiteral("WHERE"), fraOutput_[4]);
    lblWhere_->setObjectName(QStringLiteral("lblWhere"));
    txtWhere_ = new QPlainTextEdit(fraOutput_[4]);
    txtWhere_->setObjectName(QStringLiteral("txtWhere"));
    txtWhere_->setToolTip(QStringLiteral("WHERE句を入力して下さい"));
    txtWhere_->setLineWrapMode(QPlainTextEdit::NoWrap);
    where->addWidget(lstField_, 0, 0, 3, 1);
    where->addWidget(lblSelect_, 0, 1);
    where->addWidget(lblWhere_, 1, 1);
    where->addWidget(txtWhere_, 2, 1);
    layout->addWidget(fraOutput_[4], 1);
    connect(lstField_, &QListWidget::itemClicked, this, [this] { lstField_Click(); });
    connect(txtWhere_, &QPlainTextEdit::textChanged, this, [this] { txtWhere_Change(); });

    auto* pathRow = new QHBoxLayout(fraOutput_[5]);
    txtPath_ = new QLineEdit(fraOutput_[5]);
    txtPath_->setObjectName(QStringLiteral("txtPath"));
    txtPath_->setToolTip(QStringLiteral("保存先のパス"));
    txtPath_->installEventFilter(this);
    cmdGetPath_ = makeButton(fraOutput_[5], "cmdGetPath", "...", "保存先のパス選択画面を表示します");
    pathRow->addWidget(txtPath_, 1);
    pathRow->addWidget(cmdGetPath_);
    layout->addWidget(fraOutput_[5]);
    connect(cmdGetPath_, &QPushButton::clicked, this, &frmOutputA::cmdGetPath_Click);

    auto* bottom = new QHBoxLayout();
    chkPrg_ = new QCheckBox(QStringLiteral("進捗状況の表示"), this);
    chkPrg_->setObjectName(QStringLiteral("chkPrg"));
    chkPrg_->setToolTip(QStringLiteral("進捗状況を表示する場合はチェック"));
    chkPrg_->setChecked(true);
    cmdExe_ = makeButton(this, "cmdExe", "出力開始(&O)", "出力を開始します(Alt+O)");
    cmdStop_ = makeButton(this, "cmdStop", "中断", nullptr);
    cmdExit_ = makeButton(this, "cmdExit", "終了(&X)", "終了して前画面に戻ります(Alt+X)");
    bottom->addWidget(chkPrg_);
    bottom->addStretch(1);
    bottom->addWidget(cmdExe_);
    bottom->addWidget(cmdStop_);
    bottom->addWidget(cmdExit_);
    layout->addLayout(bottom);
    connect(cmdExe_, &QPushButton::clicked, this, &frmOutputA::cmdExe_Click);
    connect(cmdStop_, &QPushButton::clicked, this, &frmOutputA::cmdStop_Click);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 560);
}

void frmOutputA::S_Init(QWidget* owner, const QString& strTable, const QString& strWhere) {
    frmOutputA screen(owner);
    screen.S_Prepare(strTable, strWhere);
    screen.exec();
}

void frmOutputA::S_Prepare(const QString& strTable, const QString& strWhere) {
    const AppState& s = appState();
    objectName_ = strTable;
    fileType_ = kCsv;
    optFileType_[kSql]->setEnabled(false);
    for (QRadioButton* o : optLine_) o->setEnabled(false);
    for (QRadioButton* o : optHeader_) o->setEnabled(true);
    lblSelect_->setText(QStringLiteral("SELECT * FROM ") + strTable);
    const QString folder = s.gClsFolder.F_ExistFolder(s.gPathA.toStdString()) ? s.gPathA : s.gAppPath;
    txtPath_->setText(folder + QString(strTable).remove(QLatin1Char('"')) + QStringLiteral(".csv"));
    txtWhere_->setPlainText(strWhere);
    txtWhere_Change();
    cmdStop_->hide();
    cmdStop_->setEnabled(false);
    lstField_->clear();
    for (int i = 0; i <= s.gColumnCount && i < static_cast<int>(s.gColumns.size()); ++i)
        lstField_->addItem(s.gColumns[static_cast<size_t>(i)].Name);
}

void frmOutputA::optKind_Click(int index) {
    optKind_[index]->setChecked(true);
    switch (index) {
        case kData:
            chkPrg_->setEnabled(true);
            for (int i = kCsv; i <= kExcelFast; ++i) optFileType_[i]->setEnabled(true);
            optFileType_[kSql]->setEnabled(false);
            if (fileType_ == kSql) chooseFileType(kCsv);
            break;
        case kColumnInfo:
            chkPrg_->setEnabled(false);
            for (int i = kCsv; i <= kExcel; ++i) optFileType_[i]->setEnabled(true);
            optFileType_[kExcelFast]->setEnabled(false);
            optFileType_[kSql]->setEnabled(false);
            if (fileType_ == kExcelFast || fileType_ == kSql) chooseFileType(kCsv);
            break;
        default:
            chkPrg_->setEnabled(index == kInsertSQL);
            for (int i = kCsv; i <= kExcelFast; ++i) optFileType_[i]->setEnabled(false);
            optFileType_[kSql]->setEnabled(true);
            chooseFileType(kSql);
            break;
    }
}

void frmOutputA::chooseFileType(int index) {
    if (fileType_ == index && optFileType_[index]->isChecked()) return;
    optFileType_[index]->setChecked(true);
    optFileType_Click(index);
}

void frmOutputA::optFileType_Click(int index) {
    fileType_ = index;
    for (QRadioButton* o : optHeader_) o->setEnabled(true);
    for (QRadioButton* o : optLine_) o->setEnabled(false);
    if (index == kExcel) {
        for (QRadioButton* o : optLine_) o->setEnabled(true);
    } else if (index == kExcelFast) {
        optHeader_[1]->setChecked(true);
        optLine_[1]->setChecked(true);
        for (QRadioButton* o : optHeader_) o->setEnabled(false);
    } else if (index == kSql) {
        for (QRadioButton* o : optHeader_) o->setEnabled(false);
    }
    fixExtension();
}

// A path whose extension has three letters takes the file type's; any other is left alone.
void frmOutputA::fixExtension() {
    QString path = txtPath_->text();
    if (path.trimmed().isEmpty() || !path.contains(QLatin1Char('.')) || path.size() < 4 ||
        path.at(path.size() - 4) != QLatin1Char('.'))
        return;
    path.chop(3);
    txtPath_->setText(path + QLatin1String(kExtensions[fileType_]));
}

void frmOutputA::txtPath_LostFocus() { fixExtension(); }

bool frmOutputA::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPath_ && event->type() == QEvent::FocusOut) txtPath_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void frmOutputA::txtWhere_Change() {
    const bool present = !txtWhere_->toPlainText().trimmed().isEmpty();
    wherePresent_ = present;
    lblWhere_->setEnabled(present);
    QPalette palette = lblWhere_->palette();
    palette.setColor(QPalette::WindowText, present ? QColor(255, 0, 0) : QColor(0, 0, 0));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, present ? QColor(255, 0, 0) : QColor(0, 0, 0));
    lblWhere_->setPalette(palette);
}

void frmOutputA::lstField_Click() {
    QListWidgetItem* item = lstField_->currentItem();
    if (!item) return;
    QTextCursor cursor = txtWhere_->textCursor();
    const int at = cursor.selectionStart();
    cursor.setPosition(at);
    cursor.insertText(item->text());
    txtWhere_->setFocus();
}

// The text box keeps LF line ends; the query is built from the CRLF form the user typed.
QString frmOutputA::whereText() const {
    if (!wherePresent_) return QString();
    return txtWhere_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void frmOutputA::cmdGetPath_Click() {
    static const char* const filters[5] = {"CSVファイル(*.csv)|*.csv|", "TXTファイル(*.txt)|*.txt|",
                                           "EXCELファイル(*.xls)|*.xls|", "EXCELファイル(*.xls)|*.xls|",
                                           "SQLファイル(*.sql)|*.sql|"};
    const QString folder = QFileInfo(txtPath_->text()).absolutePath();
    const QString start = QFileInfo(folder).isDir() ? folder : QDir::currentPath();
    const QString chosen = F_GetFileDialog(false, this, QString::fromUtf8(filters[fileType_]), start,
                                           QStringLiteral("ファイル出力先"), QLatin1String(kExtensions[fileType_]), false);
    if (!chosen.isEmpty()) txtPath_->setText(chosen);
}

void frmOutputA::setWorking(bool working) {
    running_ = working;
    for (QGroupBox* f : fraOutput_) f->setEnabled(!working);
    cmdExit_->setEnabled(!working);
    cmdExe_->setEnabled(!working);
    cmdExe_->setText(working ? QStringLiteral("出力中...") : QStringLiteral("出力開始(&O)"));
    if (working) {
        chkPrg_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        chkPrg_->setEnabled(optKind_[kData]->isChecked() || optKind_[kInsertSQL]->isChecked());
        QApplication::restoreOverrideCursor();
    }
}

void frmOutputA::cmdExe_Click() {
    MessageService& box = MessageService::instance();
    if (txtPath_->text().trimmed().isEmpty()) {
        box.warning(this, QStringLiteral("パスを入力して下さい。"), appTitle());
        return;
    }
    if (objectName_.isEmpty()) {
        box.warning(this, QStringLiteral("テーブル名・ビュー名が不正です。"), appTitle());
        return;
    }
    const bool progress = chkPrg_->isChecked() && chkPrg_->isEnabled();
    setWorking(true);
    if (progress) {
        prgBar_ = new clsPrgBar();
        prgBar_->SetParentObject(this);
        prgBar_->Create(fraOutput_[5]->x(), cmdExe_->y(), 280, 20, true, false);
        prgBar_->SetBackColor(0xFFFFFF);
        prgBar_->SetBarColor(0xFF0000);
        prgBar_->SetRange(100, 0);
    }
    runOutput(optHeader_[0]->isChecked());
    delete prgBar_;
    prgBar_ = nullptr;
    setWorking(false);
}

void frmOutputA::runOutput(bool header) {
    AppState& s = appState();
    const QString path = txtPath_->text();
    const bool rows = optKind_[kData]->isChecked() || optKind_[kInsertSQL]->isChecked();
    if (rows) {
        const DataExportTarget target{F_GetOutputSQL(objectName_, whereText()),
                                      F_GetOutputCountSQL(objectName_, whereText()), path};
        cmdExe_->hide();
        cmdStop_->show();
        cmdStop_->setEnabled(true);
        s.gStopFlag = true;
        if (optKind_[kInsertSQL]->isChecked())
            S_OutputInsertSQL(this, target, objectName_, prgBar_);
        else if (fileType_ == kExcel)
            S_OutputExcelData(this, target, header, optLine_[0]->isChecked(), objectName_, prgBar_);
        else if (fileType_ == kExcelFast)
            F_OutputExcelFast(this, target.query, path, objectName_);
        else
            S_OutputTextData(this, target, header, fileType_ == kTxt ? '\t' : ',', prgBar_);
        cmdExe_->show();
        cmdStop_->hide();
        cmdStop_->setEnabled(false);
        return;
    }
    if (optKind_[kColumnInfo]->isChecked()) {
        S_LoadDefaults(objectName_);
        if (fileType_ == kExcel) {
            F_OutputColumnInfoExcel(this, path, objectName_, header, optLine_[0]->isChecked());
            return;
        }
        F_WriteOutputFile(this, path, F_GetColumnInfoText(header, fileType_ == kTxt ? QStringLiteral("\t")
                                                                                  : QStringLiteral(",")));
        return;
    }
    F_WriteOutputFile(this, path, s.gIsTable ? F_GetCreateTableSQL(objectName_) : F_GetCreateViewSQL(objectName_));
}

void frmOutputA::cmdStop_Click() { appState().gStopFlag = false; }

// Esc stops a running export and does nothing else: the screen closes through 終了.
void frmOutputA::reject() {
    if (running_) cmdStop_Click();
}

void frmOutputA::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    done(QDialog::Accepted);
    event->accept();
}

}  // namespace quarnel
