#include "messaging/UnsentTexts.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "net/MemTable.h"
#include "util/Log.h"

namespace kelvo {

namespace {

std::vector<FieldDef> Columns() {
  return {{"UserId", FieldType::Integer},
          {"ContactId", FieldType::Text, 20},
          {"MsgText", FieldType::Text, 4000}};
}

}  // namespace

TUnsentTexts::TUnsentTexts(std::function<std::string()> path) : pathOf_(std::move(path)) {}

void TUnsentTexts::Load() {
  if (loaded_) return;
  loaded_ = true;
  path_ = pathOf_();
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  TMemTable table;
  if (!table.LoadFromFile(path_) || table.Fields() != Columns()) {
    // Kept aside for a person to look at, rather than overwritten by the
    // next save.
    const std::string aside = path_ + ".broken";
    std::rename(path_.c_str(), aside.c_str());
    LogError("TUnsentTexts", path_ + ": unreadable, moved to " + aside);
    return;
  }
  for (const auto& row : table.AllRows()) {
    texts_.push_back({++lastNumber_, table.ValueIn(row, "UserId").AsInteger(),
                      table.ValueIn(row, "ContactId").AsString(),
                      table.ValueIn(row, "MsgText").AsString()});
  }
}

void TUnsentTexts::Save() const {
  std::vector<TMemTable::Row> rows;
  for (const auto& t : texts_) {
    rows.push_back({FieldValue::Integer(t.UserId), FieldValue::Text(t.ContactId),
                    FieldValue::Text(t.MsgText)});
  }
  TMemTable table;
  table.Assign(Columns(), std::move(rows));
  // SaveToFile logs why it could not write; the texts stay in memory.
  table.SaveToFile(path_);
}

TUnsentText* TUnsentTexts::At(int Number) {
  for (auto& t : texts_)
    if (t.Number == Number) return &t;
  return nullptr;
}

int TUnsentTexts::Add(std::int64_t UserId, const std::string& ContactId,
                      const std::string& MsgText) {
  Load();
  texts_.push_back({++lastNumber_, UserId, ContactId, MsgText});
  Save();
  return lastNumber_;
}

void TUnsentTexts::SetRest(int Number, const std::string& rest) {
  Load();
  if (TUnsentText* t = At(Number)) {
    t->MsgText = rest;
    Save();
  }
}

void TUnsentTexts::Remove(int Number) {
  Load();
  const auto before = texts_.size();
  std::erase_if(texts_, [Number](const TUnsentText& t) { return t.Number == Number; });
  if (texts_.size() != before) Save();
}

std::optional<TUnsentText> TUnsentTexts::Find(std::int64_t UserId, int Number) {
  Load();
  const TUnsentText* t = At(Number);
  if (t == nullptr || t->UserId != UserId) return std::nullopt;
  return *t;
}

std::vector<TUnsentText> TUnsentTexts::Of(std::int64_t UserId, const std::string& ContactId) {
  Load();
  std::vector<TUnsentText> out;
  for (const auto& t : texts_)
    if (t.UserId == UserId && t.ContactId == ContactId) out.push_back(t);
  return out;
}

}  // namespace kelvo
