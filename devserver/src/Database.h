#pragma once
// The demo school's SQLite database and the runner of procedure scripts.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace kelvo::devserver {

// A script that could not run: a SQL error, a parameter it names that the
// request lacks, or a check of its own (kelvo_fail). Nothing of it is kept.
class ProcedureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Value of a named parameter (":Name", "@Name" or "$Name" in the script), or
// nothing when the request does not carry it.
using ParamLookup = std::function<std::optional<std::string>(std::string_view name)>;

class Database {
 public:
  // Opens an existing database; throws std::runtime_error when it cannot.
  explicit Database(const std::filesystem::path& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs every statement of the script in one transaction and answers the rows
  // of the last one as a JSON array of objects (columns in select order). Any
  // failure rolls the whole script back and throws ProcedureError.
  std::string Run(std::string_view script, const ParamLookup& params);
  // Run for a send the client names with an id of its own: the first run of
  // (procedure, sendId) is remembered with its rows in the same transaction,
  // and a repeat answers those rows without running the script again, so a
  // send whose answer was lost on the way is never stored twice.
  std::string RunOnce(std::string_view procedure, std::string_view sendId, std::string_view script,
                      const ParamLookup& params);

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  friend void CreateDatabase(const std::filesystem::path&, const std::filesystem::path&);

  sqlite3* db_ = nullptr;
  // One connection serves every request; SQLite is fast enough for a demo and
  // a single writer keeps the procedures free of locking concerns.
  std::mutex mutex_;
};

// Builds a fresh database at `path` from the *.sql files of `seedDir`, run in
// name order. The file appears whole or not at all.
void CreateDatabase(const std::filesystem::path& path, const std::filesystem::path& seedDir);

// The password scheme the procedures use through kelvo_password() and
// kelvo_check(): "sha256$<salt hex>$<SHA-256(salt || password) hex>".
std::string HashPassword(std::string_view password);
bool CheckPassword(std::string_view stored, std::string_view password);

}  // namespace kelvo::devserver
