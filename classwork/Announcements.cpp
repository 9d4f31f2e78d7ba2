/*
 * Builds and drives the announcement screens. ShowList fills TmpMemTable from the ReleaseNotices
 * answer and keeps the answer text in jsMatnBoland. CreateEvent pairs each table row with the JSON
 * element at the same position to draw the cards, and staff cards lead to EditReleas and
 * DeleteReleas. The form hands its values back as one text, which ReadEventValues splits before
 * SabteEtelaiye or UpdateEtelaiye sends them. When a file was chosen, the upload starts only after
 * the server accepts the record, and the upload-done actions set in RegisterPlaces then redraw. An
 * update needs editId_, which EditReleas sets and the back actions and SignOut clear.
 */
#include "classwork/Announcements.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequest.h"
#include "net/SendQueue.h"
#include "net/TableJson.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kListTitle = "اطلاعیه";
constexpr const char* kNoAnnouncements = "اطلاعیه ای موجود نیست";
constexpr const char* kNewTitle = "اطلاعیه جدید";
constexpr const char* kEditTitle = "ویرایش اطلاعیه";
constexpr const char* kDeletedToast = "حذف شد";
// Separates the form's values in the text the page hands over. A value that itself held this
// character would add a part, so the count check in ReadEventValues would refuse the list.
constexpr const char* kValueSeparator = "\u0006";
// A deputy signs in as a manager (4); 6 is the deputy's own code.
constexpr int kDeputyRole = 6;

// One audience choice: the code stored in RLtype, the text shown for it, and the id of the form's
// radio that stands for it.
struct TAudience {
  int code;
  const char* text;
  const char* radio;
};
// In the order the form lists them.
constexpr std::array<TAudience, 5> kAudiences{{
    {0, "همه", "All"},
    {1, "معلمان", "Teacher"},
    {3, "دانش آموزان", "Student"},
    {2, "والدین", "Parent"},
    {5, "رانندگان", "driver"},
}};

// Linear search over the audiences. A code that none of them has gives nullptr, which
// EventGetRLtype and EventAudienceRadio turn into an empty string.
const TAudience* FindAudience(int code) {
  for (const auto& a : kAudiences)
    if (a.code == code) return &a;
  return nullptr;
}

// Each search resumes at the end of the text just put in, so the inserted text is never searched
// again. For example, "a\nb" with "\n" to "<br>" gives "a<br>b".
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Drops every carriage return, so text saved with CRLF line ends keeps only the line feeds.
std::string WithoutCr(std::string s) {
  std::erase(s, '\r');
  return s;
}

// The attachment: a picture in an element of its own, whose id the fetch of
// a missing copy fills in later; any other file as a link that opens it.
Html Attachment(const std::string& name, const std::string& id, const TEventPicSource& pic) {
  // No attachment name, no markup at all.
  if (name.empty()) return {};
  // A name without a picture extension gets a link that sends the AttachedFiles command with the
  // name.
  if (!IsEventPicture(name))
    return Element("p").Child(Element("a")
                                  .Class("link kv-attachment")
                                  .On("click", Action::Command("AttachedFiles", {name}))
                                  .Child(Icon("attachment"))
                                  .Add(name));
  // The id lets the picture source, or a later fetch, reach this element. Without a source, the
  // name itself is used as the picture.
  const std::string picId = "EventImg-" + id;
  return Picture(pic ? pic(name, picId) : name, "", picId);
}

// The announcement's text, its links made (the linkifier escapes it).
Html CardText(const std::string& text) {
  // EventCardText's output already holds the <br> tags and the links, so it is passed on as markup
  // rather than escaped a second time.
  return Element("p").Class("kv-text").Child(Trusted(EventCardText(text)));
}

// What a card shows of one announcement.
struct TEventRow {
  std::int64_t id = 0;
  std::string title;
  std::string picture;
  int audience = 0;
  // The date's digits yyyymmdd held as an integer. DateText restores any leading zeros.
  std::int64_t date = 0;
  std::string text;  // the long text, from the answer's own array
};

std::string DateText(std::int64_t date) {
  char digits[32];
  // %08lld pads to at least eight digits: 0 becomes "00000000", and a number with more digits is
  // kept whole.
  std::snprintf(digits, sizeof digits, "%08lld", static_cast<long long>(date));
  return DateMask(digits, true);
}

Html StaffCard(const TEventRow& row, const TEventPicSource& pic) {
  // The card's element id is the announcement id. DeleteReleas empties that element once the
  // server accepts, and the audience span carries the id as well.
  const std::string id = std::to_string(row.id);
  const Html audience = Element("div")
                            .Class("kv-label-value")
                            .Child(Element("span").Class("kv-label").Add("مخاطب اطلاعیه :"))
                            .Child(Element("span")
                                       .Class("kv-value")
                                       .Id("EventRol-" + id)
                                       .Add(EventGetRLtype(row.audience)));
  // Edit is a command handled by EditReleas. Delete goes to the page action deleteEvent, not
  // straight to the DeleteReleas command.
  const Html footer =
      ButtonRow({IconButton("edit", "ویرایش", Action::Command("EditReleas", {row.id}), {},
                            ButtonKind::Secondary),
                 IconButton("delete", "حذف", Action::Page("deleteEvent", {row.id}), {},
                            ButtonKind::Destructive)}) +
      Meta(DateText(row.date));
  return Element("div").Id(id).Child(
      CardHtml({.title = WithoutCr(row.title),
                .body = Attachment(row.picture, id, pic) + audience + CardText(row.text),
                .footer = footer}));
}

// Readers see no audience and no buttons. The card also gets no element id, so nothing addresses
// it afterwards.
Html ReaderCard(const TEventRow& row, const TEventPicSource& pic) {
  return CardHtml(
      {.title = WithoutCr(row.title),
       .body = Attachment(row.picture, std::to_string(row.id), pic) + CardText(row.text) +
               Element("div").Class("kv-event-date").Child(Meta(DateText(row.date))).Done()});
}

// The table's rows in step with the long texts: as many rows as both have.
std::vector<TEventRow> ReadEvents(TMemTable& table, const nlohmann::json& texts) {
  // Stops at whichever runs out first. With 3 texts and 5 rows it gives 3 rows; with 5 texts and 3
  // rows it also gives 3.
  std::vector<TEventRow> rows;
  // A text that did not parse comes as a discarded value, which is no array, so there are no rows.
  if (!texts.is_array()) return rows;
  table.First();
  for (const auto& element : texts) {
    if (table.Eof()) break;
    TEventRow row{.id = table.AsInteger("RLId"),
                  .title = table.AsString("RLtitle"),
                  .picture = table.AsString("RLImg"),
                  .audience = static_cast<int>(table.AsInteger("RLtype")),
                  .date = table.AsInteger("RLdate")};
    // An element that is no object, or that lacks a string RLtext, leaves the text empty but keeps
    // the row, so later positions stay matched.
    if (element.is_object()) {
      auto found = element.find("RLtext");
      if (found != element.end() && found->is_string()) row.text = found->get<std::string>();
    }
    rows.push_back(std::move(row));
    table.Next();
  }
  return rows;
}

// A growing text box of the form.
Html GrowingText(const std::string& id, const std::string& label) {
  // Typing asks the page to resize the box. A tap opens the keypad, given the box as the selector
  // "#" plus id.
  return TextArea({.id = id,
                   .label = label,
                   .onInput = Action::Page("height", {id}),
                   .onTap = Action::Page("KeyPad", {"#" + id})});
}

Html AudienceRadio(const TAudience& a) {
  // Only the all-audience radio (code 0) starts checked. A change sends the new code to the page.
  return CheckRow({.id = a.radio,
                   .label = a.text,
                   .value = std::to_string(a.code),
                   .placeholder = "demo-radio"},
                  a.code == 0, true, Action::Page("EventAudiencechange", {a.code}));
}

// The audience's choice, folded: its header says the one chosen.
Html AudienceChoice() {
  std::vector<Html> radios;
  for (const auto& a : kAudiences) radios.push_back(AudienceRadio(a));
  // The header's label starts at the all-audience text. EditReleas later rewrites it through the
  // EventAudienceLable id.
  const Html header =
      AccordionHeading("مخاطب اطلاعیه", Element("span").Id("EventAudienceLable").Add("همه"));
  return CardHtml(
      {.body = AccordionList(
           {{.id = "AcNewEvent", .icon = "group", .heading = header, .content = FormList(radios)}},
           "kv-audience")});
}

// EventGetParamSabtorEdit reads flag 1 as a new record and any other flag as an update of the
// announcement being edited.
Html SaveButton(int flag, const char* label) {
  return ButtonRow({ButtonHtml({.kind = ButtonKind::Primary,
                                .label = label,
                                .action = Action::Page("SabtEtelaiye", {flag})})});
}

}  // namespace

std::string EventGetRLtype(int RLtype) {
  const TAudience* a = FindAudience(RLtype);
  return a ? a->text : "";
}

std::string EventAudienceRadio(int RLtype) {
  const TAudience* a = FindAudience(RLtype);
  return a ? a->radio : "";
}

std::string EventCardText(std::string_view text) {
  // Dropping "\r" first makes "a\r\nb" come out as "a<br>b" with no stray return left in it.
  std::string s = WithoutCr(std::string(text));
  // convert escapes the quote itself; "<br>" and entities pass through it.
  ReplaceAll(s, "\n", "<br>");
  return convert(s);
}

std::string EventDate(const TMemTable& row) {
  return DateText(row.AsInteger("RLdate"));
}

bool IsEventPicture(std::string_view name) {
  // Only the text after the last dot counts, and it is lowercased first. So "Photo.JPG" is a
  // picture, while "archive.tar.gz" and a name without any dot are not.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {"png", "jpg", "jpeg", "gif", "bmp", "webp"})
    if (ext == known) return true;
  return false;
}

std::string CreateEvent(TMemTable& MemTabel, const std::string& jsMatnBoland, bool staff,
                        TEventPicSource pic, TRowPages* pages) {
  // Parsed without exceptions. Text that is not JSON gives a discarded value, which ReadEvents
  // treats as no array, so no cards are drawn.
  const auto texts = nlohmann::json::parse(jsMatnBoland, nullptr, false);
  const Html cards = PagedRows(pages, ReadEvents(MemTabel, texts),
                               [staff, pic = std::move(pic)](const TEventRow& row) {
                                 // The choice between staff and reader card is made through the
                                 // captured flag for every row, and both kinds share the same
                                 // picture source.
                                 return staff ? StaffCard(row, pic) : ReaderCard(row, pic);
                               });
  // Staff have the add button floating over the list's end: room under it.
  return Element("div").Class("kv-events").ClassIf(staff, "kv-fab-room").Child(cards).Done().Str();
}

std::string NewEventForm() {
  const Html fields = FormList({
      GrowingText("Title", "عنوان"),
      GrowingText("Description", "متن"),
      FileField({.id = "EventFileName", .label = "پیوست فایل"},
                Action::Command("OpenFile", {"EventFileName"})),
      DateField({.id = kDateInput, .label = "تاریخ", .placeholder = "تاریخ را وارد کنید"}),
  });
  // FScriptGateEventEval is a hidden holder: EventGetParamSabtorEdit reads its textContent for the
  // values. SabtOrEditBtn is where EditReleas swaps the save button for the edit one.
  return (AudienceChoice() + CardHtml({.body = fields}) +
          Element("div").Class("display-none").Id("FScriptGateEventEval").Done() +
          Element("div").Id("SabtOrEditBtn").Child(SaveButton(1, "ثبت")).Done())
      .Str();
}

std::optional<TEventValues> ReadEventValues(const std::string& list, bool update) {
  std::vector<std::string> values;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = list.find(kValueSeparator, from);
    values.push_back(list.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + std::string_view(kValueSeparator).size();
  }
  // A record needs audience, title, text and date; an update needs a fifth value, the attachment
  // name. Any other count is refused.
  if (values.size() != (update ? 5u : 4u)) return std::nullopt;
  TEventValues v{values[0], values[1], values[2], values[3], update ? values[4] : ""};
  return v;
}

TAnnouncements::TAnnouncements(const TFeatureShell& shell)
    : form_(shell.Form),
      navigation_(shell.Navigation),
      files_(shell.Files),
      pages_(form_.Commands(), form_.Functions, "EventRows") {
  // The commands, sections and back actions exist as soon as the feature is built.
  RegisterHandlers();
  RegisterPlaces();
}

void TAnnouncements::RegisterHandlers() {
  CommandTable& c = form_.Commands();
  c.Register("EventGetParamSabtorEdit", this, &TAnnouncements::EventGetParamSabtorEdit);
  c.Register("SabteEtelaiye", this, &TAnnouncements::SabteEtelaiye);
  c.Register("UpdateEtelaiye", this, &TAnnouncements::UpdateEtelaiye);
  c.Register("EditReleas", this, &TAnnouncements::EditReleas);
  c.Register("DeleteReleas", this, &TAnnouncements::DeleteReleas);
  // DrowEvent gets the first section argument as a number. With no argument, CommandArgToInt is
  // given an empty string.
  form_.Sections.Set("DrowEvent", [this](const TSectionArgs& a) {
    DrowEvent(CommandArgToInt(a.empty() ? "" : a.front()));
  });
  form_.Sections.Set("CreateNewEvent", this, &TAnnouncements::CreateNewEvent);
}

void TAnnouncements::RegisterPlaces() {
  TFunctions& f = form_.Functions;
  // Leaving the list closes its popup and forgets the kept answer, the edit id, and the table's
  // rows and filter, so the next opening loads afresh.
  navigation_.SetBackAction({kPlaceAnnouncements}, [this, &f](const BackStep&) {
    f.ClosePopUp(kFirstTabPopup);
    jsMatnBoland.clear();
    editId_.clear();
    // Only an active table is emptied and unfiltered.
    if (TmpMemTable.Active()) {
      TmpMemTable.EmptyDataSet();
      TmpMemTable.SetFiltered(false);
    }
  });
  // Leaving the form closes its popup and drops the edit id. The list and its kept texts stay for
  // the next edit.
  navigation_.SetBackAction({kPlaceAnnouncementNew, kPlaceAnnouncementEdit},
                            [this, &f](const BackStep&) {
                              f.ClosePopUp(kEditPopup);
                              editId_.clear();
                            });
  // The list's pictures show nothing until they are here.
  files_.SetPicturePlaceholder(kPlaceAnnouncements, "");
  // The attachment has reached the server: show the list with it, and
  // leave the edit form, which waited for the upload.
  files_.SetUploadDoneAction(kPlaceAnnouncementNew, [this] {
    // After a new announcement's upload, the form is drawn empty again and the list is asked for
    // anew.
    CreateNewEvent();
    DrowEvent(static_cast<int>(form_.UserID));
  });
  files_.SetUploadDoneAction(kPlaceAnnouncementEdit, [this] {
    // After an edit's upload, the list is asked for anew and the edit form is left.
    DrowEvent(static_cast<int>(form_.UserID));
    navigation_.BackFunc();
  });
}

bool TAnnouncements::IsStaff() const {
  // kManager and the deputy code both count as staff for the cards. ShowList gives the add button
  // only to kManager.
  return form_.CurentUser == kManager || form_.CurentUser == kDeputyRole;
}

void TAnnouncements::SignOut() {
  // Forgets the kept answer, the pages, the edit id and the rows, so nothing of one user is drawn
  // for the next.
  jsMatnBoland.clear();
  pages_.Clear();
  editId_.clear();
  TmpMemTable.EmptyDataSet();
}

void TAnnouncements::ClassOrChildChanged() {
  if (!TmpMemTable.IsEmpty()) TmpMemTable.EmptyDataSet();
}

// The user id argument is not used: the request goes by the school and the current role.
void TAnnouncements::DrowEvent(int /*UserId*/) {
  ApiRequest request{"ReleaseNotices",
                     {{"SchlId", form_.LogInDetails.AsString("UserSchlId")},
                      {"Rool", std::to_string(form_.CurentUser)}},
                     kKindOp};
  // The result text itself is kept: the long texts are read from it.
  form_.Requester.Request(std::move(request))
      .OnText([this](const std::string& result) { ShowList(result); })
      .Send();
}

void TAnnouncements::ShowList(std::string result) {
  TFunctions& f = form_.Functions;
  TMemTable& table = TmpMemTable;
  // The fill result decides between the cards and the failure card. The title is set whatever the
  // answer is.
  const bool filled = FillTableFromJson(result, table);
  f.SimpleJsRun(kListTitle, kFirstTabTitle);
  const std::string fab = form_.CurentUser == kManager ? SetFab(kManager, kFabAdd) : "";
  // The empty answer is checked before the fill result, so it shows the add button and the
  // no-announcement card.
  if (result == kEmptyAnswer) {
    f.SimpleJsRun(fab, kFirstTabFab);
    f.CardDoesNotExistCreate(kNoAnnouncements, kFirstTabContent, "");
  } else if (filled && !table.IsEmpty()) {
    // The answer text is kept only for a filled, non-empty table, so the texts EditReleas reads
    // belong to the rows now in the table.
    jsMatnBoland = result;
    f.SimpleJsRun(fab, kFirstTabFab);
    f.SimpleJsRun(CreateEvent(
                      table, jsMatnBoland, IsStaff(),
                      [this](const std::string& pic, const std::string& id) {
                        return files_.PictureFor(pic, id);
                      },
                      &pages_),
                  kFirstTabContent);
  } else if (!filled) {
    f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent);
  }
}

bool TAnnouncements::CreateNewEvent() {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(kNewTitle, kEditPopupTitle);
  f.SimpleJsRun(NewEventForm(), kEditPopupContent);
  // Today, so that an announcement is never published without a date.
  f.JsRunSetInputValue(
      MiladiStrToShamsiStr(TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM})),
      kDateInput, false);
  return true;
}

void TAnnouncements::EventGetParamSabtorEdit(int SabtorEditFlag) {
  // Flag 1 reads four values and records. Any other flag reads five values and updates.
  const bool record = SabtorEditFlag == 1;
  // The values as text: markup would turn "&" into "&amp;" and reach the
  // server changed.
  form_.Bridge.RunClientScript(
      "document.getElementById('FScriptGateEventEval').textContent",
      [this, record](const std::string& list) {
        auto values = ReadEventValues(list, !record);
        // A list with the wrong count is logged and answered with the retry dialog, and nothing is
        // sent.
        if (!values) {
          LogError("Announcements",
                   "form value list without its " + std::string(record ? "4" : "5") + " values");
          form_.Functions.Dialog(std::string(kTryAgainDialog));
          return;
        }
        if (record)
          SabteEtelaiye(values->Audience, values->Title, values->Description, values->Date);
        else
          UpdateEtelaiye(values->Audience, values->Title, values->Description, values->Date,
                         values->EventFileName);
      });
}

std::string TAnnouncements::NewAttachmentName() const {
  // Without a chosen file the name is empty, so no attachment is named to the server. Otherwise
  // files_ supplies a new name.
  if (files_.FileNameTemp.empty()) return "";
  return files_.NewAttachmentName();
}

void TAnnouncements::UploadChosen(const std::string& name) {
  // Uploads the chosen file under the name the server was already given in the request.
  files_.FileUpload(files_.FileNameTemp, name);
}

std::string TAnnouncements::SabteEtelaiye(const std::string& Audience, const std::string& Title,
                                          const std::string& Description, const std::string& Date) {
  // When SaidConnectionNeeded is true, nothing is sent. The empty return is what the page handler
  // answers either way.
  if (SaidConnectionNeeded(form_.Requester)) return "";
  // The name is fixed before the request, so the server's record and the later upload use the same
  // one.
  const std::string attachment = NewAttachmentName();
  ApiRequest request{"ReleaseIn",
                     {{"schlID", form_.LogInDetails.AsString("UserSchlId")},
                      {"Topic", Title},
                      {"Text", Description},
                      {"Date", DateMask(NumberToAscii(Date), false)},
                      {"type", NumberToAscii(Audience)},
                      {"RLImg", attachment}},
                     kKindEx};
  form_.Requester.Request(std::move(request))
      .OnOk([this, attachment] {
        // With an attachment, the redraw waits for the upload: the upload-done action of the new
        // form draws the form and the list.
        if (!attachment.empty()) {
          // The upload's end at the new form redraws the form and the list.
          form_.Functions.PreLoader(1);
          UploadChosen(attachment);
          return;
        }
        form_.Functions.Toast(std::string(kSavedToast));
        CreateNewEvent();
        DrowEvent(static_cast<int>(form_.UserID));
      })
      .Send();
  return "";
}

std::string TAnnouncements::UpdateEtelaiye(const std::string& Audience, const std::string& Title,
                                           const std::string& Description, const std::string& Date,
                                           const std::string& EventFileName) {
  if (SaidConnectionNeeded(form_.Requester)) return "";
  // Without editId_ no edit form is open, since the back action and SignOut clear it, so nothing
  // is sent.
  if (editId_.empty()) {
    LogError("Announcements", "update without an announcement being edited");
    return "";
  }
  std::string attachment = NewAttachmentName();
  // A newly chosen file wins. Otherwise the form's shown name is kept unless it reads "Null": no
  // new file with "pic.png" keeps pic.png, and no new file with "Null" sends an empty RLImg.
  if (attachment.empty() && EventFileName != "Null") attachment = EventFileName;
  // Only a freshly chosen file is uploaded. A kept old name starts no upload.
  const bool upload = !files_.FileNameTemp.empty() && !attachment.empty();
  ApiRequest request{"ReleaseUpdate",
                     {{"schlID", form_.LogInDetails.AsString("UserSchlId")},
                      {"Topic", Title},
                      {"Text", Description},
                      {"Date", DateMask(NumberToAscii(Date), false)},
                      {"type", NumberToAscii(Audience)},
                      {"RLId", editId_},
                      {"RLImg", attachment}},
                     kKindEx};
  form_.Requester.Request(std::move(request))
      .OnOk([this, attachment, upload] {
        if (upload) {
          // The upload's end at the edit form redraws the list and goes back.
          form_.Functions.PreLoader(1);
          UploadChosen(attachment);
          return;
        }
        form_.Functions.Toast(std::string(kSavedToast));
        // Drawn afresh, so the table and the long texts the next edit reads
        // are the server's, not the ones from before this change.
        DrowEvent(static_cast<int>(form_.UserID));
        navigation_.BackFunc();
      })
      .Send();
  return "";
}

std::string TAnnouncements::EditReleas(const std::string& RLid) {
  TMemTable& table = TmpMemTable;
  // The id is looked up in the shared table, and Locate also moves the cursor to the row read
  // below.
  if (RLid.empty() || !table.Locate("RLId", RLid)) {
    LogError("Announcements", "no announcement " + RLid.substr(0, 40) + " in the list");
    return "";
  }
  // Taken from the row rather than from RLid, so the update goes to the id exactly as the table
  // holds it.
  editId_ = std::to_string(table.AsInteger("RLId"));
  // Forgets any file chosen earlier, so an edit without a new choice keeps the attachment shown.
  files_.FileNameTemp.clear();
  TFunctions& f = form_.Functions;
  // Draws the new form first, then overwrites its title, date, fields, button and audience for the
  // edit.
  CreateNewEvent();
  f.SimpleJsRun(kEditTitle, kEditPopupTitle);
  f.JsRunSetInputValue(EventDate(table), kDateInput, false);
  std::string text;
  const auto texts = nlohmann::json::parse(jsMatnBoland, nullptr, false);
  // RecNo is used as the index into the kept array. An index outside it, or an element without a
  // string RLtext, leaves the text empty.
  const int index = table.RecNo();
  if (texts.is_array() && index >= 0 && static_cast<std::size_t>(index) < texts.size()) {
    const auto& element = texts[static_cast<std::size_t>(index)];
    if (element.is_object() && element.contains("RLtext") && element["RLtext"].is_string())
      text = element["RLtext"].get<std::string>();
  }
  f.JsRunSetInputValue(WithoutCr(text), "Description", false);
  f.JsRunSetInputValue(WithoutCr(table.AsString("RLtitle")), "Title", false);
  f.SimpleJsRun(Text(table.AsString("RLImg")).Str(), "EventFileName");
  // Flag 2 turns the save into an update.
  f.SimpleJsRun(SaveButton(2, "ویرایش").Str(), "SabtOrEditBtn");
  const int audience = static_cast<int>(table.AsInteger("RLtype"));
  f.SimpleJsRun(EventGetRLtype(audience), "EventAudienceLable");
  // An audience code with no radio checks nothing, so the radio the new form checked stays.
  if (const std::string radio = EventAudienceRadio(audience); !radio.empty())
    f.SetCheckBoxchecked(true, radio);
  f.OpenPopUp(kEditPopup);
  // Pushing the edit place lets back run the form's back action, which clears editId_.
  navigation_.StackPush(kPlaceAnnouncementEdit);
  return "";
}

std::string TAnnouncements::DeleteReleas(const std::string& RLid) {
  if (SaidConnectionNeeded(form_.Requester)) return "";
  // The argument goes through CommandArgToInt and back to text, so the id sent and the element
  // emptied are a number's digits.
  const std::string id = std::to_string(CommandArgToInt(RLid));
  form_.Requester.Request(ApiRequest{"ReleaseDelet", {{"RLId", id}}, kKindEx})
      .OnOk([this, id] {
        form_.Functions.Toast(kDeletedToast);
        // Emptying the element with the announcement's id removes its card. The table keeps the
        // row until the next load.
        form_.Functions.SimpleJsRun("", id);
      })
      .Send();
  return "";
}

}  // namespace kelvo
