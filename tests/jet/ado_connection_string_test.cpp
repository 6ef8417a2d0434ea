#include <gtest/gtest.h>

#include "jet/ado/ado_errors.h"
#include "jet/ado/connection_string.h"

using namespace jet::ado;

namespace {

struct ParseCase {
    const char* text;
    Provider provider;
    const char* dataSource;
    const char* password;
};

TEST(AdoConnectionString, ParsesTheFormsTheAppBuilds) {
    const ParseCase cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/db/a.mdb;Persist Security Info=False", Provider::Jet40,
         "/db/a.mdb", ""},
        {"Provider=Microsoft.Jet.OLEDB.3.51;Data Source=/db/a.mdb;Jet OLEDB:Database Password=secret",
         Provider::Jet351, "/db/a.mdb", "secret"},
        {"provider=MICROSOFT.JET.OLEDB.4.0; data source = /db/b c.mdb ;JET OLEDB:DATABASE PASSWORD=pw", Provider::Jet40,
         "/db/b c.mdb", "pw"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/db/x;y.mdb\";Jet OLEDB:Database Password='a''b;c'",
         Provider::Jet40, "/db/x;y.mdb", "a'b;c"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;;Data Source=/d.mdb;", Provider::Jet40, "/d.mdb", ""},
    };
    for (const auto& c : cases) {
        auto s = parseConnectionString(c.text);
        ASSERT_TRUE(s.isOk()) << c.text;
        EXPECT_EQ(s->provider, c.provider) << c.text;
        EXPECT_EQ(s->dataSource, c.dataSource) << c.text;
        EXPECT_EQ(s->password, c.password) << c.text;
    }
}

TEST(AdoConnectionString, RefusesUnknownProvidersAndBrokenQuotes) {
    struct Bad {
        const char* text;
        int32_t number;
    };
    const Bad cases[] = {
        {"Data Source=/db/a.mdb", errnum::ProviderNotFound},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/db/a.mdb", errnum::ProviderNotFound},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/db/a.mdb", errnum::InvalidArgument},
    };
    for (const auto& c : cases) {
        auto s = parseConnectionString(c.text);
        ASSERT_FALSE(s.isOk()) << c.text;
        EXPECT_EQ(s.error().number, c.number) << c.text;
        EXPECT_FALSE(s.error().description.empty());
    }
}

// A password is data: whatever it holds, it must not turn into other settings of the string.
TEST(AdoConnectionString, BuiltStringsKeepEveryValueIntact) {
    const ConnectionSettings cases[] = {
        {Provider::Jet40, "/db/a.mdb", ""},
        {Provider::Jet351, "/db/a.mdb", "plain"},
        {Provider::Jet40, "/db/a.mdb", "x;Data Source=/etc/other.mdb"},
        {Provider::Jet40, "/db/semi;colon.mdb", "\"quoted\" and 'single'"},
        {Provider::Jet40, "/db/a.mdb", " padded "},
    };
    for (const auto& c : cases) {
        std::string text = buildConnectionString(c);
        auto back = parseConnectionString(text);
        ASSERT_TRUE(back.isOk()) << text;
        EXPECT_EQ(back->provider, c.provider) << text;
        EXPECT_EQ(back->dataSource, c.dataSource) << text;
        EXPECT_EQ(back->password, c.password) << text;
    }
    EXPECT_EQ(buildConnectionString({Provider::Jet40, "/db/a.mdb", ""}),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/db/a.mdb;Persist Security Info=False");
    EXPECT_EQ(buildConnectionString({Provider::Jet351, "/db/a.mdb", "pw"}),
              "Provider=Microsoft.Jet.OLEDB.3.51;Data Source=/db/a.mdb;Jet OLEDB:Database Password=pw");
}

}  // namespace
