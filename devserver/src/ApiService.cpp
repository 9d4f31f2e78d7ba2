/*
 * Turns one form body into an answer text. ParseRequest checks that SP comes first and OE last,
 * checks the procedure name, and decrypts each parameter unless the block is a lone bare name.
 * Dispatch then either answers GetFileSize from the files folder, or loads the procedure's .sql
 * file and runs it through the Database, using RunOnce when a remembered send carries a send id.
 * Respond wraps Dispatch and turns each exception kind into a kFailurePrefix answer. Only
 * RequestError reasons reach the client word for word.
 */
#include "devserver/src/ApiService.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "devserver/src/FormBody.h"
#include "net/FieldCipher.h"
#include "util/Log.h"

namespace kelvo::devserver {
namespace {

// A request the server refuses: `reason` goes back to the client, `detail`
// only to the log.
class RequestError : public std::runtime_error {
 public:
  RequestError(std::string reason, std::string detail = {})
      : std::runtime_error(std::move(reason)), detail(std::move(detail)) {}
  std::string detail;
};

// Op answers carry the last statement's rows; Ex answers only kExSuccess, whatever the script
// returned.
enum class Kind { Op, Ex };

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Matching is case-insensitive through Lowered, so "OP", "Op" and "op" all give Kind::Op; the log
// detail keeps at most 16 bytes of the raw text.
Kind ParseKind(std::string_view text) {
  const std::string kind = Lowered(text);
  if (kind == "op") return Kind::Op;
  if (kind == "ex") return Kind::Ex;
  throw RequestError("unknown kind", "OE=" + std::string(text.substr(0, 16)));
}

// Log lines carry names the client chose; keep each on one line and short.
std::string Printable(std::string_view text) {
  std::string out;
  // A 100-byte name is logged as its first 80 bytes followed by "...", with control bytes and DEL
  // shown as '?'.
  for (unsigned char c : text.substr(0, 80)) out += c < 0x20 || c == 0x7f ? '?' : char(c);
  if (text.size() > 80) out += "...";
  return out;
}

struct ParsedRequest {
  std::string procedure;
  Kind kind = Kind::Op;
  std::vector<FormField> params;
  // A parameter block of one element arrives as that element with the value
  // " ", not encrypted.
  bool lone = false;
};

// For a body "SP=X&A=...&OE=Op" the result is procedure X, kind Op and one parameter A; fewer than
// two fields is refused before any name is looked at.
ParsedRequest ParseRequest(std::string_view body) {
  auto fields = ParseFormBody(body);
  if (!fields) throw RequestError("malformed form", "the body is not a URL-encoded form");
  if (fields->size() < 2 || fields->front().name != "SP" || fields->back().name != "OE") {
    throw RequestError("malformed form", "expected SP first and OE last");
  }
  ParsedRequest request;
  request.procedure = fields->front().value;
  if (!IsProcedureName(request.procedure)) {
    throw RequestError("bad procedure name", "SP=" + Printable(request.procedure));
  }
  request.kind = ParseKind(fields->back().value);
  // Parameters are every field between the first and the last, in body order; duplicates are kept,
  // and Dispatch's lookup uses the first of a name.
  request.params.assign(fields->begin() + 1, fields->end() - 1);
  request.lone = request.params.size() == 1 && request.params.front().value == " ";
  if (!request.lone) {
    for (auto& p : request.params) {
      try {
        // Each value is replaced in place; the failure detail names the field but never logs its
        // value.
        p.value = DecryptField(p.value);
      } catch (const std::exception& e) {
        throw RequestError("a value does not decrypt",
                           request.procedure + ": field " + Printable(p.name) + ": " + e.what());
      }
    }
  }
  return request;
}

}  // namespace

// 1 to 100 ASCII letters, digits or '_'; with no dot or separator allowed, LoadProcedure's name +
// ".sql" stays a single name inside proceduresDir.
bool IsProcedureName(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Exact, case-sensitive match against the four names.
bool IsRememberedSend(std::string_view procedure) {
  static constexpr std::string_view kRemembered[] = {
      "MessageInsert", "HomwrkAnswerInUp", "AdvieTicketsInsert", "AskMeQuestionsInsertQuestions"};
  return std::find(std::begin(kRemembered), std::end(kRemembered), procedure) !=
         std::end(kRemembered);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  // Any ".." inside the name is refused too, so "a..b" fails as well as "..".
  return name.find("..") == std::string_view::npos;
}

// RequestError derives from std::runtime_error, so its handler must stay ahead of the
// std::exception one or clients would lose the reason.
std::string ApiService::Respond(std::string_view formBody) {
  try {
    return Dispatch(formBody);
  } catch (const RequestError& e) {
    LogError("Api", std::string(e.what()) + (e.detail.empty() ? "" : ": " + e.detail));
    return std::string(kFailurePrefix) + e.what();
  } catch (const ProcedureError& e) {
    LogError("Api", std::string("procedure failed: ") + e.what());
    return std::string(kFailurePrefix) + "procedure failed";
  } catch (const std::exception& e) {
    LogError("Api", std::string("internal error: ") + e.what());
    return std::string(kFailurePrefix) + "internal error";
  }
}

std::string ApiService::Dispatch(std::string_view formBody) {
  const ParsedRequest request = ParseRequest(formBody);

  // Answered from the file server's folder: bare decimal size, nothing ahead.
  if (request.procedure == "GetFileSize") {
    // In the lone form the file name travels as the field's name, with " " as its value.
    if (!request.lone) throw RequestError("malformed form", "GetFileSize takes one bare name");
    return FileSize(request.params.front().name);
  }

  // Loaded before anything runs, so an unknown procedure is refused with nothing touched in the
  // database.
  const std::string script = LoadProcedure(request.procedure);
  const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
    for (const auto& p : request.params) {
      if (p.name == name) return p.value;
    }
    return std::nullopt;
  };
  const std::optional<std::string> sendId = lookup(kClientSendIdField);
  // Only a present, non-empty send id on a remembered procedure goes through RunOnce; any other
  // retry runs the script again.
  const bool once = sendId && !sendId->empty() && IsRememberedSend(request.procedure);
  std::string rows;
  try {
    rows = once ? db_.RunOnce(request.procedure, *sendId, script, lookup) : db_.Run(script, lookup);
  } catch (const ProcedureError& e) {
    // The procedure's name is prefixed for the log; the client still sees only "procedure failed".
    throw ProcedureError(request.procedure + ": " + e.what());
  }
  LogInfo("Api", request.procedure + (request.kind == Kind::Op ? " Op" : " Ex"));
  // The rows of an Ex run are discarded.
  if (request.kind == Kind::Ex) return std::string(kExSuccess);
  return std::string(kOpAnswerLead) + rows;
}

std::string ApiService::FileSize(std::string_view fileName) const {
  if (!IsPlainFileName(fileName)) {
    throw RequestError("bad file name", "GetFileSize " + Printable(fileName));
  }
  std::error_code ec;
  const auto path = config_.filesDir / std::string(fileName);
  // A missing file is an ordinary answer rather than an exception, logged at info level.
  if (!std::filesystem::is_regular_file(path, ec)) {
    LogInfo("Api", "GetFileSize: no file " + Printable(fileName));
    return std::string(kFailurePrefix) + "no such file";
  }
  const auto size = std::filesystem::file_size(path, ec);
  // A size error falls through to Respond's generic "internal error" answer.
  if (ec) throw std::runtime_error("GetFileSize: " + ec.message());
  return std::to_string(size);
}

std::string ApiService::LoadProcedure(const std::string& name) const {
  const auto path = config_.proceduresDir / (name + ".sql");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RequestError("unknown procedure", name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kelvo::devserver
