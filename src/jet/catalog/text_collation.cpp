#include "jet/catalog/text_collation.h"

#include "jet/expr/value_ops_text.h"
#include "jet/index/collation_key.h"

namespace jet {

namespace {

// Characters the order cannot place fold as the folding order does, so case and width never count.
class SortOrderCollation final : public sql::Collation {
public:
    explicit SortOrderCollation(index::TextSortOrder order) : order_(order) {}

    void appendKey(std::string& out, std::string_view utf8) const override {
        thread_local Bytes key;
        key.clear();
        index::appendComparisonKey(key, utf8, order_, &sql::foldChar);
        out.append(reinterpret_cast<const char*>(key.data()), key.size());
    }
    int compare(std::string_view a, std::string_view b) const override {
        return index::compareByKeys(a, b, order_, &sql::foldChar);
    }

private:
    index::TextSortOrder order_;
};

}  // namespace

std::unique_ptr<const sql::Collation> collationForSortOrder(JetVersion version, uint16_t lcid, uint8_t sortVersion) {
    const index::TextSortOrder order = index::textSortOrderFor(version, lcid, sortVersion);
    if (!index::hasComparisonKeys(order)) return nullptr;
    return std::make_unique<SortOrderCollation>(order);
}

}  // namespace jet
