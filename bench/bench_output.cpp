// The file output and import screens on the 200,000-row Orders table, offscreen, through the
// screens' own code: `export FILE OUT [ROWS]` writes the table (or its first ROWS rows) as CSV
// with frmOutputA, in the key order or as the rows lie; `import FILE CSV` imports the CSV into
// Orders with frmImport. Each prints its time and the process's peak memory, so runs of
// different sizes show whether memory grows with the rows.
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/support/scripted_messages.h"
#include "catalog/table_def.h"
#include "core/app_state.h"
#include "jet/ado/connection.h"
#include "jet/ado/connection_string.h"
#include "output/frm_import.h"
#include "output/frm_output_a.h"

using namespace quarnel;

namespace {

bool connectTo(const QString& path) {
    AppState& s = appState();
    s.gMDBPath = path;
    jet::ado::ConnectionSettings settings;
    settings.provider = jet::ado::Provider::Jet40;
    settings.dataSource = path.toStdString();
    s.gConnectString = QString::fromStdString(jet::ado::buildConnectionString(settings));
    s.gConn = std::make_shared<jet::ado::Connection>();
    if (jet::Status st = s.gConn->Open(s.gConnectString.toStdString()); !st) {
        std::fprintf(stderr, "bench_output: %s\n", st.error().description.c_str());
        return false;
    }
    return true;
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString lastMessage(ScriptedMessageService& messages) { return messages.lastText(); }

int exportRows(const QString& out, const QString& rows, bool unordered) {
    ScopedScriptedMessages messages;
    appState().gIsTable = true;
    S_LoadTableDef(QStringLiteral("Orders"));
    // Without the key order the engine reads the rows as they lie instead of sorting them first.
    if (unordered) appState().gOrderByPK.clear();
    const long before = peakKb();
    frmOutputA screen;
    screen.S_Prepare(QStringLiteral("Orders"), rows.isEmpty() ? QString() : QStringLiteral("OrderID <= ") + rows);
    screen.findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(out);
    QElapsedTimer timer;
    timer.start();
    screen.cmdExe_Click();
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    std::printf("screen export (CSV, %s rows%s): %.2f s, peak %ld KB (%ld KB before the export): %s\n",
                rows.isEmpty() ? "all" : qPrintable(rows), unordered ? ", no key order" : ", key order", seconds,
                peakKb(), before,
                qPrintable(lastMessage(*messages)));
    return 0;
}

int importRows(const QString& csv) {
    ScopedScriptedMessages messages;
    appState().gIsTable = true;
    S_LoadTableDef(QStringLiteral("Orders"));
    const long before = peakKb();
    frmImport screen;
    screen.S_Prepare(QStringLiteral("Orders"));
    messages->files << csv;
    QElapsedTimer timer;
    timer.start();
    screen.cmdImport_Click();
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    std::printf("screen import (CSV): %.2f s, peak %ld KB (%ld KB before the import): %s\n", seconds, peakKb(), before,
                qPrintable(lastMessage(*messages)));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: bench_output export FILE.mdb OUT.csv [ROWS|all] [unordered] | import FILE.mdb IN.csv\n");
        return 2;
    }
    S_InitAppState();
    if (!connectTo(QString::fromLocal8Bit(argv[2]))) return 1;
    if (std::strcmp(argv[1], "export") == 0)
    {
        const QString rows = argc > 4 && std::strcmp(argv[4], "all") != 0 ? QString::fromLocal8Bit(argv[4]) : QString();
        return exportRows(QString::fromLocal8Bit(argv[3]), rows, argc > 5 && std::strcmp(argv[5], "unordered") == 0);
    }
    return importRows(QString::fromLocal8Bit(argv[3]));
}
