/*
 * Keeps the last answer of each listed reading procedure in a file per request, and gives it back
 * when the server is out of reach. TKeptAnswers maps a request to a file under the current
 * account's folder (PathOf), writes it (KeepAt) and reads it back, checking the stored key
 * (FindAt). TKeepingApiCaller wraps another caller: it fixes the path before the call, then either
 * keeps a good answer, on the writer pool when one is given, or replaces a NoConnection failure
 * with the kept answer. The account folder is shared state under the mutex, and SetAccount may
 * change it at any time, so the caller compares paths before and after.
 */
#include "net/KeptAnswers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <utility>

#include <openssl/evp.h>

#include "net/AtomicFile.h"
#include "util/Log.h"

namespace kelvo {

namespace {

namespace fs = std::filesystem;

// Sorted, for the search below.
constexpr std::array<std::string_view, 41> kKeptReadings = {
    "AbsentDate",
    "BarnameClassi",
    "BarnameClassiCelasHa",
    "COURSELIST",
    "ChatHistorylist",
    "ClassHomwork",
    "ConsentLetterStdList",
    "ConsentList",
    "ConsentListForStd",
    "CourseListForSchool2",
    "DisciplineCasesList",
    "EntExitTime",
    "ExamListForStdV2",
    "ExamListForTeacher",
    "FinancePaymentList",
    "FinanceStudentDebtList",
    "GetGrade",
    "Login",
    "MessageContactlistDriver",
    "MessageContactlistManager",
    "MessageContactlistParent",
    "MessageContactlistStudent",
    "MessageContactlistTeacher",
    "MonthlyWorkbook",
    "OnlineClassListForKelvoApp",
    "ParentChildrenList",
    "ReleaseNotices",
    "SchoolClassesList",
    "ShowMonthlyWorkbook",
    "StdAbsentSDate",
    "StudentClassDetails",
    "StudentDisciplineSelectStdDiscipline",
    "StudentHomwork",
    "SurveyPublishedSelect",
    "SurveySelectForResponder",
    "TeacherHomwork",
    "TotalMessageList",
    "WorkbookHistory",
    "stdworkbook",
    "stdworkbooklist",
    "teacherCourseClass",
};

// First line of every kept file. After it come the save time and the key length, each as a decimal
// line, then the key and the answer with no separator, so the answer may hold any bytes.
constexpr std::string_view kMagic = "KelvoKept 1\n";
// The sign-in's answer, before any account is chosen: it lets the user in
// while the server is out of reach, with the credentials kept in the settings.
constexpr std::string_view kSignInProcedure = "Login";
// Every account folder name holds the "-" that AccountFolder puts between school and user, and
// this name has none, so the two can never clash.
constexpr std::string_view kSignInFolder = "signin";

// A request's name on disk: the hex SHA-256 of its text, so that no
// parameter (a sign-in's password among them) is written anywhere.
std::string KeyOf(const ApiRequest& request) {
  const std::string text = request.ToStoredText();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // When the digest fails the key is empty, and PathOf then returns an empty path, so nothing is
  // kept or found for that request.
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    char two[3];
    // Each of the 32 digest bytes becomes two lower-case hex digits, 64 characters in all.
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

// Letters and digits stay; anything else is written out, so no two accounts
// share a folder and no id leaves it.
std::string FolderPart(const std::string& id) {
  std::string part;
  for (unsigned char c : id) {
    // Some locales let isalnum accept bytes above 0x7f, so the bound keeps only ASCII letters and
    // digits. "a.b" becomes "a_2eb"; because "_" and "-" are escaped as well, the "-" join in
    // AccountFolder always splits school from user in one way only.
    if (std::isalnum(c) && c < 0x80) {
      part += static_cast<char>(c);
    } else {
      char escaped[4];
      // Four bytes: "_", two hex digits and the terminating zero.
      std::snprintf(escaped, sizeof escaped, "_%02x", c);
      part += escaped;
    }
  }
  return part;
}

std::optional<TKeptAnswers::Kept> ReadKept(const std::string& path, std::string_view key) {
  std::string content;
  if (!ReadWholeFile(path, content)) return std::nullopt;
  std::string_view rest(content);
  if (!rest.starts_with(kMagic)) return std::nullopt;
  rest.remove_prefix(kMagic.size());
  // Reads one decimal line that must end exactly at its newline, so "12x" or a missing newline
  // makes the whole file unreadable.
  const auto number = [&rest](std::int64_t& value) {
    const auto end = rest.find('\n');
    if (end == std::string_view::npos) return false;
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, value);
    if (ec != std::errc() || ptr != rest.data() + end) return false;
    rest.remove_prefix(end + 1);
    return true;
  };
  std::int64_t savedAt = 0;
  std::int64_t keyLength = 0;
  // Bounding the key length by what is left keeps the substr and remove_prefix below inside the
  // content.
  if (!number(savedAt) || !number(keyLength) || keyLength < 0 ||
      static_cast<std::size_t>(keyLength) > rest.size())
    return std::nullopt;
  // Another request of the same name (a collision) is not this one's answer.
  if (rest.substr(0, static_cast<std::size_t>(keyLength)) != key) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(keyLength));
  // Everything after the key is the answer, returned verbatim.
  return TKeptAnswers::Kept{std::string(rest), savedAt};
}

}  // namespace

bool IsKeptReading(std::string_view procedure) {
  // binary_search needs kKeptReadings sorted by plain byte order, in which upper-case letters come
  // before lower-case ones, so "stdworkbook" follows "WorkbookHistory". A new name must go in at
  // its place in that order, or lookups may miss it.
  return std::binary_search(kKeptReadings.begin(), kKeptReadings.end(), procedure);
}

TKeptAnswers::TKeptAnswers(std::string folder) : folder_(std::move(folder)) {}

std::string TKeptAnswers::AccountFolder(const std::string& school, const std::string& user) const {
  return (fs::path(folder_) / (FolderPart(school) + "-" + FolderPart(user))).string();
}

void TKeptAnswers::SetAccount(const std::string& school, const std::string& user) {
  std::lock_guard lock(mutex_);
  account_ = user.empty() ? std::string() : AccountFolder(school, user);
}

std::string TKeptAnswers::PathOf(const ApiRequest& request) const {
  std::lock_guard lock(mutex_);
  const bool signIn = request.procedure == kSignInProcedure;
  // Sign-in requests use the shared folder whether or not an account is set; other requests get an
  // empty path while none is set.
  const std::string folder = signIn ? (fs::path(folder_) / kSignInFolder).string() : account_;
  if (folder.empty()) return {};
  const std::string key = KeyOf(request);
  if (key.empty()) return {};
  // The file name uses the first 24 hex digits (96 bits) of the key. The full key stored inside is
  // what tells apart two requests that share those digits.
  return (fs::path(folder) / (key.substr(0, 24) + ".kept")).string();
}

void TKeptAnswers::Keep(const ApiRequest& request, std::string_view answer, std::int64_t now) {
  KeepAt(PathOf(request), request, answer, now);
}

void TKeptAnswers::KeepAt(const std::string& path, const ApiRequest& request,
                          std::string_view answer, std::int64_t now) {
  if (!IsKeptReading(request.procedure) || path.empty()) return;
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  // create_directories returns true only when it made a folder, and only then is the last folder
  // set owner-only; a folder that already existed keeps its permissions. Any error is logged and
  // nothing is written.
  if (fs::create_directories(folder, ec))
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) {
    LogError("TKeptAnswers", folder.string() + ": " + ec.message());
    return;
  }
  const std::string key = KeyOf(request);
  std::string content(kMagic);
  // For example: the magic line, then "now\n64\n", then the 64-digit key, then the answer.
  content += std::to_string(now) + "\n" + std::to_string(key.size()) + "\n" + key;
  content += answer;
  AtomicWriteFile(path, content);
}

std::optional<TKeptAnswers::Kept> TKeptAnswers::Find(const ApiRequest& request) const {
  return FindAt(PathOf(request), request);
}

std::optional<TKeptAnswers::Kept> TKeptAnswers::FindAt(const std::string& path,
                                                       const ApiRequest& request) const {
  if (!IsKeptReading(request.procedure) || path.empty()) return std::nullopt;
  return ReadKept(path, KeyOf(request));
}

void TKeptAnswers::Forget(const std::string& school, const std::string& user) {
  std::error_code ec;
  // Whoever leaves takes the way in with them.
  fs::remove_all(fs::path(folder_) / kSignInFolder, ec);
  if (!user.empty()) fs::remove_all(AccountFolder(school, user), ec);
  if (ec) LogError("TKeptAnswers", "forgetting " + user + ": " + ec.message());
}

TKeepingApiCaller::TKeepingApiCaller(std::shared_ptr<IApiCaller> inner,
                                     std::shared_ptr<TKeptAnswers> kept, Clock clock,
                                     IWorkerPool* writer)
    : inner_(std::move(inner)), kept_(std::move(kept)), clock_(std::move(clock)), writer_(writer) {}

std::string TKeepingApiCaller::ApiCall(const ApiRequest& request) {
  return Call(request, nullptr).text;
}

ApiResult TKeepingApiCaller::Call(const ApiRequest& request, const std::atomic<bool>* cancelled) {
  // Procedures that are not kept pass straight through, untouched.
  if (!IsKeptReading(request.procedure)) return inner_->Call(request, cancelled);
  // The account's file as the request leaves; an account changed by the
  // time the answer comes keeps nothing of it and gives nothing to it.
  const std::string path = kept_->PathOf(request);
  ApiResult result = inner_->Call(request, cancelled);
  // With no path (no account, or a failed digest), or an account changed during the call, the
  // result goes back as it came, failures included.
  if (path.empty() || kept_->PathOf(request) != path) return result;
  if (result.Ok()) {
    // The lambda holds copies of the request, the text and the time, so it can run on the writer
    // after this call returns. It checks the path again because the account may change once more
    // before the task runs.
    const auto keep = [kept = kept_, path, request, text = result.text, now = clock_()] {
      if (kept->PathOf(request) == path) kept->KeepAt(path, request, text, now);
    };
    if (writer_) {
      writer_->Run(keep);
    } else {
      keep();
    }
  } else if (result.failure == FailureKind::NoConnection) {
    // Only a server out of reach: one that answers with an error or a
    // refusal keeps its own word.
    if (auto kept = kept_->FindAt(path, request)) {
      result.text = std::move(kept->text);
      result.failure = FailureKind::None;
      // keptAt lets the screen show how old the answer is.
      result.keptAt = kept->savedAt;
    }
  }
  return result;
}

}  // namespace kelvo
