/*
 * Keeps unsent chat texts in a disk table through TKeptRows. It passes the table the current
 * columns, the former layout it still accepts, a reader from table rows and a writer back to rows.
 * Texts are added with a fresh send id, have their remaining text or held state changed by number,
 * and are read back per account and contact.
 */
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
  // The two added columns come last; the row built in the constructor lists its values in this
  // same order.
  columns.push_back({"SendId", FieldType::Text, 40});
  columns.push_back({"Held", FieldType::Boolean});
  return columns;
}

// A text kept before texts had send ids was never sent under one: it takes
// a new id and waits like any other.
std::vector<TUnsentText> ReadTexts(const TMemTable& table) {
  // The layout is judged by exact equality with the former column list; any other layout is read
  // with SendId and Held.
  const bool former = table.Fields() == FormerColumns();
  std::vector<TUnsentText> texts;
  for (const auto& row : table.AllRows()) {
    texts.push_back({0, table.ValueIn(row, "UserId").AsInteger(),
                     table.ValueIn(row, "ContactId").AsString(),
                     table.ValueIn(row, "MsgText").AsString(),
                     former ? NewSendId() : table.ValueIn(row, "SendId").AsString(),
                     !former && table.ValueIn(row, "Held").AsBoolean()});
  }
  return texts;
}

}  // namespace

TUnsentTexts::TUnsentTexts(std::function<std::string()> path)
    : texts_(std::move(path), {{Columns(), FormerColumns()}, ReadTexts, [](const TUnsentText& t) {
                                 return TMemTable::Row{
                                     FieldValue::Integer(t.UserId), FieldValue::Text(t.ContactId),
                                     FieldValue::Text(t.MsgText), FieldValue::Text(t.SendId),
                                     FieldValue::Boolean(t.Held)};
                               }}) {}

int TUnsentTexts::Add(std::int64_t UserId, const std::string& ContactId,
                      const std::string& MsgText) {
  // Held is left false, so a new text waits.
  return texts_.Add({0, UserId, ContactId, MsgText, NewSendId()});
}

void TUnsentTexts::SetRest(int Number, const std::string& rest) {
  texts_.Change(Number, [&rest](TUnsentText& t) {
    t.MsgText = rest;
    // The rest is a new piece, so it goes under a send id of its own.
    t.SendId = NewSendId();
  });
}

void TUnsentTexts::SetHeld(int Number, bool held) {
  texts_.Change(Number, [held](TUnsentText& t) { t.Held = held; });
}

std::vector<TUnsentText> TUnsentTexts::Of(std::int64_t UserId, const std::string& ContactId) {
  std::vector<TUnsentText> out = texts_.Of(UserId);
  // erase_if keeps the order of the texts it leaves.
  std::erase_if(out, [&ContactId](const TUnsentText& t) { return t.ContactId != ContactId; });
  return out;
}

}  // namespace kelvo
