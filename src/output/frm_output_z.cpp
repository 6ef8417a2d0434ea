/*
 * Bulk file output screen: the user picks an object kind, checks objects in the list, picks one
 * content (a design document as CSV, TXT or Excel, a data workbook, or CREATE statements) and a
 * destination, then exports into one file or one file per object. S_Show builds the screen, S_Load
 * fills the choices and cboKind_Click fills the object list. cmdExe_Click validates through
 * checkBeforeOutput, then runs outputOneFile or outputFilePerObject. For each checked table or
 * view row these load the definition into shared application state, where the column-info, SQL and
 * Excel helpers read it. content_ is the chosen index of the file combo and of kExtensions;
 * keepGoing_ and running_ carry the stop state between the output loop and the stop and close
 * handlers.
 */
#include "output/frm_output_z.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "catalog/object_lists.h"
#include "catalog/table_def.h"
#include "core/app_state.h"
#include "core/identifiers.h"
#include "output/column_info_text.h"
#include "output/definition_sql.h"
#include "output/excel_output.h"
#include "ui/cls_prg_bar.h"
#include "ui/file_dialogs.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

QString appTitle() { return appState().gAppTitle; }

enum Kind { kTables = 0, kViews = 1, kIndexes = 2, kProcedures = 3 };

// Indexed by content_, and both Excel contents write .xls; cboFile_Click and cmdGetPath_Click skip
// the first character to get the extension without its dot.
const char* const kExtensions[5] = {".csv", ".txt", ".xls", ".xls", ".sql"};

const QString kCrlf = QStringLiteral("\r\n");

}  // namespace

frmOutputZ::frmOutputZ(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOutputZ"));
    setWindowTitle(QStringLiteral("一括ファイル出力"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    QFont fixed(QStringLiteral("ＭＳ ゴシック"));
    fixed.setStyleHint(QFont::Monospace);
    setFont(fixed);

    auto* layout = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout();
    cboUser_ = new QComboBox(this);
    cboUser_->setObjectName(QStringLiteral("cboUser"));
    cboUser_->setToolTip(QStringLiteral("ユーザを選択して下さい"));
    cboKind_ = new QComboBox(this);
    cboKind_->setObjectName(QStringLiteral("cboKind"));
    cboKind_->setToolTip(QStringLiteral("オブジェクトの種類を選択して下さい"));
    choice->addWidget(cboUser_, 1);
    choice->addWidget(cboKind_, 1);
    layout->addLayout(choice);
    lstObject_ = new QListWidget(this);
    lstObject_->setObjectName(QStringLiteral("lstObject"));
    lstObject_->setToolTip(QStringLiteral("オブジェクト一覧"));
    layout->addWidget(lstObject_, 1);
    auto* selects = new QHBoxLayout();
    const char* const selectTexts[2][2] = {{"全て選択", "全て選択します"}, {"全て解除", "全て解除します"}};
    for (int i = 0; i < 2; ++i) {
        cmdSelect_[i] = new QPushButton(QString::fromUtf8(selectTexts[i][0]), this);
        cmdSelect_[i]->setObjectName(QStringLiteral("cmdSelect_%1").arg(i));
        cmdSelect_[i]->setToolTip(QString::fromUtf8(selectTexts[i][1]));
        selects->addWidget(cmdSelect_[i]);
        connect(cmdSelect_[i], &QPushButton::clicked, this, [this, i] { cmdSelect_Click(i); });
    }
    selects->addStretch(1);
    layout->addLayout(selects);
    chkNoSchema_ = new QCheckBox(QStringLiteral("スキーマ名を省略する(Access版では効果がありません)"), this);
    chkNoSchema_->setObjectName(QStringLiteral("chkNoSchema"));
    chkNoSchema_->setToolTip(QStringLiteral("スキーマ名を省略する場合はチェック"));
    chkSepFile_ = new QCheckBox(QStringLiteral("各オブジェクトごとにファイルを分ける"), this);
    chkSepFile_->setObjectName(QStringLiteral("chkSepFile"));
    chkSepFile_->setToolTip(QStringLiteral("各オブジェクトごとにファイルを分ける場合はチェック"));
    layout->addWidget(chkNoSchema_);
    layout->addWidget(chkSepFile_);
    cboFile_ = new QComboBox(this);
    cboFile_->setObjectName(QStringLiteral("cboFile"));
    cboFile_->setToolTip(QStringLiteral("ファイルの出力内容"));
    layout->addWidget(cboFile_);
    fraOutput_ = new QGroupBox(QStringLiteral("保存先"), this);
    fraOutput_->setObjectName(QStringLiteral("fraOutput_0"));
    auto* pathRow = new QHBoxLayout(fraOutput_);
    txtPath_ = new QLineEdit(fraOutput_);
    txtPath_->setObjectName(QStringLiteral("txtPath"));
    txtPath_->setToolTip(QStringLiteral("保存先のパス"));
    // The filter lets eventFilter run txtPath_Validate whenever the path box loses focus.
    txtPath_->installEventFilter(this);
    cmdGetPath_ = new QPushButton(QStringLiteral("..."), fraOutput_);
    cmdGetPath_->setObjectName(QStringLiteral("cmdGetPath"));
    cmdGetPath_->setToolTip(QStringLiteral("保存先のパス選択画面を表示します"));
    pathRow->addWidget(txtPath_, 1);
    pathRow->addWidget(cmdGetPath_);
    layout->addWidget(fraOutput_);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    cmdExe_ = new QPushButton(QStringLiteral("出力開始(&O)"), this);
    cmdExe_->setObjectName(QStringLiteral("cmdExe"));
    cmdExe_->setToolTip(QStringLiteral("出力を開始します(Alt+O)"));
    cmdStop_ = new QPushButton(QStringLiteral("中断"), this);
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    cmdStop_->setToolTip(QStringLiteral("処理を中断します"));
    cmdExit_ = new QPushButton(QStringLiteral("終了(&X)"), this);
    cmdExit_->setObjectName(QStringLiteral("cmdExit"));
    cmdExit_->setToolTip(QStringLiteral("終了して前画面に戻ります(Alt+X)"));
    bottom->addWidget(cmdExe_);
    bottom->addWidget(cmdStop_);
    bottom->addWidget(cmdExit_);
    layout->addLayout(bottom);
    resize(520, 520);

    connect(cboKind_, &QComboBox::activated, this, [this] { cboKind_Click(); });
    // Changing the user also refreshes the list, though the list routines are given the owner "*"
    // rather than the chosen user.
    connect(cboUser_, &QComboBox::activated, this, [this] { cboKind_Click(); });
    connect(cboFile_, &QComboBox::activated, this, [this] { cboFile_Click(); });
    connect(cmdGetPath_, &QPushButton::clicked, this, &frmOutputZ::cmdGetPath_Click);
    connect(cmdExe_, &QPushButton::clicked, this, &frmOutputZ::cmdExe_Click);
    connect(cmdStop_, &QPushButton::clicked, this, &frmOutputZ::cmdStop_Click);
    // Exit closes through accept; reject is left for Escape and the title-bar close, which stop a
    // running output instead of closing.
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::accept);
}

// Deletes a progress bar still held; cmdExe_Click normally deletes it and clears the pointer
// first.
frmOutputZ::~frmOutputZ() { delete prgBar_; }

void frmOutputZ::S_Show(QWidget* owner) {
    // The screen lives on the stack for the whole modal run, so nothing of it survives after exec
    // returns.
    frmOutputZ screen(owner);
    screen.S_Load();
    screen.exec();
}

void frmOutputZ::S_Load() {
    const AppState& s = appState();
    for (const char* k : {"テーブル", "ビュー", "インデックス", "プロシージャ"}) cboKind_->addItem(QString::fromUtf8(k));
    cboKind_->setCurrentIndex(kTables);
    for (const char* f : {"テーブル設計書(カンマ区切りCSV)", "テーブル設計書(タブ区切りTXT)", "テーブル設計書(Excel)",
                          "全データ一覧表(Excel)(簡易高速版)", "CREATE SQL 文"})
        cboFile_->addItem(QString::fromUtf8(f));
    cboFile_->setCurrentIndex(kDocCsv);
    content_ = kDocCsv;
    // Per-object files are the default, so the path starts as a folder: the saved folder gPathB
    // when it exists, else the application folder.
    chkSepFile_->setChecked(true);
    txtPath_->setText(s.gClsFolder.F_ExistFolder(s.gPathB.toStdString()) ? s.gPathB : s.gAppPath);
    cmdStop_->hide();
    S_FillUsers(cboUser_);
    // The user list is filled but disabled; cboKind_Click lists objects of every owner.
    cboUser_->setEnabled(false);
    cboKind_Click();
}

void frmOutputZ::cboKind_Click() {
    const int kind = cboKind_->currentIndex();
    const bool anyContent = kind == kTables || kind == kViews;
    if (!anyContent) {
        // Indexes and procedures only have CREATE statements, so the content is forced to CREATE
        // SQL and the combo stays locked until a table or view kind is chosen again.
        cboFile_->setCurrentIndex(kCreateSQL);
        content_ = kCreateSQL;
    }
    cboFile_->setEnabled(anyContent);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString owner = QStringLiteral("*");
    switch (kind) {
        case kTables: S_ListTables(lstObject_, true, owner, true); break;
        case kViews: S_ListViews(lstObject_, true, owner, true); break;
        case kIndexes: S_ListIndexes(lstObject_, owner, true); break;
        default: S_ListProcedures(lstObject_, owner); break;
    }
    // The list routines hide the list while they fill it and show it again only when it was
    // showing; before the screen first appears it would stay hidden.
    lstObject_->setVisible(true);
    // Every item is made checkable and starts unchecked, so switching kind drops any earlier
    // selection.
    for (int i = 0; i < lstObject_->count(); ++i) {
        QListWidgetItem* item = lstObject_->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    QApplication::restoreOverrideCursor();
}

void frmOutputZ::cboFile_Click() {
    content_ = cboFile_->currentIndex();
    // With per-object files the path is a folder and each file gets its extension later, so the
    // path is left alone.
    if (chkSepFile_->isChecked()) return;
    QString path = txtPath_->text();
    // Only a path whose fourth-last character is a dot, that is one with a three-letter extension,
    // is rewritten.
    if (path.trimmed().isEmpty() || !path.contains(QLatin1Char('.')) || path.size() < 4 ||
        path.at(path.size() - 4) != QLatin1Char('.'))
        return;
    // Example: "C:/out/list.csv" with CREATE SQL chosen loses "csv" and becomes "C:/out/list.sql".
    path.chop(3);
    txtPath_->setText(path + QLatin1String(kExtensions[content_] + 1));
}

void frmOutputZ::txtPath_Validate() {
    if (chkSepFile_->isChecked()) return;
    const QString path = txtPath_->text();
    const QString ext = QLatin1String(kExtensions[content_]);
    // Appends the expected extension when the last four characters, in lower case, differ: with
    // CSV content "spec" becomes "spec.csv", "spec.CSV" stays, and "spec.txt" becomes
    // "spec.txt.csv".
    if (!path.trimmed().isEmpty() && path.right(4).toLower() != ext) txtPath_->setText(path + ext);
}

bool frmOutputZ::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPath_ && event->type() == QEvent::FocusOut) txtPath_Validate();
    // Always passes the event on, so the line edit still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

void frmOutputZ::cmdSelect_Click(int index) {
    // Index 0 is the select-all button and 1 the clear-all button; the first row becomes current
    // afterwards.
    for (int i = 0; i < lstObject_->count(); ++i) lstObject_->item(i)->setCheckState(index == 0 ? Qt::Checked : Qt::Unchecked);
    if (lstObject_->count() > 0) lstObject_->setCurrentRow(0);
}

void frmOutputZ::cmdGetPath_Click() {
    static const char* const filters[5] = {"CSVファイル(*.csv)|*.csv|", "TXTファイル(*.txt)|*.txt|",
                                           "EXCELファイル(*.xls)|*.xls|", "EXCELファイル(*.xls)|*.xls|",
                                           "SQLファイル(*.sql)|*.sql|"};
    QString chosen;
    if (chkSepFile_->isChecked()) {
        // Per-object output needs a folder, so a folder picker opens at the current path.
        chosen = F_GetFolder(this, QStringLiteral("フォルダを選択してください"), txtPath_->text());
    } else {
        // The file dialog opens in the folder of the current path when that folder exists, else in
        // the process's current directory; its filter and default extension follow content_.
        const QString folder = QFileInfo(txtPath_->text()).absolutePath();
        chosen = F_GetFileDialog(false, this, QString::fromUtf8(filters[content_]),
                                 QFileInfo(folder).isDir() ? folder : QDir::currentPath(),
                                 QStringLiteral("ファイル出力先"), QLatin1String(kExtensions[content_] + 1), false);
    }
    // A cancelled dialog returns an empty string and leaves the path as it was.
    if (!chosen.isEmpty()) txtPath_->setText(chosen);
}

QString frmOutputZ::displayName(int row) const {
    QString name = lstObject_->item(row)->text();
    // Index entries carry more columns after a tab; only the text before the first tab names the
    // object.
    if (cboKind_->currentIndex() == kIndexes) name = name.section(QLatin1Char('\t'), 0, 0).trimmed();
    // With the schema option the owner part is dropped, which is why checkBeforeOutput rejects
    // names that then collide.
    return chkNoSchema_->isChecked() ? F_StripOwner(name) : name;
}

bool frmOutputZ::checkBeforeOutput() {
    MessageService& box = MessageService::instance();
    QList<int> checked;
    for (int i = 0; i < lstObject_->count(); ++i)
        if (lstObject_->item(i)->checkState() == Qt::Checked) checked << i;
    if (checked.isEmpty()) {
        box.warning(this, QStringLiteral("出力対象が選択されていません！"), appTitle());
        return false;
    }
    // Stripping owners can map two checked objects to one name, and so to one file or sheet name;
    // the first repeat found is reported and nothing is output.
    if (chkNoSchema_->isChecked()) {
        QSet<QString> seen;
        for (int row : checked) {
            const QString name = F_StripOwner(lstObject_->item(row)->text());
            if (seen.contains(name)) {
                box.warning(this, QStringLiteral("スキーマ名を省略すると[") + name + QStringLiteral("]という名前が重複します！"),
                            appTitle());
                return false;
            }
            seen.insert(name);
        }
    }
    if (chkSepFile_->isChecked()) {
        QString path = txtPath_->text();
        // outputFilePerObject appends file names straight to this text, so a trailing '/' is
        // ensured first and written back into the box.
        if (!path.endsWith(QLatin1Char('/'))) txtPath_->setText(path += QLatin1Char('/'));
        if (!QFileInfo(path).isDir()) {
            box.warning(this,
                        QStringLiteral("フォルダ[") + path + QStringLiteral("]が存在しません！") + kCrlf +
                            QStringLiteral("各オブジェクトごとにファイルを分ける場合は保存先にフォルダを指定して下さい。"),
                        appTitle());
            txtPath_->setFocus();
            return false;
        }
    } else if (QFileInfo(txtPath_->text()).isDir()) {
        box.warning(this, txtPath_->text() + QStringLiteral("はフォルダです。ファイルを指定して下さい！"), appTitle());
        txtPath_->setFocus();
        return false;
    }
    return true;
}

void frmOutputZ::setWorking(bool working) {
    running_ = working;
    // Input controls are locked for the run while the Stop button takes the Exe button's place.
    for (QWidget* w : std::initializer_list<QWidget*>{cboKind_, lstObject_, cmdSelect_[0], cmdSelect_[1], chkNoSchema_,
                                                      chkSepFile_, txtPath_, cmdGetPath_, cmdExe_, cmdExit_})
        w->setEnabled(!working);
    cmdExe_->setVisible(!working);
    cmdStop_->setVisible(working);
    // The wait cursor pushed here is popped by the call with false, so calls must come in pairs.
    if (working)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The text of one object: its design document, or its CREATE statement by the list's kind.
QString frmOutputZ::objectText(int row, const QString& name, bool sepFile) {
    const QString entry = lstObject_->item(row)->text();
    const int kind = cboKind_->currentIndex();
    // Called for every kind; loadDefinition ignores indexes and procedures, whose SQL helpers take
    // the list entry itself.
    loadDefinition(row);
    if (content_ == kDocCsv || content_ == kDocTxt) {
        // Column info comes from the definition just loaded, comma-separated for CSV and
        // tab-separated for TXT.
        const QString text = F_GetColumnInfoText(true, content_ == kDocCsv ? QStringLiteral(",") : QStringLiteral("\t"));
        // In a shared file each object's block is headed by its name and followed by a line break;
        // a file of its own gets the bare text.
        return sepFile ? text : name + kCrlf + text + kCrlf;
    }
    QString sql;
    switch (kind) {
        case kTables: sql = F_GetCreateTableSQL(entry); break;
        case kViews: sql = F_GetCreateViewSQL(entry); break;
        // Only index statements get their closing semicolon here.
        case kIndexes: sql = F_GetCreateIndexSQL(entry) + QLatin1Char(';'); break;
        default: sql = F_ProcedureSQL(entry); break;
    }
    // Two line breaks separate statements in a shared file.
    return sepFile ? sql : sql + kCrlf + kCrlf;
}

bool frmOutputZ::stepProgress(int handled, int checked) {
    // Percent done, computed in long: 3 of 8 handled gives 300 / 8 = 37. checked is non-zero
    // because checkBeforeOutput refuses an empty selection.
    if (prgBar_) prgBar_->setValue(static_cast<long>(handled) * 100 / checked);
    return true;
}

// Loads the definition of a table or view entry, as every content needs it.
void frmOutputZ::loadDefinition(int row) {
    const int kind = cboKind_->currentIndex();
    if (kind != kTables && kind != kViews) return;
    AppState& s = appState();
    // gIsTable tells the shared definition code whether the loaded object is a table or a view.
    s.gIsTable = kind == kTables;
    bool hasUnsupported = false;
    // The definition lands in application state, where the column info, CREATE SQL and Excel
    // helpers read it; the unsupported flag is not used here.
    S_LoadTableDef(lstObject_->item(row)->text(), {.defaults = true, .viewDefinition = kind == kViews}, hasUnsupported);
}

QString frmOutputZ::dataQuery(int row) const {
    // Uses the full list entry, owner included, whatever the schema option, so the query names the
    // object exactly as listed.
    return QStringLiteral("SELECT * FROM ") + F_QuoteName(lstObject_->item(row)->text());
}

bool frmOutputZ::outputOneFile(int checked) {
    // Both Excel contents collect every object as sheets of one workbook.
    const bool excel = content_ == kDocExcel || content_ == kDataExcel;
    BulkWorkbook book;
    // The workbook is begun in the target file's folder; if it can't begin, the output ends with
    // nothing written.
    if (excel && !book.F_ExcelBegin(this, QFileInfo(txtPath_->text()).absolutePath())) return false;
    QString text;
    int handled = 0;
    bool ok = true;
    // The loop also ends at the first failed sheet.
    for (int row = 0; row < lstObject_->count() && ok; ++row) {
        // Processing pending events keeps the screen responsive; keepGoing_ is tested right after,
        // so a change made by a handler run here stops the loop before the next object.
        QCoreApplication::processEvents();
        if (!keepGoing_) break;
        if (lstObject_->item(row)->checkState() != Qt::Checked) continue;
        const QString name = displayName(row);
        if (content_ == kDocExcel) {
            loadDefinition(row);
            ok = book.F_AddColumnInfoSheet(this, name);
        } else if (content_ == kDataExcel) {
            loadDefinition(row);
            ok = book.F_AddDataSheet(this, dataQuery(row), name);
        } else {
            text += objectText(row, name, false);
        }
        stepProgress(++handled, checked);
    }
    // Only the Excel branches set ok, so a failure here always abandons the workbook.
    if (!ok) {
        book.S_ExcelAbort();
        return false;
    }
    if (excel) return book.F_ExcelEnd(this, txtPath_->text());
    // Moves semicolons that start a line to the end of the line before: ")\r\n;" becomes ");\r\n".
    if (content_ == kCreateSQL) text.replace(kCrlf + QLatin1Char(';'), QLatin1Char(';') + kCrlf);
    return F_WriteOutputFile(this, txtPath_->text(), text);
}

bool frmOutputZ::outputFilePerObject(int checked, int& written) {
    AppState& s = appState();
    const bool noMsg = s.gOptNoMsg;
    // The helpers' own messages are silenced for the run and the user's setting restored
    // afterwards, so only the summary in cmdExe_Click appears.
    s.gOptNoMsg = true;
    bool ok = true;
    int handled = 0;
    // The loop stops at the first file that fails.
    for (int row = 0; row < lstObject_->count() && ok; ++row) {
        QCoreApplication::processEvents();
        if (!keepGoing_) break;
        if (lstObject_->item(row)->checkState() != Qt::Checked) continue;
        const QString name = displayName(row);
        // The path already ends with '/', so a file is folder plus display name plus extension,
        // e.g. "C:/out/" + "EMP" + ".csv".
        const QString file = txtPath_->text() + name + QLatin1String(kExtensions[content_]);
        if (content_ == kDocExcel) {
            loadDefinition(row);
            ok = F_OutputColumnInfoExcel(this, file, name, true, true);
        } else if (content_ == kDataExcel) {
            loadDefinition(row);
            ok = F_OutputExcelFast(this, dataQuery(row), file, name);
        } else {
            ok = F_WriteOutputFile(this, file, objectText(row, name, true));
        }
        // written counts files produced, letting cmdExe_Click tell a stop with partial output from
        // one with none.
        if (ok) ++written;
        stepProgress(++handled, checked);
    }
    s.gOptNoMsg = noMsg;
    return ok;
}

void frmOutputZ::cmdExe_Click() {
    if (!checkBeforeOutput()) return;
    int checked = 0;
    for (int i = 0; i < lstObject_->count(); ++i)
        if (lstObject_->item(i)->checkState() == Qt::Checked) ++checked;
    // Reset before each run; the output loops stop once it becomes false.
    keepGoing_ = true;
    setWorking(true);
    prgBar_ = new clsPrgBar();
    prgBar_->SetParentObject(this);
    // The bar sits at the destination frame's left edge on the Exe button's row, 200 by 20, and
    // stepProgress feeds it percentages.
    prgBar_->Create(fraOutput_->x(), cmdExe_->y(), 200, 20, true, false);
    prgBar_->SetBackColor(0xFFFFFF);
    prgBar_->SetBarColor(0xFF0000);
    prgBar_->SetRange(100, 0);
    const bool sepFile = chkSepFile_->isChecked();
    int written = 0;
    if (sepFile)
        outputFilePerObject(checked, written);
    else
        outputOneFile(checked);
    // The bar is deleted and the pointer cleared before the result message, so the destructor
    // finds nothing to free.
    delete prgBar_;
    prgBar_ = nullptr;
    setWorking(false);
    const AppState& s = appState();
    MessageService& box = MessageService::instance();
    // keepGoing_ still true means the loop was not stopped; the completion message respects the
    // no-message option.
    if (keepGoing_) {
        if (!s.gOptNoMsg) box.information(this, QStringLiteral("出力が完了しました"), appTitle());
    } else if (sepFile && written > 0) {
        box.information(this, QStringLiteral("出力を中断しました(途中までは出力されています)"), appTitle());
    } else {
        box.information(this, QStringLiteral("出力を中断しました"), appTitle());
    }
}

void frmOutputZ::reject() {
    // Escape or the close button during output stops the run instead of closing, since the output
    // loop still reads the screen's widgets.
    if (running_)
        cmdStop_Click();
    else
        QDialog::reject();
}

}  // namespace quarnel
