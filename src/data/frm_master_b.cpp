/*
 * Builds and runs the record editor window: one label, NULL toggle and line edit per column, paged
 * fifteen rows at a time by a vertical scroll bar. The constructor makes the buttons. S_Load then
 * builds the rows once from the global column list and fixes the window size. S_ShowForm is called
 * for each use to set the mode, empty the fields and, in every mode but new, fill them through
 * loadRecord. Key presses and focus changes on the fields pass through eventFilter, which filters
 * characters, moves between rows and runs F_LeaveField when a field is left, while the filling_
 * flag keeps changes made by the code itself from marking fields as changed or starting those
 * checks.
 */
#include "data/frm_master_b.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QValidator>

#include <algorithm>

#include "catalog/table_def_types.h"
#include "core/app_state.h"
#include "core/window_position.h"
#include "data/frm_date_time.h"
#include "data/frm_master_a.h"
#include "ui/message_service.h"
#include "ui/named_button.h"
#include "ui/text_width.h"
#include "ui/virtual_keys.h"

namespace quarnel {

namespace {

// The form's design, in twips.
constexpr int kFieldsTop = 540;
// Vertical space between field rows; a row's pitch is kRowHeight plus this, 340 twips, which is 22
// pixels at 96 dpi after twips() truncates.
constexpr int kRowGap = 10;
constexpr int kLeft = 120;
constexpr int kLabelWidth = 2475;
constexpr int kNullWidth = 660;
constexpr int kGap = 60;
// Width used for any column wider than 64 characters; a 64-character column gets 64*120+60 = 7740
// twips, so this is also the widest field.
constexpr int kWideField = 7755;
constexpr int kRowHeight = 330;
constexpr int kScrollWidth = 255;

// Indexed by the Mode value, so the order must match the enum: ModeNew first, ModeView last.
const char* const kModeNames[frmMasterB::kModeCount] = {"新規登録", "新規(再利用)", "修正登録", "削除", "参照表示"};

// Plain field, focused field and unsupported-type field; the focus colour is set on FocusIn and
// put back on FocusOut in eventFilter.
const QColor kFieldBackground(255, 255, 255);
const QColor kFocusBackground(255, 255, 100);
const QColor kUnsupportedBackground(200, 200, 200);

// Only the Base role changes, which is the colour behind a line edit's text.
void setBackground(QLineEdit* edit, const QColor& colour) {
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, colour);
    edit->setPalette(pal);
}

QString appTitle() { return appState().gAppTitle; }

// The field's width limits what the user types, never what the row brings: a value read from the
// file is shown whole, and only a text that grows beyond the width is refused.
class TypingLimit : public QValidator {
public:
    // The validator is parented to the edit, so it is deleted with it.
    TypingLimit(QLineEdit* edit, int limit) : QValidator(edit), edit_(edit), limit_(limit) {}
    // Refuses a text only when it is both over the limit and longer than what the field holds now.
    // With a limit of 5 and a 7-character value already there, deleting down to 6 is accepted, and
    // typing an eighth character is refused. The count is in QString characters, not bytes.
    State validate(QString& input, int&) const override {
        return input.size() > limit_ && input.size() > edit_->text().size() ? Invalid : Acceptable;
    }
    int limit() const { return limit_; }

private:
    QLineEdit* edit_;
    int limit_;
};

// Gives the width F_LeaveField compares against: the TypingLimit set in buildRow, or the edit's
// maxLength when another validator or none is set.
int typingLimit(const QLineEdit* edit) {
    const auto* limit = dynamic_cast<const TypingLimit*>(edit->validator());
    return limit ? limit->limit() : edit->maxLength();
}

// ASCII digits pass for every kind, and other kinds take any character. keyPress calls this only
// for date-time and number columns, so the two separator sets are the only real filters.
bool acceptsCharacter(int kind, QChar c) {
    if (c.isDigit() && c.unicode() < 128) return true;
    if (kind == kKindDateTime) return QStringLiteral("/:- ").contains(c);
    if (kind == kKindNumber) return QStringLiteral(",-.").contains(c);
    return true;
}

}  // namespace

// The search screen is held through a QPointer in search_, so S_Return and S_Execute see null once
// it has been deleted.
frmMasterB::frmMasterB(frmMasterA* searchScreen, QWidget* parent) : QMainWindow(parent), search_(searchScreen) {
    setObjectName(QStringLiteral("frmMasterB"));
    setWindowFlag(Qt::Window, true);
    fields_ = new QWidget(this);
    fields_->setObjectName(QStringLiteral("fraFields"));
    setCentralWidget(fields_);
    buildButtons();
}

frmMasterB::~frmMasterB() = default;

// Converts twips to pixels at 1440 twips per inch, falling back to 96 dpi. Integer division
// truncates, e.g. 330 twips at 96 dpi gives 22 pixels.
int frmMasterB::twips(int value) const {
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return value * dpi / 1440;
}

void frmMasterB::buildButtons() {
    cmdExe_ = makeNamedButton(fields_, QStringLiteral("cmdExe"), QStringLiteral("登録実行(&E)"),
                         QStringLiteral("登録を実行します(Alt+E)"));
    cmdClear_ = makeNamedButton(fields_, QStringLiteral("cmdClear"), QStringLiteral("クリア(&C)"),
                           QStringLiteral("編集内容をクリアします（Alt+C)"));
    cmdInfo_ = makeNamedButton(fields_, QStringLiteral("cmdInfo"), QStringLiteral("カラム情報(&F)"),
                          QStringLiteral("カラム情報一覧を表示(Alt+F)"));
    cmdOutput_ = makeNamedButton(fields_, QStringLiteral("cmdOutput"), QStringLiteral("ファイル出力(&O)"),
                            QStringLiteral("ファイル出力画面を表示(Alt+O)"));
    cmdEnd_ = makeNamedButton(fields_, QStringLiteral("cmdEnd"), QStringLiteral("前画面に戻る(&X)"),
                         QStringLiteral("前画面に戻ります(Alt+X)"));
    // The column information view and the file output screen are not part of the app yet: their
    // buttons stay off until a screen attaches (S_SetColumnInfoAvailable, S_SetFileOutputAvailable).
    cmdInfo_->setEnabled(false);
    cmdOutput_->setEnabled(false);
    connect(cmdExe_, &QPushButton::clicked, this, &frmMasterB::S_Execute);
    connect(cmdClear_, &QPushButton::clicked, this, &frmMasterB::S_ClearFields);
    connect(cmdEnd_, &QPushButton::clicked, this, &frmMasterB::S_Return);
    connect(cmdInfo_, &QPushButton::clicked, this, &frmMasterB::columnInfoRequested);
    // The file output request always carries an empty WHERE text, whatever the fields hold.
    connect(cmdOutput_, &QPushButton::clicked, this, [this] { emit fileOutputRequested(tableName_, QString()); });
    int left = twips(kLeft);
    // Buttons are laid left to right, each at least 1500 twips wide or wider if its text needs it,
    // with kGap between them.
    for (QPushButton* b : {cmdExe_, cmdClear_, cmdInfo_, cmdOutput_, cmdEnd_}) {
        const int width = std::max(b->sizeHint().width(), twips(1500));
        b->setGeometry(left, twips(60), width, twips(400));
        left += width + twips(kGap);
    }

    vScroll_ = new QScrollBar(Qt::Vertical, fields_);
    vScroll_->setObjectName(QStringLiteral("VScroll1"));
    // The scroll value is the index of the first row shown, so each change places the rows again.
    connect(vScroll_, &QScrollBar::valueChanged, this, &frmMasterB::placeRows);
    const QString hints[2] = {QStringLiteral("表示しきれていない項目があります。右側のスクロールバーで表示可能です。"),
                              QStringLiteral("ツール未対応のデータ型があります")};
    // lblHint_[0] tells that rows are off the page and is shown by S_Load when paging is needed.
    // lblHint_[1] tells of unsupported data types and is shown by S_ShowForm from blnCanNotUse.
    for (int i = 0; i < 2; ++i) {
        lblHint_[i] = new QLabel(hints[i], fields_);
        lblHint_[i]->setObjectName(QStringLiteral("lblHint_%1").arg(i));
        QPalette pal = lblHint_[i]->palette();
        pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
        lblHint_[i]->setPalette(pal);
        lblHint_[i]->hide();
    }
}

// Row i matches column i of the global list; no bounds check is made here.
const ColumnInfo& frmMasterB::column(int i) const { return appState().gColumns[static_cast<size_t>(i)]; }

void frmMasterB::S_Load() {
    // Rows are built only once, so the column list is expected to stay the same for this window's
    // life; later calls return at once.
    if (loaded_) return;
    statusBar_.F_CreateStatusBar(this, false);
    // The row count is one more than gColumnCount. With 20 rows, paging gives a range of 0 to 5
    // and a page step of max(1, 5/5) = 1.
    const int count = appState().gColumnCount + 1;
    const bool paged = count > kPageRows;
    lblHint_[0]->setVisible(paged);
    vScroll_->setVisible(paged);
    if (paged) {
        vScroll_->setRange(0, count - kPageRows);
        vScroll_->setPageStep(std::max(1, vScroll_->maximum() / 5));
    }
    // std::max guards the resize against a negative count; changed_ gets one flag per row.
    rows_.resize(static_cast<size_t>(std::max(count, 0)));
    changed_.assign(rows_.size(), false);
    for (int i = 0; i < count; ++i) buildRow(i);
    // Both action buttons start off; S_ShowForm enables them according to the mode.
    cmdExe_->setEnabled(false);
    cmdClear_->setEnabled(false);

    // A fixed size: fifteen rows, the widest field and the scroll bar.
    const int pitch = twips(kRowHeight + kRowGap);
    // The value fields start after the label, a gap, the NULL toggle and another gap; the scroll
    // bar sits after the widest field plus a gap.
    const int fieldLeft = twips(kLeft + kLabelWidth + kGap + kNullWidth + kGap);
    const int scrollLeft = fieldLeft + twips(kWideField + kGap);
    const int fieldsBottom = twips(kFieldsTop) + kPageRows * pitch;
    vScroll_->setGeometry(scrollLeft, twips(kFieldsTop), twips(kScrollWidth), kPageRows * pitch - twips(kRowGap));
    const int hintTop = fieldsBottom + twips(60);
    lblHint_[0]->setGeometry(twips(kLeft), hintTop, scrollLeft, twips(kRowHeight));
    lblHint_[1]->setGeometry(twips(kLeft), hintTop + twips(kRowHeight), scrollLeft, twips(kRowHeight));
    placeRows(0);
    const int statusHeight = statusBar_.bar() ? statusBar_.bar()->sizeHint().height() : 0;
    // The width adds the scroll bar and a right margin equal to kLeft. The height covers the two
    // hint lines, a margin and the status bar, whose height is 0 when there is no bar.
    setFixedSize(scrollLeft + twips(kScrollWidth + kLeft), hintTop + 2 * twips(kRowHeight) + twips(60) + statusHeight);
    // The saved position is restored only here, on the first load, and S_Unload saves it.
    S_RestoreWindowPosition(this, recordEditorKeys());
    loaded_ = true;
}

void frmMasterB::buildRow(int i) {
    const ColumnInfo& c = column(i);
    FieldRow& row = rows_[static_cast<size_t>(i)];
    row.label = new QLabel(c.Name, fields_);
    row.label->setObjectName(QStringLiteral("lblField_%1").arg(i));
    row.label->setToolTip(c.Name);
    row.label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    row.nullBox = new QPushButton(fields_);
    row.nullBox->setObjectName(QStringLiteral("chkNull_%1").arg(i));
    row.nullBox->setCheckable(true);
    row.nullBox->setAutoDefault(false);
    row.nullBox->setToolTip(QStringLiteral("NULLを代入する場合はチェック"));
    row.text = new QLineEdit(fields_);
    row.text->setObjectName(QStringLiteral("txtField_%1").arg(i));
    row.text->setToolTip(c.TypeHint);
    // A width of 0 or less is raised to 1, so every field accepts at least one character.
    row.text->setValidator(new TypingLimit(row.text, std::max<int>(c.InputWidth, 1)));
    row.text->setAlignment(c.Kind == kKindNumber ? Qt::AlignRight : Qt::AlignLeft);
    // Japanese input is for text; numbers, dates and one-character codes are typed directly.
    row.text->setAttribute(Qt::WA_InputMethodEnabled, c.Kind == kKindText && c.InputWidth != 1);
    setBackground(row.text, c.Kind == kKindUnsupported ? kUnsupportedBackground : kFieldBackground);
    row.label->setEnabled(c.Kind != kKindUnsupported);
    // These enabled states are replaced by setModeStates on every S_ShowForm.
    row.nullBox->setEnabled(c.IsNullable && c.Kind != kKindUnsupported);
    row.text->setEnabled(c.Kind != kKindUnsupported);
    // Tab goes from a row's NULL toggle to its text, then on to the next row's toggle; hidden
    // toggles drop out of the chain.
    setTabOrder(row.nullBox, row.text);
    if (i > 0) setTabOrder(rows_[static_cast<size_t>(i - 1)].text, row.nullBox);

    // Widths up to 64 characters are 120 twips per character plus 60; e.g. a width of 10 gives
    // 1260 twips, 84 pixels at 96 dpi.
    const int fieldWidth = c.InputWidth <= 64 ? c.InputWidth * 120 + 60 : kWideField;
    // Rows are built at y 0; placeRows gives each its real height.
    const int top = 0;
    row.label->setGeometry(twips(kLeft), top, twips(kLabelWidth), twips(kRowHeight));
    row.nullBox->setGeometry(twips(kLeft + kLabelWidth + kGap), top, twips(kNullWidth), twips(kRowHeight));
    row.text->setGeometry(twips(kLeft + kLabelWidth + kGap + kNullWidth + kGap), top, twips(fieldWidth),
                          twips(kRowHeight));

    // The row index is captured by value, so each handler knows its row without searching.
    connect(row.nullBox, &QPushButton::toggled, this, [this, i](bool ticked) { nullToggled(i, ticked); });
    connect(row.text, &QLineEdit::textChanged, this, [this, i] { textChanged(i); });
    // Both the text and the toggle go through eventFilter, which finds the row by pointer.
    row.text->installEventFilter(this);
    row.nullBox->installEventFilter(this);
}

// Rows first..first+14 are shown from the top of the field area down; the others are hidden.
void frmMasterB::placeRows(int first) {
    // Each row keeps the x set in buildRow and only its y changes; rows above the page get
    // negative tops, but they are hidden anyway.
    const int pitch = twips(kRowHeight + kRowGap);
    for (int i = 0; i < rowCount(); ++i) {
        const FieldRow& row = rows_[static_cast<size_t>(i)];
        const bool shown = i >= first && i < first + kPageRows;
        const int top = twips(kFieldsTop) + (i - first) * pitch;
        for (QWidget* w : {static_cast<QWidget*>(row.label), static_cast<QWidget*>(row.nullBox),
                           static_cast<QWidget*>(row.text)})
            w->move(w->x(), top);
        row.label->setVisible(shown);
        row.text->setVisible(shown);
        // The toggle is shown only for nullable, supported columns, so other rows have no visible
        // NULL control.
        row.nullBox->setVisible(shown && column(i).IsNullable && column(i).Kind != kKindUnsupported);
    }
}

void frmMasterB::S_ShowForm(const QString& strTable, int intMode, const QString& strData, bool blnCanNotUse) {
    tableName_ = strTable;
    mode_ = intMode;
    canNotUse_ = blnCanNotUse;
    // A negative column count means the definition could not be read: warn and go back without
    // building rows.
    if (appState().gColumnCount < 0) {
        MessageService::instance().warning(this, QStringLiteral("テーブル情報の取得に失敗！"), appTitle());
        S_Return();
        return;
    }
    // S_Load builds the rows on the first call; changed_ is then reset for this use.
    S_Load();
    std::fill(changed_.begin(), changed_.end(), false);
    const QString modeName = QString::fromUtf8(kModeNames[intMode]);
    setWindowTitle(strTable +
                   (appState().gIsTable ? QStringLiteral(" テーブル ： データ編集画面 【")
                                        : QStringLiteral(" ビュー ： データ編集画面 【")) +
                   modeName + QStringLiteral("モード】"));
    // The execute button is labelled by mode: update, delete, or registration for the new and
    // reuse modes.
    cmdExe_->setText(intMode == ModeUpdate   ? QStringLiteral("修正実行(&E)")
                     : intMode == ModeDelete ? QStringLiteral("削除実行(&E)")
                                             : QStringLiteral("登録実行(&E)"));
    cmdExe_->setEnabled(intMode != ModeView);
    cmdClear_->setEnabled(intMode != ModeView && intMode != ModeDelete);
    // Per-field states are set before the blnCanNotUse override, which turns both action buttons
    // off whatever the mode.
    setModeStates();
    if (blnCanNotUse) {
        cmdExe_->setEnabled(false);
        cmdClear_->setEnabled(false);
    }
    lblHint_[1]->setVisible(blnCanNotUse);
    // Fields are emptied before loading, so a failed read never leaves an earlier row's values
    // behind.
    for (int i = 0; i < rowCount(); ++i) emptyField(i);
    storedWhere_.clear();
    // Every mode except new reads the row, including reuse, whose fields start filled with the
    // chosen row's values.
    if (intMode != ModeNew && !loadRecord(strData)) {
        hide();
        S_Return();
        return;
    }
    // Each showing starts on the first page.
    vScroll_->setValue(0);
    placeRows(0);
    show();
    raise();
    activateWindow();
    focusFirstField();
}

void frmMasterB::setModeStates() {
    for (int i = 0; i < rowCount(); ++i) {
        const ColumnInfo& c = column(i);
        const FieldRow& row = rows_[static_cast<size_t>(i)];
        // New and reuse edit every column, update every column except key columns, and delete and
        // view edit none.
        const bool editable = mode_ == ModeNew || mode_ == ModeReuse || (mode_ == ModeUpdate && !c.IsPK);
        const bool supported = c.Kind != kKindUnsupported;
        // Labels are dimmed only in delete and view mode.
        row.label->setEnabled(mode_ != ModeDelete && mode_ != ModeView);
        row.nullBox->setEnabled(editable && c.IsNullable && supported);
        row.text->setEnabled(editable && supported);
    }
}

void frmMasterB::emptyField(int i) {
    const FieldRow& row = rows_[static_cast<size_t>(i)];
    // The filling_ flag keeps the toggle and text signals from marking the row as changed.
    filling_ = true;
    row.nullBox->setChecked(false);
    row.nullBox->setText(QString());
    row.text->clear();
    filling_ = false;
}

void frmMasterB::focusFirstField() {
    // Only rows on the first page are tried, since S_ShowForm has just scrolled to the top.
    for (int i = 0; i < std::min(rowCount(), kPageRows); ++i) {
        QLineEdit* text = rows_[static_cast<size_t>(i)].text;
        if (text->isEnabled() && text->isVisible()) {
            text->setFocus();
            break;
        }
    }
    // In delete mode the fields are disabled, so the focus goes to the execute button when it is
    // enabled.
    if (mode_ == ModeDelete && cmdExe_->isEnabled()) cmdExe_->setFocus();
}

void frmMasterB::nullToggled(int i, bool ticked) {
    const FieldRow& row = rows_[static_cast<size_t>(i)];
    // The toggle's caption follows its state even while filling.
    row.nullBox->setText(ticked ? QStringLiteral("NULL") : QString());
    if (filling_) return;
    changed_[static_cast<size_t>(i)] = true;
    // Ticking clears the text. That fires textChanged, which marks the row as changed but, with
    // the text empty, leaves the tick in place.
    if (ticked)
        row.text->clear();
    else if (row.text->isVisible() && row.text->isEnabled())
        row.text->setFocus();
}

void frmMasterB::textChanged(int i) {
    if (filling_) return;
    // Typing into a field whose NULL box is ticked unticks it, so a row never holds both a value
    // and NULL from user input.
    changed_[static_cast<size_t>(i)] = true;
    const FieldRow& row = rows_[static_cast<size_t>(i)];
    if (!row.text->text().isEmpty() && row.nullBox->isChecked() && row.nullBox->isVisible() &&
        row.nullBox->isEnabled())
        row.nullBox->setChecked(false);
}

bool frmMasterB::eventFilter(QObject* watched, QEvent* event) {
    // The watched object is found by a linear search over the rows; objects that are not fields go
    // to the base class.
    for (int i = 0; i < rowCount(); ++i) {
        const FieldRow& row = rows_[static_cast<size_t>(i)];
        if (watched == row.text) {
            switch (event->type()) {
                case QEvent::KeyPress: return keyPress(i, static_cast<QKeyEvent*>(event));
                case QEvent::FocusIn:
                    statusBar_.S_SetTextStatusBar(column(i).TypeHint);
                    setBackground(row.text, kFocusBackground);
                    // Select-all is deferred to the event loop so it runs after the focus change
                    // has finished, and only if the field still has focus.
                    QTimer::singleShot(0, row.text, [t = row.text] {
                        if (t->hasFocus()) t->selectAll();
                    });
                    break;
                case QEvent::FocusOut: {
                    statusBar_.S_SetTextStatusBar(QString());
                    setBackground(row.text, kFieldBackground);
                    // Only moving within the window leaves the field: a message box or another
                    // window taking the focus does not, nor does the way back to a failed field.
                    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                    const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
                    // The refocusing_ flag keeps a second failure from queuing another return
                    // while one is pending. filling_ and isVisible keep hiding the window from
                    // running checks.
                    if (leaving && !filling_ && !refocusing_ && isVisible() && !F_LeaveField(i)) {
                        refocusing_ = true;
                        // The failed field takes the focus back on the next event loop turn, after
                        // the focus has moved.
                        QTimer::singleShot(0, row.text, [this, t = row.text] {
                            refocusing_ = false;
                            if (t->isVisible() && t->isEnabled()) t->setFocus();
                        });
                    }
                    break;
                }
                default: break;
            }
            return QMainWindow::eventFilter(watched, event);
        }
        if (watched == row.nullBox) {
            if (event->type() == QEvent::FocusIn)
                statusBar_.S_SetTextStatusBar(QStringLiteral("NULLを入れる場合はチェック(クリック or スペースキー)"));
            else if (event->type() == QEvent::FocusOut)
                statusBar_.S_SetTextStatusBar(QString());
            return QMainWindow::eventFilter(watched, event);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// True when the key is used up here.
bool frmMasterB::keyPress(int i, QKeyEvent* event) {
    const int key = VirtualKeyFromQt(event->key());
    // Key code 13 is always used up here, whatever modifiers are held: with Shift alone it moves
    // back, with none it moves forward, and with other modifiers nothing happens. The keypad
    // modifier is masked so the keypad key acts the same.
    if (key == 13) {
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ShiftModifier)
            moveFrom(i, true);
        else if (mods == Qt::NoModifier)
            moveFrom(i, false);
        return true;
    }
    const int kind = column(i).Kind;
    // Key code 117 is used up only in date-time fields, where it opens the date-time assistant;
    // elsewhere it goes on.
    if (key == 117) {
        if (kind == kKindDateTime) openDateTimeAssistant(i);
        return kind == kKindDateTime;
    }
    if (kind != kKindDateTime && kind != kKindNumber) return false;
    const QString text = event->text();
    // Ctrl and Alt combinations pass through unfiltered, so shortcuts such as the button mnemonics
    // still work in number and date fields.
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    for (QChar c : text)
        if (c.isPrint() && !acceptsCharacter(kind, c)) return true;
    return false;
}

void frmMasterB::moveFrom(int i, bool backwards) {
    const int next = backwards ? i - 1 : i + 1;
    // Only the adjacent row is tried: if it is off the page or disabled, such as a key column in
    // update mode, a forward move goes to the execute button and a backward move does nothing.
    if (next >= 0 && next < rowCount()) {
        QLineEdit* text = rows_[static_cast<size_t>(next)].text;
        if (text->isVisible() && text->isEnabled()) {
            text->setFocus();
            return;
        }
    }
    if (!backwards && cmdExe_->isEnabled()) cmdExe_->setFocus();
}

void frmMasterB::openDateTimeAssistant(int i) {
    QLineEdit* text = rows_[static_cast<size_t>(i)].text;
    // The assistant is modal and lives on the stack for this call; its result replaces the field's
    // text.
    frmDateTime assistant(this);
    const QString picked = assistant.F_InputDateTime(text->text());
    text->setText(picked);
    text->setFocus();
}

bool frmMasterB::F_LeaveField(int i) {
    // An index outside the rows and an empty text both pass; required values are checked only by
    // checkFields before execution.
    if (i < 0 || i >= rowCount()) return true;
    const QLineEdit* field = rows_[static_cast<size_t>(i)].text;
    const QString text = field->text();
    if (text.isEmpty()) return true;
    // The byte length in CP932 is checked against the character limit, so text that typing let
    // through can still fail here. E.g. five two-byte characters in a width-8 field count as 10
    // bytes.
    if (ByteLengthCp932(text) > typingLimit(field)) {
        MessageService::instance().warning(this, QStringLiteral("文字数を越えています。"), appTitle());
        return false;
    }
    const ColumnInfo& c = column(i);
    // A failed value check returns without a message here.
    if (!F_CheckValue(text, c.Kind)) return false;
    if (c.Kind == kKindNumber) {
        // Only number columns get a range check, made against the column's ADO type.
        const QString warning = F_RangeWarning(text, c.ADOType);
        if (!warning.isEmpty()) {
            MessageService::instance().warning(this, warning, appTitle());
            return false;
        }
    }
    return true;
}

void frmMasterB::S_Return() {
    // Leaving the window is no leaving of a field: its checks stay quiet.
    filling_ = true;
    hide();
    filling_ = false;
    if (search_) search_->show();
}

void frmMasterB::S_SetColumnInfoAvailable(bool available) { cmdInfo_->setEnabled(available); }

void frmMasterB::S_SetFileOutputAvailable(bool available) { cmdOutput_->setEnabled(available); }

void frmMasterB::S_Unload() {
    // Nothing is saved if S_Load never ran, since the window was never placed.
    if (loaded_) S_SaveWindowPosition(this, recordEditorKeys());
}

void frmMasterB::closeEvent(QCloseEvent* event) {
    // A minimized window is restored before it is hidden, so it is not minimized when shown again.
    if (isMinimized()) showNormal();
    // The close is refused, so the window is never destroyed this way; it only hides and the
    // search screen comes back.
    event->ignore();
    S_Return();
}

}  // namespace quarnel
