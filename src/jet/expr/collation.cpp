#include "jet/expr/collation.h"

#include "jet/expr/value_ops_text.h"
#include "util/utf8.h"

namespace jet::sql {

namespace {

thread_local const Collation* current = nullptr;

// UTF-8 keeps code point order under a byte comparison, so the folded text is its own key.
class FoldingCollation final : public Collation {
public:
    void appendKey(std::string& out, std::string_view utf8) const override {
        for (char32_t c : foldText(utf8)) qrnl::utf8::append(out, c);
    }
    int compare(std::string_view a, std::string_view b) const override { return compareTextFolded(a, b); }
};

}  // namespace

int Collation::compare(std::string_view a, std::string_view b) const {
    // Keys are built in buffers the thread keeps, so a sort does not allocate per comparison.
    thread_local std::string ka, kb;
    ka.clear();
    kb.clear();
    appendKey(ka, a);
    appendKey(kb, b);
    int c = ka.compare(kb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const Collation& foldingCollation() {
    static const FoldingCollation folding;
    return folding;
}

const Collation& currentCollation() { return current ? *current : foldingCollation(); }

CollationScope::CollationScope(const Collation* collation) : previous_(current) {
    if (collation) current = collation;
}

CollationScope::~CollationScope() { current = previous_; }

}  // namespace jet::sql
