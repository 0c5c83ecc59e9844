/*
 * Puts a connection, recordset and field model over SQLite, with values carried as variants.
 * Opening a connection builds the database from its schema when the file is missing or empty,
 * checks the file, and only then keeps the handle. A recordset reads its whole result into memory,
 * so moving and reading touch only its stored rows. Field writes collect in the recordset's edit
 * buffers until Update, called directly or by a move, compares the row with the table and writes
 * it in one transaction. Open recordsets are listed with their connection, which closes them
 * before it closes the handle.
 */
#include "platform/db/db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/system/system.h"

namespace qdb {

namespace {

// SQLite keeps retrying a locked database for up to this long, ten seconds, before a call gives up
// as busy.
constexpr int kBusyTimeoutMs = 10000;
// Raised when a Null is read as text, number or bytes, and also as integer or Bool, since both of
// those go through AsDouble.
constexpr int kErrInvalidUseOfNull = 94;

// The engine's message describes the latest call on the handle, so this must run before anything
// else uses that handle.
[[noreturn]] void RaiseEngine(sqlite3* db, int number = kErrUnspecified) {
  qrt::Raise(number, db != nullptr ? sqlite3_errmsg(db) : "The database engine failed.");
}

// Doubling an inner quote keeps it part of the name: a"b becomes "a""b".
std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// SQLite has no Boolean storage of its own, so the declared type text decides. "BOOLEAN" matches
// anywhere in the text, while "bit" must be the whole of it, so "bitmap" is not a Yes/No type.
bool IsBooleanType(const std::string& declared) {
  std::string t = qrt::LCase(declared);
  return t.find("bool") != std::string::npos || t.find("yesno") != std::string::npos || t == "bit";
}

// Owns a prepared statement.
struct Statement {
  // Stays null when preparing fails; finalizing a null statement does nothing, so the destructor
  // needs no test.
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Prepares exactly one statement: a text that goes on after the first
// statement (a second statement smuggled in through a value, say) is refused.
void PrepareOne(sqlite3* db, const std::string& sql, Statement& out) {
  // The engine stops reading at a NUL; whatever hides behind one is refused
  // rather than silently dropped.
  if (sql.find('\0') != std::string::npos) qrt::Raise(kErrCommand, "The query text holds a NUL character.");
  const char* tail = nullptr;
  // The length counts the closing NUL, which spares SQLite a copy of the text.
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &out.stmt, &tail) != SQLITE_OK)
    RaiseEngine(db, kErrCommand);
  // Text made only of blanks or comments prepares without error but yields no statement.
  if (out.stmt == nullptr) qrt::Raise(kErrCommand, "The query text holds no statement.");
  if (tail != nullptr) {
    // Blanks and semicolons may follow the statement, so "select 1; ;" passes. Anything else is
    // refused, even a comment after the semicolon.
    for (const char* p = tail; *p != '\0'; ++p) {
      if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';')
        qrt::Raise(kErrCommand, "The query text holds more than one statement; only one may run at a time.");
    }
  }
}

// Index counts from 1, as SQLite numbers its parameters.
void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const Variant& value) {
  int rc = SQLITE_OK;
  switch (value.kind()) {
    case Variant::Kind::Null: rc = sqlite3_bind_null(stmt, index); break;
    case Variant::Kind::Integer: rc = sqlite3_bind_int64(stmt, index, value.AsInteger()); break;
    case Variant::Kind::Double: rc = sqlite3_bind_double(stmt, index, value.AsDouble()); break;
    // Stored as 1 or 0, not as the -1 that AsDouble gives for True.
    case Variant::Kind::Bool: rc = sqlite3_bind_int(stmt, index, value.AsBool() ? 1 : 0); break;
    case Variant::Kind::Text: {
      std::string text = value.AsText();
      // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local string is gone before the
      // statement runs.
      rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case Variant::Kind::Blob: {
      Bytes bytes = value.AsBytes();
      // An empty blob must stay a blob: binding a null pointer would store NULL.
      rc = bytes.empty() ? sqlite3_bind_zeroblob(stmt, index, 0)
                         : sqlite3_bind_blob64(stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
      break;
    }
  }
  if (rc != SQLITE_OK) RaiseEngine(db);
}

void BindAll(sqlite3* db, sqlite3_stmt* stmt, const std::vector<Variant>& parameters) {
  // SQLite would treat an unbound parameter as NULL without complaint, so a wrong count is refused
  // before anything runs.
  if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(parameters.size()))
    qrt::Raise(kErrCommand, "The query text needs " + std::to_string(sqlite3_bind_parameter_count(stmt)) +
                                " parameter values, " + std::to_string(parameters.size()) + " were given.");
  for (size_t i = 0; i < parameters.size(); ++i) Bind(db, stmt, static_cast<int>(i + 1), parameters[i]);
}

// Goes by how each value is stored, not by the column's declared type, so one column may give
// different kinds from row to row. The Boolean flag changes numbers only; text in a Yes/No column
// stays text.
Variant ReadColumn(sqlite3_stmt* stmt, int column, bool boolean) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
      int64_t v = sqlite3_column_int64(stmt, column);
      return boolean ? Variant(v != 0) : Variant(v);
    }
    case SQLITE_FLOAT: {
      double v = sqlite3_column_double(stmt, column);
      return boolean ? Variant(v != 0) : Variant(v);
    }
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      // The length is asked for after the text pointer, the order SQLite needs, and it keeps NULs
      // inside the text.
      return Variant(std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
      int n = sqlite3_column_bytes(stmt, column);
      // SQLite returns a null pointer for a blob of length zero; it becomes an empty blob, not
      // Null.
      return Variant(p != nullptr ? Bytes(p, p + n) : Bytes());
    }
    default: return Variant();
  }
}

// Statements that combine rows give no row a single rowid to write back to.
bool CombinesRows(const std::string& sql) {
  // The added blanks let a keyword match at either end of the text, and turning line breaks and
  // tabs into blanks lets it match across lines. A keyword inside a string literal matches too,
  // which only costs the ability to update.
  std::string t = " " + qrt::LCase(sql) + " ";
  for (char& c : t)
    if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
  for (const char* word : {" distinct ", " group by ", " union ", " intersect ", " except ", " join "})
    if (t.find(word) != std::string::npos) return true;
  return false;
}

// "select ..." with the table's rowid put first, or "" when the text does
// not begin with the select keyword.
std::string WithRowid(const std::string& sql) {
  size_t p = 0;
  while (p < sql.size() && std::isspace(static_cast<unsigned char>(sql[p]))) ++p;
  // Seven characters are "select" and the one after it, so reading that next character stays in
  // range.
  if (sql.size() - p < 7 || qrt::LCase(sql.substr(p, 6)) != "select") return "";
  char next = sql[p + 6];
  // Keeps a longer word such as "selected" from passing as the keyword, while "select*" is still
  // accepted.
  if (!std::isspace(static_cast<unsigned char>(next)) && next != '*') return "";
  return sql.substr(0, p) + "select _rowid_ AS qb_rowid_, " + sql.substr(p + 6);
}

// Best effort: a file that cannot be opened is passed over. A folder is opened for reading, since
// it cannot be opened for writing, and syncing it makes a new name in it last through a crash.
void SyncFile(const std::string& path, bool folder) {
  int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// "/x/a.db" gives "/x", "/a.db" gives "/", and "a.db" gives "." for the current folder.
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Builds the database in a new file beside `path` and only then puts it in
// place, so no process ever opens a half-made database. When another process
// got there first, its database is kept.
void CreateFromSchema(const std::string& path, const std::string& schemaPath, bool replaceEmpty) {
  std::string schema;
  try {
    schema = qsys::ReadFileBytes(schemaPath);
  } catch (const qrt::RuntimeError& e) {
    qrt::Raise(kErrUnspecified, "The database file '" + path + "' is missing and cannot be created: its schema '" +
                                    schemaPath + "' cannot be read (" + e.description() + ").");
  }
  // The temporary file must lie in the same folder because neither rename nor link can cross file
  // systems.
  std::string temp = path + ".new-XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable buffer that ends in NUL.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    qrt::Raise(kErrUnspecified, "The database file '" + path + "' cannot be created: " + std::strerror(err) + ".");
  }
  ::close(fd);
  temp.assign(name.data());
  bool placed = false;
  // Runs on every way out, raises included. After a link, placed stays false on purpose: the
  // temporary name is removed and the data lives on under the final name.
  struct Cleanup {
    const std::string& temp;
    bool& placed;
    ~Cleanup() {
      if (!placed) ::unlink(temp.c_str());
      ::unlink((temp + "-journal").c_str());
    }
  } cleanup{temp, placed};

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::string failure;
  if (rc == SQLITE_OK) {
    // One transaction makes the schema apply whole or not at all. The line break before the
    // semicolon ends a closing "--" comment, and the semicolon ends a last statement that lacks
    // its own.
    std::string script = "BEGIN;\n" + schema + "\n;COMMIT;";
    char* message = nullptr;
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      // The text is copied before the message is freed and before the handle that holds the other
      // one is closed.
      failure = message != nullptr ? message : sqlite3_errmsg(db);
      sqlite3_free(message);
    }
  } else {
    failure = sqlite3_errmsg(db);
  }
  // Needed after a failed open as well, since SQLite usually hands back a handle then too.
  sqlite3_close_v2(db);
  if (!failure.empty())
    qrt::Raise(kErrUnspecified, "The database file '" + path + "' cannot be created from its schema '" + schemaPath +
                                    "': " + failure + ".");
  // The contents reach the disk before the final name appears, so a crash cannot leave that name
  // on a half-written file.
  SyncFile(temp, false);
  if (replaceEmpty) {
    // Rename replaces the empty file in one step. The link in the other branch never overwrites:
    // it fails with EEXIST when the name is already there, and that counts as success.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      int err = errno;
      qrt::Raise(kErrUnspecified, "The database file '" + path + "' cannot be created: " + std::strerror(err) + ".");
    }
    placed = true;
  } else if (::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    int err = errno;
    qrt::Raise(kErrUnspecified, "The database file '" + path + "' cannot be created: " + std::strerror(err) + ".");
  }
  SyncFile(FolderOf(path), true);
}

}  // namespace

// ---- Variant ------------------------------------------------------------------

std::string Variant::AsText() const {
  switch (kind()) {
    case Kind::Null: qrt::Raise(kErrInvalidUseOfNull, "Invalid use of Null");
    case Kind::Integer: return std::to_string(std::get<int64_t>(value_));
    case Kind::Double: return qrt::EvaluatorText(std::get<double>(value_));
    case Kind::Bool: return std::get<bool>(value_) ? "True" : "False";
    case Kind::Text: return std::get<std::string>(value_);
    case Kind::Blob: {
      const Bytes& b = std::get<Bytes>(value_);
      return std::string(b.begin(), b.end());
    }
  }
  return "";
}

// True counts as -1, as in Visual Basic, so AsInteger gives -1 for it as well.
double Variant::AsDouble() const {
  switch (kind()) {
    case Kind::Null: qrt::Raise(kErrInvalidUseOfNull, "Invalid use of Null");
    case Kind::Integer: return static_cast<double>(std::get<int64_t>(value_));
    case Kind::Double: return std::get<double>(value_);
    case Kind::Bool: return std::get<bool>(value_) ? -1.0 : 0.0;
    case Kind::Text: return qrt::CDbl(std::get<std::string>(value_));
    case Kind::Blob: qrt::Raise(qrt::kErrTypeMismatch);
  }
  return 0;
}

int64_t Variant::AsInteger() const {
  // Integers skip the route through double, which would lose digits beyond 2^53.
  if (kind() == Kind::Integer) return std::get<int64_t>(value_);
  double d = qrt::RoundHalfEven(AsDouble());
  // The bounds are -2^63, which fits, and 2^63, which does not. Writing the test as a negation
  // also catches NaN, for which both comparisons are false.
  if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) qrt::Raise(qrt::kErrOverflow);
  return static_cast<int64_t>(d);
}

bool Variant::AsBool() const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(value_);
    // The words are matched without regard to case or outer blanks; other text is converted to a
    // number, so "0" is false and "-1" is true.
    case Kind::Text: {
      std::string t = qrt::LCase(qrt::Trim(std::get<std::string>(value_)));
      if (t == "true") return true;
      if (t == "false") return false;
      return AsDouble() != 0;
    }
    default: return AsDouble() != 0;
  }
}

// Only text and blobs have bytes here; numbers and Booleans raise a type mismatch instead of being
// turned into text.
Bytes Variant::AsBytes() const {
  switch (kind()) {
    case Kind::Null: qrt::Raise(kErrInvalidUseOfNull, "Invalid use of Null");
    case Kind::Blob: return std::get<Bytes>(value_);
    case Kind::Text: {
      const std::string& s = std::get<std::string>(value_);
      return Bytes(s.begin(), s.end());
    }
    default: qrt::Raise(qrt::kErrTypeMismatch);
  }
}

// ---- Connection ---------------------------------------------------------------

Connection::~Connection() { Close(); }

void Connection::Open(const std::string& path, const std::string& schemaPath) {
  if (db_ != nullptr) qrt::Raise(kErrNotAllowedOpen, "Operation is not allowed when the object is open.");
  const std::string schema = schemaPath.empty() ? qsys::ResourcesFolder() + "/db/schema.sql" : schemaPath;

  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Only a file that does not exist leads to creating one. Other failures, such as a folder that
    // may not be searched, are reported.
    if (errno != ENOENT) {
      int err = errno;
      qrt::Raise(kErrUnspecified, "The database file '" + path + "' cannot be reached: " + std::strerror(err) + ".");
    }
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
      qrt::Raise(kErrUnspecified, "The folder of the database file '" + path + "' does not exist.");
    CreateFromSchema(path, schema, false);
  } else if (S_ISDIR(st.st_mode)) {
    qrt::Raise(kErrUnspecified, "The database file '" + path + "' is a folder.");
  } else if (S_ISREG(st.st_mode) && st.st_size == 0) {
    // An empty file holds nothing to lose; it becomes a fresh database.
    CreateFromSchema(path, schema, true);
  }
  // Read again because the file may have just been created; the mode bits tested below must be
  // those of the file now in place.
  if (::stat(path.c_str(), &st) != 0) qrt::Raise(kErrUnspecified, "The database file '" + path + "' cannot be reached.");

  // A file that nobody may write is opened for reading, even by a user whom
  // the system would let write it anyway.
  readOnly_ = ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
  sqlite3* db = nullptr;
  // Without the create flag, a file that vanishes at this moment gives an error rather than a new,
  // empty database.
  int rc = sqlite3_open_v2(path.c_str(), &db, readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    qrt::Raise(kErrUnspecified, "The database file '" + path + "' cannot be opened: " + message + ".");
  }
  // Set before the check below, so that the check also waits for another process's lock.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Find out now whether the file is sound, so a damaged one gives one clear
  // message here instead of odd failures in every query later. The file is
  // left exactly as it is.
  std::string problem;
  bool damaged = true;  // false when the file could not be read at all
  {
    Statement check;
    int step = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
    if (step == SQLITE_OK) step = sqlite3_step(check.stmt);
    // Only the first row is read: it is "ok" for a sound file, otherwise the first problem found.
    if (step == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
      std::string result = text != nullptr ? text : "";
      if (result != "ok") problem = result;
    } else if (step != SQLITE_DONE) {
      problem = sqlite3_errmsg(db);
      // The low byte is the primary result code: the extended code 779, a corrupt index, gives 11,
      // SQLITE_CORRUPT.
      const int primary = sqlite3_errcode(db) & 0xff;
      damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    }
  }
  if (!problem.empty()) {
    sqlite3_close_v2(db);
    if (damaged)
      qrt::Raise(kErrUnspecified, "The database file '" + path + "' is damaged or is not a database (" + problem +
                                      "); it has been left unchanged.");
    qrt::Raise(kErrUnspecified, "The database file '" + path + "' cannot be read (" + problem +
                                    "); it has been left unchanged.");
  }
  if (!readOnly_) {
    // Readers and one writer at a time, across processes, without blocking readers.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // In WAL mode this syncs the log at every commit, so a committed change outlasts a power
    // failure.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  }
  // Set only after all the checks, so a connection whose Open raised still counts as closed and
  // can be opened again.
  db_ = db;
  path_ = path;
}

// Each recordset's Close takes it off the list, which is what ends the loop. Edits still pending
// are dropped, not saved. Calling this on a closed connection does no harm.
void Connection::Close() {
  while (!recordsets_.empty()) recordsets_.back()->Close();
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  readOnly_ = false;
}

int64_t Connection::Execute(const std::string& sql, const std::vector<Variant>& parameters) {
  if (db_ == nullptr) qrt::Raise(kErrConnectionClosed, "Operation is not allowed when the object is closed.");
  Statement st;
  PrepareOne(db_, sql, st);
  BindAll(db_, st.stmt, parameters);
  int rc;
  // Rows the statement returns are stepped over and discarded; it has to run to the end to take
  // full effect.
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) RaiseEngine(db_);
  // SQLite counts the latest INSERT, UPDATE or DELETE on this handle, so a statement of another
  // kind leaves the earlier count standing.
  return sqlite3_changes64(db_);
}

// The list holds plain pointers and owns nothing. A recordset's destructor closes it, and so
// removes it, before the pointer could go stale.
void Connection::Attach(Recordset* rs) { recordsets_.push_back(rs); }

void Connection::Detach(Recordset* rs) {
  recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), rs), recordsets_.end());
}

// ---- Field --------------------------------------------------------------------

Variant Field::Value() const {
  owner_->RequireCurrent();
  // The flag decides, not the value, so a column edited to Null reads as Null rather than as its
  // stored value.
  if (owner_->edited_[static_cast<size_t>(index_)]) return owner_->edits_[static_cast<size_t>(index_)];
  return owner_->rows_[static_cast<size_t>(owner_->position_)].values[static_cast<size_t>(index_)];
}

// Changes only the edit buffer; the table and the stored row stay as they are until Update.
void Field::SetValue(Variant value) {
  owner_->RequireCurrent();
  owner_->RequireUpdatable();
  // A Yes/No column keeps Yes/No values, whatever number or text arrives.
  if (IsBooleanType(declaredType_) && !value.IsNull()) value = Variant(value.AsBool());
  owner_->edits_[static_cast<size_t>(index_)] = std::move(value);
  owner_->edited_[static_cast<size_t>(index_)] = true;
}

// Counts bytes, not characters. A number is measured by its text form, so the integer 100 gives 3,
// and Null gives 0.
int64_t Field::ActualSize() const {
  Variant v = Value();
  if (v.IsNull()) return 0;
  if (v.kind() == Variant::Kind::Blob) return static_cast<int64_t>(v.AsBytes().size());
  return static_cast<int64_t>(v.AsText().size());
}

void Field::AppendChunk(std::string_view bytes) {
  AppendChunk(Bytes(bytes.begin(), bytes.end()));
}

void Field::AppendChunk(const Bytes& bytes) {
  owner_->RequireCurrent();
  owner_->RequireUpdatable();
  const size_t i = static_cast<size_t>(index_);
  // The first chunk replaces the column's value and later ones extend it: "ab" then "cd" leaves
  // "abcd", whatever was stored before. A move, Update or CancelUpdate starts this over. The
  // collected value is a blob even when text was passed in.
  if (!owner_->chunkStarted_[i]) {
    owner_->edits_[i] = Variant(bytes);
    owner_->chunkStarted_[i] = true;
  } else {
    Bytes sofar = owner_->edits_[i].AsBytes();
    sofar.insert(sofar.end(), bytes.begin(), bytes.end());
    owner_->edits_[i] = Variant(std::move(sofar));
  }
  owner_->edited_[i] = true;
}

// Each call goes on where the last one stopped, and Null marks the end: ten bytes read with a
// count of 4 come as 4, 4 and 2 bytes, then Null.
Variant Field::GetChunk(int64_t count) {
  Variant v = Value();
  if (v.IsNull()) return Variant();
  if (count < 0) qrt::Raise(qrt::kErrInvalidCall);
  const bool text = v.kind() != Variant::Kind::Blob;
  Bytes all = v.AsBytes();
  // A reference, so that moving it on is remembered for the next call.
  int64_t& offset = owner_->chunkOffset_[static_cast<size_t>(index_)];
  const int64_t size = static_cast<int64_t>(all.size());
  if (offset >= size) return Variant();
  const int64_t n = std::min(count, size - offset);
  auto first = all.begin() + offset;
  offset += n;
  if (text) return Variant(std::string(first, first + n));
  return Variant(Bytes(first, first + n));
}

// ---- Recordset ----------------------------------------------------------------

Recordset::~Recordset() { Close(); }

void Recordset::Open(const std::string& sql, Connection& connection, int cursorType, int lockType, int options) {
  Open(sql, connection, std::vector<Variant>{}, cursorType, lockType, options);
}

// Everything is built in local variables and moved into the members at the end, so when this
// raises, the recordset is still closed and its earlier fields are untouched. The cursor type and
// options have no effect.
void Recordset::Open(const std::string& sql, Connection& connection, const std::vector<Variant>& parameters,
                     int /*cursorType*/, int lockType, int /*options*/) {
  if (open_) qrt::Raise(kErrNotAllowedOpen, "Operation is not allowed when the object is open.");
  sqlite3* db = connection.Handle();
  if (db == nullptr)
    qrt::Raise(kErrConnectionClosed,
               "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");

  Statement original;
  PrepareOne(db, sql, original);
  const int columns = sqlite3_column_count(original.stmt);

  // A statement without result columns (an action query) runs and leaves the
  // recordset closed, as ADO does.
  if (columns == 0) {
    BindAll(db, original.stmt, parameters);
    int rc;
    while ((rc = sqlite3_step(original.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) RaiseEngine(db);
    return;
  }

  // Rows can be written back when every column comes straight from one table.
  std::string table;
  bool updatable = lockType != adLockReadOnly && !CombinesRows(sql);
  for (int c = 0; c < columns && updatable; ++c) {
    // SQLite gives no table or origin name for a computed column, so one expression in the list
    // makes the whole recordset read-only.
    const char* t = sqlite3_column_table_name(original.stmt, c);
    const char* origin = sqlite3_column_origin_name(original.stmt, c);
    if (t == nullptr || origin == nullptr || (c > 0 && table != t)) updatable = false;
    else table = t;
  }
  Statement withRowid;
  if (updatable) {
    // If the rewritten text does not prepare, as with a table that has no rowid, or does not have
    // exactly one more column, the original statement is used and the rows are read-only.
    std::string rewritten = WithRowid(sql);
    if (rewritten.empty() ||
        sqlite3_prepare_v2(db, rewritten.c_str(), static_cast<int>(rewritten.size() + 1), &withRowid.stmt, nullptr) !=
            SQLITE_OK ||
        sqlite3_column_count(withRowid.stmt) != columns + 1) {
      updatable = false;
    }
  }
  sqlite3_stmt* stmt = updatable ? withRowid.stmt : original.stmt;
  // Skips the added rowid, so field 0 is read from column 1 of the rewritten statement.
  const int first = updatable ? 1 : 0;

  BindAll(db, stmt, parameters);
  std::vector<Field> fields;
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(stmt, c + first);
    const char* declared = sqlite3_column_decltype(stmt, c + first);
    Field f(this, c, name != nullptr ? name : "", declared != nullptr ? declared : "");
    // The column's real name behind an alias: for "select a as x" callers ask for x, while Update
    // must write to a.
    if (const char* origin = sqlite3_column_origin_name(stmt, c + first)) f.origin_ = origin;
    fields.push_back(std::move(f));
  }
  std::vector<Row> rows;
  int rc;
  // All rows are fetched now, so later moves need no live statement and no read lock is held
  // between them.
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Row row;
    if (updatable) row.rowid = sqlite3_column_int64(stmt, 0);
    row.values.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
      row.values.push_back(ReadColumn(stmt, c + first, IsBooleanType(fields[static_cast<size_t>(c)].declaredType_)));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) RaiseEngine(db);

  fields_ = std::move(fields);
  rows_ = std::move(rows);
  table_ = updatable ? table : "";
  updatable_ = updatable;
  lockType_ = lockType;
  // With no rows, position 0 is already past the end, so Bof and Eof are both true.
  position_ = 0;
  edits_.assign(static_cast<size_t>(columns), Variant());
  edited_.assign(static_cast<size_t>(columns), false);
  chunkStarted_.assign(static_cast<size_t>(columns), false);
  chunkOffset_.assign(static_cast<size_t>(columns), 0);
  connection_ = &connection;
  connection.Attach(this);
  open_ = true;
}

// Pending edits are dropped without being written. A second call returns at once, so the
// destructor may follow an explicit Close.
void Recordset::Close() {
  if (!open_) return;
  if (connection_ != nullptr) connection_->Detach(this);
  connection_ = nullptr;
  open_ = false;
  // The fields stay until the next Open, so a field still held by a caller
  // answers "closed" instead of pointing nowhere.
  rows_.clear();
  edits_.clear();
  edited_.clear();
  chunkStarted_.clear();
  chunkOffset_.clear();
  table_.clear();
  updatable_ = false;
}

void Recordset::RequireOpen() const {
  if (!open_) qrt::Raise(kErrNotAllowedClosed, "Operation is not allowed when the object is closed.");
}

void Recordset::RequireCurrent() const {
  RequireOpen();
  // Position runs from -1, before the first row, to the row count, after the last; neither end is
  // a row.
  if (position_ < 0 || position_ >= static_cast<int64_t>(rows_.size()))
    qrt::Raise(kErrNoCurrentRecord,
               "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
               "current record.");
}

void Recordset::RequireUpdatable() const {
  if (!updatable_)
    qrt::Raise(kErrNotUpdatable,
               "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
               "selected locktype.");
}

bool Recordset::Eof() const {
  RequireOpen();
  return position_ >= static_cast<int64_t>(rows_.size());
}

bool Recordset::Bof() const {
  RequireOpen();
  return position_ < 0 || rows_.empty();
}

int64_t Recordset::RecordCount() const {
  RequireOpen();
  return static_cast<int64_t>(rows_.size());
}

void Recordset::ResetChunks() {
  std::fill(chunkStarted_.begin(), chunkStarted_.end(), false);
  std::fill(chunkOffset_.begin(), chunkOffset_.end(), 0);
}

void Recordset::MoveFirst() {
  RequireOpen();
  if (EditPending()) Update();
  // Called for the error it raises, since an empty recordset has no current row.
  if (rows_.empty()) RequireCurrent();
  position_ = 0;
  ResetChunks();
}

void Recordset::MoveLast() {
  RequireOpen();
  if (EditPending()) Update();
  if (rows_.empty()) RequireCurrent();
  position_ = static_cast<int64_t>(rows_.size()) - 1;
  ResetChunks();
}

// Stepping off the last row is allowed: with three rows the position goes 0, 1, 2, 3, and only a
// further call at 3 raises. Pending edits are saved first, so if Update raises, the position stays
// put.
void Recordset::MoveNext() {
  RequireOpen();
  if (Eof()) RequireCurrent();
  if (EditPending()) Update();
  ++position_;
  ResetChunks();
}

// From the first row this goes to -1, where Bof is true; one more call raises.
void Recordset::MovePrevious() {
  RequireOpen();
  if (position_ < 0) RequireCurrent();
  if (EditPending()) Update();
  --position_;
  ResetChunks();
}

int Recordset::FieldCount() const {
  RequireOpen();
  return static_cast<int>(fields_.size());
}

// Case is ignored and the first match wins when two columns share a name. The reference points
// into the field list, which the next successful Open replaces.
Field& Recordset::Fields(std::string_view name) {
  RequireOpen();
  for (Field& f : fields_)
    if (qrt::SameIgnoringCase(f.name_, name)) return f;
  qrt::Raise(kErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

Field& Recordset::Fields(int index) {
  RequireOpen();
  if (index < 0 || index >= static_cast<int>(fields_.size()))
    qrt::Raise(kErrItemNotFound,
               "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  return fields_[static_cast<size_t>(index)];
}

// Asks whether a value was set, not whether it differs, so setting a column to its old value still
// counts.
bool Recordset::EditPending() const { return std::find(edited_.begin(), edited_.end(), true) != edited_.end(); }

void Recordset::CancelUpdate() {
  RequireOpen();
  std::fill(edits_.begin(), edits_.end(), Variant());
  std::fill(edited_.begin(), edited_.end(), false);
  ResetChunks();
}

// Locks, rereads the row, compares it, writes the edited columns, rereads and commits. SQLite
// refuses a BEGIN inside a transaction, so the caller must not have one open on this connection.
void Recordset::Update() {
  RequireOpen();
  if (!EditPending()) return;
  RequireCurrent();
  RequireUpdatable();
  sqlite3* db = connection_ != nullptr ? connection_->Handle() : nullptr;
  if (db == nullptr)
    qrt::Raise(kErrConnectionClosed,
               "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
  Row& row = rows_[static_cast<size_t>(position_)];

  // The immediate transaction takes the write lock before the row is read
  // again, so nothing can change between the check and the write.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) RaiseEngine(db);
  // Ends the transaction when a raise leaves the method early, which would otherwise keep the
  // write lock. It is switched off once the transaction has ended, because a second ROLLBACK would
  // fail.
  struct Rollback {
    sqlite3* db;
    bool active = true;
    ~Rollback() {
      if (active) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  } rollback{db};

  std::string select = "SELECT ";
  // Listed in field order, so the values read line up one by one with those the row holds.
  for (size_t c = 0; c < fields_.size(); ++c) select += (c ? ", " : "") + QuoteName(fields_[c].origin_);
  select += " FROM " + QuoteName(table_) + " WHERE _rowid_ = ?";
  // Returns false, with the output untouched, when the row no longer exists. The statement is
  // local, so it is finalized before the commit.
  auto readRow = [&](std::vector<Variant>& out) {
    Statement st;
    PrepareOne(db, select, st);
    sqlite3_bind_int64(st.stmt, 1, row.rowid);
    int rc = sqlite3_step(st.stmt);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) RaiseEngine(db);
    out.clear();
    for (size_t c = 0; c < fields_.size(); ++c)
      out.push_back(ReadColumn(st.stmt, static_cast<int>(c), IsBooleanType(fields_[c].declaredType_)));
    return true;
  };

  std::vector<Variant> current;
  // If the row was read as (1, "a") and the table now holds (1, "b"), the edit is dropped and the
  // recordset shows (1, "b") when the error arrives.
  if (!readRow(current) || current != row.values) {
    // Someone else wrote the row since it was read: the change was made on
    // old values, so it is dropped rather than written over theirs.
    rollback.active = false;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Empty means the row was deleted; the old values then stay in memory.
    if (!current.empty()) row.values = current;
    CancelUpdate();
    qrt::Raise(kErrRowChanged,
               "Row cannot be located for updating. Some values may have been changed since it was last read.");
  }

  std::string update = "UPDATE " + QuoteName(table_) + " SET ";
  std::vector<Variant> values;
  for (size_t c = 0; c < fields_.size(); ++c) {
    // Only edited columns are named: with b edited out of a and b, the text is UPDATE "t" SET "b"
    // = ? WHERE _rowid_ = ?. Values are added in the same order as the question marks, so the
    // rowid must come last.
    if (!edited_[c]) continue;
    update += (values.empty() ? "" : ", ") + QuoteName(fields_[c].origin_) + " = ?";
    values.push_back(edits_[c]);
  }
  update += " WHERE _rowid_ = ?";
  values.push_back(Variant(row.rowid));
  {
    Statement st;
    PrepareOne(db, update, st);
    BindAll(db, st.stmt, values);
    if (sqlite3_step(st.stmt) != SQLITE_DONE) RaiseEngine(db);
  }
  // What the table now holds (after its own conversions) becomes the row.
  std::vector<Variant> written;
  if (!readRow(written)) RaiseEngine(db);
  // A failed commit can leave the transaction open; the rollback is still active here and ends it.
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) RaiseEngine(db);
  rollback.active = false;
  // The row in memory changes only after the commit, so a failed write leaves it as it was, with
  // the edits still pending.
  row.values = std::move(written);
  CancelUpdate();
}

}  // namespace qdb
