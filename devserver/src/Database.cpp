/*
 * Wraps one SQLite connection for the dev server. Run and RunOnce each hold the mutex and run a
 * procedure script inside a BEGIN IMMEDIATE transaction, rolling back and rethrowing on any
 * exception. RunStatements prepares the script one statement at a time, binds named parameters
 * from a lookup, and returns the last statement's rows as a JSON array. Every connection opened
 * registers the kelvo_ SQL functions for hashing and checking passwords, refusing a request,
 * today's Shamsi date and logging. CreateDatabase builds a fresh file from sorted seed scripts.
 */
#include "devserver/src/Database.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <array>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "net/FieldCipher.h"
#include "util/Log.h"
#include "util/UShamsiDate.h"

namespace kelvo::devserver {
namespace {

// Lets every exit from RunStatements, including a throw from BindParameters, finalize its
// statement.
struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Lowercase, high nibble first: the byte 0xA5 becomes "a5", so n bytes give 2n characters.
std::string ToHex(const unsigned char* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The digest input is the salt's hex text followed by the password, not the raw salt bytes;
// HashPassword and CheckPassword both pass hex, so they agree.
std::string SaltedDigestHex(std::string_view saltHex, std::string_view password) {
  std::string input(saltHex);
  input += password;
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest.data());
  return ToHex(digest.data(), digest.size());
}

// SQL NULL gives an empty view. The length is read after sqlite3_value_text, as SQLite requires,
// so embedded zero bytes are kept.
std::string_view ArgText(sqlite3_value* v) {
  const auto* text = sqlite3_value_text(v);
  if (!text) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

// A NULL password stays NULL. A failure to get random bytes becomes an SQL error, which aborts the
// statement and, through Run, the whole transaction.
void SqlPassword(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  try {
    const std::string stored = HashPassword(ArgText(argv[0]));
    // SQLITE_TRANSIENT makes SQLite copy the text, since `stored` is destroyed on return.
    sqlite3_result_text(ctx, stored.c_str(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// Arguments are the stored hash first, then the password. The result is 1 only when both are
// non-NULL and they match, otherwise 0.
void SqlCheck(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const bool nulls =
      sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL;
  sqlite3_result_int(ctx, !nulls && CheckPassword(ArgText(argv[0]), ArgText(argv[1])) ? 1 : 0);
}

// Lets a procedure refuse a request: "SELECT kelvo_fail('no such user') WHERE ...".
void SqlFail(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string message(ArgText(argv[0]));
  // An empty or NULL message falls back to the function's name, so the raised error is never
  // blank.
  sqlite3_result_error(ctx, message.empty() ? "kelvo_fail" : message.c_str(), -1);
}

// Today's Shamsi date in Tehran as yyyymmdd, moved by a number of days: the
// demo rows' dates and "still open" are relative to the day the demo runs.
void SqlShamsiToday(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The 3 h 30 min offset is added before flooring to whole days, and the argument then moves the
  // day: -1 gives yesterday.
  const long long now = static_cast<long long>(std::time(nullptr)) + 3 * 3600 + 30 * 60;
  const CivilDate civil = CivilFromDays(now / 86400 + sqlite3_value_int64(argv[0]));
  auto y = static_cast<std::uint16_t>(civil.y), m = static_cast<std::uint16_t>(civil.m),
       d = static_cast<std::uint16_t>(civil.d);
  MiladiToShamsi(y, m, d);
  // Packed as y*10000 + m*100 + d, so comparing the integers orders the dates.
  sqlite3_result_int64(ctx, y * 10000LL + m * 100 + d);
}

// Writes a line to the server's log: what the service would send by text
// message (verification codes), where a tester can read it.
void SqlLog(sqlite3_context* ctx, int, sqlite3_value** argv) {
  kelvo::LogInfo("sms", std::string(ArgText(argv[0])));
  sqlite3_result_null(ctx);
}

// DIRECTONLY keeps these callable only from top-level SQL, not from triggers or views. Only
// kelvo_check is deterministic; the others depend on random bytes or the clock, or write to the
// log. Registration stops at the first failure and throws SQLite's message.
void RegisterFunctions(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
  int rc = sqlite3_create_function(db, "kelvo_password", 1, flags, nullptr, SqlPassword, nullptr,
                                   nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function(db, "kelvo_check", 2, flags | SQLITE_DETERMINISTIC, nullptr,
                                 SqlCheck, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function(db, "kelvo_fail", 1, flags, nullptr, SqlFail, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function(db, "kelvo_shamsi_today", 1, flags, nullptr, SqlShamsiToday,
                                 nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function(db, "kelvo_log", 1, flags, nullptr, SqlLog, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
}

sqlite3* OpenConnection(const std::filesystem::path& path, int flags) {
  sqlite3* db = nullptr;
  // FULLMUTEX serializes use of the handle; the busy timeout waits up to 5 s for another writer's
  // lock before failing.
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still return a handle that carries the error message; it is closed before
    // throwing.
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path.string() + ": " + message);
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  try {
    RegisterFunctions(db);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  return db;
}

// Errors surface as ProcedureError, which ApiService answers as "procedure failed".
void ExecPlain(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw ProcedureError(message);
  }
}

// SQLite has no boolean type; a column declared BOOLEAN is answered as JSON
// true/false, everything computed keeps its number (the client reads 0 and 1
// as booleans as well).
bool DeclaredBoolean(sqlite3_stmt* stmt, int column) {
  const char* decl = sqlite3_column_decltype(stmt, column);
  if (!decl) return false;
  std::string lowered(decl);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered == "boolean" || lowered == "bool";
}

// BLOBs become Base64 text and SQL NULL becomes JSON null.
nlohmann::ordered_json ColumnValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
      if (DeclaredBoolean(stmt, column)) return v != 0;
      return static_cast<std::int64_t>(v);
    }
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT:
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      return Base64Encode(
          std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
    }
    default:
      return nullptr;
  }
}

// Every parameter must be named and found in the lookup, and all are bound as text. Anonymous "?"
// and numbered "?NNN" placeholders are refused.
void BindParameters(sqlite3_stmt* stmt, const ParamLookup& params) {
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= count; ++i) {
    const char* raw = sqlite3_bind_parameter_name(stmt, i);
    if (!raw || raw[0] == '?') {
      throw ProcedureError("positional parameters are not supported; name them (:Name)");
    }
    // ":Name", "@Name" and "$Name" all look up "Name".
    const std::string_view name(raw + 1);  // drops the ":", "@" or "$"
    const auto value = params(name);
    if (!value) throw ProcedureError("missing parameter " + std::string(name));
    if (sqlite3_bind_text(stmt, i, value->data(), static_cast<int>(value->size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
      throw ProcedureError("cannot bind parameter " + std::string(name));
    }
  }
}

// Only the last statement's rows are returned: a script "SELECT ...; INSERT ...;" answers [] even
// when the SELECT had rows.
std::string RunStatements(sqlite3* db, std::string_view script, const ParamLookup& params) {
  nlohmann::ordered_json last = nlohmann::ordered_json::array();
  const char* tail = script.data();
  const char* const end = script.data() + script.size();
  while (tail < end) {
    sqlite3_stmt* raw = nullptr;
    const char* next = nullptr;
    if (sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &raw, &next) != SQLITE_OK) {
      throw ProcedureError(sqlite3_errmsg(db));
    }
    Stmt stmt(raw);
    tail = next;
    if (!stmt) continue;  // only a comment or white space was left
    BindParameters(stmt.get(), params);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const int columns = sqlite3_column_count(stmt.get());
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      nlohmann::ordered_json row = nlohmann::ordered_json::object();
      for (int c = 0; c < columns; ++c) {
        // Two columns with the same name share one key, and the later one's value wins.
        row[sqlite3_column_name(stmt.get(), c)] = ColumnValue(stmt.get(), c);
      }
      rows.push_back(std::move(row));
    }
    // An error partway through a statement aborts the whole script, discarding any rows already
    // read.
    if (rc != SQLITE_DONE) throw ProcedureError(sqlite3_errmsg(db));
    last = std::move(rows);
  }
  // The replace handler substitutes invalid UTF-8 in text columns instead of throwing.
  return last.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string HashPassword(std::string_view password) {
  std::array<unsigned char, 16> salt{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
    throw std::runtime_error("no random bytes for a password salt");
  }
  const std::string saltHex = ToHex(salt.data(), salt.size());
  // The result is "sha256$", then 32 hex salt characters, "$" and a 64-character hex digest.
  return "sha256$" + saltHex + "$" + SaltedDigestHex(saltHex, password);
}

bool CheckPassword(std::string_view stored, std::string_view password) {
  constexpr std::string_view prefix = "sha256$";
  // A value without the prefix or without a second '$' never matches. The digests are compared
  // with CRYPTO_memcmp over equal lengths, so the time taken does not depend on where they differ.
  if (!stored.starts_with(prefix)) return false;
  stored.remove_prefix(prefix.size());
  const std::size_t sep = stored.find('$');
  if (sep == std::string_view::npos) return false;
  const std::string expected = SaltedDigestHex(stored.substr(0, sep), password);
  const std::string_view actual = stored.substr(sep + 1);
  return actual.size() == expected.size() &&
         CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

Database::Database(const std::filesystem::path& path)
    : db_(OpenConnection(path, SQLITE_OPEN_READWRITE)) {
  // Foreign-key enforcement is a per-connection setting, so it is turned on for each connection
  // opened.
  ExecPlain(db_, "PRAGMA foreign_keys = ON");
}

Database::~Database() {
  sqlite3_close(db_);
}

std::string Database::Run(std::string_view script, const ParamLookup& params) {
  std::lock_guard lock(mutex_);
  // IMMEDIATE takes the write lock up front, so a script's later writes cannot fail on another
  // writer's lock midway.
  ExecPlain(db_, "BEGIN IMMEDIATE");
  try {
    std::string rows = RunStatements(db_, script, params);
    ExecPlain(db_, "COMMIT");
    return rows;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Keyed by (procedure, send id): a stored answer is returned without running the script; otherwise
// the script runs and its answer is stored. Both happen in one transaction, so a failed run stores
// nothing.
std::string Database::RunOnce(std::string_view procedure, std::string_view sendId,
                              std::string_view script, const ParamLookup& params) {
  // Made here rather than in the seed, so that a demo database made before
  // it remembers sends too.
  static constexpr std::string_view kRemember = R"(
    CREATE TABLE IF NOT EXISTS ClientSends (
      Procedure TEXT NOT NULL, SendId TEXT NOT NULL, Answer TEXT NOT NULL,
      PRIMARY KEY (Procedure, SendId));
    SELECT Answer FROM ClientSends WHERE Procedure = :Procedure AND SendId = :SendId;)";
  static constexpr std::string_view kKeep =
      "INSERT INTO ClientSends (Procedure, SendId, Answer) VALUES (:Procedure, :SendId, :Answer);";
  std::lock_guard lock(mutex_);
  ExecPlain(db_, "BEGIN IMMEDIATE");
  try {
    std::string answer;
    const auto keyed = [&](std::string_view name) -> std::optional<std::string> {
      if (name == "Procedure") return std::string(procedure);
      if (name == "SendId") return std::string(sendId);
      if (name == "Answer") return answer;
      return std::nullopt;
    };
    // The lookup's rows come back as JSON text and are parsed to see whether a stored answer
    // exists.
    const auto earlier = nlohmann::json::parse(RunStatements(db_, kRemember, keyed));
    if (!earlier.empty()) {
      answer = earlier.front().at("Answer").get<std::string>();
    } else {
      answer = RunStatements(db_, script, params);
      // `keyed` reads `answer` by reference when binding, so this must run after `answer` is
      // assigned.
      RunStatements(db_, kKeep, keyed);
    }
    ExecPlain(db_, "COMMIT");
    return answer;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void CreateDatabase(const std::filesystem::path& path, const std::filesystem::path& seedDir) {
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(seedDir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".sql") {
      scripts.push_back(entry.path());
    }
  }
  if (scripts.empty()) throw std::runtime_error("no seed scripts in " + seedDir.string());
  // Sorted by full path, so the seed scripts' file names decide the order they run in.
  std::sort(scripts.begin(), scripts.end());

  // Built beside the target and renamed over it, so a failed seed never leaves
  // a half-filled database where the server would pick it up.
  const std::filesystem::path temp = path.string() + ".building";
  // Removes any file left by an earlier failed build.
  std::filesystem::remove(temp);
  try {
    Database db(OpenConnection(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    // Foreign keys are turned on here as well, so the seed runs with the same enforcement the
    // server uses.
    ExecPlain(db.db_, "PRAGMA foreign_keys = ON");
    const ParamLookup none = [](std::string_view) { return std::nullopt; };
    for (const auto& script : scripts) {
      try {
        db.Run(ReadWholeFile(script), none);
      } catch (const std::exception& e) {
        // Prefixes the script's file name so a seed failure says which script broke.
        throw std::runtime_error(script.filename().string() + ": " + e.what());
      }
    }
  } catch (...) {
    std::filesystem::remove(temp);
    throw;
  }
  // Runs after `db` leaves scope, so the connection is closed before the file is renamed over the
  // target.
  std::filesystem::rename(temp, path);
}

}  // namespace kelvo::devserver
