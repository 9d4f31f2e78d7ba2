/*
 * Runs the consent-letter screen in the first tab and the edit popup. For a manager,
 * ConsentLetterDrow loads the school's letters into letters_, makes sure class names are at hand
 * through WithClasses, and draws cards with edit, delete and agreement buttons; edit forms are
 * filled from letters_, and a save sends an insert or an update and then refreshes the local copy
 * and the card. For a parent, the letters for the current student are drawn with a checkbox whose
 * agreement is sent by ConsentLetterAgreementOrNo. Class names come from the cached classes_, else
 * from the form's class table, else from a request. The constructor registers the places that
 * decide what a back step closes.
 */
#include "admin/Consent.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "net/RowId.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Selector of the action sheet that shows who agreed to a letter.
constexpr const char* kActionSheet = ".ActionSheet";
// Id of the action sheet's content, filled with the agreement list.
constexpr const char* kActionSheetContent = "ActionSheet-pageContent";
constexpr const char* kNoLetters = "رضایت نامه ای  تعریف نشده است.";
constexpr const char* kAskSupport = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
constexpr const char* kNobodyAgreed = "تا کنون کسی با رضایت نامه موافت نکرده است.";

// Removes every carriage return: "a\r\nb" becomes "a\nb". Used on text shown in cards and put into
// the form's fields.
std::string WithoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

// Only exactly eight digits are masked: "14020105" goes to DateMask, while "1402/01/05" or an
// empty string gives an empty date.
std::string DateText(const std::string& digits) {
  return IsDigits(digits) && digits.size() == 8 ? DateMask(digits, true) : "";
}

// The classes a letter is addressed to, by name where the class is known.
std::string ClassNames(const std::string& ids, const std::vector<TConsentClass>& classes) {
  std::string names;
  for (const auto& id : ConsentClassIds(ids)) {
    auto found = std::find_if(classes.begin(), classes.end(),
                              [&id](const TConsentClass& c) { return c.Id == id; });
    names += (names.empty() ? "" : "، ") + (found == classes.end() ? id : found->Name);
  }
  return names;
}

// The letter's text as the school wrote it, its links opening.
Html LetterText(const std::string& text) {
  return Element("div").Class("kv-text consent-text").Child(Trusted(convert(WithoutCr(text))));
}

// The parent's agreement: the box asks through the page, which sends it.
Html AgreeBox(const TConsentLetter& letter) {
  // Box id CB<id> is the id that ConsentLetterAgreementOrNo checks and disables after a save.
  const std::string box = "CB" + std::to_string(letter.Id);
  // The click is caught on the whole wrapper and goes to the page's ConstLetterCheckBox with the
  // letter id; a letter already agreed to is drawn checked and disabled.
  return Element("div")
      .Class("list consent-agree")
      .On("click", Action::Page("ConstLetterCheckBox", {letter.Id}))
      .Child(Element("ul").Child(CheckRow({.id = box,
                                           .label = "رضایت میدهم",
                                           .placeholder = "demo-checkbox",
                                           .disabled = letter.Approved},
                                          letter.Approved)));
}

Html ParentCard(const TConsentLetter& letter) {
  return CardHtml({.title = letter.Title,
                   .body = LetterText(letter.Text),
                   .footer = AgreeBox(letter) + Meta(DateText(letter.Date))});
}

Html ClassBoxes(const TConsentLetter& letter, const std::vector<TConsentClass>& classes) {
  // A class is ticked when the letter names it, wherever it stands in the
  // stored list: saving sends exactly the ticked ones.
  const auto chosen = ConsentClassIds(letter.Classes);
  std::vector<Html> boxes;
  int n = 0;
  for (const auto& c : classes)
    boxes.push_back(
        CheckRow({.id = "CLClass" + std::to_string(++n), .label = c.Name, .value = c.Id},
                 chosen.count(c.Id) > 0));
  // Ticking a class leaves the list open for the next.
  return AccordionList({{.id = "AcConsentl",
                         .heading = AccordionHeading("مخاطب رضایت نامه"),
                         .content = FormList(boxes),
                         .foldOnChoice = false}},
                       "consent-classes");
}

}  // namespace

// Rows with no id, or with id 0 (which marks a new letter), are skipped. A letter counts as agreed
// to when CnstAprvCnstId is non-empty.
std::vector<TConsentLetter> ReadConsentLetters(TMemTable& t) {
  std::vector<TConsentLetter> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto id = RowIdIn(t, "ConsentId", "ConsentList");
    if (!id || *id == 0) continue;
    rows.push_back({*id, t.AsString("CnstTitle"), t.AsString("CnstText"), t.AsString("CnstDate"),
                    t.AsString("CnstClassId"), !t.AsString("CnstAprvCnstId").empty()});
  }
  t.First();
  return rows;
}

// The "/" added at the end closes the last piece. Only all-digit pieces are kept, and the set
// sorts them and merges duplicates: "15/12/15" gives {"12", "15"} and "12/ab/15" gives {"12",
// "15"}.
std::set<std::string> ConsentClassIds(const std::string& classes) {
  std::set<std::string> ids;
  std::string piece;
  for (char c : classes + "/") {
    if (c != '/') {
      piece += c;
      continue;
    }
    if (IsDigits(piece)) ids.insert(piece);
    piece.clear();
  }
  return ids;
}

// Every button carries only the letter id; the handlers find the letter's content in letters_.
Html ConsentManagerCard(const TConsentLetter& letter, const std::vector<TConsentClass>& classes) {
  const long long id = letter.Id;
  return CardHtml(
      {.title = letter.Title,
       .headerExtra =
           IconButton("groups", "موافقت کنندگان", Action::Command("ConsentLetterStdList", {id})),
       .body = LetterText(letter.Text) + Meta(ClassNames(letter.Classes, classes)),
       .footer =
           Meta(DateText(letter.Date)) +
           ButtonRow({IconButton("edit", "ویرایش", Action::Command("ConsentLetterEdit", {id})),
                      IconButton("delete", "حذف", Action::Page("ConsentLetterDelete", {id}), {},
                                 ButtonKind::Destructive)})});
}

Html ConsentLetterCreate(const std::vector<TConsentLetter>& letters, bool manager,
                         const std::vector<TConsentClass>& classes) {
  Html html;
  for (const auto& letter : letters)
    html += manager ? Element("div")
                          .Id("Cnst" + std::to_string(letter.Id))
                          .Class("consent-letter")
                          .Child(ConsentManagerCard(letter, classes))
                          .Done()
                    : ParentCard(letter);
  // The manager's last card stays clear of the floating "+" button.
  if (manager) html += Element("div").Class("consent-fab-room");
  return html;
}

Html ConsentLetterNewOrEditeContent(const TConsentLetter& letter,
                                    const std::vector<TConsentClass>& classes) {
  // Builds a field whose height and KeyPad page actions are keyed by the field's own id.
  const auto typed = [](const char* id) {
    return Field{.id = id,
                 .onInput = Action::Page("height", {id}),
                 .onTap = Action::Page("KeyPad", {std::string("#") + id})};
  };
  Field title = typed("Title");
  title.label = "عنوان";
  title.value = WithoutCr(letter.Title);
  Field text = typed("Description");
  text.label = "متن";
  text.value = WithoutCr(letter.Text);
  return ClassBoxes(letter, classes) +
         FormList({TextArea(title), TextArea(text),
                   DateField({.id = kDateInput, .label = "تاریخ", .value = DateText(letter.Date)})},
                  "ConsentForm") +
         ButtonRow({ButtonHtml(
             {.kind = ButtonKind::Primary,
              .label = "ثبت",
              .action = Action::Page("ConstLetterNewOrEdit",
                                     {letter.Id, static_cast<long long>(classes.size())})})});
}

// One row per agreement. A remark that is empty once carriage returns are removed adds no text,
// and the count chip shows the number of rows.
Html ConsentAgreementList(TMemTable& t) {
  std::vector<ListRow> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string remark = WithoutCr(t.AsString("CnstAprvDesc"));
    rows.push_back({.title = t.AsString("UserSname") + " " + t.AsString("UserLname"),
                    .text = remark.empty() ? "" : "موارد ذکر شده: " + remark});
  }
  t.First();
  return Element("div")
             .Class("block-title kv-section consent-agreed")
             .Attr("role", "heading")
             .Add("لیست دانش آموزانی که والدین آنها با رضایت نامه موافقت نموده اند: ")
             .Child(Chip("تعداد کل: " + std::to_string(rows.size()), Tone::Good))
             .Done() +
         List(rows, {.id = "ConsentAgreements", .media = true});
}

// ---- the feature ----

TConsent::TConsent(const TFeatureShell& shell) : form_(shell.Form), navigation_(shell.Navigation) {
  RegisterCommands();
  form_.Sections.Set("ConsentLetterDrow", this, &TConsent::ConsentLetterDrow);
  // A missing first argument opens the form for a new letter (id 0).
  form_.Sections.Set("ConsentLetterNewOrEdite", [this](const TSectionArgs& a) {
    ConsentLetterNewOrEdite(a.empty() ? 0 : CommandArgToInt(a[0]));
  });
  AddPlaces();
}

void TConsent::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("ConsentLetterEdit", this, &TConsent::ConsentLetterEdit);
  c.Register("ConsentLetterNewOrEdite", this, &TConsent::ConsentLetterNewOrEdite);
  c.Register("ConsentLetterNewOrEditeSabt", this, &TConsent::ConsentLetterNewOrEditeSabt);
  c.Register("ConsentLetterDelete", this, &TConsent::ConsentLetterDelete);
  c.Register("ConsentLetterStdList", this, &TConsent::ConsentLetterStdList);
  c.Register("ConsentLetterAgreementOrNo", this, &TConsent::ConsentLetterAgreementOrNo);
}

void TConsent::AddPlaces() {
  // Going back from the new-letter form closes the popup and redraws the list, which is how
  // letters saved from that form reach the list.
  navigation_.SetBackAction({kPlaceConsentLetterNew}, [this](const BackStep&) {
    form_.Functions.ClosePopUp(kEditPopup);
    ConsentLetterDrow();
  });
  navigation_.SetClosesPopup({kPlaceConsentLetterEdit}, kEditPopup);
  navigation_.SetClosesSheet({kPlaceConsentAgreements}, kActionSheet);
}

// The cached classes are cleared too, so the next sign-in loads its own school's classes.
void TConsent::SignOut() {
  letters_.clear();
  classes_.clear();
}

void TConsent::BackFunc() {
  navigation_.BackFunc();
}

// Returns the cached classes when there are any. Otherwise it builds them from the form's class
// table on each call, skipping rows without a valid id; an inactive table or one without ClassId
// gives an empty list. This const method never stores into classes_.
std::vector<TConsentClass> TConsent::Classes() const {
  if (!classes_.empty()) return classes_;
  std::vector<TConsentClass> out;
  TMemTable& t = form_.ClassListMemTable;
  if (!t.Active() || !t.FindField("ClassId")) return out;
  for (const auto& row : t.AllRows()) {
    if (const auto id = RowId(t.ValueIn(row, "ClassId").AsString()))
      out.push_back({std::to_string(*id), t.ValueIn(row, "ClassName").AsString()});
  }
  return out;
}

// Runs then at once when any class is known. Otherwise it requests the school's classes, caches
// them in classes_ and runs then; an empty answer runs then as well.
void TConsent::WithClasses(std::function<void()> then) {
  if (!Classes().empty()) {
    then();
    return;
  }
  form_.Requester
      .Request({"SchoolClassesList",
                {{"ClassSchlId", form_.LogInDetails.AsString("UserSchlId")}},
                kKindOp})
      .OnRows([this, then](TMemTable& t) {
        // Cleared first so a repeated load does not add the same classes twice.
        classes_.clear();
        for (t.First(); !t.Eof(); t.Next())
          if (const auto id = RowIdIn(t, "ClassId", "SchoolClassesList"))
            classes_.push_back({std::to_string(*id), t.AsString("ClassName")});
        then();
      })
      .OnEmpty(then)
      .Send();
}

void TConsent::ConsentLetterDrow() {
  TFunctions& f = form_.Functions;
  // Any user other than kManager gets the parent view and the student's letters.
  const bool manager = form_.CurentUser == kManager;
  f.SimpleJsRun("رضایت نامه", kFirstTabTitle);
  if (manager) f.SimpleJsRun(SetFab(kManager, kFabSecondary), kFirstTabFab);
  ApiRequest request =
      manager
          ? ApiRequest{"ConsentList", {{"ID", form_.LogInDetails.AsString("UserSchlId")}}, kKindOp}
          : ApiRequest{"ConsentListForStd",
                       {{"UserID", form_.CurentStudentId},
                        {"SchoolID", form_.LogInDetails.AsString("UserSchlId")}},
                       kKindOp};
  // Reads letters_ and Classes() only when called, so it sees the classes that WithClasses has
  // just cached.
  auto draw = [this, manager] {
    form_.Functions.SimpleJsRun(ConsentLetterCreate(letters_, manager, Classes()).Str(),
                                kFirstTabContent);
  };
  form_.Requester.Request(std::move(request))
      .OnEmpty([this, &f] {
        // Cleared so that an edit command cannot find a letter that is no longer listed.
        letters_.clear();
        f.CardDoesNotExistCreate(kNoLetters, kFirstTabContent, "");
      })
      .OnRows([this, manager, draw](TMemTable& t) {
        letters_ = ReadConsentLetters(t);
        // Parent cards show no class names, so no class request is made for them.
        if (manager)
          WithClasses(draw);
        else
          draw();
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kFirstTabContent); })
      .Send();
}

void TConsent::ShowForm(const TConsentLetter& letter) {
  // The letter is captured by value, since the form may be drawn after a class request has
  // finished and letters_ may have changed by then.
  WithClasses([this, letter] {
    form_.Functions.SimpleJsRun(ConsentLetterNewOrEditeContent(letter, Classes()).Str(),
                                kEditPopupContent);
  });
}

void TConsent::ConsentLetterEdit(int Clid) {
  auto found = std::find_if(letters_.begin(), letters_.end(),
                            [Clid](const TConsentLetter& l) { return l.Id == Clid; });
  if (found == letters_.end()) {
    // Never a form for another letter: its save would land under this id.
    LogError("ConsentLetterEdit", "no letter " + std::to_string(Clid) + " in the list shown");
    form_.Functions.Toast(std::string(kTryAgainDialog));
    return;
  }
  TFunctions& f = form_.Functions;
  // The place is pushed before the popup opens, so a back step closes it.
  navigation_.PushUnlessOnTop(kPlaceConsentLetterEdit);
  f.SimpleJsRun("ویرایش رضایت نامه", kEditPopupTitle);
  f.OpenPopUp(kEditPopup);
  ShowForm(*found);
}

void TConsent::ConsentLetterNewOrEdite(int Clid) {
  if (Clid != 0) {
    // A non-zero id is an edit and goes through the lookup in letters_.
    ConsentLetterEdit(Clid);
    return;
  }
  navigation_.PushUnlessOnTop(kPlaceConsentLetterNew);
  form_.Functions.SimpleJsRun("رضایت نامه جدید", kEditPopupTitle);
  ShowForm(TConsentLetter{});
}

void TConsent::ConsentLetterNewOrEditeSabt(const std::string& Clid, const std::string& CLtitle,
                                           const std::string& CLclass, const std::string& CLDate,
                                           const std::string& CLtext) {
  // Requires an all-digit letter id and at least one valid class id.
  const auto ids = ConsentClassIds(CLclass);
  if (!IsDigits(Clid) || ids.empty()) {
    LogError("ConsentLetterNewOrEditeSabt", "no letter id or no class");
    form_.Functions.Toast(std::string(kTryAgainDialog));
    return;
  }
  std::string classes;
  // Rejoins the sorted ids with "/" and no trailing slash: "15/12/" is sent as "12/15".
  for (const auto& c : ids) classes += (classes.empty() ? "" : "/") + c;
  const std::string date = DateDigits(CLDate);
  const bool edit = Clid != "0";
  const std::string school = form_.LogInDetails.AsString("UserSchlId");
  std::vector<ApiParam> params = {{"CnstTitle", CLtitle},
                                  {"CnstText", CLtext},
                                  {"CnstDate", date},
                                  {"CnstClassId", classes},
                                  {"CnstShoolId", school}};
  // An update names the letter first with ConsentId; an insert has no id.
  if (edit) params.insert(params.begin(), {"ConsentId", Clid});
  form_.Requester.Request({edit ? "ConsentLetterUpdate" : "ConsentLetterIN", params, kKindEx})
      .OnOk([this, edit,
             letter =
                 TConsentLetter{RowId(Clid).value_or(0), CLtitle, CLtext, date, classes, false}] {
        TFunctions& f = form_.Functions;
        f.Toast(std::string(kSavedToast));
        const int top = navigation_.Top();
        // A new letter saved while its form is still on top resets the form for the next one; the
        // list is redrawn by the back action.
        if (!edit && top == kPlaceConsentLetterNew) {
          ShowForm(TConsentLetter{});
          return;
        }
        // An edit replaces the stored row, redraws the card in its Cnst<id> wrapper and goes back
        // only if the edit place is still on top.
        if (edit) {
          for (auto& row : letters_)
            if (row.Id == letter.Id) row = letter;
          f.SimpleJsRun(ConsentManagerCard(letter, Classes()).Str(),
                        "Cnst" + std::to_string(letter.Id));
          if (top == kPlaceConsentLetterEdit) BackFunc();
        }
      })
      .OnFail([this] { form_.Functions.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

void TConsent::ConsentLetterDelete(const std::string& Clid) {
  // Ids that are not all digits are ignored before any request.
  if (!IsDigits(Clid)) return;
  form_.Requester.Request({"ConsentLetterDelete", {{"ID", Clid}}, kKindEx})
      .OnOk([this, Clid] {
        letters_.erase(std::remove_if(letters_.begin(), letters_.end(),
                                      [&Clid](const TConsentLetter& l) {
                                        // Compares as text, so "12" matches Id 12 but "012" would
                                        // not.
                                        return std::to_string(l.Id) == Clid;
                                      }),
                       letters_.end());
        form_.Functions.Toast(std::string(kSavedToast));
        form_.Functions.SimpleJsRun("", "Cnst" + Clid);
      })
      .OnFail([this] { form_.Functions.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

void TConsent::ConsentLetterStdList(const std::string& Clid) {
  if (!IsDigits(Clid)) return;
  TFunctions& f = form_.Functions;
  form_.Requester.Request({"ConsentLetterStdList", {{"ConsentId", Clid}}, kKindOpLower})
      .OnEmpty([&f] { f.Toast(kNobodyAgreed); })
      .OnRows([this, &f](TMemTable& t) {
        // Only when there are rows is the place pushed and the sheet opened; an empty answer gives
        // just a toast.
        navigation_.PushUnlessOnTop(kPlaceConsentAgreements);
        f.CallPage(PageCallText("OpenSheet", {Quoted(kActionSheet)}));
        f.SimpleJsRun(ConsentAgreementList(t).Str(), kActionSheetContent);
      })
      .OnFail([&f] { f.Toast(kAskSupport); })
      .Send();
}

void TConsent::ConsentLetterAgreementOrNo(int ConsentId, const std::string& CnstAprvDesc) {
  const std::string id = std::to_string(ConsentId);
  form_.Requester
      .Request({"COnsentApprovalIn",
                {{"StdUserId", form_.CurentStudentId},
                 {"ConsentId", id},
                 {"CnstAprvDesc", CnstAprvDesc == "NULL" ? "" : CnstAprvDesc}},
                kKindEx})
      .OnOk([this, id, ConsentId] {
        TFunctions& f = form_.Functions;
        // Marked agreed in letters_ so a redraw keeps the box checked and disabled.
        for (auto& row : letters_)
          if (row.Id == ConsentId) row.Approved = true;
        f.Toast(std::string(kSavedToast));
        f.SetCheckBoxchecked(true, "CB" + id);
        f.SetDisabled(true, "CB" + id);
      })
      .OnFail([this, id] {
        form_.Functions.Toast(std::string(kTryAgainDialog));
        // The box is unchecked again so the parent can try once more.
        form_.Functions.SetCheckBoxchecked(false, "CB" + id);
      })
      .Send();
}

}  // namespace kelvo
