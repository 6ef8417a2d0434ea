#pragma once
// The data search screen opened on a copy of a test database, every box answered by the
// scripted message service.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "core/app_state.h"
#include "data/frm_master_a.h"
#include "main_fixture.h"
#include "ui/cls_list_view_ex.h"

namespace quarnel::testing {

struct SearchFixture : ConnectedFixture {
    QPointer<frmMasterA> screen;

    ~SearchFixture() { delete screen.data(); }

    // Connects and opens the screen on the object; false when the database is missing.
    bool open(const QString& object, bool isTable = true, const QString& database = "jet4/northwind.mdb",
              bool access97 = false) {
        if (!connect(database, access97)) return false;
        appState().gPathD = appState().gAppPath;
        reopen(object, isTable);
        return true;
    }
    void reopen(const QString& object, bool isTable = true) {
        delete screen.data();
        appState().gIsTable = isTable;
        appState().gColumnCount = -1;
        screen = new frmMasterA();
        screen->S_LoadForm(object);
    }
    template <typename T>
    T* control(const QString& name) const {
        return screen->findChild<T*>(name);
    }
    QPushButton* button(const QString& name) const { return control<QPushButton>(name); }
    QString display() const { return control<QLabel>("lblDisp")->text(); }
    clsListViewEX& list() const { return screen->listView(); }
    void setCondition(const QString& text) const { control<QPlainTextEdit>("txtSQL")->setPlainText(text); }
    QString condition() const { return control<QPlainTextEdit>("txtSQL")->toPlainText(); }
    void setKeyOrder(bool on) const { control<QCheckBox>("chkOrderBy")->setChecked(on); }
    // Searches with the condition; the questions get the queued answers.
    void search(const QString& text) const {
        setCondition(text);
        button("cmdSearchA_0")->click();
    }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < list().ListItemsCount(); ++r) out << list().ListItemsText(r, c);
        return out;
    }
};

#define SEARCH_OR_SKIP(f, object, ...) \
    if (!(f).open(object, ##__VA_ARGS__)) GTEST_SKIP() << "test database missing"

}  // namespace quarnel::testing
