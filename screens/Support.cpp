#include "screens/Support.h"

#include <algorithm>

#include "admin/Advice.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/PageCommand.h"

namespace kelvo {
namespace {

constexpr const char* kPanelTitle = "panel-popup-title";
constexpr const char* kPanelContent = "panel-popup-page";
constexpr const char* kAskedDialog =
    "پرسش شما با موفقیت ثبت شد . تیم پشتیبانی ما در اسرع وقت به پرسش شما پاسخ خواهند داد.";
// The service's own contact addresses; the chat one carries the support phone.
constexpr const char* kWebsite = "https://kelvo.example/";
constexpr const char* kChannel = "https://t.me/kelvo_app";
constexpr const char* kChatPrefix = "https://wa.me/";

struct SupportButton {
  int index;
  const char* background;
  const char* popup;
  const char* f7Icon;
  const char* materialIcon;
  const char* label;
};
constexpr SupportButton kButtons[] = {
    {1, "#339966", ".panel-popup", "person_round", "person", "از من بپرس"},
    {2, "#999966", ".panel-popup", "help_round", "help_fill", "پرسش های متداول"},
    {3, "#006666", ".panel-popup", "add_round", "add_circle", "نظرات و پیشنهادات"},
    {4, "#669999", ".poshtibanimap", "phone_round", "call", "تماس با ما"},
};

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

// Server or user text of a card: escaped, CR dropped, line feeds as "<br>".
std::string CardText(const std::string& text) {
  std::string s = text;
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return NewLineToBr(EscapeUserText(s), true);
}

std::string TextArea(const std::string& id, const std::string& label) {
  return "<li class='item-content item-input'><div class='item-inner'>"
         "<div class='item-title item-label'>" +
         label + "</div><div class='item-input-wrap'><textarea class='resizable' id='" + id +
         "' oninput='height(\"" + id + "\")' onclick='KeyPad(\"#" + id +
         "\")'></textarea></div></div></li>";
}

std::string Card(const std::string& inner, const std::string& extraClass = "") {
  return "<div class='card card-outline'><div class='card-content card-content-padding" +
         extraClass + "'>" + inner + "</div></div>";
}

}  // namespace

std::string CreatePanelPoshtibaniHtml() {
  std::string h = "<div class='block' id='SupportButtons'>";
  for (const auto& b : kButtons) {
    h += "<div class='row' style='margin-bottom:12px'><button id='SupportBtn" +
         std::to_string(b.index) + "' class='col button button-fill popup-open' " +
         OnClickCommand("CreatePanelPoshtibaniButtons", {b.index}) + " style='background-color:" +
         b.background + ";height:90px;font-size:18px' data-popup='" + b.popup +
         "'><i class='icon f7-icons if-not-md'>" + b.f7Icon +
         "</i><i class='icon material-icons md-only'>" + b.materialIcon + "</i><br>" + b.label +
         "</button></div>";
  }
  return h + "</div>";
}

std::string AskQuestionForm() {
  return Card("کاربران  گرامی  در این قسمت میتوانید مشکلات و سوالات خود را مطرح نمایید ، در اسرع "
              "وقت نسبت به بررسی مشکلات و پاسخگویی به آنها اقدام  خواهیم کرد. ",
              "' style='text-align:justify") +
         "<div class='block-title'>پرسش </div><div class='list'><ul>" +
         TextArea("AskMeQuestion", "سوال ") +
         "</ul></div><div class='block'><button id='AskMeQuestionSend' class='button "
         "button-fill color-green' onclick='AskMeQuestionInsert()'>ثبت </button></div>";
}

std::string QuestionArchive(TMemTable& rows) {
  if (!rows.Active() || rows.IsEmpty()) return "";
  std::string h = "<div class='block-title'>آرشیو سوالات</div>";
  for (rows.First(); !rows.Eof(); rows.Next()) {
    h += Card("<p class='text-color-blue text-align-justify'>پرسش: " + CardText(Field(rows, "Text")) +
              "</p><p  class='text-align-justify'>پاسخ: " +
              convert(Field(rows, "Answer")) +
              "</p><lable style='color: #6d6d72;'>تاریخ ثبت سوال: " +
              EscapeUserText(DateMask(Field(rows, "QuestionDate"), true)) + "</lable>");
  }
  rows.First();
  return h;
}

std::string CommonQuestionCards(TMemTable& rows) {
  std::string h;
  for (rows.First(); !rows.Eof(); rows.Next())
    h += Card("<p class=' text-color-blue text-align-justify'>پرسش: " +
                  CardText(Field(rows, "QsText")) +
                  "</p><p  class='text-align-justify'>پاسخ: " + convert(Field(rows, "Answer")) +
                  "</p>",
              " text-align-justify");
  rows.First();
  return h;
}

std::string SuggestionForm() {
  return Card("کاربر گرامی از شما دعوت میکنیم نظرات و پیشنهادات خود  در زمینه بهبود خدمات این "
              "اپلیکیشن را از طریق فرم زیر با ما مطرح نمایید تا در اولین فرصت نسبت به بررسی و اجرای "
              "آن اقدام  نماییم  . از اینکه با اعلام نظرات خود در خصوص این اپلیکیشن همراه ما هستید "
              "بسیار سپاسگزاریم.  ") +
         "<div class='block-title'>نظرات و پیشنهادات </div><div class='list'><ul>" +
         TextArea("SugestionTitle", "عنوان") + TextArea("SugestionText", "متن") +
         "</ul></div><div class='block' style='text-align:center'><button id='SuggestionSend' "
         "class='button button-fill' onclick='SuggestionIn()'>ثبت </button></div>";
}

std::string SupportContactUrl(int URLFlag, const std::string& supportPhone) {
  switch (URLFlag) {
    case 1:
      return kWebsite;
    case 2:
      return kChannel;
    case 3: {
      std::string digits;
      for (char c : NumberToAscii(supportPhone))
        if (c >= '0' && c <= '9') digits += c;
      // The chat address wants the number in international form.
      if (!digits.empty() && digits[0] == '0') digits = "98" + digits.substr(1);
      return kChatPrefix + digits;
    }
    default:
      return "";
  }
}

TSupport::TSupport(TMainForm& form) : form_(form) {
  CommandTable& c = form_.Commands();
  c.Register("CreatePanelPoshtibaniButtons", this, &TSupport::CreatePanelPoshtibaniButtons);
  c.Register("AskMeQuestionInsert", this, &TSupport::AskMeQuestionInsert);
  c.Register("SuggestionIn", this, &TSupport::SuggestionIn);
  c.Register("openPostibaniURL", this, &TSupport::openPostibaniURL);
  form_.Sections.Set("CreatePanelPoshtibani",
                     [this](const TSectionArgs&) { CreatePanelPoshtibani(); });
  if (auto* nav = form_.Feature<TNavigation>()) {
    nav->SetClosesPopup({kPlaceAskQuestion, kPlaceCommonQuestions, kPlaceSuggestions},
                        "panel-popup");
    nav->SetClosesPopup({kPlaceSupportContact}, "poshtibanimap");
  }
}

void TSupport::Push(int place) {
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(place);
}

void TSupport::CreatePanelPoshtibani() {
  form_.Functions.JsRun(CreatePanelPoshtibaniHtml() + AdviceFabFor(form_.CurentUser), "tab-4",
                        false, false);
}

void TSupport::CreatePanelPoshtibaniButtons(int index) {
  TFunctions& f = form_.Functions;
  switch (index) {
    case 1: {
      Push(kPlaceAskQuestion);
      f.SimpleJsRun("از من بپرس", kPanelTitle);
      f.JsRun(AskQuestionForm(), kPanelContent, false, false);
      form_.Requester
          .Request({"AskMeQuestionsAnswers", {{"Id", std::to_string(form_.UserID)}}, kKindOp})
          .OnRows([&f](TMemTable& t) {
            f.JsRun(AskQuestionForm() + QuestionArchive(t), kPanelContent, false, false);
          })
          .OnEmpty([] {})
          .Quiet()
          .Send();
      break;
    }
    case 2:
      Push(kPlaceCommonQuestions);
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
      LogError("Support", "no support section " + std::to_string(index));
  }
}

void TSupport::AskMeQuestionInsert(const std::string& AskMeQuestion) {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"AskMeQuestionsInsertQuestions",
                {{"Id", std::to_string(form_.UserID)}, {"AskMeQuestion", AskMeQuestion}},
                kKindEx})
      .OnOk([this, &f] {
        f.Dialog(kAskedDialog);
        CreatePanelPoshtibaniButtons(1);
      })
      .Send();
}

void TSupport::SuggestionIn(const std::string& Title, const std::string& text) {
  form_.Requester
      .Request({"SugestionIn",
                {{"Title", Title}, {"Text", text}, {"ID", std::to_string(form_.UserID)}},
                kKindEx})
      .OnOkSaved([] {})
      .Send();
}

void TSupport::openPostibaniURL(int URLFlag) {
  const std::string url = SupportContactUrl(URLFlag, form_.Config().SupportPhone);
  // An unknown entry opens nothing rather than asking the desktop for "".
  if (url.empty()) {
    LogError("Support", "no contact entry " + std::to_string(URLFlag));
    return;
  }
  form_.OpenURL(url, "");
}

}  // namespace kelvo
