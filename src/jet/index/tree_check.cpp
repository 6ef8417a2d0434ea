#include "jet/index/tree_check.h"

#include <optional>
#include <unordered_set>

namespace jet::index {

namespace {

constexpr int kMaxDepth = 32;
constexpr size_t kMaxProblems = 100;

std::string describe(const IndexEntry& e) {
    static const char* hex = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : e.key) {
        s += hex[b >> 4];
        s += hex[b & 15];
    }
    return "[" + s + "] -> " + std::to_string(e.row.page) + ":" + std::to_string(e.row.row);
}

class TreeWalk {
public:
    TreeWalk(PageSource& source, IndexTreeReport& report) : source_(source), report_(report) {}

    void run(uint32_t root) {
        visit(root, 0);
        checkLeafChain();
    }

private:
    void problem(std::string text) {
        if (report_.problems.size() < kMaxProblems) report_.problems.push_back(std::move(text));
    }

    void visit(uint32_t number, int depth) {
        if (depth > kMaxDepth) {
            problem("ページ " + std::to_string(number) + ": インデックスの階層が深すぎます");
            return;
        }
        if (!seen_.insert(number).second) {
            problem("ページ " + std::to_string(number) + " が 2 回以上参照されています");
            return;
        }
        auto page = readIndexPage(source_, number);
        if (!page.isOk()) {
            problem(page.error().description);
            return;
        }
        report_.pages.push_back(number);
        if (leafDepth_ && page->isLeaf() != (depth == *leafDepth_))
            problem("ページ " + std::to_string(number) + ": リーフの深さがそろっていません");
        if (page->isLeaf()) {
            if (!leafDepth_) leafDepth_ = depth;
            leaves_.push_back({number, page->prevPage, page->nextPage});
            for (auto& e : page->entries) addLeafEntry(number, std::move(e));
            return;
        }
        if (page->entries.empty() && page->tailPage == 0)
            problem("中間ページ " + std::to_string(number) + " にエントリがありません");
        for (const auto& e : page->entries) {
            if (e.child == 0) {
                problem("中間ページ " + std::to_string(number) + " に子ページのないエントリがあります");
                continue;
            }
            const size_t before = report_.entries.size();
            visit(e.child, depth + 1);
            if (report_.entries.size() == before) continue;
            const IndexEntry& last = report_.entries.back();
            if (compareEntries(last, e) != 0)
                problem("中間ページ " + std::to_string(number) + " のエントリ " + describe(e) +
                        " が子ページ " + std::to_string(e.child) + " の最後のエントリ " + describe(last) + " と一致しません");
        }
        if (page->tailPage != 0) visit(page->tailPage, depth + 1);
    }

    void addLeafEntry(uint32_t page, IndexEntry e) {
        if (!report_.entries.empty() && compareEntries(report_.entries.back(), e) >= 0)
            problem("リーフ ページ " + std::to_string(page) + ": キーの順序が正しくありません " + describe(e));
        report_.entries.push_back(std::move(e));
    }

    void checkLeafChain() {
        for (size_t i = 0; i < leaves_.size(); ++i) {
            const uint32_t expectPrev = i == 0 ? 0 : leaves_[i - 1].number;
            const uint32_t expectNext = i + 1 == leaves_.size() ? 0 : leaves_[i + 1].number;
            if (leaves_[i].prev != expectPrev || leaves_[i].next != expectNext)
                problem("リーフ ページ " + std::to_string(leaves_[i].number) + " の前後のリンク (" +
                        std::to_string(leaves_[i].prev) + ", " + std::to_string(leaves_[i].next) +
                        ") がツリーの順序 (" + std::to_string(expectPrev) + ", " + std::to_string(expectNext) + ") と違います");
        }
    }

    struct Leaf {
        uint32_t number, prev, next;
    };
    PageSource& source_;
    IndexTreeReport& report_;
    std::unordered_set<uint32_t> seen_;
    std::optional<int> leafDepth_;
    std::vector<Leaf> leaves_;
};

}  // namespace

IndexTreeReport checkIndexTree(PageSource& source, uint32_t root) {
    IndexTreeReport report;
    TreeWalk(source, report).run(root);
    return report;
}

}  // namespace jet::index
