/*
 * Checks how errors are sorted for the code that reacts to them: as busy, as a foreign key
 * failure, or as trouble of the one statement. A single table pairs errors with the answers
 * expected from the three predicates, and one loop asks all three about each entry. The categories
 * may overlap: a foreign key failure also concerns only the statement, while a full disk belongs
 * to none of them.
 */
#include "db/errors.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace brevane::db {
namespace {

// The ingest fallback and the schema retry decide by these, from the result code alone: a message that
// reads like another code changes nothing.
TEST(DatabaseError, ThePredicatesFollowTheResultCode) {
  struct Case {
    Error error;
    bool busy;
    bool foreign_key;
    bool only_the_statement;
  };
  // SQLite keeps the primary code in the low byte of an extended one: SQLITE_BUSY_SNAPSHOT is 517,
  // or 5 + 2 * 256, and still counts as busy. A foreign key failure needs the full 787, so plain
  // SQLITE_CONSTRAINT, 19, is not one.
  for (const auto& c : {
           Case{database_error(SQLITE_BUSY, "database is locked"), true, false, false},
           Case{database_error(SQLITE_BUSY_SNAPSHOT, "database is locked"), true, false, false},
           Case{database_error(SQLITE_LOCKED_SHAREDCACHE, "database table is locked"), true, false, false},
           Case{database_error(SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed"), false, true,
                true},
           Case{database_error(SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed"), false, false, true},
           Case{database_error(SQLITE_CONSTRAINT, "constraint failed"), false, false, true},
           Case{database_error(SQLITE_TOOBIG, "string or blob too big"), false, false, true},
           Case{database_error(SQLITE_MISMATCH, "datatype mismatch"), false, false, true},
           Case{database_error(SQLITE_RANGE, "column index out of range"), false, false, true},
           Case{database_error(SQLITE_FULL, "database or disk is full"), false, false, false},
           Case{database_error(SQLITE_IOERR_WRITE, "disk I/O error"), false, false, false},
           Case{database_error(SQLITE_READONLY, "attempt to write a readonly database"), false, false, false},
           Case{database_error(SQLITE_ERROR, "(code: 787) FOREIGN KEY constraint failed"), false, false, false},
           Case{make_error(ErrorKind::database, "error returned from database: (code: 5) database is locked"),
                false, false, false},
           Case{decode_error(0, "unexpected null"), false, false, true},
           Case{make_error(ErrorKind::not_found, "no row"), false, false, true},
           Case{make_error(ErrorKind::io, "(code: 19)"), false, false, false},
       }) {
    // The text is printed on a mismatch because nothing else in the output tells which entry
    // failed.
    EXPECT_EQ(is_busy(c.error), c.busy) << c.error.text;
    EXPECT_EQ(is_foreign_key_failure(c.error), c.foreign_key) << c.error.text;
    EXPECT_EQ(concerns_only_the_statement(c.error), c.only_the_statement) << c.error.text;
  }
}

}  // namespace
}  // namespace brevane::db
