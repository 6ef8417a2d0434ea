#include "cli/export_options.h"

#include "cli/messages.h"

namespace qrnl {

std::vector<std::string> exportValueOptions() {
    return {"format", "delimiter", "quote", "date-format", "binary", "null", "dialect", "line-end"};
}

std::vector<std::string> exportSwitches() { return {"no-header"}; }

Text exportOptionsHelp() {
    return {
    "  --format F        csv(既定) tsv json jsonl insert xls\n"
    "  --delimiter C     区切り文字 (1文字、\\t または tab はタブ)\n"
    "  --quote Q         text(既定: テキストだけ囲む) minimal all none\n"
    "  --no-header       見出し行を書かない\n"
    "  --date-format F   日付の形式 (%Y %y %m %d %H %M %S %F %T; 既定 \"%Y-%m-%d %H:%M:%S\")\n"
    "  --binary B        バイナリを hex(既定) base64 omit(書かない)\n"
    "  --null TEXT       NULL の代わりに書く文字列 (既定は空)\n"
    "  --dialect D       insert の SQL: sqlite(既定) postgres mysql access\n"
    "  --line-end E      crlf(csv の既定) lf\n",
    "  --format F        csv (default) tsv json jsonl insert xls\n"
    "  --delimiter C     field delimiter (one character; \\t or tab for a tab)\n"
    "  --quote Q         text (default: quote texts only) minimal all none\n"
    "  --no-header       no heading line\n"
    "  --date-format F   dates as %Y %y %m %d %H %M %S %F %T (default \"%Y-%m-%d %H:%M:%S\")\n"
    "  --binary B        binary data as hex (default) base64 omit\n"
    "  --null TEXT       text written for NULL (default empty)\n"
    "  --dialect D       SQL of insert: sqlite (default) postgres mysql access\n"
    "  --line-end E      crlf (default of csv) lf\n"};
}

namespace {

bool bad(std::string& reason, const std::string& option, const std::string& value) {
    reason = say("--" + option + " に " + value + " は使えません", "--" + option + " does not take " + value);
    return false;
}

}  // namespace

bool readExportOptions(const CommandArgs& args, jet::csv::ExportOptions& options, std::string& reason) {
    using namespace jet::csv;
    const std::string formatName = args.option("format", "csv");
    auto format = outputFormatNamed(formatName);
    if (!format) return bad(reason, "format", formatName);
    options = ExportOptions::forFormat(*format);
    options.header = !args.hasFlag("no-header");
    if (args.options.count("delimiter")) {
        std::string d = args.option("delimiter");
        if (d == "\\t" || d == "tab") d = "\t";
        if (d.size() != 1 || d == "\"" || d == "\r" || d == "\n") return bad(reason, "delimiter", d);
        options.delimiter = d[0];
    }
    if (args.options.count("quote")) {
        auto q = quoteStyleNamed(args.option("quote"));
        if (!q) return bad(reason, "quote", args.option("quote"));
        options.quote = *q;
    }
    if (args.options.count("binary")) {
        auto b = binaryStyleNamed(args.option("binary"));
        if (!b) return bad(reason, "binary", args.option("binary"));
        options.binary = *b;
    }
    if (args.options.count("dialect")) {
        auto d = dialectNamed(args.option("dialect"));
        if (!d) return bad(reason, "dialect", args.option("dialect"));
        options.dialect = *d;
    }
    if (args.options.count("line-end")) {
        std::string e = args.option("line-end");
        if (e != "crlf" && e != "lf") return bad(reason, "line-end", e);
        options.lineEnd = e == "crlf" ? "\r\n" : "\n";
    }
    options.dateFormat = args.option("date-format");
    options.nullText = args.option("null");
    return true;
}

}  // namespace qrnl
