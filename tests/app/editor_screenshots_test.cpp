// Renders the record editor in each mode and the date and time assistant to PNG files for the
// documentation when QRNL_SCREENSHOT_DIR names a folder; skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "data/frm_date_time.h"
#include "editor_fixture.h"
#include "screenshot_support.h"

using namespace quarnel;
using quarnel::testing::grabTo;

TEST(EditorScreenshots, EveryModeOnAJapaneseTable) {
    // Skipped unless the folder variable is set.
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::EditorFixture f;
    SEARCH_OR_SKIP(f, "受注", true, "japanese/satoron_satorun_Northwind_ja.mdb");
    const char* names[] = {"editor_new", "editor_reuse", "editor_update", "editor_delete", "editor_view"};
    for (int mode = 0; mode < frmMasterB::kModeCount; ++mode) {
        // New entry starts from an empty form, while the other modes work on order 1002.
        if (mode > 0) f.selectRow("1002");
        f.openMode(mode);
        ASSERT_TRUE(f.editor()->isVisible());
        // In change mode one field is edited and another gets the focus, so the picture shows both
        // states.
        if (mode == 2) {
            f.editor()->activateWindow();
            QApplication::setActiveWindow(f.editor());
            f.field(12)->setText("1250");
            f.field(8)->setFocus();
            QApplication::processEvents();
        }
        EXPECT_TRUE(grabTo(*f.editor(), target + "/" + names[mode] + ".png"));
        f.editorButton("cmdEnd")->click();
    }
}

TEST(EditorScreenshots, PagedRowsAndTheDateTimeAssistant) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::EditorFixture f;
    SEARCH_OR_SKIP(f, "Table2", true, "jet3/testV1997.mdb", true);
    f.openMode(0);
    EXPECT_TRUE(grabTo(*f.editor(), target + "/editor_paged.png"));
    f.editorButton("cmdEnd")->click();

    frmDateTime assistant;
    // F_InputDateTime runs the assistant modally. The timer, queued on the assistant, fires in its
    // loop, takes the picture and rejects so the call returns.
    QTimer::singleShot(0, &assistant, [&assistant, &target] {
        EXPECT_TRUE(grabTo(assistant, target + "/date_time_assistant.png"));
        assistant.reject();
    });
    assistant.F_InputDateTime("2003/02/05 09:03:00");
}
