#pragma once
// Access's own tables that name objects by their MSysObjects id: the navigation pane's
// (MSysNavPaneObjectIDs.Id, MSysNavPaneGroupToObjects.ObjectID, MSysNavPaneGroups.ObjectID) and,
// where a file has it, MSysComplexColumns. Their rows are copied as they were, so the ids a copy
// changed (the tables', which are the pages of their definitions) are changed there afterwards.
// Access's stored forms and project (MSysAccessObjects, MSysAccessStorage, the Lv columns) name
// objects by name, which is why Access's own compaction can move tables without touching them.
namespace jet {

class Database;
class ObjectIdMap;

// Raises a jet::Error naming the step.
void pointAccessTablesAtCopies(Database& target, const ObjectIdMap& ids);

}  // namespace jet
