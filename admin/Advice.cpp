#include "admin/Advice.h"

#include <algorithm>

#include "app/MainForm.h"
#include "net/ApiRequester.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"

namespace kelvo {
namespace {

constexpr const char* kTopicLabel = "AdviceTopicLable";
constexpr const char* kNoTickets = "سوالی پرسیده نشده است.";
constexpr const char* kEmptyHolder = "CardDoesNotExistCreate";
constexpr const char* kNoTopics = "موضوعی  برای مشاوره ثبت نشده است.";
constexpr const char* kAskSupport = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

// Server or user text shown in a list: escaped, its line breaks kept.
std::string ShownText(const std::string& text) {
  std::string s = text;
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return NewLineToBr(EscapeUserText(s), true);
}

std::string TicketState(bool answered) {
  return answered ? " text-color-green'>پاسخ داده شده" : " text-color-red'>فعلا پاسخ داده نشده";
}

std::string TopicRadio(const TAdviceTopic& topic, int n) {
  return "<li><label class='item-radio item-content'><input type='radio'  id='AdviceTopic-" +
         std::to_string(n) + "' name='demo-radio' " +
         PageCommandAttribute("onchange", "AdviceTopicShow", {topic.Id}) + " value='" + topic.Id +
         "'/><i class='icon icon-radio'></i><div class='item-inner'><div class='item-title'>" +
         EscapeUserText(topic.Title) + "</div></div></label></li>";
}

}  // namespace

std::vector<TAdviceTicket> ReadAdviceTickets(TMemTable& t) {
  std::vector<TAdviceTicket> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({Field(t, "AdvcTcktQstTxt"), Field(t, "AdvcTpcTitle"),
                    t.FindField("AdvcTcktShowFlg") && t.AsInteger("AdvcTcktShowFlg") != 0});
  t.First();
  return rows;
}

std::vector<TAdviceTopic> ReadAdviceTopics(TMemTable& t) {
  std::vector<TAdviceTopic> rows;
  // The id stands in markup and in a command as it is: digits only.
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({std::to_string(t.FindField("AdvcTpcId") ? t.AsInteger("AdvcTpcId") : 0),
                    Field(t, "AdvcTpcTitle")});
  t.First();
  return rows;
}

std::string AdvieTicketsHead() {
  return "<div class='block'><div class='row'><button class='col-100 button button-fill' " +
         OnClickCommand("AdviceTopicSelect", {}) +
         " ><label>مشاوره جدید</label><label style='font-weight: bold;'> +</label></button>"
         "</div></div>";
}

std::string AdvieTicketsCreate(const std::vector<TAdviceTicket>& tickets) {
  // The list's own class lets the whole question show: a media list cuts
  // its item text after two lines, and a ticket opens nothing that shows more.
  std::string html = "<div class='list media-list kelvo-advice-tickets'><ul>";
  for (const auto& ticket : tickets) {
    html +=
        "<li><a href='#' class='item-link item-content'><div class='item-inner'>"
        "<div class='item-text text-color-black' style='font-size: 15px;'>" +
        ShownText(ticket.Text) +
        "</div><div class='item-title-row' style='margin-top: 8px;'>"
        "<div class='item-subtitle text-color-blue' style='font-size: 13px;'>" +
        EscapeUserText(ticket.TopicTitle) + "</div><div class='item-after" +
        TicketState(ticket.Answered) + "</div></div></div></a></li>";
  }
  return html + "</ul></div>";
}

std::string AdvieTicketsNewCreateContent(const std::vector<TAdviceTopic>& topics) {
  std::string radios;
  int n = 0;
  for (const auto& topic : topics) radios += TopicRadio(topic, ++n);
  return "<div class='list accordion-list '><ul><li class='accordion-item' "
         "onclick='Accordion(\"#AcAdT\")' id='AcAdT'><a class='item-content item-link'>"
         "<div class='item-media'><i class='icon demo-list-icon' "
         "style='background-color:#00d0db'></i></div><div class='item-inner'>"
         "<div class='item-title'>دسته بندی</div><lable id='" +
         std::string(kTopicLabel) +
         "' style='font-size: 13px;' class='text-color-blue'></lable></div></a>"
         "<div class='accordion-item-content'><div class='list fontDastNevis'><ul>" +
         radios +
         "</ul></div></div></li></ul></div>"
         "<div class='list inline-labels no-hairlines '><ul>"
         "<li class='item-content item-input item-input-with-value'><div class='item-inner'>"
         "<div class='item-title' style='font-size: 15px;color: #8e8e93;'>شرح مختصر موضوع</div>"
         "</div></li><li class='item-content item-input card card-outline'>"
         "<div class='item-inner'><div class='item-input-wrap'>"
         "<textarea class='resizable' id='AdvieTicketDescription' "
         "oninput='height(\"AdvieTicketDescription\")'  "
         "onclick='KeyPad(\"#AdvieTicketDescription\")' style='min-height: 80px;'></textarea>"
         "</div></div></li></ul></div>"
         "<center><div onclick='AdvieTicketSabt(" +
         std::to_string(topics.size()) +
         ")' class='button button-fill button-raised' "
         "style='width:170px;background-color:#00d0db'>ثبت</div></center>";
}

std::string AdviceFabFor(int role) {
  return role == kParent || role == kStudent ? SetFab(role, kFabAdvice) : "";
}

// ---- the feature ----

TAdvice::TAdvice(TMainForm& form) : form_(form) {
  CommandTable& c = form_.Commands();
  c.Register("AdviceTopicSelect", this, &TAdvice::AdviceTopicSelect);
  c.Register("AdvieTicketsSabt", this, &TAdvice::AdvieTicketsSabt);
  c.Register("AdviceTopicShow", this, &TAdvice::AdviceTopicShow);
  form_.Sections.Set("AdvieTicketsDrow", [this](const TSectionArgs&) { AdvieTicketsDrow(); });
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
        f.SimpleJsRun(AdvieTicketsHead() + "<div id='" + kEmptyHolder + "'></div>",
                      kEditPopupContent);
        f.CardDoesNotExistCreate(kNoTickets, kEmptyHolder, "");
      })
      .OnRows([&f](TMemTable& t) {
        f.SimpleJsRun(AdvieTicketsHead() + AdvieTicketsCreate(ReadAdviceTickets(t)),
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
        f.SimpleJsRun(AdvieTicketsNewCreateContent(topics_), kEditPopupContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kEditPopupContent); })
      .Send();
}

void TAdvice::AdviceTopicShow(const std::string& AdvcTpcId) {
  auto found = std::find_if(topics_.begin(), topics_.end(),
                            [&AdvcTpcId](const TAdviceTopic& t) { return t.Id == AdvcTpcId; });
  if (found == topics_.end()) {
    LogError("AdviceTopicShow", "no topic " + AdvcTpcId + " in the form shown");
    return;
  }
  form_.Functions.SimpleJsRun(EscapeUserText(found->Title), kTopicLabel);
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
      .OnOk([&f] { f.Toast(std::string(kSavedToast), std::string(kCenter)); })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog), std::string(kCenter)); })
      .Send();
}

}  // namespace kelvo
