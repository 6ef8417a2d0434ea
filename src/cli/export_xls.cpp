// qrnl export FILE TABLE --format xls OUT.xls: the rows of one table as an Excel workbook, laid
// out as the data export to Excel lays them out: one sheet named after the table, a heading row
// of column names filled with colour 37, text columns in the "@" format, thin borders, and the
// whole sheet in ＭＳ ゴシック. Values land in cells of the type Excel gives their text form:
// numbers as numbers, dates and times as dates, yes/no as booleans, NULL and binary data as
// empty cells. The export stops at the sheet's last row and keeps the rows written so far.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cli/export_xls.h"
#include "cli/messages.h"
#include "cli/open_database.h"
#include "jet/catalog/database.h"
#include "sheet/value_cells.h"
#include "xls/workbook.h"

namespace {

constexpr const char* kStoppedMessage = "出力処理を中断しました。(途中までのデータは出力)";
using sheet::kSheetRows;

int fail(const std::string& description) { return qrnl::fail(description); }

}  // namespace

int exportXls(const qrnl::CommandArgs& args, const std::string& outPath) {
    auto db = qrnl::openDatabase(args, args.positional[0]);
    if (!db.isOk()) return fail(db.error().description);
    // Held for the whole command: another program's commit waits, so one state is read throughout.
    auto reading = (*db)->holdForReading();
    if (!reading.isOk()) return fail(reading.error().description);
    auto def = (*db)->tableDef(args.positional[1]);
    if (!def.isOk()) return fail(def.error().description);
    jet::TableCursor cursor = (*db)->openCursor(*def);
    if (!cursor.next()) {
        if (!cursor.status()) return fail(cursor.status().error().description);
        std::cout << "データはありません！\n";
        return 0;
    }

    // The cells wait beside the target, on the disk the workbook goes to, rather than in /tmp.
    const std::string folder = std::filesystem::path(outPath).parent_path().string();
    auto book = xls::Workbook::create({.spoolDirectory = folder.empty() ? "." : folder});
    if (!book.isOk()) return fail(book.error().description);
    auto styles = sheet::makeStyles(*book, !args.hasFlag("no-border"));
    if (!styles.isOk()) return fail(styles.error().description);
    auto added = book->addSheet(def->name);
    if (!added.isOk()) return fail(added.error().description);
    xls::Worksheet& sheet = **added;

    uint32_t row = 0;
    if (!args.hasFlag("no-header")) {
        for (uint32_t c = 0; c < def->columns.size(); ++c)
            if (auto s = sheet.setText(0, c, def->columns[c].name, styles->heading); !s)
                return fail(s.error().description);
        row = 1;
    }
    bool stopped = false;
    do {
        if (row == kSheetRows) {
            stopped = true;
            break;
        }
        const auto& values = cursor.values();
        for (uint32_t c = 0; c < values.size(); ++c)
            if (auto s = sheet::writeValue(sheet, row, c, values[c], *styles, def->columns[c].isText()); !s)
                return fail(s.error().description);
        ++row;
    } while (cursor.next());
    if (!cursor.status()) return fail(cursor.status().error().description);

    if (auto s = book->save(outPath); !s) return fail(s.error().description);
    if (stopped) {
        std::cerr << "qrnl: Excelのシートの行数の上限(65,536行)に達しました。\n" << kStoppedMessage << "\n";
        return 1;
    }
    std::cout << "出力しました。\n";
    return 0;
}


