// Property blobs written by encodeProperties read back as what was written, and a blob Access wrote,
// read and written again, keeps its bytes.
#include <gtest/gtest.h>

#include "index_fixture.h"
#include "jet/catalog/database.h"
#include "jet/catalog/lvprop.h"
#include "jet/catalog/lvprop_source.h"
#include "jet/storage/text_codec.h"

namespace {

// Everything a property is, as text, so two maps compare line by line.
std::vector<std::string> describe(const jet::PropertyMap& map) {
    std::vector<std::string> out;
    for (const auto& b : map.blocks) {
        out.push_back((b.isObject ? "object " : "part ") + b.name + " kind " + std::to_string(b.kind));
        for (const auto& p : b.properties)
            out.push_back("  " + p.name + " type " + std::to_string(static_cast<int>(p.type)) + " ddl " +
                          std::to_string(p.ddl) + " kind " + std::to_string(static_cast<int>(p.value.kind())) +
                          " = " + jet::propertyValueText(p));
    }
    return out;
}

TEST(LvPropEncode, EveryBlobOfTheTestFilesReadsBackAsItWasAndMostKeepTheirBytes) {
    SKIP_WITHOUT_TESTDATA();
    size_t blobs = 0, identical = 0;
    for (const auto& file : index_test::allDatabases()) {
        if (file.rfind("big/", 0) == 0) continue;
        auto db = jet::Database::open(index_test::mdbPath(file).string(),
                                      file.find("password") != std::string::npos ? "password" : "");
        ASSERT_TRUE(db.isOk()) << file;
        const jet::TextCodec& codec = (*db)->codec();
        auto encodeText = [&codec](std::string_view s) { return codec.encode(s); };
        auto decodeText = [&codec](const uint8_t* b, size_t n) { return codec.decode(b, n); };
        for (const auto& entry : (*db)->catalog().entries()) {
            if (entry.lvProp.empty()) continue;
            SCOPED_TRACE(file + " / " + entry.name);
            auto map = jet::readObjectProperties(entry, codec);
            ASSERT_TRUE(map.isOk());
            auto blob = jet::encodeProperties(*map, (*db)->format().version, encodeText);
            ASSERT_TRUE(blob.isOk()) << blob.error().description;
            auto again = jet::parseLvProp(*blob, decodeText);
            ASSERT_TRUE(again.isOk()) << again.error().description;
            EXPECT_EQ(describe(*again), describe(*map));
            ++blobs;
            if (*blob == entry.lvProp) ++identical;
        }
    }
    EXPECT_GT(blobs, 100u);
    RecordProperty("identical", std::to_string(identical) + " of " + std::to_string(blobs));
    // The rest differ only where Access stored a Boolean in two or four bytes or set high bits of
    // a property's flag byte; both read back the same.
    EXPECT_GT(identical * 100, blobs * 95) << identical << " of " << blobs;
}

jet::Property property(const char* name, jet::ColumnType type, jet::Value value, bool ddl = true) {
    jet::Property p;
    p.name = name;
    p.type = type;
    p.ddl = ddl;
    p.value = std::move(value);
    return p;
}

TEST(LvPropEncode, ColumnPropertiesOfANewTableReadBackInBothVersions) {
    jet::PropertyMap map;
    jet::PropertyBlock object;
    object.isObject = true;
    object.properties.push_back(property("Description", jet::ColumnType::Memo, jet::Value::text("得意先の一覧")));
    jet::PropertyBlock column;
    column.name = "会社名";
    column.kind = 0x01;
    column.properties = {
        property("DefaultValue", jet::ColumnType::Text, jet::Value::text("\"未定\"")),
        property("Required", jet::ColumnType::Boolean, jet::Value::boolean(true)),
        property("AllowZeroLength", jet::ColumnType::Boolean, jet::Value::boolean(false)),
        property("ValidationRule", jet::ColumnType::Memo, jet::Value::text("Len([会社名])>0")),
        property("ColumnWidth", jet::ColumnType::Integer, jet::Value::longInt(2925), false),
    };
    map.blocks = {object, column};

    for (auto version : {jet::JetVersion::Jet3, jet::JetVersion::Jet4}) {
        jet::TextCodec codec(version, version == jet::JetVersion::Jet3 ? 932 : 1252);
        auto blob = jet::encodeProperties(map, version, [&](std::string_view s) { return codec.encode(s); });
        ASSERT_TRUE(blob.isOk());
        EXPECT_EQ(std::string(blob->begin(), blob->begin() + 3), version == jet::JetVersion::Jet3 ? "KKD" : "MR2");
        auto back = jet::parseLvProp(*blob, [&](const uint8_t* b, size_t n) { return codec.decode(b, n); });
        ASSERT_TRUE(back.isOk()) << back.error().description;
        map.namePool = back->namePool;  // the writer's pool is the names in order of use
        EXPECT_EQ(describe(*back), describe(map));
        map.namePool.clear();
    }
}

TEST(LvPropEncode, AnEmptyMapIsNoBlobAndADecimalIsRefused) {
    auto encodeText = [](std::string_view s) { return std::string(s); };
    auto empty = jet::encodeProperties({}, jet::JetVersion::Jet4, encodeText);
    ASSERT_TRUE(empty.isOk());
    EXPECT_TRUE(empty->empty());

    jet::PropertyMap map;
    jet::PropertyBlock object;
    object.isObject = true;
    object.properties.push_back(property("X", jet::ColumnType::Numeric, jet::Value::decimal({})));
    map.blocks = {object};
    EXPECT_FALSE(jet::encodeProperties(map, jet::JetVersion::Jet4, encodeText).isOk());
}

}  // namespace
