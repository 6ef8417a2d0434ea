#pragma once
// The catalog of a compacted copy as the original had it. The steps before it made the rows of
// the tables, queries, relationships and database documents; this one adds every other
// MSysObjects row (Access's containers, forms, reports, macros, modules, pages, the relationship
// window's layout, linked tables) and puts back each row's Owner, Flags, dates and long values
// (Lv, LvProp, LvModule, LvExtra, …), then gives every object the permissions it had.
//
// An object keeps its id wherever the copy can give it the same one. A table's id is the page of
// its definition, which the copy moves, so tables get new ids; ObjectIdMap says which, for the
// rows elsewhere that name objects by id (MSysACEs, Access's navigation pane tables).
#include <cstdint>
#include <map>
#include <set>

namespace jet {

class Database;

class ObjectIdMap {
public:
    void add(int32_t sourceId, int32_t targetId) {
        targetOf_[sourceId] = targetId;
        targets_.insert(targetId);
    }
    // The copy's id of the original's object `id`; an id of nothing the original had stays.
    int32_t operator()(int32_t id) const {
        auto at = targetOf_.find(id);
        return at == targetOf_.end() ? id : at->second;
    }
    // An object of the original the copy leaves out (Access's project tables on a conversion).
    void leaveOut(int32_t sourceId) { leftOut_.insert(sourceId); }
    bool isLeftOut(int32_t sourceId) const { return leftOut_.count(sourceId) != 0; }
    bool leavesOutAny() const { return !leftOut_.empty(); }
    bool isCopyOfSource(int32_t targetId) const { return targets_.count(targetId) != 0; }
    bool changesAny() const {
        for (const auto& [from, to] : targetOf_)
            if (from != to) return true;
        return false;
    }

private:
    std::map<int32_t, int32_t> targetOf_;
    std::set<int32_t> targets_;
    std::set<int32_t> leftOut_;
};

// Raises a jet::Error naming the step.
ObjectIdMap copyCatalogRows(Database& source, Database& target);
// Replaces the permissions of every copied object with the original's entries in MSysACEs.
void copyPermissions(Database& source, Database& target, const ObjectIdMap& ids);

}  // namespace jet
