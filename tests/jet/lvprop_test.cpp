#include <gtest/gtest.h>

#include <cstring>

#include "jet/catalog/lvprop.h"

namespace {

using jet::Bytes;

// Text of these hand-made blobs is one byte per character, as in a Jet 3 file.
std::string latin(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

void put16(Bytes& b, size_t v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); }
void put32(Bytes& b, size_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }
void putText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

void chunk(Bytes& blob, uint16_t kind, const Bytes& payload) {
    put32(blob, payload.size() + 6);
    put16(blob, kind);
    blob.insert(blob.end(), payload.begin(), payload.end());
}

Bytes namePool(const std::vector<std::string>& names) {
    Bytes p;
    for (const auto& n : names) { put16(p, n.size()); putText(p, n); }
    return p;
}

Bytes property(uint8_t type, uint16_t nameIndex, const Bytes& data, bool ddl = false) {
    Bytes p;
    put16(p, data.size() + 8);
    p.push_back(ddl ? 1 : 0);
    p.push_back(type);
    put16(p, nameIndex);
    put16(p, data.size());
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

Bytes block(const std::string& name, const std::vector<Bytes>& properties) {
    Bytes b;
    put32(b, name.size() + 6);
    put16(b, name.size());
    putText(b, name);
    for (const auto& p : properties) b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Names: 0 Description, 1 Required, 2 ColumnWidth, 3 GUID, 4 DefaultValue, 5 DecimalPlaces
Bytes sampleBlob() {
    Bytes blob = text(std::string("KKD\0", 4));
    chunk(blob, 0x80, namePool({"Description", "Required", "ColumnWidth", "GUID", "DefaultValue", "DecimalPlaces"}));
    chunk(blob, 0x00, block("", {property(0x0A, 0, text("Shippers' names"))}));
    chunk(blob, 0x7E, Bytes{1, 2, 3});  // a kind this reader does not know is stepped over
    Bytes guid = {0x1d, 0x12, 0x2c, 0xb9, 0xc3, 0x83, 0xd2, 0x11, 0x97, 0x8d, 0x00, 0xaa, 0x00, 0x60, 0xd5, 0xf9};
    // Access stores Integer-typed widths and some Booleans in 4 bytes; the size decides.
    chunk(blob, 0x01, block("CompanyName", {property(0x01, 1, {0, 0, 1, 0}, true), property(0x03, 2, {0x81, 0x06, 0, 0}),
                                            property(0x09, 3, guid), property(0x0A, 4, text("\"n/a\"")),
                                            property(0x02, 5, {2})}));
    return blob;
}

TEST(LvProp, ReadsObjectAndColumnProperties) {
    Bytes blob = sampleBlob();
    auto map = jet::parseLvProp(blob, latin);
    ASSERT_TRUE(map.isOk()) << map.error().description;
    ASSERT_EQ(map->blocks.size(), 2u);

    ASSERT_NE(map->object(), nullptr);
    EXPECT_EQ(map->object()->find("description")->value, jet::Value::text("Shippers' names"));

    const jet::PropertyBlock* col = map->part("companyname");
    ASSERT_NE(col, nullptr);
    struct Expect { const char* name; std::string text; };
    const Expect expected[] = {
        {"Required", "yes"},
        {"ColumnWidth", "1665"},
        {"GUID", "{B92C121D-83C3-11D2-978D-00AA0060D5F9}"},
        {"DefaultValue", "\"n/a\""},
        {"DecimalPlaces", "2"},
    };
    for (const auto& e : expected) {
        const jet::Property* p = col->find(e.name);
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_EQ(jet::propertyValueText(*p), e.text) << e.name;
    }
    EXPECT_TRUE(col->find("Required")->ddl);
    EXPECT_EQ(col->find("ColumnWidth")->value, jet::Value::longInt(1665));
    EXPECT_EQ(col->find("Caption"), nullptr);
    EXPECT_EQ(map->part("Phone"), nullptr);
}

TEST(LvProp, ValueTextFollowsItsType) {
    auto textOf = [](jet::ColumnType type, jet::Value v) {
        return jet::propertyValueText(jet::Property{"P", type, false, std::move(v)});
    };
    EXPECT_EQ(textOf(jet::ColumnType::Boolean, jet::Value::boolean(false)), "no");
    EXPECT_EQ(textOf(jet::ColumnType::Integer, jet::Value::integer(-3)), "-3");
    EXPECT_EQ(textOf(jet::ColumnType::Single, jet::Value::single(0.1f)), "0.1");
    EXPECT_EQ(textOf(jet::ColumnType::Double, jet::Value::dbl(2.5)), "2.5");
    EXPECT_EQ(textOf(jet::ColumnType::Single, jet::Value::single(100.0f)), "100");
    EXPECT_EQ(textOf(jet::ColumnType::OLE, jet::Value::binary(Bytes(378))), "(binary data of length 378)");
}

TEST(LvProp, EmptyBlobHasNoProperties) {
    auto map = jet::parseLvProp({}, latin);
    ASSERT_TRUE(map.isOk());
    EXPECT_TRUE(map->blocks.empty());
    EXPECT_EQ(map->object(), nullptr);
}

TEST(LvProp, DamagedBlobsAreErrors) {
    Bytes good = sampleBlob();
    auto damaged = [&](const std::function<void(Bytes&)>& harm) {
        Bytes b = good;
        harm(b);
        return b;
    };
    const size_t pool = 4;                         // the name pool chunk
    const size_t objectChunk = pool + 6 + 71;      // 6 names: 6*2 + 59 characters
    const size_t firstProperty = objectChunk + 6 + 6;
    const std::vector<Bytes> cases = {
        damaged([](Bytes& b) { b[0] = 'X'; }),                                   // unknown mark
        damaged([&](Bytes& b) { b[pool] = 0xF0; b[pool + 1] = 0xFF; }),           // chunk beyond the end
        damaged([&](Bytes& b) { b[pool] = 3; }),                                  // chunk shorter than its header
        damaged([&](Bytes& b) { b[pool + 6] = 0xFF; }),                           // name longer than the pool
        damaged([&](Bytes& b) { b[firstProperty] = 4; }),                         // property shorter than its header
        damaged([&](Bytes& b) { b[firstProperty + 4] = 40; }),                    // name number outside the pool
        damaged([&](Bytes& b) { b[firstProperty + 6] = 0xFF; }),                  // data longer than the property
        damaged([&](Bytes& b) { b[objectChunk + 6] = 0xFF; }),                    // block name beyond its chunk
        damaged([](Bytes& b) { b.push_back(0x10); }),                             // a torn chunk header
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto map = jet::parseLvProp(cases[i], latin);
        ASSERT_FALSE(map.isOk()) << "case " << i;
        EXPECT_NE(map.error().description.find("プロパティ情報が壊れています"), std::string::npos);
    }
}

TEST(LvProp, EveryTruncationIsHandled) {
    Bytes good = sampleBlob();
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + n);
        auto map = jet::parseLvProp(cut, latin);  // must return, either way
        if (n > 0) {
            EXPECT_FALSE(map.isOk() && map->blocks.size() == 2) << n;
        }
    }
}

// Every byte set to the values that most often turn a length or index into nonsense; the parse
// must end in a value or an error (the sanitizer build checks that it stays inside the blob).
TEST(LvProp, CorruptedBytesAreHandled) {
    const Bytes good = sampleBlob();
    size_t errors = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        for (uint8_t v : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
            Bytes bad = good;
            bad[i] = v;
            if (!jet::parseLvProp(bad, latin).isOk()) ++errors;
        }
    }
    EXPECT_GT(errors, 0u);
}

}  // namespace
