#pragma once
// Shared pieces of the catalog tests: the fixture schema and a writer that changes a
// database behind the catalog's back (the catalog itself can only read).
#include <string>
#include <vector>

namespace catalogtest {

// Tables and a view whose field positions differ from their creation order; one name
// with 8-bit bytes (UTF-8 of "ÄRGER"), one with an inner blank, one of full width.
extern const char *const Schema;

// The user relations of Schema in the relation list's order, and the fields of some of
// them in position order.
std::vector<std::string> SchemaRelations();

// Runs one DDL statement in its own read-write transaction over a separate attachment
// and commits it. Throws TFbError with Firebird's message.
void ExecuteDdl(const std::string &database, const std::string &statement);

// Attachments to the database other than the asking one, read from MON$ATTACHMENTS
// through a connection of its own.
int OtherAttachments(const std::string &database, const std::string &user,
                     const std::string &password);

// True when the name is one of Firebird's own monitoring or security relations, which
// the relation list shows because their names do not begin with RDB$.
bool IsEngineRelation(const std::string &name);

} // namespace catalogtest
