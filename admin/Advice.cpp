/*
 * Draws and runs the advice-ticket popup: the user's tickets, with questions still waiting to be
 * sent listed first, and a form for a new question under a chosen topic. TAdvice registers its
 * commands and its section on the main form. AdvieTicketsDrow loads the tickets and merges them
 * with what the TQueuedSender still holds. AdviceTopicSelect loads the topics into topics_, and
 * AdviceTopicShow and Unsent later look titles up there by id. A new question goes through the
 * queue, which reports its end to QuestionEnded; SchoolEntered and ServerBack retry waiting sends.
 */
#include "admin/Advice.h"

#include <algorithm>

#include "app/MainForm.h"
#include "net/ApiRequester.h"
#include "net/BufferTable.h"
#include "net/RowId.h"
#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Id of the span in the chooser's heading row that AdviceTopicShow fills with the chosen topic's
// title.
constexpr const char* kTopicLabel = "AdviceTopicLable";
constexpr const char* kNoTickets = "سوالی پرسیده نشده است.";
// Id of an empty div placed under the new-ticket button, which CardDoesNotExistCreate fills when
// there is nothing to list.
constexpr const char* kEmptyHolder = "CardDoesNotExistCreate";
constexpr const char* kNoTopics = "موضوعی  برای مشاوره ثبت نشده است.";
constexpr const char* kAskSupport = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
// Id of the description text area; the height and KeyPad page actions are keyed by it too.
constexpr const char* kDescription = "AdvieTicketDescription";
constexpr const char* kTopicsItem = "AcAdT";
constexpr const char* kAdviceProcedure = "AdvieTicketsInsert";

// The state in words and in its tone: never said by colour alone.
Html TicketState(bool answered) {
  return answered ? Chip("پاسخ داده شده", Tone::Good) : Chip("فعلا پاسخ داده نشده", Tone::Warn);
}

// The radio's value and its tap command carry only the topic id, so the title shown later is
// looked up in topics_ rather than passed through the page.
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
  // The pre-increment numbers radios from 1: three topics give AdviceTopic-1, -2 and -3, matching
  // the count the send button passes to the page.
  for (const auto& topic : topics) radios.push_back(TopicRadio(topic, ++n));
  return AccordionList({{.id = kTopicsItem,
                         .icon = "category",
                         .heading = Element("div").Class("item-title").Add("دسته بندی").Done() +
                                    Element("span").Id(kTopicLabel).Class("item-after"),
                         .content = FormList(radios)}},
                       "kv-advice-topics");
}

}  // namespace

// Walks every row. Answered is true only when the AdvcTcktShowFlg column exists and is non-zero,
// so a table without that column lists every ticket as unanswered.
std::vector<TAdviceTicket> ReadAdviceTickets(TMemTable& t) {
  std::vector<TAdviceTicket> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({t.AsString("AdvcTcktQstTxt"), t.AsString("AdvcTpcTitle"),
                    t.FindField("AdvcTcktShowFlg") && t.AsInteger("AdvcTcktShowFlg") != 0});
  // Rewinds the cursor so that later readers of the same table start from its first row.
  t.First();
  return rows;
}

// Rows for which RowIdIn gives no id are left out, so every topic kept has an id that commands can
// name.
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

// A question not sent yet says so in words, and one refused can be given up.
Html UnsentState(const TUnsentQuestion& question) {
  // Passes the Held flag and a delete command carrying the queue number, which AdviceUnsentDelete
  // receives.
  return UnsentState(question.Held, Action::Command("AdviceUnsentDelete", {question.Number}));
}

Html AdvieTicketsCreate(const std::vector<TAdviceTicket>& tickets,
                        const std::vector<TUnsentQuestion>& unsent) {
  // Unsent questions come first, then the server's tickets in row order.
  std::vector<ListRow> rows;
  rows.reserve(unsent.size() + tickets.size());
  for (const auto& question : unsent)
    rows.push_back({.id = "AdviceUnsent" + std::to_string(question.Number),
                    .title = NewLineToBr(question.Text, true),
                    .subtitle = question.TopicTitle,
                    .trailing = UnsentState(question)});
  for (const auto& ticket : tickets)
    rows.push_back({.title = NewLineToBr(ticket.Text, true),
                    .subtitle = ticket.TopicTitle,
                    .trailing = TicketState(ticket.Answered)});
  return List(rows, {.id = "AdviceTickets", .media = true});
}

// The send button gives the page the number of topics, so it can look through radios AdviceTopic-1
// to AdviceTopic-N for the checked one.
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

TAdvice::TAdvice(const TFeatureShell& shell)
    : form_(shell.Form),
      questions_(
          form_.Requester,
          [this] { return BufferPath(form_.Config().DataFolder(), kUnsentQuestionsFile); },
          [this] { return form_.UserID; },
          [this](const TQueuedSend&, SendEnd end, bool asked) { QuestionEnded(end, asked); }) {
  // form_ is declared before questions_, so it is bound when the queue is built; the queue's
  // lambdas read the data folder and the user id from it only when called.
  CommandTable& c = form_.Commands();
  c.Register("AdviceUnsentDelete", this, &TAdvice::AdviceUnsentDelete);
  c.Register("AdviceTopicSelect", this, &TAdvice::AdviceTopicSelect);
  c.Register("AdvieTicketsSabt", this, &TAdvice::AdvieTicketsSabt);
  c.Register("AdviceTopicShow", this, &TAdvice::AdviceTopicShow);
  form_.Sections.Set("AdvieTicketsDrow", this, &TAdvice::AdvieTicketsDrow);
  // The place of the popup (kPlaceAdviceTickets) is pushed by the floating
  // button, which registers its back step with the other buttons' popups.
}

void TAdvice::SignOut() {
  // Topics are cleared with the queue so another user's titles cannot name this user's unsent
  // questions.
  topics_.clear();
  questions_.SignOut();
}

void TAdvice::SchoolEntered() {
  // Questions kept on disk are tried again once a school is entered.
  questions_.SendWaiting();
}

void TAdvice::ServerBack() {
  questions_.SendWaiting();
}

// Rebuilds the list from the kept requests' own parameters. A topic id not found in topics_, for
// example before the form was loaded in this session, gives an empty title.
std::vector<TUnsentQuestion> TAdvice::Unsent() {
  std::vector<TUnsentQuestion> out;
  for (const auto& send : questions_.Kept()) {
    const std::string text = ParamOf(send.Request, "AdvcTcktQstTxt");
    const std::string topic = ParamOf(send.Request, "AdvcTcktQstTopic");
    const auto known = std::find_if(topics_.begin(), topics_.end(), [&](const TAdviceTopic& t) {
      // Compares as text: a stored topic "12" matches Id 12.
      return std::to_string(t.Id) == topic;
    });
    out.push_back({send.Number, text, known == topics_.end() ? "" : known->Title, send.Held});
  }
  return out;
}

void TAdvice::QuestionEnded(SendEnd end, bool asked) {
  // Only the first answer is the form's: a question that waited is the
  // queue's from then on, whatever screen shows.
  if (!asked) return;
  TFunctions& f = form_.Functions;
  switch (end) {
    case SendEnd::Stored:
      f.Toast(std::string(kSavedToast));
      break;
    case SendEnd::Waits:
      f.Toast(kQuestionWaitsToast);
      break;
    case SendEnd::Refused:
      // The form still shows the question, to be changed and sent again.
      f.Toast(std::string(kTryAgainDialog));
      break;
  }
}

void TAdvice::AdviceUnsentDelete(int Number) {
  // The row is blanked only when the queue reports that it removed the number.
  if (questions_.Delete(Number))
    form_.Functions.SimpleJsRun("", "AdviceUnsent" + std::to_string(Number));
}

void TAdvice::AdvieTicketsDrow() {
  TFunctions& f = form_.Functions;
  // The popup is shared: what another screen left in it must not show (and
  // take clicks) while the list loads.
  f.SimpleJsRun("", kEditPopupContent);
  form_.Requester
      .Request({"AdvieTicketsSelect", {{"UserId", std::to_string(form_.UserID)}}, kKindOp})
      .OnEmpty([this, &f] {
        // The server has no tickets: unsent questions alone are shown under the button if there
        // are any; otherwise the empty holder and its card are shown.
        if (auto unsent = Unsent(); !unsent.empty())
          return f.SimpleJsRun((AdvieTicketsHead() + AdvieTicketsCreate({}, unsent)).Str(),
                               kEditPopupContent);
        f.SimpleJsRun((AdvieTicketsHead() + Element("div").Id(kEmptyHolder)).Str(),
                      kEditPopupContent);
        // The card goes into the holder, not into the popup's content, so the new-ticket button
        // above it stays.
        f.CardDoesNotExistCreate(kNoTickets, kEmptyHolder, "");
      })
      .OnRows([this, &f](TMemTable& t) {
        f.SimpleJsRun(
            (AdvieTicketsHead() + AdvieTicketsCreate(ReadAdviceTickets(t), Unsent())).Str(),
            kEditPopupContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kEditPopupContent); })
      .Send();
}

void TAdvice::AdviceTopicSelect() {
  TFunctions& f = form_.Functions;
  // The title is set before the request, so it shows even when the topics fail to load.
  f.SimpleJsRun("فرم مشاوره", kEditPopupTitle);
  form_.Requester.Request("AdviceTopicSelect;,;Op;")
      .OnEmpty([this, &f] {
        // Cleared so that ids from an earlier form no longer match in AdviceTopicShow.
        topics_.clear();
        f.CardDoesNotExistCreate(kNoTopics, kEditPopupContent, "");
      })
      .OnRows([this, &f](TMemTable& t) {
        // Kept for AdviceTopicShow and Unsent, which resolve titles from these rows.
        topics_ = ReadAdviceTopics(t);
        f.SimpleJsRun(AdvieTicketsNewCreateContent(topics_).Str(), kEditPopupContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kEditPopupContent); })
      .Send();
}

void TAdvice::AdviceTopicShow(int AdvcTpcId) {
  auto found = std::find_if(topics_.begin(), topics_.end(),
                            [&AdvcTpcId](const TAdviceTopic& t) { return t.Id == AdvcTpcId; });
  // An id not in the topics shown is logged and the label is left as it was.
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
  // Kept on disk before it leaves: stored by the server or still here.
  questions_.Send({kAdviceProcedure,
                   {{"UserId", std::to_string(form_.UserID)},
                    {"AdvcTcktQstTopic", AdvcTpcId},
                    {"AdvcTcktQstTxt", AdvieTicketDescription}},
                   kKindEx});
}

}  // namespace kelvo
