// The data search screen's list fill on the 200,000-row Orders table, offscreen: every row into
// the list as fast as the fill goes, and a search through the screen as a user runs it (count,
// the 10,000-row question answered Yes, the list up to its limit).
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "app/support/scripted_messages.h"
#include "catalog/table_def.h"
#include "core/app_state.h"
#include "data/frm_master_a.h"
#include "data/search_list_fill.h"
#include "jet/ado/connection.h"
#include "jet/ado/connection_string.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;

namespace {

bool connectTo(const QString& path) {
    AppState& s = appState();
    s.gMDBPath = path;
    s.gDBName = QStringLiteral("big_orders_200k");
    jet::ado::ConnectionSettings settings;
    settings.provider = jet::ado::Provider::Jet40;
    settings.dataSource = path.toStdString();
    s.gConnectString = QString::fromStdString(jet::ado::buildConnectionString(settings));
    s.gConn = std::make_shared<jet::ado::Connection>();
    if (jet::Status st = s.gConn->Open(s.gConnectString.toStdString()); !st) {
        std::fprintf(stderr, "bench_search: %s\n", st.error().description.c_str());
        return false;
    }
    return true;
}

void fillEveryRow() {
    appState().gIsTable = true;
    S_LoadTableDef(QStringLiteral("Orders"));
    QWidget host;
    host.resize(1000, 600);
    clsListViewEX list;
    list.setTargetPictureBox(&host);
    list.Create();
    list.setViewStyle(1);
    for (int i = 0; i <= appState().gColumnCount; ++i)
        list.ColumnHeaderAdd(-1, QString(), 100, appState().gColumns[static_cast<size_t>(i)].Name, 0);
    FillRequest request;
    request.sql = QStringLiteral("SELECT * FROM [Orders]");
    request.connectString = appState().gConnectString;
    request.columns = &appState().gColumns;
    QElapsedTimer timer;
    timer.start();
    const FillOutcome outcome = S_FillDataList(list, request);
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    std::printf("fill every row:   %d rows in %.2f s (%.0f rows/s)%s\n", outcome.rows, seconds,
                seconds > 0 ? outcome.rows / seconds : 0.0, outcome.error ? " with an error" : "");
}

void searchThroughTheScreen() {
    ScopedScriptedMessages messages;
    messages->answers = {MsgAnswer::Yes};  // the 10,000-row question
    appState().gIsTable = true;
    appState().gColumnCount = -1;
    auto screen = std::make_unique<frmMasterA>();
    screen->S_LoadForm(QStringLiteral("Orders"));
    QElapsedTimer timer;
    timer.start();
    screen->S_Search();
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    std::printf("screen search:    %d rows listed in %.2f s (count, key order, list limit)\n",
                screen->listView().ListItemsCount(), seconds);
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->close();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_search big_orders_200k.mdb\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir appDir;
    qputenv("QRNL_APP_DIR", appDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    S_InitAppState();
    if (!connectTo(QString::fromLocal8Bit(argv[1]))) return 1;
    fillEveryRow();
    searchThroughTheScreen();
    return 0;
}
