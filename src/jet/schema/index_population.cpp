#include "jet/schema/index_population.h"

#include "jet/catalog/database.h"
#include "jet/index/index_maintainer.h"
#include "jet/common/cancellation.h"

namespace jet {

void populateIndex(Database& db, const TableDef& t, int realIndexNumber) {
    // The maintainer keeps every index of the definition it is given: give it this one only.
    TableDef one = t;
    one.realIndexes = {t.realIndexes[size_t(realIndexNumber)]};
    one.realIndexes[0].number = 0;
    one.logicalIndexes.clear();
    for (const auto& ix : t.logicalIndexes)
        if (ix.realIndexNumber == realIndexNumber) {
            one.logicalIndexes.push_back(ix);
            one.logicalIndexes.back().realIndexNumber = 0;
        }
    auto indexes = IndexMaintainer::forTable(db.context(), db.allocator(), one);
    if (!indexes.isOk()) raise(indexes.error());
    TableCursor cursor = db.openCursor(t);
    while (cursor.next()) {
        checkCancelled();
        raiseIfFailed((*indexes)->addRow(cursor.values(), cursor.location()));
    }
    raiseIfFailed(cursor.status());
}

}  // namespace jet
