// The column dialog driven through its named controls: loading, the type change, the checks in
// their order with their exact messages, default quoting and what each way out gives back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "designers/frm_column.h"
#include "designers_fixture.h"
#include "ui/cls_control.h"

using namespace quarnel;
using quarnel::testing::DesignerFixture;
using quarnel::testing::withModal;

namespace {

struct ColumnDialog : DesignerFixture {
    frmColumn dialog;
    template <typename T>
    T* control(const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* name() { return control<QLineEdit>("txtFieldName"); }
    QComboBox* type() { return control<QComboBox>("cboType"); }
    QLineEdit* length() { return control<QLineEdit>("txtLen"); }
    QLineEdit* defaultBox() { return control<QLineEdit>("txtDefault"); }
    void chooseType(const char* label) { type()->setCurrentIndex(type()->findText(QString::fromUtf8(label))); }
    // Registers and gives the result, or the warning shown instead.
    QString registered() {
        const size_t before = messages->shown.size();
        dialog.S_Register();
        return messages->shown.size() > before ? QStringLiteral("warning: ") + messages->lastText() : dialog.result();
    }
};

}  // namespace

TEST(ColumnDialog, NewColumnStartsAsYesNoWithItsControls) {
    ColumnDialog f;
    f.dialog.S_Load(QString());
    EXPECT_EQ(f.dialog.windowTitle(), "カラム定義");
    EXPECT_EQ(f.type()->count(), 13);
    EXPECT_EQ(f.type()->currentText(), "Yes/No型");
    EXPECT_FALSE(f.length()->isEnabled());
    EXPECT_EQ(f.length()->text(), "0");
    EXPECT_FALSE(f.control<QLineEdit>("txtKeta")->isEnabled());
    EXPECT_EQ(f.name()->maxLength(), 128);
    EXPECT_EQ(f.defaultBox()->maxLength(), 30);
    EXPECT_EQ(f.control<QLabel>("lblSub_3")->text(), "以下は必要であれば設定して下さい");
    EXPECT_EQ(f.control<QCheckBox>("chkNotNull")->text(), "NULLを許可しない");
    EXPECT_EQ(f.control<QCheckBox>("chkUnique")->text(), "ユニーク(一意)に設定");
    EXPECT_EQ(f.control<QPushButton>("cmdExe")->text(), "登録(&R)");
    EXPECT_EQ(f.control<QPushButton>("cmdExe")->toolTip(), "現在の内容を登録します(Alt+R)");
    f.name()->setText("  FLAG  ");
    EXPECT_EQ(f.registered(), "FLAG\tYes/No型\t0\t\t\t");
}

TEST(ColumnDialog, TextTypeTakesALengthFromItsUpDown) {
    ColumnDialog f;
    f.dialog.S_Load(QString());
    f.name()->setText("NAME");
    f.chooseType("テキスト型");
    EXPECT_TRUE(f.length()->isEnabled());
    // One up-down on the box, wrapping inside 1-255.
    const auto upDowns = f.dialog.findChildren<UpDownControl*>("txtLen_UpDown");
    ASSERT_EQ(upDowns.size(), 1);
    EXPECT_EQ(f.length()->text(), "1");
    upDowns[0]->StepDown();
    EXPECT_EQ(f.length()->text(), "255");
    f.length()->setText("0");
    EXPECT_EQ(f.registered(), "warning: 長さを正しく入力して下さい！");
    EXPECT_EQ(f.messages->shown.back().icon, MsgIcon::Warning);
    EXPECT_EQ(f.messages->shown.back().title, "Quarnel for Access");
    f.length()->setText("1,000");
    EXPECT_EQ(f.registered(), "NAME\tテキスト型\t1000\t\t\t");
}

TEST(ColumnDialog, LengthsThatAreNoSixteenBitNumberAreRefused) {
    ColumnDialog f;
    f.dialog.S_Load("NAME\tテキスト型\t20\t\t\t");
    for (const char* text : {"40000", "-1", "abc", ""}) {
        f.length()->setText(QString::fromLatin1(text));
        EXPECT_EQ(f.registered(), "warning: 長さを正しく入力して下さい！") << text;
    }
    f.length()->setText("12abc");
    EXPECT_EQ(f.registered(), "NAME\tテキスト型\t12\t\t\t");
}

TEST(ColumnDialog, LeavingTheTextTypeStoresSizeZero) {
    ColumnDialog f;
    f.dialog.S_Load("NAME\tテキスト型\t50\t×\t'a'\t○");
    EXPECT_EQ(f.length()->text(), "50");
    f.chooseType("長整数型");
    EXPECT_FALSE(f.length()->isEnabled());
    EXPECT_EQ(f.length()->text(), "0");
    EXPECT_EQ(f.dialog.findChildren<UpDownControl*>("txtLen_UpDown").size(), 1);
    f.defaultBox()->setText("10");
    EXPECT_EQ(f.registered(), "NAME\t長整数型\t0\t×\t10\t○");
}

TEST(ColumnDialog, NameChecksInOrderWithTheirMessages) {
    ColumnDialog f;
    f.dialog.S_Load(QString());
    struct Case {
        QString name;
        QString message;
    };
    const Case cases[] = {
        {"   ", "カラム名を正しく入力して下さい！"},
        {QString(100, QChar(0x540D)), "カラム名が長すぎます！(最大128文字)"},  // 100 x 名: 200 bytes
        {"it's", "カラム名にシングルクォーテ－ションは使えません！"},
    };
    for (const Case& c : cases) {
        f.name()->setText(c.name);
        EXPECT_EQ(f.registered(), "warning: " + c.message) << c.name.toStdString();
    }
    f.name()->setText(QString(64, QChar(0x540D)));  // exactly 128 bytes
    EXPECT_EQ(f.registered(), QString(64, QChar(0x540D)) + "\tYes/No型\t0\t\t\t");
}

TEST(ColumnDialog, DefaultsAreQuotedForTheChosenType) {
    struct Case {
        const char* type;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {{"テキスト型", "abc", "'abc'"}, {"テキスト型", "'abc", "'abc'"},
                          {"テキスト型", "abc'", "'abc'"}, {"日付型", "2001/01/01", "#2001/01/01#"},
                          {"長整数型", "10", "10"},       {"メモ型", " x ", "' x '"}};
    for (const Case& c : cases) {
        ColumnDialog f;
        f.dialog.S_Load(QStringLiteral("C\t%1\t10\t\t\t").arg(QString::fromUtf8(c.type)));
        f.defaultBox()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.registered().section('\t', 4, 4), QString::fromUtf8(c.stored)) << c.type << " " << c.typed;
    }
}

TEST(ColumnDialog, LoadingToleratesUnknownLabelsShortTextsAndBadSizes) {
    {
        ColumnDialog f;
        f.dialog.S_Load("C\tテキスト\t10\t×\t1\t○");
        EXPECT_EQ(f.type()->currentText(), "Yes/No型");
        EXPECT_EQ(f.registered(), "C\tYes/No型\t0\t×\t1\t○");
    }
    {
        ColumnDialog f;
        f.dialog.S_Load("C\tテキスト型\t10");
        EXPECT_FALSE(f.control<QCheckBox>("chkNotNull")->isChecked());
        EXPECT_FALSE(f.control<QCheckBox>("chkUnique")->isChecked());
        EXPECT_TRUE(f.defaultBox()->text().isEmpty());
        EXPECT_EQ(f.registered(), "C\tテキスト型\t10\t\t\t");
    }
    {
        ColumnDialog f;
        f.dialog.S_Load("C\t長整数型\t4\tNOT NULL\t\t");
        EXPECT_EQ(f.length()->text(), "0");
        EXPECT_FALSE(f.control<QCheckBox>("chkNotNull")->isChecked());  // only × counts here
    }
    {
        ColumnDialog f;
        f.dialog.S_Load("C\tテキスト型\tx\t\t\t");
        EXPECT_EQ(f.length()->text(), "0");
        EXPECT_EQ(f.registered(), "warning: 長さを正しく入力して下さい！");
    }
}

TEST(ColumnDialog, ShowFormGivesBackTheTextItWasHandedUnlessRegistered) {
    DesignerFixture f;
    const QString spec = "C\tテキスト型\t10\t×\t'a'\t";
    QString result = "unset";
    withModal<frmColumn>([&] { result = frmColumn::F_ShowForm(QString()); }, [](frmColumn& d) { d.reject(); });
    EXPECT_EQ(result, "");
    withModal<frmColumn>([&] { result = frmColumn::F_ShowForm(spec); },
                         [](frmColumn& d) { d.findChild<QPushButton*>("cmdCancel")->click(); });
    EXPECT_EQ(result, spec);
    withModal<frmColumn>([&] { result = frmColumn::F_ShowForm(spec); }, [](frmColumn& d) { d.close(); });
    EXPECT_EQ(result, spec);
    withModal<frmColumn>([&] { result = frmColumn::F_ShowForm(spec); }, [](frmColumn& d) {
        d.findChild<QLineEdit*>("txtFieldName")->setText("D");
        d.findChild<QPushButton*>("cmdExe")->click();
    });
    EXPECT_EQ(result, "D\tテキスト型\t10\t×\t'a'\t");
}

TEST(ColumnDialog, EnterMovesTheFocusAndTheFocusedControlIsHighlighted) {
    ColumnDialog f;
    f.dialog.S_Load(QString());
    f.dialog.show();
    f.dialog.activateWindow();
    f.name()->setFocus();
    QApplication::processEvents();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(f.name(), &enter);
    EXPECT_TRUE(f.name()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f.type());
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    QApplication::sendEvent(f.type(), &back);
    EXPECT_EQ(QApplication::focusWidget(), f.name());
    EXPECT_EQ(f.name()->palette().color(QPalette::Base), QColor(255, 255, 100));
    EXPECT_EQ(f.type()->palette().color(QPalette::Base), QColor(255, 255, 255));
    f.dialog.hide();
}
