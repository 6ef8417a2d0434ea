#pragma once
// How text compares: SQL's =, <, BETWEEN, IN, ORDER BY, MIN/MAX, GROUP BY and DISTINCT all ask the
// one collation of the database the statement runs on. A collation maps a text to key bytes whose
// byte order is the text order and whose equality is SQL equality; Jet compares text the way its
// indexes sort it, so a database's collation makes the same keys its text indexes hold.
//
// While a statement runs, its database's collation is the calling thread's current one (set by a
// CollationScope, as the cancel flag is), so the value operators deep in expressions and plan nodes
// need no extra argument. Without a scope, text compares as foldingCollation() does.
#include <string>
#include <string_view>

namespace jet::sql {

class Collation {
public:
    virtual ~Collation() = default;
    // Appends the key of a text; keys compare as their texts do (byte by byte, a prefix first).
    virtual void appendKey(std::string& out, std::string_view utf8) const = 0;
    // <0, 0, >0. The default compares keys; a collation may answer common texts faster.
    virtual int compare(std::string_view a, std::string_view b) const;

    std::string key(std::string_view utf8) const {
        std::string out;
        appendKey(out, utf8);
        return out;
    }
};

// Letter case, character width and hiragana against katakana are not told apart; otherwise by
// code point. The order for databases whose sort order we have no tables for, and for text that
// belongs to no database (a query over in-memory tables).
const Collation& foldingCollation();

// The collation text compares by on this thread now.
const Collation& currentCollation();

// Makes `collation` the current one on this thread while the scope lives (nullptr keeps the one
// there is).
class CollationScope {
public:
    explicit CollationScope(const Collation* collation);
    ~CollationScope();
    CollationScope(const CollationScope&) = delete;
    CollationScope& operator=(const CollationScope&) = delete;

private:
    const Collation* previous_;
};

}  // namespace jet::sql
