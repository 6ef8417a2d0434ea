// The index and view designers opened from the main screen on copies of Northwind, the Japanese
// Northwind and an Access 97 file: an index with ascending and descending columns, unique, and a
// view joining two tables are made through the designers, listed by the main screen, then dropped
// there; after each step `qrnl check`, Jackcess and mdbtools read the file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

#include "browser/frm_main.h"
#include "catalog/object_lists.h"
#include "designers/frm_create_idx.h"
#include "designers/frm_create_vw.h"
#include "editor_fixture.h"
#include "main_fixture.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;
using quarnel::testing::expectSoundFile;
using quarnel::testing::toolOutput;

namespace {

struct DesignedObjects {
    const char* file;
    bool access97;
    const char* indexName;
    const char* indexTable;
    const char* ascending;
    const char* descending;
    const char* viewName;
    const char* firstSource;
    const char* firstAlias;
    const char* secondSource;
    const char* secondAlias;
    const char* joinCondition;  // the first condition the designer proposes
};

const DesignedObjects kFiles[] = {
    {"jet4/northwind.mdb", false, "IX_OrderCustomer", "Orders", "OrderID", "CustomerID", "VW_OrderCustomer", "Orders",
     "o", "Customers", "c", "c.CustomerID = o.CustomerID"},
    {"japanese/satoron_satorun_Northwind_ja.mdb", false, "受注_得意先索引", "受注", "受注コード", "得意先コード",
     "受注と得意先", "受注", "j", "得意先", "t", "j.得意先コード = t.得意先コード"},
    {"jet3/queryTestV1997.mdb", true, "IX_97", "Table1", "col1", "col2", "VW_97", "Table1", "a", "Table2", "b",
     "a.col1 = b.col1"},
};

// Closes and deletes a designer when the test ends, also after a failed assertion, so that no
// designer of one test is found by the next.
struct DesignerGuard {
    QPointer<QWidget> screen;
    ~DesignerGuard() { delete screen.data(); }
};

QWidget* openedScreen(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

class DesignerFiles : public ::testing::TestWithParam<DesignedObjects> {
protected:
    ConnectedFixture f;
    std::unique_ptr<frmMain> main;

    bool open() {
        if (!f.connect(QString::fromUtf8(GetParam().file), GetParam().access97)) return false;
        main = std::make_unique<frmMain>();
        main->S_Load();
        main->show();
        f.messages->shown.clear();
        return true;
    }
    void chooseKind(int kind) const {
        auto* kinds = main->findChild<QComboBox*>("cboKind");
        kinds->setCurrentIndex(kind);
        emit kinds->activated(kind);
    }
    int listedRow(const QString& name) const {
        auto& list = main->listView();
        for (int r = 0; r < list.ListItemsCount(); ++r)
            if (list.ListItemsText(r, 0).trimmed() == name) return r;
        return -1;
    }
    void dropListed(const QString& name) {
        const int row = listedRow(name);
        ASSERT_GE(row, 0) << name.toStdString();
        main->listView().LV_SetIndex(row);
        f.messages->answers = {MsgAnswer::Yes};
        main->S_DropSelected();
    }
    // mdbtools reads the structure: its PostgreSQL schema lists indexes as "<table>_<index>_idx".
    QString mdbSchema() const {
        int code = 0;
        const QString out = toolOutput("mdb-schema", {f.mdbPath, "postgres"}, &code);
        EXPECT_EQ(code, 0) << out.toStdString();
        return out;
    }
    QString mdbQueries() const {
        int code = 0;
        const QString out = toolOutput("mdb-queries", {"-1", f.mdbPath}, &code);
        EXPECT_EQ(code, 0) << out.toStdString();
        return out;
    }
    static bool haveMdbTools() { return !QStandardPaths::findExecutable("mdb-schema").isEmpty(); }
    QString indexMark() const {
        return (QString::fromUtf8(GetParam().indexTable) + "_" + QString::fromUtf8(GetParam().indexName) + "_idx")
            .toLower();
    }
};

}  // namespace

TEST_P(DesignerFiles, IndexMadeInTheDesignerIsListedAndDropped) {
    const DesignedObjects& p = GetParam();
    if (!open()) GTEST_SKIP() << "test database missing: " << p.file;
    chooseKind(2);
    main->findChild<QToolButton*>("cmdSubForm_2")->click();
    DesignerGuard opened{openedScreen("frmCreateIDX")};
    auto* designer = qobject_cast<frmCreateIDX*>(opened.screen.data());
    ASSERT_NE(designer, nullptr);
    EXPECT_FALSE(main->isVisible());

    designer->findChild<QLineEdit*>("txtIdxName")->setText(QString::fromUtf8(p.indexName));
    auto* tables = designer->findChild<QComboBox*>("cboTable");
    tables->setCurrentIndex(tables->findText(QString::fromUtf8(p.indexTable)));
    auto* columns = designer->findChild<QListWidget*>("lstField");
    for (int i = 0; i < columns->count(); ++i) {
        const QString name = columns->item(i)->text().mid(3);
        if (name == QString::fromUtf8(p.ascending) || name == QString::fromUtf8(p.descending))
            columns->item(i)->setCheckState(Qt::Checked);
        if (name == QString::fromUtf8(p.descending)) {
            columns->setCurrentRow(i);
            designer->findChild<QPushButton*>("cmdAscDesc")->click();
        }
    }
    designer->findChild<QCheckBox*>("chkUQ")->click();
    designer->findChild<QPushButton*>("cmdCreate_0")->click();
    ASSERT_EQ(f.messages->lastText(), "インデックスを作成しました。");
    EXPECT_EQ(f.messages->shown.size(), 1u);

    // The main screen's index list was refreshed while it was hidden.
    const int row = listedRow(QString::fromUtf8(p.indexName));
    ASSERT_GE(row, 0) << main->listView().ListItemsCount() << " " << main->listView().ListItemsText(0, 0).toStdString();
    EXPECT_EQ(main->listView().ListItemsText(row, 1), "--/UQ");
    EXPECT_EQ(main->listView().ListItemsText(row, 3), QString::fromUtf8(p.indexTable));
    EXPECT_EQ(F_IndexColumns(QString::fromUtf8(p.indexName), -1),
              "[" + QString::fromUtf8(p.ascending) + "] ASC, [" + QString::fromUtf8(p.descending) + "] DESC");
    expectSoundFile(f.mdbPath);
    if (haveMdbTools()) EXPECT_TRUE(mdbSchema().toLower().contains(indexMark()));

    designer->findChild<QPushButton*>("cmdExit")->click();
    QApplication::processEvents();
    EXPECT_TRUE(main->isVisible());
    dropListed(QString::fromUtf8(p.indexName));
    chooseKind(2);
    EXPECT_LT(listedRow(QString::fromUtf8(p.indexName)), 0);
    expectSoundFile(f.mdbPath);
    if (haveMdbTools()) EXPECT_FALSE(mdbSchema().toLower().contains(indexMark()));
}

TEST_P(DesignerFiles, ViewWithAJoinMadeInTheDesignerIsListedAndDropped) {
    const DesignedObjects& p = GetParam();
    if (!open()) GTEST_SKIP() << "test database missing: " << p.file;
    chooseKind(1);
    main->findChild<QAction*>("mnuSubForm_1")->trigger();
    DesignerGuard opened{openedScreen("frmCreateVW")};
    auto* designer = qobject_cast<frmCreateVW*>(opened.screen.data());
    ASSERT_NE(designer, nullptr);
    EXPECT_FALSE(main->isVisible());

    auto* sources = designer->findChild<QListWidget*>("lstTable");
    for (auto [source, alias] : {std::pair{p.firstSource, p.firstAlias}, std::pair{p.secondSource, p.secondAlias}}) {
        const auto found = sources->findItems(QString::fromUtf8(source), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << source;
        found[0]->setCheckState(Qt::Checked);
        sources->setCurrentItem(found[0]);
        f.messages->inputs.push_back(QString::fromUtf8(alias));
        designer->S_SetAlias();
    }
    designer->findChild<QLineEdit*>("txtViewName")->setText(QString::fromUtf8(p.viewName));
    designer->findChild<QPushButton*>("cmdMoveV_0")->click();
    ASSERT_TRUE(designer->F_OnSecondPage()) << f.messages->lastText().toStdString();
    EXPECT_TRUE(designer->F_BodyText().contains(" WHERE " + QString::fromUtf8(p.joinCondition) + "\r\n"))
        << designer->F_BodyText().toStdString();
    designer->findChild<QPushButton*>("cmdCreate_0")->click();
    ASSERT_EQ(f.messages->lastText(), "ビューを作成しました。");
    EXPECT_FALSE(designer->F_OnSecondPage());

    EXPECT_GE(listedRow(QString::fromUtf8(p.viewName)), 0);
    expectSoundFile(f.mdbPath);
    if (haveMdbTools()) EXPECT_TRUE(mdbQueries().split('\n').contains(QString::fromUtf8(p.viewName)));

    designer->close();
    QApplication::processEvents();
    EXPECT_TRUE(main->isVisible());
    dropListed(QString::fromUtf8(p.viewName));
    chooseKind(1);
    EXPECT_LT(listedRow(QString::fromUtf8(p.viewName)), 0);
    expectSoundFile(f.mdbPath);
    if (haveMdbTools()) EXPECT_FALSE(mdbQueries().split('\n').contains(QString::fromUtf8(p.viewName)));
}

std::string fileLabel(const ::testing::TestParamInfo<DesignedObjects>& info) {
    const char* const labels[] = {"Northwind", "JapaneseNorthwind", "Access97"};
    return labels[info.index];
}

INSTANTIATE_TEST_SUITE_P(Files, DesignerFiles, ::testing::ValuesIn(kFiles), fileLabel);
