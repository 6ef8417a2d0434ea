// Text as the row encoder stores it in Jet 4: compressed to one byte a character where the column
// asks for Unicode compression and every character fits, plain UCS-2 otherwise, and the column's
// size counted in characters either way.
#include <gtest/gtest.h>

#include <algorithm>

#include "jet/catalog/database.h"
#include "jet/rows/row_encoder.h"
#include "testdata_helpers.h"

namespace {

bool contains(const jet::Bytes& haystack, const jet::Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

jet::Bytes bytesOf(std::initializer_list<int> values) {
    jet::Bytes out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

TEST(RowEncoderText, CompressesWhatFitsOneByteACharacterAndKeepsTheRestPlain) {
    const std::string rel = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    auto db = jet::Database::open(qrnl::testdata::path(rel), "", jet::OpenMode::ReadOnly);
    ASSERT_TRUE(db.isOk()) << db.error().description;
    auto table = (*db)->tableDef("Customers");
    ASSERT_TRUE(table.isOk()) << table.error().description;
    const jet::ColumnDef* city = nullptr;
    for (const auto& c : table->columns)
        if (c.name == "City") city = &c;
    ASSERT_NE(city, nullptr);
    ASSERT_TRUE(city->isCompressedUnicode()) << "Access creates text columns with compression on";

    jet::RowEncoder encoder(*(*db)->format().descriptor, (*db)->codec(), *table);
    struct Case {
        std::string text;
        jet::Bytes stored;
    };
    const std::vector<Case> cases{
        {"Tokyo", bytesOf({0xFF, 0xFE, 'T', 'o', 'k', 'y', 'o'})},
        {"Zürich", bytesOf({0xFF, 0xFE, 'Z', 0xFC, 'r', 'i', 'c', 'h'})},
        {"東京", bytesOf({0x71, 0x67, 0xAC, 0x4E})},
        {"Tokyo 東京", bytesOf({'T', 0, 'o', 0, 'k', 0, 'y', 0, 'o', 0, ' ', 0, 0x71, 0x67, 0xAC, 0x4E})},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(encoder.encodeText(*city, c.text), c.stored) << c.text;

    // The column's size is in characters, however the text is stored.
    const size_t maxChars = city->length / 2;
    EXPECT_NO_THROW(encoder.encodeText(*city, std::string(maxChars, 'x')));
    EXPECT_THROW(encoder.encodeText(*city, std::string(maxChars + 1, 'x')), jet::JetException);

    // A whole row carries the compressed text.
    std::vector<jet::Value> row(table->columns.size());
    for (size_t i = 0; i < table->columns.size(); ++i)
        if (table->columns[i].name == "CustomerID") row[i] = jet::Value::text("TOKYO");
        else if (&table->columns[i] == city) row[i] = jet::Value::text("Tokyo");
    EXPECT_TRUE(contains(encoder.encode(row, {}), bytesOf({0xFF, 0xFE, 'T', 'o', 'k', 'y', 'o'})));
}

}  // namespace
