#include "classwork/Announcements.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequest.h"
#include "net/TableJson.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {


constexpr const char* kListTitle = "اطلاعیه";
constexpr const char* kNoAnnouncements = "اطلاعیه ای موجود نیست";
constexpr const char* kNewTitle = "اطلاعیه جدید";
constexpr const char* kEditTitle = "ویرایش اطلاعیه";
constexpr const char* kDeletedToast = "حذف شد";
constexpr const char* kValueSeparator = "\u0006";
// A deputy signs in as a manager (4); 6 is the deputy's own code.
constexpr int kDeputyRole = 6;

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

const TAudience* FindAudience(int code) {
  for (const auto& a : kAudiences)
    if (a.code == code) return &a;
  return nullptr;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

std::string WithoutCr(std::string s) {
  std::erase(s, '\r');
  return s;
}

constexpr const char* kHeaderStyle =
    "background-image: linear-gradient( 178.6deg, rgba(232,245,253,1) 3.3%, "
    "rgba(252,253,255,1) 109.6% );";

// The attachment: a picture in an element of its own, whose id the fetch of
// a missing copy fills in later; any other file as a link that opens it.
std::string Attachment(const std::string& name, const std::string& id, const TEventPicSource& pic) {
  if (name.empty()) return "";
  if (!IsEventPicture(name))
    return Element("p")
        .Child(Element("a")
                   .Class("link kv-attachment")
                   .On("click", Action::Command("AttachedFiles", {name}))
                   .Child(Icon("attachment"))
                   .Add(name))
        .Done()
        .Str();
  const std::string picId = "EventImg-" + id;
  return "<img id='" + picId + "' src='" + EscapeUserText(pic ? pic(name, picId) : name) +
         "' width='100%' >";
}

std::string StaffCard(TMemTable& row, const std::string& text, const TEventPicSource& pic) {
  const std::string id = std::to_string(row.AsInteger("RLId"));
  return "<div id='" + id + "'><div class='card card-outline'><div id='header-" + id + "' style='" +
         kHeaderStyle + "' class='card-header'><label style='margin-top: 10px;'>" +
         EscapeUserText(WithoutCr(row.AsString("RLtitle"))) +
         "</label></div><div class='card-content card-content-padding text-align-justify'>" +
         Attachment(row.AsString("RLImg"), id, pic) +
         "<p style='font-size:16px;color:#009199'>مخاطب اطلاعیه : <label id='EventRol-" + id +
         "'>" + EventGetRLtype(static_cast<int>(row.AsInteger("RLtype"))) + "</label></p><p>" +
         EventCardText(text) +
         "</p></div><div class='card-footer'><span style='display:flex;gap:18px;margin-top: "
         "10px;'><a class='link' " +
         OnClickCommand("EditReleas", {id}) +
         "><i class='material-icons text-color-green' style='font-size: 20px;'>edit</i></a>"
         "<a class='link' onclick='deleteEvent(" +
         id +
         ")'><i class='f7-icons' style='font-size: 20px;'>trash_fill</i></a></span>"
         "<span style='color: #0099cc;margin-top: 10px;'>" +
         EventDate(row) + "</span></div></div></div>";
}

std::string ReaderCard(TMemTable& row, const std::string& text, const TEventPicSource& pic) {
  const std::string id = std::to_string(row.AsInteger("RLId"));
  return std::string("<div class='card card-outline'><div style='") + kHeaderStyle +
         "' class='card-header'><label style='margin-top: 10px;'>" +
         EscapeUserText(WithoutCr(row.AsString("RLtitle"))) +
         "</label></div><div class='card-content card-content-padding text-align-justify'>" +
         Attachment(row.AsString("RLImg"), id, pic) + "<p>" + EventCardText(text) +
         "</p><div class='block-footer text-align-left' style='margin-left: -20px;'>" +
         EventDate(row) + "</div></div></div>";
}

// A card of the form: a title over the field.
std::string FormCard(const std::string& title, const std::string& field) {
  return "<div class='card card-outline'><div class='card-content card-content-padding'>"
         "<div style='font-size:14px;color:#009199'>" +
         title + "</div>" + field + "</div></div>";
}

std::string TextArea(const std::string& id) {
  return "<div class='item-input-wrap'><textarea class='resizable' id='" + id +
         "' oninput='height(\"" + id + "\")' onclick='KeyPad(\"#" + id +
         "\")'></textarea><span class='input-clear-button'></span></div>";
}

std::string AudienceRadio(const TAudience& a) {
  const std::string code = std::to_string(a.code);
  return std::string("<li><label class='item-radio item-content'><input type='radio' id='") +
         a.radio + "' name='demo-radio' onchange='EventAudiencechange(" + code + ")' value='" +
         code + "'" + (a.code == 0 ? " checked" : "") +
         "/><i class='icon icon-radio'></i><div class='item-inner' "
         "style='margin-right:-8px;font-size:16px;color:#009199'><div class='item-title'>" +
         a.text + "</div></div></label></li>";
}

std::string SaveButton(int flag, const char* label) {
  return "<div onclick='SabtEtelaiye(" + std::to_string(flag) +
         ")' class='button button-fill button-round button-raised' "
         "style='width:120px;background-color:#009199;margin-top:-10px'> " +
         label + " </div>";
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
  std::string s = WithoutCr(std::string(text));
  // convert escapes the quote itself; "<br>" and entities pass through it.
  ReplaceAll(s, "\n", "<br>");
  return convert(s);
}

std::string EventDate(const TMemTable& row) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%08lld", static_cast<long long>(row.AsInteger("RLdate")));
  return DateMask(digits, true);
}

bool IsEventPicture(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {"png", "jpg", "jpeg", "gif", "bmp", "webp"})
    if (ext == known) return true;
  return false;
}

std::string CreateEvent(TMemTable& MemTabel, const std::string& jsMatnBoland, bool staff,
                        const TEventPicSource& pic) {
  const auto texts = nlohmann::json::parse(jsMatnBoland, nullptr, false);
  std::string html = staff ? "" : "<br>";
  if (texts.is_array()) {
    MemTabel.First();
    for (const auto& element : texts) {
      if (MemTabel.Eof()) break;
      std::string text;
      if (element.is_object()) {
        auto found = element.find("RLtext");
        if (found != element.end() && found->is_string()) text = found->get<std::string>();
      }
      html += staff ? StaffCard(MemTabel, text, pic) : ReaderCard(MemTabel, text, pic);
      MemTabel.Next();
    }
  }
  return html + (staff ? "<br><br>" : "<br><br><br>");
}

std::string NewEventForm() {
  std::string radios;
  for (const auto& a : kAudiences) radios += AudienceRadio(a);
  return "<div class='card card-outline'><div class='card-content'>"
         "<div class='list accordion-list no-hairlines'><ul>"
         "<li class='accordion-item' onclick='Accordion(\"#AcNewEvent\")' id='AcNewEvent'>"
         "<a class='item-content item-link'><div class='item-media'>"
         "<i class='f7-icons' style='color:#00c2cc'>person</i></div><div class='item-inner'>"
         "<div class='item-title col-50'>مخاطب اطلاعیه</div>"
         "<lable id='EventAudienceLable' class='text-align-left col-50' style='color:#009199'>"
         "همه</lable></div></a>"
         "<div class='accordion-item-content'><div class='list'><ul>" +
         radios +
         "</ul></div></div></li></ul></div></div></div>"
         "<div class='list no-hairlines-md' style='margin-top:-2px;'>" +
         FormCard("عنوان", TextArea("Title")) + FormCard("متن", TextArea("Description")) +
         "<div class='card card-outline md-only'><div class='card-content card-content-padding'>"
         "<a class='link' style='font-size:14px;color:#009199' " +
         OnClickCommand("OpenFile", {"EventFileName"}) +
         ">پیوست فایل<i class='material-icons' style='transform: rotate(90deg);"
         "color:#a6a6a6;font-size:28px'>attachment</i></a>"
         "<div class='item-input-wrap' id='EventFileName' style='font-size:16px;overflow: hidden;"
         "text-overflow: ellipsis;'></div></div></div>" +
         FormCard("تاریخ",
                  "<input type='text' onclick='CalendarShow()' placeholder='تاریخ را وارد کنید' "
                  "readonly='readonly' id='demo-jcalendar-default'/>") +
         "</div><div class='display-none' id='FScriptGateEventEval'></div>"
         "<center><div id='SabtOrEditBtn'>" +
         SaveButton(1, "ثبت") + "</div></center><br>";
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
  if (values.size() != (update ? 5u : 4u)) return std::nullopt;
  TEventValues v{values[0], values[1], values[2], values[3], update ? values[4] : ""};
  return v;
}

TAnnouncements::TAnnouncements(TMainForm& form, TNavigation& navigation)
    : form_(form), navigation_(navigation) {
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
  form_.Sections.Set("DrowEvent", [this](const TSectionArgs& a) {
    DrowEvent(CommandArgToInt(a.empty() ? "" : a.front()));
  });
  form_.Sections.Set("CreateNewEvent", [this](const TSectionArgs&) { CreateNewEvent(); });
}

void TAnnouncements::RegisterPlaces() {
  TFunctions& f = form_.Functions;
  navigation_.SetBackAction({kPlaceAnnouncements}, [this, &f](const BackStep&) {
    f.ClosePopUp(kFirstTabPopup);
    jsMatnBoland.clear();
    editId_.clear();
    if (form_.TmpMemTable.Active()) {
      form_.TmpMemTable.EmptyDataSet();
      form_.TmpMemTable.SetFiltered(false);
    }
  });
  navigation_.SetBackAction({kPlaceAnnouncementNew, kPlaceAnnouncementEdit},
                            [this, &f](const BackStep&) {
                              f.ClosePopUp(kEditPopup);
                              editId_.clear();
                            });
  if (auto* transfer = form_.Feature<TFileTransfer>()) {
    // The attachment has reached the server: show the list with it, and
    // leave the edit form, which waited for the upload.
    transfer->SetUploadDoneAction(kPlaceAnnouncementNew, [this] {
      CreateNewEvent();
      DrowEvent(static_cast<int>(form_.UserID));
    });
    transfer->SetUploadDoneAction(kPlaceAnnouncementEdit, [this] {
      DrowEvent(static_cast<int>(form_.UserID));
      navigation_.BackFunc();
    });
  }
}

bool TAnnouncements::IsStaff() const {
  return form_.CurentUser == kManager || form_.CurentUser == kDeputyRole;
}

void TAnnouncements::SignOut() {
  jsMatnBoland.clear();
  editId_.clear();
}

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
  TMemTable& table = form_.TmpMemTable;
  const bool filled = FillTableFromJson(result, table);
  f.SimpleJsRun(kListTitle, kFirstTabTitle);
  const std::string fab = form_.CurentUser == kManager ? SetFab(kManager, kFabAdd) : "";
  if (result == kEmptyAnswer) {
    f.SimpleJsRun(fab, kFirstTabFab);
    f.CardDoesNotExistCreate(kNoAnnouncements, kFirstTabContent, "");
  } else if (filled && !table.IsEmpty()) {
    jsMatnBoland = result;
    f.SimpleJsRun(fab, kFirstTabFab);
    f.SimpleJsRun(CreateEvent(table, jsMatnBoland, IsStaff(),
                              [this](const std::string& pic, const std::string& id) {
                                return form_.PicIsExist ? form_.PicIsExist(pic, id) : pic;
                              }),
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
  const bool record = SabtorEditFlag == 1;
  // The values as text: markup would turn "&" into "&amp;" and reach the
  // server changed.
  form_.Bridge.RunClientScript(
      "document.getElementById('FScriptGateEventEval').textContent",
      [this, record](const std::string& list) {
        auto values = ReadEventValues(list, !record);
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
  auto* transfer = form_.Feature<TFileTransfer>();
  if (form_.FileNameTemp.empty() || !transfer) return "";
  return transfer->NewAttachmentName();
}

void TAnnouncements::UploadChosen(const std::string& name) {
  if (auto* transfer = form_.Feature<TFileTransfer>())
    transfer->FileUpload(form_.FileNameTemp, name);
}

std::string TAnnouncements::SabteEtelaiye(const std::string& Audience, const std::string& Title,
                                          const std::string& Description, const std::string& Date) {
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
        if (!attachment.empty()) {
          // The upload's end at the new form redraws the form and the list.
          form_.Functions.PreLoader(1);
          UploadChosen(attachment);
          return;
        }
        form_.Functions.Toast(std::string(kSavedToast), std::string(kCenter));
        CreateNewEvent();
        DrowEvent(static_cast<int>(form_.UserID));
      })
      .Send();
  return "";
}

std::string TAnnouncements::UpdateEtelaiye(const std::string& Audience, const std::string& Title,
                                           const std::string& Description, const std::string& Date,
                                           const std::string& EventFileName) {
  if (editId_.empty()) {
    LogError("Announcements", "update without an announcement being edited");
    return "";
  }
  std::string attachment = NewAttachmentName();
  if (attachment.empty() && EventFileName != "Null") attachment = EventFileName;
  const bool upload = !form_.FileNameTemp.empty() && !attachment.empty();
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
        form_.Functions.Toast(std::string(kSavedToast), std::string(kCenter));
        // Drawn afresh, so the table and the long texts the next edit reads
        // are the server's, not the ones from before this change.
        DrowEvent(static_cast<int>(form_.UserID));
        navigation_.BackFunc();
      })
      .Send();
  return "";
}

std::string TAnnouncements::EditReleas(const std::string& RLid) {
  TMemTable& table = form_.TmpMemTable;
  if (RLid.empty() || !table.Locate("RLId", RLid)) {
    LogError("Announcements", "no announcement " + RLid.substr(0, 40) + " in the list");
    return "";
  }
  editId_ = std::to_string(table.AsInteger("RLId"));
  form_.FileNameTemp.clear();
  TFunctions& f = form_.Functions;
  CreateNewEvent();
  f.SimpleJsRun(kEditTitle, kEditPopupTitle);
  f.JsRunSetInputValue(EventDate(table), kDateInput, false);
  std::string text;
  const auto texts = nlohmann::json::parse(jsMatnBoland, nullptr, false);
  const int index = table.RecNo();
  if (texts.is_array() && index >= 0 && static_cast<std::size_t>(index) < texts.size()) {
    const auto& element = texts[static_cast<std::size_t>(index)];
    if (element.is_object() && element.contains("RLtext") && element["RLtext"].is_string())
      text = element["RLtext"].get<std::string>();
  }
  f.JsRunSetInputValue(WithoutCr(text), "Description", false);
  f.JsRunSetInputValue(WithoutCr(table.AsString("RLtitle")), "Title", false);
  f.SimpleJsRun(EscapeUserText(table.AsString("RLImg")), "EventFileName");
  f.SimpleJsRun(SaveButton(2, "ویرایش"), "SabtOrEditBtn");
  const int audience = static_cast<int>(table.AsInteger("RLtype"));
  f.SimpleJsRun(EventGetRLtype(audience), "EventAudienceLable");
  if (const std::string radio = EventAudienceRadio(audience); !radio.empty())
    f.SetCheckBoxchecked(true, radio);
  f.OpenPopUp(kEditPopup);
  navigation_.StackPush(kPlaceAnnouncementEdit);
  return "";
}

std::string TAnnouncements::DeleteReleas(const std::string& RLid) {
  const std::string id = std::to_string(CommandArgToInt(RLid));
  form_.Requester.Request(ApiRequest{"ReleaseDelet", {{"RLId", id}}, kKindEx})
      .OnOk([this, id] {
        form_.Functions.Toast(kDeletedToast, std::string(kCenter));
        form_.Functions.SimpleJsRun("", id);
      })
      .Send();
  return "";
}

}  // namespace kelvo
