#pragma once
// What the server does with one POST to "/Api": read the form, decrypt the
// parameters, run the named procedure and give the result text. Transport-free,
// so it can be driven directly.

#include <filesystem>
#include <string>
#include <string_view>

#include "devserver/src/Database.h"

namespace kelvo::devserver {

struct ServiceConfig {
  std::filesystem::path proceduresDir;
  // The file server's folder, for GetFileSize.
  std::filesystem::path filesDir;
};

// Precedes the JSON of every Op answer; the client drops it unread. Not a JSON
// character, so a client that forgets to drop it fails loudly.
inline constexpr std::string_view kOpAnswerLead = "#";
inline constexpr std::string_view kExSuccess = "OK";
// Every failure answer starts so: never "OK", never a number, never JSON, and
// not the bare "Err" on which the client would post the same request again.
inline constexpr std::string_view kFailurePrefix = "Err: ";

// The form field a client's queued send carries: the same on every retry of
// one send.
inline constexpr std::string_view kClientSendIdField = "ClientSendId";
// The sends a client may queue and retry: a repeat of one of these with a
// send id already run answers as the first did and stores nothing.
bool IsRememberedSend(std::string_view procedure);

// Procedure names are file names: letters, digits and "_" only.
bool IsProcedureName(std::string_view name);
// A plain file name inside the file server's folder: no separator, no "..".
bool IsPlainFileName(std::string_view name);

class ApiService {
 public:
  ApiService(ServiceConfig config, Database& db) : config_(std::move(config)), db_(db) {}

  // The result text (UTF-8) for a form body; never throws. Failures are
  // logged and answered with kFailurePrefix and a short reason.
  std::string Respond(std::string_view formBody);

 private:
  std::string Dispatch(std::string_view formBody);
  std::string FileSize(std::string_view fileName) const;
  std::string LoadProcedure(const std::string& name) const;

  const ServiceConfig config_;
  Database& db_;
};

}  // namespace kelvo::devserver
