#include "messaging/UnsentTexts.h"

#include <utility>

#include "net/MemTable.h"
#include "net/SendQueue.h"

namespace kelvo {

namespace {

std::vector<FieldDef> FormerColumns() {
  return {{"UserId", FieldType::Integer},
          {"ContactId", FieldType::Text, 20},
          {"MsgText", FieldType::Text, 4000}};
}

std::vector<FieldDef> Columns() {
  auto columns = FormerColumns();
  columns.push_back({"SendId", FieldType::Text, 40});
  columns.push_back({"Held", FieldType::Boolean});
  return columns;
}

}  // namespace

TUnsentTexts::TUnsentTexts(std::function<std::string()> path) : pathOf_(std::move(path)) {}

void TUnsentTexts::Load() {
  if (loaded_) return;
  loaded_ = true;
  path_ = pathOf_();
  TMemTable table;
  if (!LoadQueueFile(path_, table, {Columns(), FormerColumns()})) return;
  // A text kept before texts had send ids was never sent under one: it
  // takes a new id and waits like any other.
  const bool former = table.Fields() == FormerColumns();
  for (const auto& row : table.AllRows()) {
    texts_.push_back({++lastNumber_, table.ValueIn(row, "UserId").AsInteger(),
                      table.ValueIn(row, "ContactId").AsString(),
                      table.ValueIn(row, "MsgText").AsString(),
                      former ? NewSendId() : table.ValueIn(row, "SendId").AsString(),
                      !former && table.ValueIn(row, "Held").AsBoolean()});
  }
}

void TUnsentTexts::Save() const {
  std::vector<TMemTable::Row> rows;
  for (const auto& t : texts_) {
    rows.push_back({FieldValue::Integer(t.UserId), FieldValue::Text(t.ContactId),
                    FieldValue::Text(t.MsgText), FieldValue::Text(t.SendId),
                    FieldValue::Boolean(t.Held)});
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
  texts_.push_back({++lastNumber_, UserId, ContactId, MsgText, NewSendId()});
  Save();
  return lastNumber_;
}

void TUnsentTexts::SetRest(int Number, const std::string& rest) {
  Load();
  if (TUnsentText* t = At(Number)) {
    t->MsgText = rest;
    t->SendId = NewSendId();
    Save();
  }
}

void TUnsentTexts::SetHeld(int Number, bool held) {
  Load();
  if (TUnsentText* t = At(Number); t && t->Held != held) {
    t->Held = held;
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

std::optional<TUnsentText> TUnsentTexts::NextWaiting(std::int64_t UserId) {
  Load();
  for (const auto& t : texts_)
    if (t.UserId == UserId && !t.Held) return t;
  return std::nullopt;
}

}  // namespace kelvo
