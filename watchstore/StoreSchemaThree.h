#pragma once

class QSqlDatabase;
class SqlDialect;

// The step to version 3: a check's verdict kept as its code, what changed as records of facts in
// check_changes, the entry's row pointing at its last changed check; no words made for the eye are kept.
// The rows of version 2 hold words: a verdict is read again from its check's snapshot, and the changes a
// check named are compared again against the snapshot before it. Runs within the migration's transaction.
namespace StoreSchemaThree
{
void migrate(QSqlDatabase& db, const SqlDialect& dialect);
} // namespace StoreSchemaThree
