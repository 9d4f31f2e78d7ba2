#pragma once
// The last answer of each reading request, kept on disk per account, so that
// a screen opens from what it last showed while the server cannot be reached.
// Only the reading procedures of the screens are kept; the answers of one
// account lie in a folder of their own, which no other account's requests
// read, owner-only like everything the client writes; the sign-in's answer,
// which comes before any account, lies apart. Files are named by a digest of
// the request, and hold no parameter of it. A write replaces the
// whole file or nothing, so a torn write leaves the last good copy.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "net/ApiRequest.h"
#include "net/HttpConnection.h"
#include "util/UiDispatcher.h"

namespace kelvo {

// Whether answers of this procedure are kept: the lists and cards a user
// reads, never a change or a sign-in.
bool IsKeptReading(std::string_view procedure);

class TKeptAnswers {
 public:
  struct Kept {
    std::string text;
    std::int64_t savedAt = 0;  // seconds since the epoch
  };

  // folder: where each account's folder is made ("kept" in the data folder).
  explicit TKeptAnswers(std::string folder);

  // The account whose answers are kept and given from now on; an empty user
  // means none (signed out).
  void SetAccount(const std::string& school, const std::string& user);
  // Replaces the request's kept answer (a reading one, of the account set).
  void Keep(const ApiRequest& request, std::string_view answer, std::int64_t now);
  std::optional<Kept> Find(const ApiRequest& request) const;
  // Every kept answer of that account goes, and the sign-in's (its sign-out,
  // "forget").
  void Forget(const std::string& school, const std::string& user);

  // The file a request's answer is kept in for the account set; empty when
  // none is set.
  std::string PathOf(const ApiRequest& request) const;
  // As Keep and Find, in the file given (the account's when the request was
  // sent): an answer never lands in another account's folder.
  void KeepAt(const std::string& path, const ApiRequest& request, std::string_view answer,
              std::int64_t now);
  std::optional<Kept> FindAt(const std::string& path, const ApiRequest& request) const;

 private:
  std::string AccountFolder(const std::string& school, const std::string& user) const;

  const std::string folder_;
  mutable std::mutex mutex_;
  std::string account_;  // the account's folder, empty when none
};

// The API caller with memory: a reading request's answer is kept, and when
// the server cannot be reached its kept answer comes instead, marked with the
// time it was kept (ApiResult::keptAt). Runs on the worker threads; the
// answer is written to disk as a task of its own on writer (when given), so
// that the screen never waits for the disk.
class TKeepingApiCaller : public IApiCaller {
 public:
  using Clock = std::function<std::int64_t()>;  // seconds since the epoch
  TKeepingApiCaller(std::shared_ptr<IApiCaller> inner, std::shared_ptr<TKeptAnswers> kept,
                    Clock clock, IWorkerPool* writer = nullptr);
  std::string ApiCall(const ApiRequest& request) override;
  ApiResult Call(const ApiRequest& request, const std::atomic<bool>* cancelled) override;

 private:
  std::shared_ptr<IApiCaller> inner_;
  std::shared_ptr<TKeptAnswers> kept_;
  Clock clock_;
  IWorkerPool* writer_;
};

}  // namespace kelvo
