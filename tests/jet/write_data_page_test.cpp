// Rows rewritten on a data page: whatever mix of growing, shrinking, same-length and deleting
// replacements a page sees, every row reads back as last written, rows stay packed from the page
// end down, and the free-space field tells the truth.
#include <gtest/gtest.h>

#include <random>

#include "jet/pages/data_page.h"
#include "jet/storage/format.h"
#include "jet/pages/data_page_writer.h"

namespace {

using jet::JetVersion;

struct ModelRow {
    std::vector<uint8_t> bytes;
    uint16_t flags = 0;
};

std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t length) {
    std::vector<uint8_t> out(length);
    for (auto& b : out) b = uint8_t(rng());
    return out;
}

class DataPageRewrites : public ::testing::TestWithParam<JetVersion> {};

TEST_P(DataPageRewrites, RowsReadBackAsLastWrittenAndStayPacked) {
    const jet::FormatDescriptor& f = jet::formatFor(GetParam());
    std::mt19937 rng(3);
    size_t refused = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> page(f.pageSize);
        jet::DataPageWriter writer(page.data(), f);
        writer.initialize(77);
        std::vector<ModelRow> model;
        for (int i = 0; i < 20; ++i) {
            auto row = randomBytes(rng, 10 + rng() % 60);
            writer.append(row);
            model.push_back({row, 0});
        }
        for (int step = 0; step < 200; ++step) {
            const uint16_t target = uint16_t(rng() % model.size());
            const int kind = int(rng() % 4);
            if (kind == 0) {
                writer.remove(target);
                model[target] = {{}, uint16_t(model[target].flags | jet::DataPage::kDeletedFlag)};
            } else {
                const size_t old = model[target].bytes.size();
                const size_t length = kind == 1 ? old : kind == 2 ? old / 2 : old + 1 + rng() % (f.pageSize / 4);
                auto row = randomBytes(rng, length);
                const uint16_t flags = rng() % 2 ? jet::DataPage::kOverflowFlag : 0;
                if (!writer.replace(target, row, flags)) {
                    ++refused;
                    continue;
                }
                model[target] = {row, flags};
            }
            const jet::DataPage read(jet::ByteView(page.data(), page.size()), f);
            size_t expectedEnd = f.pageSize;
            for (uint16_t i = 0; i < model.size(); ++i) {
                const jet::RowSlot s = read.slot(i);
                ASSERT_EQ(s.end, expectedEnd) << "row " << i << " is not packed under the one before";
                const jet::ByteView bytes = read.rowBytes(s);
                ASSERT_EQ(std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size()), model[i].bytes)
                    << "round " << round << " step " << step << " row " << i;
                EXPECT_EQ(s.deleted, (model[i].flags & jet::DataPage::kDeletedFlag) != 0);
                EXPECT_EQ(s.overflow, (model[i].flags & jet::DataPage::kOverflowFlag) != 0);
                expectedEnd = s.start;
            }
            const size_t tableEnd = f.dataPageRowCountOffset + 2 + 2 * model.size();
            EXPECT_EQ(size_t(page[2] | page[3] << 8), expectedEnd - tableEnd) << "free space";
        }
    }
    EXPECT_GT(refused, 10u) << "rows that no longer fit were met";
}

INSTANTIATE_TEST_SUITE_P(BothVersions, DataPageRewrites, ::testing::Values(JetVersion::Jet3, JetVersion::Jet4));

}  // namespace
