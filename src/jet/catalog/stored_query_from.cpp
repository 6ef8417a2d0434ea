// Rebuilds the FROM list of a stored query. Jet stores the tables and, separately, one row per
// join condition naming its two tables; Access nests the joins in the order the rows come, each
// new join taking the already-joined group that holds one of its tables as one side.
#include <memory>

#include "jet/catalog/stored_query_parts.h"

namespace jet::stored_query_detail {
namespace {

struct FromNode {
    std::string leafText;   // a table, aliased table or derived table
    std::vector<std::string> keys;  // the names joins use for the tables inside (alias or name)
    std::unique_ptr<FromNode> left, right;
    std::string joinWord;
    std::vector<std::string> conditions;

    bool isJoin() const { return left != nullptr; }
};

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string tableText(const QueryRow& row) {
    std::string text;
    if (!row.expression.empty() && row.name1.empty())
        text = "(" + row.expression + ")";  // a subquery used as a table
    else if (!row.expression.empty())
        text = "[" + row.expression + "]." + sqlName(row.name1);  // a table of another database
    else
        text = sqlName(row.name1);
    if (!row.name2.empty()) text += " AS " + sqlName(row.name2);
    return text;
}

bool isParenthesized(const std::string& s) {
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')' && --depth == 0 && i + 1 < s.size()) return false;
    }
    return true;
}

std::string render(const FromNode& node);

std::string renderSide(const FromNode& node) {
    return node.isJoin() ? "(" + render(node) + ")" : render(node);
}

std::string render(const FromNode& node) {
    if (!node.isJoin()) return node.leafText;
    std::string on;
    if (node.conditions.size() == 1) {
        on = node.conditions[0];
    } else {
        for (const auto& c : node.conditions) {
            if (!on.empty()) on += " AND ";
            on += isParenthesized(c) ? c : "(" + c + ")";
        }
    }
    return renderSide(*node.left) + " " + node.joinWord + " JOIN " + renderSide(*node.right) + " ON " + on;
}

const char* joinWord(int16_t kind) {
    switch (kind) {
        case 1: return "INNER";
        case 2: return "LEFT";
        case 3: return "RIGHT";
        default: return nullptr;
    }
}

bool holds(const FromNode& node, const std::string& key) {
    for (const auto& k : node.keys)
        if (k == key) return true;
    return false;
}

// The join that first brought tables a and b together.
FromNode* joinOf(FromNode& node, const std::string& a, const std::string& b) {
    if (!node.isJoin()) return nullptr;
    bool here = (holds(*node.left, a) && holds(*node.right, b)) || (holds(*node.left, b) && holds(*node.right, a));
    if (here) return &node;
    if (FromNode* n = joinOf(*node.left, a, b)) return n;
    return joinOf(*node.right, a, b);
}

Error brokenQuery(const std::string& what) {
    return Error(err::Corrupt, "クエリの定義が壊れています: " + what);
}

}  // namespace

// Jet itself refuses queries with more than a few dozen tables; a file claiming thousands of joins
// is damaged, and nesting them would only recurse that deep.
constexpr size_t kMostJoins = 1024;

Result<std::string> buildFromList(const QueryParts& parts) {
    if (parts.joins.size() > kMostJoins) return brokenQuery("結合が多すぎます (" + std::to_string(parts.joins.size()) + ")");
    std::vector<std::unique_ptr<FromNode>> items;
    for (const QueryRow* t : parts.tables) {
        auto node = std::make_unique<FromNode>();
        node->leafText = tableText(*t);
        node->keys.push_back(lowerAscii(t->name2.empty() ? t->name1 : t->name2));
        items.push_back(std::move(node));
    }
    auto find = [&](const std::string& name) -> int {
        std::string key = lowerAscii(name);
        for (size_t i = 0; i < items.size(); ++i)
            for (const auto& k : items[i]->keys)
                if (k == key) return static_cast<int>(i);
        return -1;
    };

    for (const QueryRow* j : parts.joins) {
        const char* word = joinWord(j->flag.value_or(0));
        if (!word) return brokenQuery("結合の種類 " + std::to_string(j->flag.value_or(0)));
        int li = find(j->name1);
        int ri = find(j->name2);
        if (li < 0 || ri < 0)
            return brokenQuery("結合のテーブル " + (li < 0 ? j->name1 : j->name2) + " がありません");
        if (li == ri) {
            // A second condition between tables that are already joined belongs to that join.
            FromNode* joined = joinOf(*items[li], lowerAscii(j->name1), lowerAscii(j->name2));
            if (!joined) return brokenQuery("テーブル " + j->name1 + " 自身との結合");
            joined->conditions.push_back(j->expression);
            continue;
        }
        auto node = std::make_unique<FromNode>();
        node->joinWord = word;
        node->conditions.push_back(j->expression);
        node->keys = items[li]->keys;
        node->keys.insert(node->keys.end(), items[ri]->keys.begin(), items[ri]->keys.end());
        node->left = std::move(items[li]);
        node->right = std::move(items[ri]);
        items.erase(items.begin() + std::max(li, ri));
        items.erase(items.begin() + std::min(li, ri));
        items.push_back(std::move(node));
    }

    std::string list;
    for (const auto& item : items) {
        if (!list.empty()) list += ", ";
        list += render(*item);
    }
    if (parts.remoteDbRow) {
        list += " IN '" + parts.remoteDbRow->name1 + "'";
        if (!parts.remoteDbRow->expression.empty()) list += " [" + parts.remoteDbRow->expression + "]";
    }
    return list;
}

}  // namespace jet::stored_query_detail
