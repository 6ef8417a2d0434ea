// qrnl import FILE TABLE DATA: the records of a CSV or TSV file (standard input for "-") added to
// a table as rows, read with the options `qrnl export` writes with, so that an export imports
// again unchanged. The whole file is one transaction: a line the table cannot take stops the
// import with its line number, and the database is left byte for byte as it was. --batch N
// commits every N rows instead, and a failure then says how many rows stayed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "cli/command.h"
#include "cli/csv_reader.h"
#include "cli/export_options.h"
#include "cli/import_value.h"
#include "cli/messages.h"
#include "cli/open_database.h"
#include "jet/common/column_types.h"
#include "jet/common/name_compare.h"
#include "jet/schema/table_definition.h"
#include "jet/write/row_rules.h"
#include "jet/write/statement.h"
#include "jet/write/table_editor.h"

namespace {

using jet::csv::CsvField;
using jet::csv::CsvReadError;
using jet::csv::CsvReader;
using jet::csv::ExportOptions;
using jet::csv::FieldProblem;
using qrnl::say;

// Columns made by --create: text of the largest size, which any field fits until it is longer.
constexpr int64_t kCreatedTextSize = 255;

struct ImportSettings {
    std::string databasePath, table, dataPath;
    ExportOptions format;
    jet::csv::CsvReaderOptions reading;
    bool create = false;
    size_t batchRows = 0;  // 0: the whole file in one transaction
};

// Why a line was refused, worded for the user, with the line it stands on.
struct Refusal {
    long line = 0;  // 0: no line of the input (the table is missing, the input unreadable)
    std::string reason;
    bool aboutInput = false;  // the input could not be read: named even without a line
};

std::string inputName(const ImportSettings& s) { return s.dataPath == "-" ? say("標準入力", "standard input") : s.dataPath; }

std::string readErrorText(const CsvReadError& e, const ImportSettings& s) {
    switch (e.kind) {
        case CsvReadError::Kind::Io: return e.detail;
        case CsvReadError::Kind::UnclosedQuote: return say("引用符が閉じていません", "a quote is not closed");
        case CsvReadError::Kind::TextAfterQuote:
            return say("閉じた引用符の後に文字があります", "text follows a closing quote");
        case CsvReadError::Kind::BadText:
            return s.reading.encoding == jet::csv::TextEncoding::Utf8
                       ? say("UTF-8 として読めない文字があります (Shift-JIS のファイルなら --encoding cp932)",
                             "text that is not UTF-8 (for a Shift-JIS file give --encoding cp932)")
                       : say("cp932 (Shift-JIS) として読めない文字があります", "text that is not cp932 (Shift-JIS)");
    }
    return {};
}

std::string fieldProblemText(FieldProblem p, const ImportSettings& s) {
    switch (p) {
        case FieldProblem::NotHex: return say("16進数として読めません", "not hexadecimal");
        case FieldProblem::NotBase64: return say("base64 として読めません", "not base64");
        case FieldProblem::NotDate:
            return say("日付の形式 " + s.format.dateFormat + " に合いません",
                       "does not match the date format " + s.format.dateFormat);
        case FieldProblem::None: break;
    }
    return {};
}

std::string columnText(const std::string& column, const std::string& reason) {
    return say("列 " + column + ": ", "column " + column + ": ") + reason;
}

// Reads the records and adds them as rows. Holds what stays the same across transactions.
class RowImporter {
public:
    RowImporter(jet::Database& db, const ImportSettings& settings, CsvReader& reader)
        : db_(db), s_(settings), reader_(reader) {}

    // The heading (or the table's order without one), after --create has made the table.
    std::optional<Refusal> prepare();
    // Adds up to `limit` records (0: all); false when a record was refused (see refusal()).
    jet::Status addRows(size_t limit, bool& atEnd);
    const std::optional<Refusal>& refusal() const { return refusal_; }
    size_t rowsRead() const { return rowsRead_; }

private:
    std::optional<Refusal> mapHeading(const std::vector<CsvField>& heading);
    jet::Status refuse(std::string reason) {
        refusal_ = Refusal{reader_.line(), std::move(reason)};
        return jet::Error(jet::err::Generic, refusal_->reason);
    }
    jet::Status addRecord(jet::TableEditor& editor);
    std::string blameColumn(const jet::TableDef& def, const jet::Error& error);

    jet::Database& db_;
    const ImportSettings& s_;
    CsvReader& reader_;
    std::vector<CsvField> fields_;
    std::vector<size_t> columnOf_;  // the table column of each field
    std::vector<jet::ValueKind> kinds_;
    std::vector<jet::Value> values_;
    std::vector<bool> given_;
    std::optional<Refusal> refusal_;
    size_t rowsRead_ = 0;
};

std::optional<Refusal> RowImporter::prepare() {
    if (s_.format.header && !reader_.next(fields_)) {
        if (const CsvReadError* e = reader_.error()) return Refusal{e->line, readErrorText(*e, s_), true};
        if (s_.create) return Refusal{1, say("見出しの行がありません", "there is no heading line")};
        fields_.clear();
    }
    if (s_.create) {
        // The statement is built, not written as SQL text, so no heading can change what it does.
        jet::sql::CreateTableStmt create;
        create.name = s_.table;
        for (const CsvField& f : fields_) {
            jet::sql::ColumnDef column;
            column.name = f.text;
            column.type = {"TEXT", {kCreatedTextSize}};
            create.columns.push_back(std::move(column));
        }
        if (jet::Status made = jet::createTable(db_, create); !made) return Refusal{1, made.error().description};
    }
    auto def = db_.tableDef(s_.table);
    if (!def.isOk()) return Refusal{0, def.error().description};
    for (const auto& c : def->columns) kinds_.push_back(jet::valueKindOf(c.type));
    if (s_.format.header && !fields_.empty()) return mapHeading(fields_);
    for (size_t i = 0; i < def->columns.size(); ++i) columnOf_.push_back(i);
    return std::nullopt;
}

std::optional<Refusal> RowImporter::mapHeading(const std::vector<CsvField>& heading) {
    auto def = db_.tableDef(s_.table);
    if (!def.isOk()) return Refusal{0, def.error().description};
    std::vector<bool> taken(def->columns.size(), false);
    for (const CsvField& name : heading) {
        size_t at = 0;
        while (at < def->columns.size() && !jet::sameName(def->columns[at].name, name.text)) ++at;
        if (at == def->columns.size())
            return Refusal{reader_.line(), say("見出しの " + name.text + " という列は " + def->name + " にありません",
                                               "the heading names " + name.text + ", no column of " + def->name)};
        if (taken[at])
            return Refusal{reader_.line(), say("見出しに列 " + name.text + " が二度あります",
                                               "the heading names column " + name.text + " twice")};
        taken[at] = true;
        columnOf_.push_back(at);
    }
    return std::nullopt;
}

jet::Status RowImporter::addRows(size_t limit, bool& atEnd) {
    auto editor = jet::TableEditor::open(db_, s_.table);
    if (!editor.isOk()) return editor.error();
    values_.assign((*editor)->table().columns.size(), jet::Value());
    given_.assign(values_.size(), false);
    for (size_t added = 0; limit == 0 || added < limit;) {
        if (!reader_.next(fields_)) {
            if (const CsvReadError* e = reader_.error()) {
                refusal_ = Refusal{e->line, readErrorText(*e, s_), true};
                return jet::Error(jet::err::Generic, refusal_->reason);
            }
            atEnd = true;
            return jet::Status::ok();
        }
        // A blank line is no record, unless one empty field is what a one-column table's row looks like.
        if (fields_.size() == 1 && fields_[0].text.empty() && !fields_[0].quoted && columnOf_.size() > 1) continue;
        if (jet::Status s = addRecord(**editor); !s) return s;
        ++added;
    }
    return jet::Status::ok();
}

jet::Status RowImporter::addRecord(jet::TableEditor& editor) {
    if (fields_.size() != columnOf_.size())
        return refuse(say("フィールドが " + std::to_string(fields_.size()) + " 個あります (" +
                              std::to_string(columnOf_.size()) + " 個のはずです)",
                          std::to_string(fields_.size()) + " fields where " + std::to_string(columnOf_.size()) +
                              " were expected"));
    const jet::TableDef& def = editor.table();
    std::fill(given_.begin(), given_.end(), false);
    for (size_t f = 0; f < fields_.size(); ++f) {
        const size_t c = columnOf_[f];
        jet::csv::FieldValue v = jet::csv::importFieldValue(fields_[f], kinds_[c], s_.format);
        if (v.problem != FieldProblem::None)
            return refuse(columnText(def.columns[c].name, fieldProblemText(v.problem, s_)));
        if (!v.value) continue;
        values_[c] = std::move(*v.value);
        given_[c] = true;
    }
    auto added = editor.insertRow(values_, given_);
    if (!added.isOk()) return refuse(blameColumn(def, added.error()));
    ++rowsRead_;
    return jet::Status::ok();
}

// The engine converts the whole row at once; when one value is what it could not take, the
// message names that value's column.
std::string RowImporter::blameColumn(const jet::TableDef& def, const jet::Error& error) {
    for (size_t c = 0; c < def.columns.size(); ++c) {
        if (!given_[c]) continue;
        auto converted = jet::toColumnValue(values_[c], def.columns[c], db_.codec());
        if (!converted.isOk()) return columnText(def.columns[c].name, converted.error().description);
    }
    return error.description;
}

std::string refusalText(const ImportSettings& s, const Refusal& r, size_t kept) {
    std::string where = r.line > 0      ? say(inputName(s) + " の " + std::to_string(r.line) + " 行目: ",
                                              inputName(s) + " line " + std::to_string(r.line) + ": ")
                        : r.aboutInput ? inputName(s) + ": "
                                       : std::string();
    std::string outcome = s.batchRows == 0 || kept == 0
                              ? say(" (何も取り込んでいません)", " (nothing imported)")
                              : say(" (それまでの " + std::to_string(kept) + " 件は取り込み済みです)",
                                    " (" + std::to_string(kept) + " rows before it were imported)");
    return where + r.reason + outcome;
}

int importRows(const qrnl::CommandArgs& args, const ImportSettings& s, int dataFd) {
    auto db = qrnl::openDatabase(args, s.databasePath, jet::OpenMode::ReadWrite);
    if (!db.isOk()) return qrnl::fail(db.error().description);
    CsvReader reader(dataFd, s.reading);
    RowImporter importer(**db, s, reader);
    size_t kept = 0;
    std::optional<Refusal> refused;
    bool atEnd = false;
    bool first = true;
    while (!atEnd && !refused) {
        jet::Status done = jet::runAtomically(**db, [&]() -> jet::Status {
            // The table is made, and its heading read, inside the first transaction, so a
            // refused file leaves no new table behind either.
            if (first) {
                first = false;
                if ((refused = importer.prepare())) return jet::Error(jet::err::Generic, refused->reason);
            }
            return importer.addRows(s.batchRows, atEnd);
        });
        if (done) {
            kept = importer.rowsRead();
            continue;
        }
        if (!refused) refused = importer.refusal() ? *importer.refusal() : Refusal{0, done.error().description};
    }
    if (refused) return qrnl::fail(refusalText(s, *refused, kept));
    std::cout << say(std::to_string(kept) + " 件のレコードを取り込みました。", std::to_string(kept) + " records imported.")
              << "\n";
    return 0;
}

std::optional<jet::csv::TextEncoding> encodingNamed(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name == "utf-8" || name == "utf8") return jet::csv::TextEncoding::Utf8;
    if (name == "cp932" || name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "windows-31j")
        return jet::csv::TextEncoding::Cp932;
    return std::nullopt;
}

int runImport(const qrnl::CommandArgs& args) {
    if (args.positional.size() != 3) return qrnl::usageError(args);
    ImportSettings s;
    s.databasePath = args.positional[0];
    s.table = args.positional[1];
    s.dataPath = args.positional[2];
    std::string reason;
    if (!qrnl::readExportOptions(args, s.format, reason)) return qrnl::usageError(args, reason);
    using jet::csv::OutputFormat;
    if (s.format.format != OutputFormat::Csv && s.format.format != OutputFormat::Tsv)
        return qrnl::usageError(args, say("--format に " + args.option("format") + " は使えません (csv か tsv)",
                                          "--format " + args.option("format") + " cannot be imported (csv or tsv)"));
    s.reading.delimiter = s.format.delimiter;
    s.reading.quotes = s.format.quote != jet::csv::QuoteStyle::None;
    if (args.options.count("encoding")) {
        auto e = encodingNamed(args.option("encoding"));
        if (!e) return qrnl::usageError(args, say("--encoding に " + args.option("encoding") + " は使えません",
                                                  "--encoding does not take " + args.option("encoding")));
        s.reading.encoding = *e;
    }
    if (args.options.count("batch")) {
        const std::string n = args.option("batch");
        char* end = nullptr;
        unsigned long long rows = std::strtoull(n.c_str(), &end, 10);
        if (n.empty() || *end || n[0] == '-' || rows == 0 || rows > 100000000)
            return qrnl::usageError(args, say("--batch に " + n + " は使えません", "--batch does not take " + n));
        s.batchRows = size_t(rows);
    }
    s.create = args.hasFlag("create");
    if (s.create && !s.format.header)
        return qrnl::usageError(args, say("--create には見出しの行が要ります (--no-header とは使えません)",
                                          "--create takes the columns from the heading (not with --no-header)"));

    int fd = STDIN_FILENO;
    if (s.dataPath != "-") {
        fd = ::open(s.dataPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return qrnl::fail(s.dataPath + ": " + std::strerror(errno));
    }
    int status = importRows(args, s, fd);
    if (fd != STDIN_FILENO) ::close(fd);
    return status;
}

std::vector<std::string> valueOptions() {
    std::vector<std::string> v = qrnl::exportValueOptions();
    v.push_back("encoding");
    v.push_back("batch");
    return v;
}

std::vector<std::string> switches() {
    std::vector<std::string> v = qrnl::exportSwitches();
    v.push_back("create");
    return v;
}

const qrnl::RegisterCommand kImport(qrnl::Command{
    "import", "import FILE TABLE DATA.csv|- [OPTIONS]", valueOptions(), runImport,
    {"CSV や TSV のファイルを表に取り込む", "add the records of a CSV or TSV file to a table"},
    {"  --format F        csv(既定) tsv\n"
     "  --delimiter C     区切り文字 (1文字、\\t または tab はタブ)\n"
     "  --quote Q         text(既定) minimal all: \"...\" で囲んだフィールドを読む; none: 引用符も文字のうち\n"
     "  --no-header       1行目から行として読む (既定は1行目が列名の見出し)\n"
     "  --date-format F   日付の形式 (%Y %y %m %d %H %M %S %F %T; 既定 \"%Y-%m-%d %H:%M:%S\" ほか Jet の読む形)\n"
     "  --binary B        バイナリを hex(既定) base64 omit(読まずに既定値)\n"
     "  --null TEXT       NULL を表す文字列 (既定は空; 引用符で囲めば文字列)\n"
     "  --encoding E      utf-8(既定) cp932(Shift-JIS)\n"
     "  --create          見出しの列名で新しい表を作る (列はすべて TEXT(255))\n"
     "  --batch N         N 行ごとに確定する (既定はファイル全体で1つ: 失敗すれば何も残さない)\n"
     "DATA に - を与えると標準入力から読みます。\n",
     "  --format F        csv (default) tsv\n"
     "  --delimiter C     field delimiter (one character; \\t or tab for a tab)\n"
     "  --quote Q         text (default) minimal all: read fields in \"...\"; none: quotes are plain text\n"
     "  --no-header       the first line is a record (by default it names the columns)\n"
     "  --date-format F   dates as %Y %y %m %d %H %M %S %F %T (default \"%Y-%m-%d %H:%M:%S\" and Jet's forms)\n"
     "  --binary B        binary data as hex (default) base64 omit (not read: the default value)\n"
     "  --null TEXT       the text that stands for NULL (default empty; quoted, it is text)\n"
     "  --encoding E      utf-8 (default) cp932 (Shift-JIS)\n"
     "  --create          make a new table with the heading's names (every column TEXT(255))\n"
     "  --batch N         commit every N rows (default: the whole file at once, nothing kept on failure)\n"
     "DATA - reads standard input.\n"},
    switches()});

}  // namespace
