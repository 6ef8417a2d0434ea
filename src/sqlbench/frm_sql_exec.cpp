#include "sqlbench/frm_sql_exec.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <iterator>

#include "core/app_state.h"
#include "core/background_wait.h"
#include "core/sql_exec.h"
#include "core/sql_log.h"
#include "core/window_position.h"
#include "jet/ado/connection.h"
#include "jet/common/cancellation.h"
#include "sqlbench/frm_sql_assist.h"
#include "sqlbench/frm_sql_exec_query.h"
#include "sqlbench/frm_sql_history.h"
#include "sqlbench/sql_history.h"
#include "sqlbench/text_conversions.h"
#include "ui/cls_form.h"
#include "ui/file_dialogs.h"
#include "ui/message_service.h"
#include "util/cls_string.h"
#include "util/cls_text.h"

namespace quarnel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPlace = QStringLiteral("SQL文実行画面");
const QString kNoData = QStringLiteral("データはありませんでした");
const QString kAbandoned = QStringLiteral("実行を中止しました。");

struct Template {
    const char* item;
    const char* text;
};

const Template kTemplates[] = {
    {"SQL文をテキストボックスに貼り付けます", ""},
    {"SELECT 文", "SELECT [列名]\r\n  FROM [表名]\r\n WHERE [条件]\r\n ORDER BY [列名]\r\n"},
    {"INSERT 文", "INSERT INTO [表名]\r\nVALUES([列名])\r\n\r\n"},
    {"UPDATE 文", "UPDATE [表名]\r\n   SET [列名]\r\n WHERE [条件]\r\n"},
    {"DELETE 文", "DELETE FROM [表名]\r\n WHERE [条件]\r\n"},
    {"CREATE PROCEDURE 文", "CREATE PROCEDURE [プロシージャ名]\r\n"},
};

struct Conversion {
    const char* item;
    TextConversion conversion;
};

const Conversion kConversions[] = {
    {"SQL 文編集", TextConversion::Upper},  // the label; never applied
    {"選択文字を全角文字に変換", TextConversion::Wide},
    {"選択文字を半角文字に変換", TextConversion::Narrow},
    {"選択文字をカタカナに変換", TextConversion::Katakana},
    {"選択文字をひらがなに変換", TextConversion::Hiragana},
    {"選択文字を大文字に変換", TextConversion::Upper},
    {"選択文字を小文字に変換", TextConversion::Lower},
};

constexpr int kTemplateCount = static_cast<int>(std::size(kTemplates));
constexpr int kConversionCount = static_cast<int>(std::size(kConversions));

// The statement as it runs: outer blanks trimmed, then leading TABs and CRLFs removed (blanks
// after them stay, so such a statement never counts as a SELECT).
QString statementOf(const QString& text) {
    QString sql = QString::fromStdString(qrnl::trimBlanks(text.toStdString()));
    for (;;) {
        if (sql.startsWith(u'\t'))
            sql.remove(0, 1);
        else if (sql.startsWith(kCrLf))
            sql.remove(0, 2);
        else
            return sql;
    }
}

QString errorText(const jet::Error& e) {
    return QString::number(e.number) + kCrLf + QString::fromStdString(e.description);
}

void warn(QWidget* owner, const QString& text) {
    MessageService::instance().warning(owner, text, appState().gAppTitle);
}

class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

QPushButton* makeButton(QWidget* parent, const QString& name, const char* text, const char* tip) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    if (tip) b->setToolTip(QString::fromUtf8(tip));
    b->setAutoDefault(false);
    return b;
}

QLabel* makeLabel(QWidget* parent, int index, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QStringLiteral("lblSub_%1").arg(index));
    return l;
}

int twipsToPixels(int twips, int dpi) { return twips * (dpi > 0 ? dpi : 96) / 1440; }

}  // namespace

frmExeSQL::frmExeSQL(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmExeSQL"));
    setWindowTitle(QStringLiteral("SQL文実行画面"));
    buildControls();
}

frmExeSQL::~frmExeSQL() = default;

void frmExeSQL::buildControls() {
    auto* layout = new QVBoxLayout(this);

    cboSQL_ = new QComboBox(this);
    cboSQL_->setObjectName(QStringLiteral("cboSQL"));
    cboSQL_->setToolTip(QStringLiteral("SQL文をテキストボックスに貼り付けます"));
    cmdAssist_ = makeButton(this, QStringLiteral("cmdAssist"), "SQL文入力支援画面の表示", "SQL文入力支援画面を表示する");
    auto* templates = new QHBoxLayout();
    templates->addWidget(makeLabel(this, 2, "SQL文例"));
    templates->addWidget(cboSQL_, 1);
    templates->addStretch(1);
    templates->addWidget(cmdAssist_);
    layout->addLayout(templates);

    chkColumn_ = new QCheckBox(QStringLiteral("SELECT文の場合、結果の１行目にカラム名を表示する"), this);
    chkColumn_->setObjectName(QStringLiteral("chkColumn"));
    chkColumn_->setToolTip(QStringLiteral("SELECT文の場合に結果の１行目にカラム名を表示する場合はチェック"));
    chkColumn_->setChecked(true);
    cboText_ = new QComboBox(this);
    cboText_->setObjectName(QStringLiteral("cboText"));
    cboText_->setToolTip(QStringLiteral("SQL文を編集します"));
    auto* statementHead = new QHBoxLayout();
    statementHead->addWidget(makeLabel(this, 1, "SQL文"));
    statementHead->addSpacing(12);
    statementHead->addWidget(chkColumn_);
    statementHead->addStretch(1);
    statementHead->addWidget(cboText_);
    layout->addLayout(statementHead);

    txtSQL_ = new QPlainTextEdit(this);
    txtSQL_->setObjectName(QStringLiteral("txtSQL"));
    txtSQL_->setToolTip(QStringLiteral("SELECT文を入力して下さい"));
    txtSQL_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSQL_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSQL_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(txtSQL_, 1);

    static const struct {
        const char* text;
        const char* tip;
    } buttons[kButtonCount] = {
        {"ファイルを開く(&O)", "SQLファイルを開きます"},
        {"SQLクリア", "SQL文をクリアします"},
        {"実行(&E)", "SQL文を実行します(Alt+E)"},
        {"結果クリア", "実行結果をクリアします"},
        {"結果保存(テキスト)(&S)", "実行結果をテキストファイルに保存します(Alt+S)"},
        {"結果保存(CSV)(&C)", "実行結果をCSVファイルに保存します(Alt+C)"},
        {"終了(&X)", "前画面に戻ります(Alt+X)"},
        {"履歴(&H)", nullptr},
    };
    for (int i = 0; i < kButtonCount; ++i)
        cmdExe_[i] = makeButton(this, QStringLiteral("cmdExe_%1").arg(i), buttons[i].text, buttons[i].tip);
    cmdStop_ = makeButton(this, QStringLiteral("cmdStop"), "中止(&T)", "実行中のSQL文を中止します(Alt+T)");
    cmdStop_->hide();

    auto* statementButtons = new QHBoxLayout();
    statementButtons->addWidget(cmdExe_[0]);
    statementButtons->addWidget(cmdExe_[1]);
    statementButtons->addWidget(cmdExe_[7]);
    statementButtons->addStretch(1);
    statementButtons->addWidget(cmdStop_);
    statementButtons->addWidget(cmdExe_[2]);
    layout->addLayout(statementButtons);

    layout->addWidget(makeLabel(this, 0, "実行結果"));
    txtResult_ = new QPlainTextEdit(this);
    txtResult_->setObjectName(QStringLiteral("txtResult"));
    txtResult_->setToolTip(QStringLiteral("実行結果です"));
    txtResult_->setReadOnly(true);
    txtResult_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtResult_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtResult_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtResult_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(224, 224, 224); }"));
    layout->addWidget(txtResult_, 2);

    auto* resultButtons = new QHBoxLayout();
    resultButtons->addWidget(cmdExe_[3]);
    resultButtons->addStretch(1);
    resultButtons->addWidget(cmdExe_[4]);
    resultButtons->addWidget(cmdExe_[5]);
    resultButtons->addWidget(cmdExe_[6]);
    layout->addLayout(resultButtons);

    connect(cmdExe_[0], &QPushButton::clicked, this, &frmExeSQL::S_OpenFile);
    connect(cmdExe_[1], &QPushButton::clicked, this, &frmExeSQL::S_ClearSQL);
    connect(cmdExe_[2], &QPushButton::clicked, this, &frmExeSQL::S_Execute);
    connect(cmdExe_[3], &QPushButton::clicked, this, &frmExeSQL::S_ClearResult);
    connect(cmdExe_[4], &QPushButton::clicked, this, [this] { S_SaveResult(false); });
    connect(cmdExe_[5], &QPushButton::clicked, this, [this] { S_SaveResult(true); });
    connect(cmdExe_[6], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdExe_[7], &QPushButton::clicked, this, &frmExeSQL::S_ShowHistory);
    connect(cmdStop_, &QPushButton::clicked, this, &frmExeSQL::S_AbandonQuery);
    connect(cmdAssist_, &QPushButton::clicked, this, &frmExeSQL::S_ShowAssist);
    connect(cboSQL_, &QComboBox::activated, this, &frmExeSQL::S_PasteTemplate);
    connect(cboText_, &QComboBox::activated, this, &frmExeSQL::S_ConvertSelection);
    // "終了" is the Cancel button of the screen.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    strayWatch_ = new QTimer(this);
    strayWatch_->setInterval(100);
    connect(strayWatch_, &QTimer::timeout, this, &frmExeSQL::updateDatabaseControls);
}

frmExeSQL* frmExeSQL::S_Show(QWidget* caller) {
    auto* screen = new frmExeSQL();
    screen->S_Load();
    screen->standIn_.take(screen, caller);
    screen->show();
    return screen;
}

QStringList frmExeSQL::F_TemplateItems() {
    QStringList items;
    for (const auto& t : kTemplates) items << QString::fromUtf8(t.item);
    return items;
}

QString frmExeSQL::F_TemplateText(int index) {
    if (index < 0 || index >= kTemplateCount) return QString();
    return QString::fromUtf8(kTemplates[index].text);
}

QStringList frmExeSQL::F_ConversionItems() {
    QStringList items;
    for (const auto& c : kConversions) items << QString::fromUtf8(c.item);
    return items;
}

void frmExeSQL::S_Load() {
    cboSQL_->addItems(F_TemplateItems());
    cboSQL_->setCurrentIndex(0);
    cboText_->addItems(F_ConversionItems());
    cboText_->setCurrentIndex(0);
    setMinimumSize(twipsToPixels(kDesignWidthTwips, logicalDpiX()), twipsToPixels(kDesignHeightTwips, logicalDpiY()));
    resize(minimumSize());
    S_RestoreWindowPosition(this, sqlScreenKeys());
}

QString frmExeSQL::F_SQLText() const {
    return txtSQL_->toPlainText().replace(u'\n', kCrLf);
}

void frmExeSQL::S_SetSQLText(const QString& text) { txtSQL_->setPlainText(text); }

void frmExeSQL::showResult(const QString& text) {
    // Rows end in CR CR LF; the Windows text box drew that as one line break, so it shows as one.
    txtResult_->setPlainText(QString(text).replace(QStringLiteral("\r\r\n"), QStringLiteral("\n")));
}

void frmExeSQL::S_Execute() {
    if (running_ || F_AbandonedQueriesRunning()) return;
    lastResult_.clear();
    txtResult_->clear();
    const QString sql = statementOf(F_SQLText());
    if (sql.isEmpty()) {
        warn(this, QStringLiteral("SQL文を入力して下さい！"));
        txtSQL_->setFocus();
        return;
    }
    const bool query = F_ReturnsRows(sql);
    S_WriteTrace(sql, kPlace);
    if (query) {
        QPointer<frmExeSQL> alive(this);
        abandonRequested_ = false;
        lastResult_ = F_QueryToText(sql, chkColumn_->isChecked());
        if (!alive) return;
        updateDatabaseControls();
        if (abandonRequested_)
            showResult(kAbandoned);
        else
            showResult(lastResult_.isEmpty() ? kNoData : lastResult_);
        return;
    }
    runStatement(sql);
}

void frmExeSQL::runStatement(const QString& sql) {
    if (!appState().gConn || !appState().gConn->isOpen()) {
        QString error;
        int32_t affected = 0;
        F_ExecSQL(sql, error, true, affected);  // fails as an unusable connection does
        showResult(error);
        return;
    }
    QPointer<frmExeSQL> alive(this);
    auto affected = std::make_shared<int32_t>(0);
    QueryRunner job(appState().gConn->connectionString(),
                    [statement = sql.toStdString(), affected](jet::ado::Connection& connection,
                                                               const std::atomic<bool>&) {
                        return connection.Execute(statement, affected.get());
                    });
    const bool stopped = waitWithStopButton(job);
    if (!alive) return;
    const jet::Status status = job.status();
    if (status.isOk()) {
        showResult(QStringLiteral("正常終了(") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) +
                   QStringLiteral(")　影響を受けた件数：") + QString::number(*affected) + QStringLiteral("件"));
        S_AddSQLHistory(sql);
    } else if (stopped || jet::isCancelled(status.error())) {
        showResult(kAbandoned);
    } else {
        showResult(errorText(status.error()));
        S_WriteErrorLog(QString::number(status.error().number), QString::fromStdString(status.error().description));
    }
}

QString frmExeSQL::F_QueryToText(const QString& sql, bool header) {
    const QueryText result = runQuery(sql, header);
    switch (result.end) {
    case QueryEnd::Abandoned:
        return QString();
    case QueryEnd::Failed:
        warn(this, errorText(result.error));
        S_WriteErrorLog(QString::number(result.error.number), QString::fromStdString(result.error.description));
        return QString();
    case QueryEnd::SizeLimit:
        warn(this, QStringLiteral("結果サイズが容量を越えたので途中までのデータまでしか取得できませんでした！"));
        break;
    case QueryEnd::RowLimit:
        warn(this, QStringLiteral("1000行を超えました！\r\nこれ以降のデータは取得しません！"));
        break;
    case QueryEnd::Complete:
        break;
    }
    S_AddSQLHistory(sql);
    return result.text;
}

QueryText frmExeSQL::runQuery(const QString& sql, bool header) {
    OverrideCursor busy(Qt::BusyCursor);
    BackgroundQuery job(sql.toStdString(), appState().gConnectString.toStdString(), header);
    if (waitWithStopButton(job.runner())) {
        QueryText abandoned;
        abandoned.end = QueryEnd::Abandoned;
        return abandoned;
    }
    return job.take();
}

bool frmExeSQL::waitWithStopButton(QueryRunner& job) {
    OverrideCursor busy(Qt::BusyCursor);
    abandonRequested_ = false;
    // Most statements end at once; only a slow one shows the stop button. Stopping cancels the
    // statement in the engine, which ends it within moments, so the screen waits for that.
    if (!job.waitFor(std::chrono::milliseconds(100))) {
        setRunning(true);
        F_WaitKeepingEvents(job, abandonRequested_);
        setRunning(false);
    }
    return abandonRequested_;
}

void frmExeSQL::setRunning(bool running) {
    running_ = running;
    for (int i = 0; i < kButtonCount; ++i)
        if (i != 6) cmdExe_[i]->setEnabled(!running);
    cboSQL_->setEnabled(!running);
    cboText_->setEnabled(!running);
    chkColumn_->setEnabled(!running);
    cmdAssist_->setEnabled(!running);
    txtSQL_->setReadOnly(running);
    cmdStop_->setVisible(running);
    if (running) cmdStop_->setFocus();
    updateDatabaseControls();
}

void frmExeSQL::updateDatabaseControls() {
    const bool free = !running_ && !F_AbandonedQueriesRunning();
    cmdExe_[2]->setEnabled(free);
    cmdAssist_->setEnabled(free);
    if (assist_) assist_->setEnabled(free);
    if (free)
        strayWatch_->stop();
    else if (!strayWatch_->isActive())
        strayWatch_->start();
}

void frmExeSQL::S_AbandonQuery() {
    if (running_) abandonRequested_ = true;
}

void frmExeSQL::S_OpenFile() {
    const QString path = F_GetFileDialog(
        true, this, QStringLiteral("SQLファイル (*.sql)|*.sql|テキストファイル (*.txt)|*.txt|すべてのファイル(*.*)|*.*|"),
        QDir::currentPath(), QStringLiteral("ファイルのオープン"), QString(), false);
    if (path.isEmpty()) return;
    std::string error;
    const std::string content = qrnl::clsText().F_GetTextAnyEncoding(path.toStdString(), true, error);
    if (!content.empty()) {
        S_SetSQLText(QString::fromStdString(content));
    } else if (!error.empty()) {
        warn(this, QString::fromStdString(error));
    } else {
        MessageService::instance().information(this, QStringLiteral("ファイルの中身がありません。"), appState().gAppTitle);
    }
}

void frmExeSQL::S_ClearSQL() { txtSQL_->clear(); }

void frmExeSQL::S_ShowHistory() { S_SetSQLText(frmHistory::F_LoadForm(F_SQLText(), this)); }

void frmExeSQL::S_ClearResult() {
    txtResult_->clear();
    lastResult_.clear();
}

void frmExeSQL::S_SaveResult(bool csv) {
    if (lastResult_.isEmpty()) {
        warn(this, QStringLiteral("実行結果がありません。"));
        return;
    }
    const QString text = csv ? QString(lastResult_).replace(u'\t', u',') : lastResult_;
    const QString filter = csv ? QStringLiteral("CSVファイル (*.csv)|*.csv|すべてのファイル|*.*|")
                               : QStringLiteral("テキストファイル (*.txt)|*.txt|すべてのファイル|*.*|");
    const QString path = F_GetFileDialog(false, this, filter, QDir::currentPath(),
                                         QStringLiteral("テキストに名前を付けて保存"),
                                         csv ? QStringLiteral("csv") : QStringLiteral("txt"), false);
    if (path.isEmpty()) return;
    const std::string error = qrnl::clsText().F_WriteText(path.toStdString(), text.toStdString(), 0, -1);
    if (!error.empty()) {
        warn(this, QString::fromStdString(error));
        return;
    }
    MessageService::instance().information(this, QStringLiteral("出力しました。"), appState().gAppTitle);
}

void frmExeSQL::S_ShowAssist() {
    if (!assist_) assist_ = new frmTextCopy(this);
    assist_->S_ShowForm(txtSQL_);
}

void frmExeSQL::S_PasteTemplate(int index) {
    if (index <= 0 || index >= kTemplateCount) return;
    QTextCursor cursor = txtSQL_->textCursor();
    // Inserted at the start of the selection; the selected text stays and follows the template.
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(F_TemplateText(index));
    txtSQL_->setTextCursor(cursor);
}

void frmExeSQL::S_ConvertSelection(int index) {
    if (index <= 0 || index >= kConversionCount) return;
    QTextCursor cursor = txtSQL_->textCursor();
    if (!cursor.hasSelection()) return;
    const int start = cursor.selectionStart();
    const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    const QString converted = F_ConvertText(selected, kConversions[index].conversion);
    cursor.insertText(converted);
    // The converted text stays selected; wide/narrow may have changed its length.
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(converted.size()), QTextCursor::KeepAnchor);
    txtSQL_->setTextCursor(cursor);
}

void frmExeSQL::closeEvent(QCloseEvent* event) {
    if (running_) {
        // Leave the waiting query first; the screen closes once S_Execute has returned.
        abandonRequested_ = true;
        event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (F_AbandonedQueriesRunning()) {
        // The screen shown next reaches the database; the abandoned query must be out of it.
        OverrideCursor hourglass(Qt::WaitCursor);
        F_WaitForAbandonedQueries();
    }
    S_SaveWindowPosition(this, sqlScreenKeys());
    S_SaveSQLHistory();
    if (assist_ && clsForm().F_CheckDispForm(assist_->objectName())) {
        assist_->close();
        delete assist_;
    }
    standIn_.giveBack();
    event->accept();
}

}  // namespace quarnel
