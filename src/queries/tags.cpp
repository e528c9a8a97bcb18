#include "queries/tags.hpp"

namespace brevane::queries::tags {

Result<db::Outcome> delete_all(db::Connection& conn) {
  return conn.execute("DELETE FROM tags");
}

}  // namespace brevane::queries::tags
