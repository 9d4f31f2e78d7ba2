#include "admin/Advice.h"

#include <algorithm>

#include "app/MainForm.h"
#include "net/ApiRequester.h"
#include "net/RowId.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kTopicLabel = "AdviceTopicLable";
constexpr const char* kNoTickets = "سوالی پرسیده نشده است.";
constexpr const char* kEmptyHolder = "CardDoesNotExistCreate";
constexpr const char* kNoTopics = "موضوعی  برای مشاوره ثبت نشده است.";
constexpr const char* kAskSupport = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
constexpr const char* kDescription = "AdvieTicketDescription";
constexpr const char* kTopicsItem = "AcAdT";

// The state in words and in its tone: never said by colour alone.
Html TicketState(bool answered) {
  return answered ? Chip("پاسخ داده شده", Tone::Good) : Chip("فعلا پاسخ داده نشده", Tone::Warn);
}

Html TopicRadio(const TAdviceTopic& topic, int n) {
  return CheckRow({.id = "AdviceTopic-" + std::to_string(n),
                   .label = topic.Title,
                   .value = std::to_string(topic.Id),
                   .placeholder = "AdviceTopic"},
                  false, true, Action::Command("AdviceTopicShow", {topic.Id}));
}

// The topics fold under one row that names the chosen one.
Html TopicChooser(const std::vector<TAdviceTopic>& topics) {
  std::vector<Html> radios;
  int n = 0;
  for (const auto& topic : topics) radios.push_back(TopicRadio(topic, ++n));
  return AccordionList({{.id = kTopicsItem,
                         .icon = "category",
                         .heading = Element("div").Class("item-title").Add("دسته بندی").Done() +
                                    Element("span").Id(kTopicLabel).Class("item-after"),
                         .content = FormList(radios)}},
                       "kv-advice-topics");
}

}  // namespace

std::vector<TAdviceTicket> ReadAdviceTickets(TMemTable& t) {
  std::vector<TAdviceTicket> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({t.AsString("AdvcTcktQstTxt"), t.AsString("AdvcTpcTitle"),
                    t.FindField("AdvcTcktShowFlg") && t.AsInteger("AdvcTcktShowFlg") != 0});
  t.First();
  return rows;
}

std::vector<TAdviceTopic> ReadAdviceTopics(TMemTable& t) {
  std::vector<TAdviceTopic> rows;
  for (t.First(); !t.Eof(); t.Next())
    if (auto id = RowIdIn(t, "AdvcTpcId", "AdviceTopicSelect"))
      rows.push_back({*id, t.AsString("AdvcTpcTitle")});
  t.First();
  return rows;
}

Html AdvieTicketsHead() {
  return ButtonRow({ButtonHtml({.kind = ButtonKind::Primary,
                                .label = "مشاوره جدید",
                                .action = Action::Command("AdviceTopicSelect"),
                                .icon = "add"})});
}

Html AdvieTicketsCreate(const std::vector<TAdviceTicket>& tickets) {
  std::vector<ListRow> rows;
  rows.reserve(tickets.size());
  for (const auto& ticket : tickets)
    rows.push_back({.title = NewLineToBr(ticket.Text, true),
                    .subtitle = ticket.TopicTitle,
                    .trailing = TicketState(ticket.Answered)});
  return List(rows, {.id = "AdviceTickets", .media = true});
}

Html AdvieTicketsNewCreateContent(const std::vector<TAdviceTopic>& topics) {
  return TopicChooser(topics) +
         FormList({TextArea({.id = kDescription,
                             .label = "شرح مختصر موضوع",
                             .onInput = Action::Page("height", {kDescription}),
                             .onTap = Action::Page("KeyPad", {std::string("#") + kDescription})})},
                  "AdviceForm") +
         ButtonRow({ButtonHtml(
             {.kind = ButtonKind::Primary,
              .label = "ثبت",
              .action = Action::Page("AdvieTicketSabt", {static_cast<long long>(topics.size())}),
              .id = "AdviceSend"})});
}

// ---- the feature ----

TAdvice::TAdvice(const TFeatureShell& shell) : form_(shell.Form) {
  CommandTable& c = form_.Commands();
  c.Register("AdviceTopicSelect", this, &TAdvice::AdviceTopicSelect);
  c.Register("AdvieTicketsSabt", this, &TAdvice::AdvieTicketsSabt);
  c.Register("AdviceTopicShow", this, &TAdvice::AdviceTopicShow);
  form_.Sections.Set("AdvieTicketsDrow", this, &TAdvice::AdvieTicketsDrow);
  // The place of the popup (kPlaceAdviceTickets) is pushed by the floating
  // button, which registers its back step with the other buttons' popups.
}

void TAdvice::SignOut() {
  topics_.clear();
}

void TAdvice::AdvieTicketsDrow() {
  TFunctions& f = form_.Functions;
  // The popup is shared: what another screen left in it must not show (and
  // take clicks) while the list loads.
  f.SimpleJsRun("", kEditPopupContent);
  form_.Requester
      .Request({"AdvieTicketsSelect", {{"UserId", std::to_string(form_.UserID)}}, kKindOp})
      .OnEmpty([&f] {
        f.SimpleJsRun((AdvieTicketsHead() + Element("div").Id(kEmptyHolder)).Str(),
                      kEditPopupContent);
        f.CardDoesNotExistCreate(kNoTickets, kEmptyHolder, "");
      })
      .OnRows([&f](TMemTable& t) {
        f.SimpleJsRun((AdvieTicketsHead() + AdvieTicketsCreate(ReadAdviceTickets(t))).Str(),
                      kEditPopupContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kEditPopupContent); })
      .Send();
}

void TAdvice::AdviceTopicSelect() {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("فرم مشاوره", kEditPopupTitle);
  form_.Requester.Request("AdviceTopicSelect;,;Op;")
      .OnEmpty([this, &f] {
        topics_.clear();
        f.CardDoesNotExistCreate(kNoTopics, kEditPopupContent, "");
      })
      .OnRows([this, &f](TMemTable& t) {
        topics_ = ReadAdviceTopics(t);
        f.SimpleJsRun(AdvieTicketsNewCreateContent(topics_).Str(), kEditPopupContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kEditPopupContent); })
      .Send();
}

void TAdvice::AdviceTopicShow(int AdvcTpcId) {
  auto found = std::find_if(topics_.begin(), topics_.end(),
                            [&AdvcTpcId](const TAdviceTopic& t) { return t.Id == AdvcTpcId; });
  if (found == topics_.end()) {
    LogError("AdviceTopicShow", "no topic " + std::to_string(AdvcTpcId) + " in the form shown");
    return;
  }
  form_.Functions.SimpleJsRun(Text(found->Title).Str(), kTopicLabel);
}

void TAdvice::AdvieTicketsSabt(const std::string& AdvcTpcId,
                               const std::string& AdvieTicketDescription) {
  // Both values go as they came: the page checks that a topic is chosen and
  // something is written, and the server judges the topic.
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"AdvieTicketsInsert",
                {{"UserId", std::to_string(form_.UserID)},
                 {"AdvcTcktQstTopic", AdvcTpcId},
                 {"AdvcTcktQstTxt", AdvieTicketDescription}},
                kKindEx})
      .OnOk([&f] { f.Toast(std::string(kSavedToast)); })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

}  // namespace kelvo
