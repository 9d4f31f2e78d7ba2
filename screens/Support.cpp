/*
 * Builds the markup of the help tab's support panel and handles the page commands that fill it.
 * Free builder functions turn the constant button table, server tables and locally kept questions
 * into HTML strings. TSupport registers its handlers in its constructor and writes those strings
 * into page elements through the form's Functions. Questions go through a TQueuedSender that keeps
 * each request in a file under the data folder, and its end callback reports the first outcome.
 * The ask popup is drawn at once from the kept questions and again when the server's archive
 * arrives.
 */
#include "screens/Support.h"

#include <algorithm>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "net/BufferTable.h"
#include "screens/Fab.h"
#include "screens/ScreenText.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/Markup.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Element ids that sections 1 to 3 write their title and body into; all three share these ids, so
// opening one section replaces the previous one's content.
constexpr const char* kPanelTitle = "panel-popup-title";
constexpr const char* kPanelContent = "panel-popup-page";
// Dialog text that QuestionEnded shows when the server has stored a question.
constexpr const char* kAskedDialog =
    "پرسش شما با موفقیت ثبت شد . تیم پشتیبانی ما در اسرع وقت به پرسش شما پاسخ خواهند داد.";
// The service's own contact addresses; the chat one carries the support phone.
constexpr const char* kWebsite = "https://kelvo.example/";
constexpr const char* kChannel = "https://t.me/kelvo_app";
// SupportContactUrl appends the digits of the support phone to this prefix.
constexpr const char* kChatPrefix = "https://wa.me/";

// One button of the panel. index is the number the click command carries and the suffix of the
// button's id; popup is the selector of the popup the button opens.
struct SupportButton {
  int index;
  const char* popup;
  const char* icon;
  const char* label;
};
// Indexes 1 to 4 must match the cases of CreatePanelPoshtibaniButtons. The fourth opens a
// different popup from the other three.
constexpr SupportButton kButtons[] = {
    {1, ".panel-popup", "person", "از من بپرس"},
    {2, ".panel-popup", "help", "پرسش های متداول"},
    {3, ".panel-popup", "add_circle", "نظرات و پیشنهادات"},
    {4, ".poshtibanimap", "call", "تماس با ما"},
};

// Server or user text of a card, its line breaks kept (CR dropped).
Html CardText(std::string_view label, const std::string& text) {
  // The text is copied, so the caller's string is left unchanged.
  std::string s = text;
  // Erase-remove drops every CR, so for example "a\r\nb" becomes "a\nb".
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return Paragraph(std::string(label) + s);
}

// A server answer: escaped by convert, which also makes its links. A
// question the team has not answered yet says so, rather than showing the
// label over nothing.
Html Answer(const std::string& text) {
  // Empty text, or text made only of spaces, tabs, CR and LF, counts as unanswered and shows a
  // warning chip.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    return Element("p").Class("kv-text").Child(Chip("فعلا پاسخ داده نشده", Tone::Warn));
  return Element("p").Class("kv-text").Add("پاسخ: ").Child(Trusted(convert(text)));
}

// A card with only a body, used for the intro texts, the common questions and the server's archive
// entries.
Html SupportCard(const Html& body) {
  return CardHtml({.body = body});
}

// Each input runs the page function height with this field's id, and a tap goes to KeyPadTap for
// the same id.
Html QuestionField(const std::string& id, const std::string& label) {
  return TextArea(
      {.id = id, .label = label, .onInput = Action::Page("height", {id}), .onTap = KeyPadTap(id)});
}

// pageFunction is called on the page, not through the command table. Both callers pass names that
// TSupport also registers as commands.
Html Send(std::string_view id, std::string_view pageFunction) {
  return Element("div").Class("block").Child(ButtonHtml({.kind = ButtonKind::Primary,
                                                         .label = "ثبت",
                                                         .action = Action::Page(pageFunction),
                                                         .id = std::string(id)}));
}

}  // namespace

// Returns markup only. A click sends the command CreatePanelPoshtibaniButtons with the button's
// index.
std::string CreatePanelPoshtibaniHtml() {
  // Each button opens its popup (Framework7's popup-open) and asks the client
  // to fill it.
  Element buttons("div");
  buttons.Class("block kv-support-buttons").Id("SupportButtons");
  for (const auto& b : kButtons)
    buttons.Child(Element("button")
                      .Id("SupportBtn" + std::to_string(b.index))
                      .Class("button kv-btn kv-support-btn popup-open")
                      .Attr("type", "button")
                      .Attr("data-popup", b.popup)
                      .On("click", Action::Command("CreatePanelPoshtibaniButtons", {b.index}))
                      .Child(Icon(b.icon))
                      .Child(Element("span").Add(b.label)));
  return buttons.Done().Take();
}

// Intro card, header, one text area with id AskMeQuestion, then the send button. OpenAsk redraws
// this together with the archive each time.
std::string AskQuestionForm() {
  return (SupportCard(Paragraph(
              "کاربران  گرامی  در این قسمت میتوانید مشکلات و سوالات خود را مطرح نمایید ، "
              "در اسرع وقت نسبت به بررسی مشکلات و پاسخگویی به آنها اقدام  خواهیم کرد. ")) +
          SectionHeader("پرسش") + FormList({QuestionField("AskMeQuestion", "سوال")}) +
          Send("AskMeQuestionSend", "AskMeQuestionInsert"))
      .Take();
}

// rows is walked from its first record and rewound at the end, so a later reader of the same table
// starts at the first row again.
std::string QuestionArchive(TMemTable& rows, const std::vector<TUnsentSupportQuestion>& unsent) {
  // A table counts only when it is open and not empty. OpenAsk's first draw passes a fresh
  // TMemTable, so only the kept questions show.
  const bool answered = rows.Active() && !rows.IsEmpty();
  // With neither source, the whole section, header included, is left out.
  if (!answered && unsent.empty()) return "";
  Html h = SectionHeader("آرشیو سوالات");
  // Kept questions come first. Each card's id is SupportUnsent plus its Number, which is the id
  // that SupportUnsentDelete hides, and its footer's delete command carries the same Number.
  for (const auto& question : unsent)
    h += CardHtml(
        {.id = "SupportUnsent" + std::to_string(question.Number),
         .body = CardText("پرسش: ", question.Text),
         .footer = UnsentState(question.Held,
                               Action::Command("SupportUnsentDelete", {question.Number}))});
  // With no server rows, only the kept cards follow the header.
  if (!answered) return std::move(h).Take();
  for (rows.First(); !rows.Eof(); rows.Next())
    h += SupportCard(CardText("پرسش: ", rows.AsString("Text")) + Answer(rows.AsString("Answer")) +
                     Meta("تاریخ ثبت سوال: " + DateMask(rows.AsString("QuestionDate"), true)));
  rows.First();
  return std::move(h).Take();
}

// Unlike QuestionArchive this has no header and no empty case, so an empty table gives an empty
// string. The question column here is QsText, not Text.
std::string CommonQuestionCards(TMemTable& rows) {
  Html h;
  for (rows.First(); !rows.Eof(); rows.Next())
    h += SupportCard(CardText("پرسش: ", rows.AsString("QsText")) + Answer(rows.AsString("Answer")));
  rows.First();
  return std::move(h).Take();
}

// Two text areas, SugestionTitle and SugestionText. The button calls the page function
// SuggestionIn, whose command takes a title and a text.
std::string SuggestionForm() {
  return (SupportCard(Paragraph(
              "کاربر گرامی از شما دعوت میکنیم نظرات و پیشنهادات خود  در زمینه بهبود خدمات این "
              "اپلیکیشن را از طریق فرم زیر با ما مطرح نمایید تا در اولین فرصت نسبت به بررسی و "
              "اجرای آن اقدام  نماییم  . از اینکه با اعلام نظرات خود در خصوص این اپلیکیشن همراه ما "
              "هستید بسیار سپاسگزاریم.  ")) +
          SectionHeader("نظرات و پیشنهادات") +
          FormList(
              {QuestionField("SugestionTitle", "عنوان"), QuestionField("SugestionText", "متن")}) +
          Send("SuggestionSend", "SuggestionIn"))
      .Take();
}

// Entries 1 and 2 are fixed addresses; entry 3 is built from the configured phone.
std::string SupportContactUrl(int URLFlag, const std::string& supportPhone) {
  switch (URLFlag) {
    case 1:
      return kWebsite;
    case 2:
      return kChannel;
    case 3: {
      std::string digits;
      // Only the ASCII digits of NumberToAscii's result are kept, which drops spaces, dashes and
      // plus signs. For example "0123 456" gives "0123456", then "98123456" after the leading zero
      // is swapped. An empty phone gives the bare prefix.
      for (char c : NumberToAscii(supportPhone))
        if (c >= '0' && c <= '9') digits += c;
      // The chat address wants the number in international form.
      if (!digits.empty() && digits[0] == '0') digits = "98" + digits.substr(1);
      return kChatPrefix + digits;
    }
    default:
      // openPostibaniURL treats "" as no entry.
      return "";
  }
}

// The three callbacks read form_ each time they run, so the buffer path and user id follow the
// current config and user. They capture this, and form_ is declared before questions_, so it is
// already bound when they are built.
TSupport::TSupport(const TFeatureShell& shell)
    : form_(shell.Form),
      navigation_(shell.Navigation),
      questions_(
          form_.Requester,
          [this] { return BufferPath(form_.Config().DataFolder(), kUnsentSupportFile); },
          [this] { return form_.UserID; },
          [this](const TQueuedSend&, SendEnd end, bool asked) { QuestionEnded(end, asked); }) {
  // Each name is the string the built markup sends, for example CreatePanelPoshtibaniButtons from
  // the panel buttons and SupportUnsentDelete from a kept card's footer.
  CommandTable& c = form_.Commands();
  c.Register("SupportUnsentDelete", this, &TSupport::SupportUnsentDelete);
  c.Register("CreatePanelPoshtibaniButtons", this, &TSupport::CreatePanelPoshtibaniButtons);
  c.Register("AskMeQuestionInsert", this, &TSupport::AskMeQuestionInsert);
  c.Register("SuggestionIn", this, &TSupport::SuggestionIn);
  c.Register("openPostibaniURL", this, &TSupport::openPostibaniURL);
  form_.Sections.Set("CreatePanelPoshtibani", this, &TSupport::CreatePanelPoshtibani);
  // Binds places to the popup they show in: the three panel sections to panel-popup, and contact
  // to poshtibanimap.
  navigation_.SetClosesPopup({kPlaceAskQuestion, kPlaceCommonQuestions, kPlaceSuggestions},
                             "panel-popup");
  navigation_.SetClosesPopup({kPlaceSupportContact}, "poshtibanimap");
}

// Pressing a button again while its section is on top does not stack the same place twice.
void TSupport::Push(int place) {
  navigation_.PushUnlessOnTop(place);
}

void TSupport::CreatePanelPoshtibani() {
  // The buttons plus the current user's advice fab replace the content of tab-4.
  form_.Functions.JsRun(CreatePanelPoshtibaniHtml() + AdviceFabFor(form_.CurentUser), "tab-4",
                        false, false);
}

void TSupport::CreatePanelPoshtibaniButtons(int index) {
  TFunctions& f = form_.Functions;
  switch (index) {
    case 1:
      OpenAsk();
      break;
    case 2:
      Push(kPlaceCommonQuestions);
      // A procedure without parameters, sent as raw request text with one field that has no name.
      form_.Requester.Request("SelectCommonQuestions;,;Op;")
          .OnRows([&f](TMemTable& t) {
            f.SimpleJsRun("پرسش های متداول", kPanelTitle);
            f.JsRun(CommonQuestionCards(t), kPanelContent, false, false);
          })
          .OnEmpty([&f] { f.SimpleJsRun("پرسش های متداول", kPanelTitle); })
          .OnFail([&f] { f.Dialog("مشکل در برقراری ارتباط"); })
          .Send();
      break;
    case 3:
      Push(kPlaceSuggestions);
      f.SimpleJsRun("نظرات و پیشنهادات", kPanelTitle);
      f.JsRun(SuggestionForm(), kPanelContent, false, false);
      break;
    case 4:
      Push(kPlaceSupportContact);
      break;
    default:
      // An index outside 1 to 4 is only logged.
      LogError("Support", "no support section " + std::to_string(index));
  }
}

// The questions kept here show at once, the server's archive when it comes.
void TSupport::OpenAsk() {
  TFunctions& f = form_.Functions;
  Push(kPlaceAskQuestion);
  f.SimpleJsRun("از من بپرس", kPanelTitle);
  // An empty table makes QuestionArchive draw only the kept questions, before the server answers.
  TMemTable none;
  f.JsRun(AskQuestionForm() + QuestionArchive(none, Unsent()), kPanelContent, false, false);
  // The request is Quiet and has no OnFail handler, and an empty answer does nothing, so in either
  // case the local draw stays in place.
  form_.Requester
      .Request({"AskMeQuestionsAnswers", {{"Id", std::to_string(form_.UserID)}}, kKindOp})
      .OnRows([this, &f](TMemTable& t) {
        // Unsent() is read again because questions may have been stored or dropped while the
        // request was out. The whole content is replaced, form included, which also empties the
        // question field.
        f.JsRun(AskQuestionForm() + QuestionArchive(t, Unsent()), kPanelContent, false, false);
      })
      .OnEmpty([] {})
      .Quiet()
      .Send();
}

// The request is of kind Ex. QuestionEnded reports the outcome.
void TSupport::AskMeQuestionInsert(const std::string& AskMeQuestion) {
  // Kept on disk before it leaves: stored by the server or still here.
  questions_.Send({"AskMeQuestionsInsertQuestions",
                   {{"Id", std::to_string(form_.UserID)}, {"AskMeQuestion", AskMeQuestion}},
                   kKindEx});
}

// The view is rebuilt from the sender's kept requests; each question's text is read back from its
// AskMeQuestion parameter.
std::vector<TUnsentSupportQuestion> TSupport::Unsent() {
  std::vector<TUnsentSupportQuestion> out;
  for (const auto& send : questions_.Kept())
    out.push_back({send.Number, ParamOf(send.Request, "AskMeQuestion"), send.Held});
  return out;
}

void TSupport::QuestionEnded(SendEnd end, bool asked) {
  // Only the first answer is the form's; a question that waited is the
  // queue's from then on, whatever screen shows.
  if (!asked) return;
  TFunctions& f = form_.Functions;
  // This is checked when the send ends, not when it starts. If the user has left the form
  // meanwhile, the form is not redrawn.
  const bool formShown = navigation_.Top() == kPlaceAskQuestion;
  switch (end) {
    case SendEnd::Stored:
      f.Dialog(kAskedDialog);
      // Redrawing empties the form, and the stored question then comes from the server's archive.
      if (formShown) OpenAsk();
      break;
    case SendEnd::Waits:
      f.Toast(kQuestionWaitsToast);
      // The form is emptied; the question shows in the archive as waiting.
      if (formShown) OpenAsk();
      break;
    case SendEnd::Refused:
      // The form still shows the question, to be changed and sent again.
      f.Dialog(f.FailureText(kTryAgainDialog));
      break;
  }
}

void TSupport::SupportUnsentDelete(int Number) {
  // The card is hidden only when the sender really deleted the kept question; an unknown Number
  // changes nothing on the page.
  if (questions_.Delete(Number))
    form_.Functions.AddOrRemoveClass(true, "display-none", "SupportUnsent" + std::to_string(Number));
}

void TSupport::SignOut() {
  questions_.SignOut();
}

void TSupport::SchoolEntered() {
  // Entering a school and the server coming back both retry the kept questions.
  questions_.SendWaiting();
}

void TSupport::ServerBack() {
  questions_.SendWaiting();
}

// Suggestions are sent once, directly. They are not kept on disk like questions, and a stored
// answer triggers no message.
void TSupport::SuggestionIn(const std::string& Title, const std::string& text) {
  form_.Requester
      .Request({"SugestionIn",
                {{"Title", Title}, {"Text", text}, {"ID", std::to_string(form_.UserID)}},
                kKindEx})
      .OnOkSaved([] {})
      .Send();
}

void TSupport::openPostibaniURL(int URLFlag) {
  // The phone is read from the config at each click.
  const std::string url = SupportContactUrl(URLFlag, form_.Config().SupportPhone);
  // An unknown entry opens nothing rather than asking the desktop for "".
  if (url.empty()) {
    LogError("Support", "no contact entry " + std::to_string(URLFlag));
    return;
  }
  form_.OpenURL(url, "");
}

}  // namespace kelvo
