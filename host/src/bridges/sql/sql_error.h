// What the SQL bridge throws below the answer to a call. Its text is the
// page's, word for word: the call is answered with what() and nothing else.
// DatabaseError (database_error.h) is the failure SQLite itself reported; an
// SqlError that is no DatabaseError is one the bridge found on its own (a
// query it refuses, an answer too large, a folder it cannot make).
#pragma once

#include <stdexcept>

namespace tarnwick::bridges::sql {

class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarnwick::bridges::sql
