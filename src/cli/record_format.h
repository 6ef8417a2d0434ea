#pragma once
// The forms `qrnl export` writes a table's rows in, beside the default CSV of csv_format.h:
//   csv, tsv    delimited text; the delimiter, the quoting, the header, the text of NULL chosen
//   json        one array of objects, a column name per key
//   jsonl       one object a line
//   insert      one INSERT statement a row in a dialect's SQL, inside one transaction
// Dates follow a strftime-like pattern and binary data is hexadecimal, base64 or left out, in
// every form but insert, whose literals are the dialect's own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/sql_dialect.h"
#include "jet/common/value.h"

namespace jet::csv {

enum class OutputFormat { Csv, Tsv, Json, Jsonl, Insert };
enum class QuoteStyle {
    Text,     // texts always, nothing else: an empty text and NULL stay apart
    Minimal,  // only a field holding the delimiter, a quote or a line break (and empty text)
    All,      // every field but NULL
    None,     // never
};
enum class BinaryStyle { Hex, Base64, Omit };

struct ExportOptions {
    OutputFormat format = OutputFormat::Csv;
    char delimiter = ',';
    QuoteStyle quote = QuoteStyle::Text;
    bool header = true;
    std::string lineEnd = "\r\n";
    std::string dateFormat;  // empty: YYYY-MM-DD HH:MM:SS
    BinaryStyle binary = BinaryStyle::Hex;
    std::string nullText;    // delimited forms only
    Dialect dialect = Dialect::Sqlite;  // insert only
    size_t rowsPerInsert = 1;           // insert: rows one INSERT statement carries
    bool transaction = true;            // insert: BEGIN before the rows, COMMIT after

    // The defaults of each form (tsv: tab, minimal quoting, LF).
    static ExportOptions forFormat(OutputFormat f);
};

std::optional<OutputFormat> outputFormatNamed(std::string_view name);
std::optional<QuoteStyle> quoteStyleNamed(std::string_view name);
std::optional<BinaryStyle> binaryStyleNamed(std::string_view name);

void appendBase64(std::string& out, const Bytes& bytes);
// The bytes appendBase64 wrote; nullopt for text that is not base64 (padding required).
std::optional<Bytes> parseBase64(std::string_view text);

// Writes one table's rows: start(), one record() a row, end().
class RecordFormatter {
public:
    RecordFormatter(ExportOptions options, std::string table, std::vector<std::string> columns);

    void start(std::string& out);
    void record(std::string& out, const std::vector<Value>& values);
    void end(std::string& out);
    // One value as a delimited form writes it (its quoting, date and binary forms, NULL text),
    // for the layouts that place fields themselves.
    void field(std::string& out, const Value& v) { delimitedField(out, v); }

private:
    void delimitedRecord(std::string& out, const std::vector<Value>& values);
    void delimitedField(std::string& out, const Value& v);
    void delimitedText(std::string& out, std::string_view text, bool isText);
    void jsonObject(std::string& out, const std::vector<Value>& values);
    void jsonValue(std::string& out, const Value& v);
    void insertStatement(std::string& out, const std::vector<Value>& values);
    void dateText(std::string& out, double days);
    bool binaryText(std::string& out, const Bytes& bytes);  // false: left out

    ExportOptions options_;
    bool plainCsv_;  // the default form: csv_format's fast path
    std::vector<std::string> jsonKeys_;  // "name": ready to append
    std::string insertHead_;             // INSERT INTO t (a, b) VALUES (
    std::vector<std::string> columns_;
    size_t records_ = 0;
    std::string scratch_;
};

}  // namespace jet::csv
