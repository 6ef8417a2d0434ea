// Writing an .xls workbook: SHEETS sheets of ROWS rows x 10 columns (numbers, unique and repeated
// texts, dates, currency, booleans, blanks, all bordered), then the time and the peak memory.
// With a CSV path it also writes the first sheet's rows as CSV, for LibreOffice as a yardstick.
//   bench_xls ROWS SHEETS OUT.xls [OUT.csv]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_phases.h"
#include "xls/workbook.h"

namespace {
constexpr int kColumns = 10;

template <typename T>
T must(xls::Result<T> r) {
    if (!r.isOk()) benchFail("bench_xls", r.error().description);
    return std::move(r).value();
}

void must(const xls::Status& s) {
    if (!s) benchFail("bench_xls", s.error().description);
}

std::string code(uint32_t r) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%05u", r % 1000);
    return buf;
}

long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) benchFail("bench_xls", "usage: bench_xls ROWS SHEETS OUT.xls [OUT.csv]");
    const uint32_t rows = static_cast<uint32_t>(std::atol(argv[1]));
    const int sheets = std::atoi(argv[2]);
    const std::string out = argv[3];

    if (argc > 4) {
        std::ofstream csv(argv[4], std::ios::binary);
        for (int c = 0; c < kColumns; ++c) csv << (c ? "," : "") << "列" << c + 1;
        csv << "\n";
        for (uint32_t r = 1; r < rows; ++r)
            csv << r << ",名前" << r << "," << 45292 + r / 1440.0 << "," << r * 1.25 << ","
                << (r % 2 == 0 ? "TRUE" : "FALSE") << "," << code(r) << "," << (r % 3 ? "東京" : "大阪") << ","
                << r * 0.001 << ",," << -static_cast<double>(r) << "\n";
    }

    const double seconds = timed([&] {
        xls::Workbook book = must(xls::Workbook::create());
        const xls::Font gothic{"ＭＳ ゴシック"};
        const auto heading = must(book.addStyle({.font = gothic,
                                                 .fillColorIndex = 37,
                                                 .thinBorders = true,
                                                 .alignment = xls::HorizontalAlignment::Center}));
        const auto text = must(book.addStyle({.font = gothic, .numberFormat = xls::kTextFormat, .thinBorders = true}));
        const auto date =
            must(book.addStyle({.font = gothic, .numberFormat = "yyyy/mm/dd hh:mm:ss", .thinBorders = true}));
        const auto money = must(book.addStyle({.font = gothic, .numberFormat = "\"¥\"#,##0", .thinBorders = true}));
        const auto plain = must(book.addStyle({.font = gothic, .thinBorders = true}));
        for (int s = 0; s < sheets; ++s) {
            xls::Worksheet& sheet = *must(book.addSheet("Sheet" + std::to_string(s + 1)));
            for (int c = 0; c < kColumns; ++c) must(sheet.setText(0, c, "列" + std::to_string(c + 1), heading));
            for (uint32_t r = 1; r < rows; ++r) {
                must(sheet.setNumber(r, 0, r, plain));
                must(sheet.setText(r, 1, "名前" + std::to_string(s * rows + r), text));
                must(sheet.setNumber(r, 2, 45292 + r / 1440.0, date));
                must(sheet.setNumber(r, 3, r * 1.25, money));
                must(sheet.setBoolean(r, 4, r % 2 == 0, plain));
                must(sheet.setText(r, 5, code(r), text));
                must(sheet.setText(r, 6, r % 3 ? "東京" : "大阪", text));
                must(sheet.setNumber(r, 7, r * 0.001, plain));
                must(sheet.setBlank(r, 8, text));
                must(sheet.setNumber(r, 9, -static_cast<double>(r), plain));
            }
        }
        must(book.save(out));
    });
    std::printf("bench_xls: %u rows x %d columns x %d sheets: %.3f s, peak %ld KB\n", rows, kColumns, sheets, seconds,
                peakKilobytes());
    return 0;
}
