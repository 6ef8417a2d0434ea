// Renders the index designer and both pages of the view designer on the Japanese Northwind to PNG
// files for the documentation when QRNL_SCREENSHOT_DIR names a folder; skipped otherwise.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "designers/frm_create_idx.h"
#include "designers/frm_create_vw.h"
#include "main_fixture.h"
#include "screenshot_support.h"

using namespace quarnel;
using quarnel::testing::grabTo;

TEST(DesignerScreenshots, IndexAndViewDesignersOnAJapaneseDatabase) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "japanese/satoron_satorun_Northwind_ja.mdb");

    frmCreateIDX index;
    index.S_Load();
    index.findChild<QLineEdit*>("txtIdxName")->setText("受注_得意先索引");
    auto* tables = index.findChild<QComboBox*>("cboTable");
    tables->setCurrentIndex(tables->findText("受注"));
    auto* columns = index.findChild<QListWidget*>("lstField");
    columns->item(0)->setCheckState(Qt::Checked);
    columns->item(1)->setCheckState(Qt::Checked);
    columns->setCurrentRow(1);
    index.S_ToggleDirection();
    index.findChild<QCheckBox*>("chkUQ")->click();
    index.resize(460, 420);
    EXPECT_TRUE(grabTo(index, target + "/index_designer.png"));
    index.hide();

    frmCreateVW view;
    view.S_Load();
    view.findChild<QLineEdit*>("txtViewName")->setText("受注と得意先");
    auto* sources = view.findChild<QListWidget*>("lstTable");
    for (auto [name, alias] : {std::pair{"受注", "j"}, std::pair{"得意先", "t"}}) {
        QListWidgetItem* item = sources->findItems(QString::fromUtf8(name), Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << name;
        item->setCheckState(Qt::Checked);
        sources->setCurrentItem(item);
        f.messages->inputs.push_back(QString::fromUtf8(alias));
        view.S_SetAlias();
    }
    EXPECT_TRUE(grabTo(view, target + "/view_designer_sources.png"));
    view.S_MoveNext();
    ASSERT_TRUE(view.F_OnSecondPage()) << f.messages->lastText().toStdString();
    EXPECT_TRUE(grabTo(view, target + "/view_designer_sql.png"));
    view.hide();
}
