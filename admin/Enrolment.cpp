#include "admin/Enrolment.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "classwork/Homework.h"
#include "net/ApiRequester.h"
#include "screens/Fab.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"

namespace kelvo {
namespace {

constexpr const char* kConnectionProblem = "مشکل در برقراری ارتباط ";
constexpr const char* kSupportProblem = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
// Where the birth-date picker starts for a child without a stored date.
constexpr const char* kFirstBirthDate = "1399/01/01";
constexpr const char* kBirthDateInput = "demo-picker-date";
constexpr const char* kReceiptFileName = "EventFileName";

bool IsDigits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? Trimmed(t.AsString(column)) : std::string();
}

// ---- the step forms ----

enum class TInputKind {
  Text,
  Number,
  NationalCode,
  Mobile,
  TextArea,
  BirthDate,
  Serial,
  Level,
  Blood,
  Receipt,
  ReceiptDate
};

struct TInput {
  const char* id;
  const char* label;
  const char* placeholder;
  TInputKind kind;
};

std::string KeyPad(const std::string& id) {
  return " onclick='KeyPad(\"#" + id + "\")'";
}

std::string Item(const std::string& label, const std::string& input) {
  return "<li class='item-content item-input'><div class='item-inner'><div class='item-title "
         "item-label'>" +
         label + "</div><div class='item-input-wrap'>" + input + "</div></div></li>";
}

// A "number" is digits typed as text: a number input would drop a code's
// leading zeros and refuse digits typed in Persian.
std::string TextInput(const std::string& id, const std::string& placeholder, const char* type,
                      const std::string& extra = "") {
  const bool number = std::string(type) == "number";
  return "<input type='text'" + std::string(number ? " inputmode='numeric' dir='ltr'" : "") +
         " id='" + id + "' placeholder='" + placeholder + "'" + extra + KeyPad(id) + ">" +
         (number ? "" : "<span class='input-clear-button'></span>");
}

std::string SerialInput(const std::string& id, const std::string& placeholder, bool number,
                        int share) {
  return "<input type='text'" + std::string(number ? " inputmode='numeric' dir='ltr'" : "") +
         " id='" + id + "' placeholder='" + placeholder + "' style='flex:" + std::to_string(share) +
         ";min-width:0'" + KeyPad(id) + ">";
}

std::string LevelOptions(TMemTable& grades) {
  std::string options;
  if (!grades.Active()) return options;
  for (grades.First(); !grades.Eof(); grades.Next()) {
    const std::string value = Field(grades, "ClassLev");
    if (value.empty()) continue;
    options += "<option value='" + EscapeUserText(value) + "'>" +
               EscapeUserText(Field(grades, "Classlevel")) + "</option>";
  }
  return options;
}

std::string BloodOptions() {
  static const char* kGroups[] = {"A+", "A-", "B+", "B-", "AB+", "AB-", "O+", "O-"};
  std::string options;
  for (int i = 0; i < 8; ++i)
    options += "<option value='" + std::to_string(i + 1) + "'>" + kGroups[i] + "</option>";
  return options;
}

std::string InputMarkup(const TInput& in, TMemTable& grades) {
  const std::string id = in.id;
  switch (in.kind) {
    case TInputKind::Text:
      return Item(in.label, TextInput(id, in.placeholder, "text"));
    case TInputKind::Number:
      return Item(in.label, TextInput(id, in.placeholder, "number"));
    // Codes keep their leading zeros (many begin "00"), which a number
    // input's min and max would refuse; ten digits is the rule.
    case TInputKind::NationalCode:
      return Item(in.label, TextInput(id, in.placeholder, "number",
                                      " required validate pattern='[0-9]{10}' maxlength='10' "
                                      "data-error-message='نوشتن کدملی ده رقمی الزامیست!'"));
    case TInputKind::Mobile:
      return Item(in.label,
                  TextInput(id, in.placeholder, "number", " pattern='0[0-9]{10}' maxlength='11'"));
    case TInputKind::TextArea:
      return Item(in.label, "<textarea class='resizable' id='" + id + "' placeholder='" +
                                in.placeholder + "'" + KeyPad(id) + "></textarea>");
    case TInputKind::BirthDate:
      return Item(in.label, "<input type='text' readonly id='" + id + "' placeholder='" +
                                in.placeholder + "'>");
    case TInputKind::Serial:
      // Three inputs side by side; a clear button of one would cover the next.
      return Item(in.label, "<div style='display:flex;gap:8px'>" +
                                SerialInput("SerYalShStd6D", "کد 6 رقمی", true, 3) +
                                SerialInput("SerYalShStdHarf", "حرف", false, 1) +
                                SerialInput("SerYalShStd2D", "عدد دو رقمی", true, 2) + "</div>");
    case TInputKind::Level:
      return Item(in.label, "<div class='input-dropdown-wrap'><select id='Level'>" +
                                LevelOptions(grades) + "</select></div>");
    case TInputKind::Blood:
      return Item(in.label, "<div class='input-dropdown-wrap'><select id='Blood'>" +
                                BloodOptions() + "</select></div>");
    case TInputKind::Receipt:
      return Item(in.label,
                  "<div style='display:flex;align-items:center'><div "
                  "style='width:80%;overflow:hidden;text-overflow:ellipsis'><lable id='" +
                      std::string(kReceiptFileName) + "'></lable></div><a class='link' " +
                      OnClickCommand("OpenFile", {kReceiptFileName}) +
                      "><i class='material-icons'>attach_file</i></a></div>");
    case TInputKind::ReceiptDate:
      return Item(in.label,
                  "<input type='text' onclick='CalendarShow()' placeholder='تاریخ را "
                  "وارد کنید' readonly='readonly' id='" +
                      std::string(kDateInput) + "'>");
  }
  return "";
}

const TInput kStudentInputs[] = {
    {"StdFirstName", "نام", "نام دانش آموز", TInputKind::Text},
    {"StdLastName", "نام خانوادگی", "نام خانوادگی دانش آموز", TInputKind::Text},
    {"MCodeId", "کد ملی", "کد ملی دانش آموز", TInputKind::NationalCode},
    {"", "شماره سریال شناسنامه", "", TInputKind::Serial},
    {kBirthDateInput, "تاریخ تولد", "تاریخ تولد دانش آموز", TInputKind::BirthDate},
    {"Level", "پایه ی مورد نظر جهت ثبت نام را انتخاب نمایید", "", TInputKind::Level},
    {"Blood", "گروه خونی", "", TInputKind::Blood},
    {"PreSchlName", "نام مدرسه قبلی", "مدرسه قبلی دانش آموز", TInputKind::Text},
    {"StdAddress", "آدرس محل سکونت", "آدرس کامل محل سکونت", TInputKind::TextArea},
    {"StdHomePhoneNumber", "شماره تلفن", "شماره تلفن محل سکونت", TInputKind::Number},
};

const TInput kFatherInputs[] = {
    {"FDFirstName", "نام", "نام پدر", TInputKind::Text},
    {"FDMCodeId", "کد ملی", " کد ملی پدر", TInputKind::NationalCode},
    {"FDMadrak", "مدرک تحصیلی", "مدرک تحصیلی پدر", TInputKind::Text},
    {"FDShoghl", "شغل", "شغل پدر", TInputKind::Text},
    {"FDPhoneNumb", "شماره تلفن همراه", "شماره تلفن همراه پدر", TInputKind::Mobile},
    {"FDBimeh", "تحت پوشش بیمه", "تحت پوشش بیمه", TInputKind::Text},
    {"FDJobAddress", "آدرس محل کار", "آدرس کامل محل کار پدر", TInputKind::TextArea},
    {"FDJobPhoneNumber", "شماره تلفن محل کار", "شماره تلفن محل کار پدر", TInputKind::Number},
};

const TInput kMotherInputs[] = {
    {"MDFirstName", "نام", "نام مادر", TInputKind::Text},
    {"MDLastName", "نام خانوادگی", "نام خانوادگی مادر", TInputKind::Text},
    {"MDMCodeId", "کد ملی", "کد ملی", TInputKind::NationalCode},
    {"MDMadrak", "مدرک تحصیلی", "مدرک تحصیلی مادر", TInputKind::Text},
    {"MDShoghl", "شغل", "شغل مادر", TInputKind::Text},
    {"MDPhoneNumb", "شماره تلفن همراه", "شماره تلفن همراه مادر", TInputKind::Mobile},
    {"MDBimeh", "تحت پوشش بیمه", "تحت پوشش بیمه", TInputKind::Text},
    {"MDJobAddress", "آدرس محل کار", "آدرس کامل محل کار مادر", TInputKind::TextArea},
    {"MDJobPhoneNumber", "شماره تلفن محل کار", "شماره تلفن محل کار مادر", TInputKind::Number},
};

const TInput kReceiptInputs[] = {
    {"FishNumber", "شماره فیش", "شماره فیش", TInputKind::Number},
    {kReceiptFileName, "پیوست تصویر یا فایل فیش", "", TInputKind::Receipt},
    {kDateInput, "تاریخ فیش", "", TInputKind::ReceiptDate},
};

struct TStepForm {
  const char* who;  // "" for the terms
  const TInput* inputs;
  std::size_t count;
  const char* caption;
};

const TStepForm kStepForms[kEnrolmentSteps] = {
    {"دانش آموز", kStudentInputs, std::size(kStudentInputs), "ثبت و ادامه"},
    {"پدر دانش آموز", kFatherInputs, std::size(kFatherInputs), "ثبت و ادامه"},
    {"مادر دانش آموز", kMotherInputs, std::size(kMotherInputs), "ثبت و ادامه"},
    {"", nullptr, 0, "تکمیل اطلاعات"},
    {"فیش واریزی", kReceiptInputs, std::size(kReceiptInputs), "تایید و ثبت فیش"},
};

// ---- saving: which value of the page's list goes into which parameter ----

enum class TSource { Value, Number, Date, Parent, Registration, Child, School, Receipt };

struct TSaveParam {
  const char* name;
  TSource source;
  int value = 0;  // 1-based, for Value, Number and Date
};

struct TSaveStep {
  const char* procedure;
  std::vector<TSaveParam> params;
};

const TSaveStep kSaveSteps[kEnrolmentSteps] = {
    {"StdRejstredStep1InUp",
     {{"ParentUserId", TSource::Parent},
      {"StdRgsId", TSource::Registration},
      {"StdRgsFName", TSource::Value, 1},
      {"StdRgsLName", TSource::Value, 2},
      {"StdRgsNCode", TSource::Number, 3},
      {"StdRgsBrthDate", TSource::Date, 5},
      {"StdRgsBloodType", TSource::Number, 6},
      {"StdRgsSerialNmbr", TSource::Number, 4},
      {"StdRgsPreSchlName", TSource::Value, 7},
      {"StdRgsAddrs", TSource::Value, 8},
      {"StdRgsHomeTell", TSource::Number, 9},
      {"StdRgsLevel", TSource::Number, 10},
      {"StdRgsStdId", TSource::Child},
      {"StdRgsSchlId", TSource::School}}},
    {"StdRejstredStep2InUp",
     {{"ParentUserId", TSource::Parent},
      {"StdRgsId", TSource::Registration},
      {"StdRgsFthrFName", TSource::Value, 1},
      {"StdRgsFthrNCode", TSource::Number, 2},
      {"StdRgsFthrEduDgr", TSource::Value, 3},
      {"StdRgsFthrJob", TSource::Value, 4},
      {"StdRgsFthrMobTell", TSource::Number, 5},
      {"StdRgsFthrBime", TSource::Value, 6},
      {"StdRgsFthrJobTell", TSource::Number, 8},
      {"StdRgsFthrJobAddr", TSource::Value, 7}}},
    {"StdRejstredStep3InUp",
     {{"ParentUserId", TSource::Parent},
      {"StdRgsId", TSource::Registration},
      {"StdRgsMthrFName", TSource::Value, 1},
      {"StdRgsMthrLName", TSource::Value, 2},
      {"StdRgsMthrEduDgr", TSource::Value, 3},
      {"StdRgsMthrJob", TSource::Value, 4},
      {"StdRgsMthrMobTell", TSource::Number, 5},
      {"StdRgsMthrBime", TSource::Value, 6},
      {"StdRgsMthrJobTell", TSource::Number, 8},
      {"StdRgsMthrJobAddr", TSource::Value, 7},
      {"StdRgsMthrNCode", TSource::Number, 9}}},
    {"StdRejstredStep4InUp", {{"StdRgsId", TSource::Registration}}},
    {"StdRejstredStep5InUp",
     {{"StdRgsId", TSource::Registration},
      {"StdRgsFishNum", TSource::Number, 2},
      {"StdRgsFishDate", TSource::Date, 3},
      {"StdRgsFishUrl", TSource::Receipt}}},
};

std::string ValueAt(const std::vector<std::string>& values, int n) {
  return n >= 1 && static_cast<std::size_t>(n) <= values.size() ? values[n - 1] : std::string();
}

bool ValidStep(int step) {
  return step >= 1 && step <= kEnrolmentSteps;
}

}  // namespace

// ---- pure helpers ----

TSerialParts SplitSerial(const std::string& text) {
  TSerialParts parts;
  const std::string serial = Trimmed(text);
  if (serial.empty()) return parts;
  const auto space = serial.rfind(' ');
  std::string first = serial;
  if (space != std::string::npos) {
    first = Trimmed(serial.substr(0, space));
    parts.SixDigits = Trimmed(serial.substr(space + 1));
  } else if (serial.find('/') == std::string::npos && IsDigits(NumberToAscii(serial))) {
    // Digits alone are the six-digit part: the letter and the pair are the
    // ones a clerk leaves out.
    parts.SixDigits = serial;
    return parts;
  }
  const auto slash = first.find('/');
  if (slash != std::string::npos) {
    parts.Letter = Trimmed(first.substr(0, slash));
    parts.TwoDigits = Trimmed(first.substr(slash + 1));
  } else if (IsDigits(NumberToAscii(first))) {
    parts.TwoDigits = first;
  } else {
    parts.Letter = first;
  }
  return parts;
}

std::vector<std::string> SplitStepValues(const std::string& joined) {
  std::vector<std::string> values(1);
  for (std::size_t i = 0; i < joined.size(); ++i) {
    const char c = joined[i];
    if (c == '\\' && i + 1 < joined.size()) {
      values.back() += joined[++i];
    } else if (c == '%') {
      values.emplace_back();
    } else {
      values.back() += c;
    }
  }
  return values;
}

std::vector<TChildRow> ReadChildRows(TMemTable& t) {
  std::vector<TChildRow> rows;
  if (!t.Active()) return rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({Field(t, "StdId"), Field(t, "StdRgsId"),
                    static_cast<int>(t.AsInteger("SabtNamFlag")),
                    Field(t, "stdSname") + " " + Field(t, "stdLname")});
  t.First();
  return rows;
}

namespace {

// A command argument from the server: its number, -1 for anything else, so
// no server text reaches an address.
int IdOrNone(const std::string& text) {
  const std::string digits = text.size() > 1 && text[0] == '-' ? text.substr(1) : text;
  if (!IsDigits(digits) || digits.size() > 9) return -1;
  return std::stoi(text);
}

std::string ChildItem(const std::string& address, const std::string& title,
                      const std::string& after, const char* colour) {
  return "<li><a " + address +
         " class='item-link item-content'><div class='item-inner'>"
         "<div class='item-title'>" +
         title + "</div><div class='item-after " + colour + "'>" + after + "</div></div></a></li>";
}

}  // namespace

std::string SalTStdListCreate(const std::vector<TChildRow>& rows) {
  std::string html = "<div class='list'><ul>";
  for (const auto& row : rows) {
    const bool registered = row.SabtNamFlag == 1;
    html +=
        ChildItem(OnClickCommand("SalTStdListClick",
                                 {IdOrNone(row.StdId), IdOrNone(row.StdRgsId), row.SabtNamFlag, 1}),
                  EscapeUserText(row.Name), registered ? "ویرایش" : "پیش ثبت نام",
                  registered ? "text-color-blue" : "text-color-green");
  }
  if (rows.empty() || rows.back().SabtNamFlag == 0)
    html += ChildItem(OnClickCommand("SalTStdListClick", {-1, -1, kNewChildFlag, 1}),
                      "ثبت نام دانش آموز جدید", "ثبت نام", "text-color-green");
  return html + "</ul><br></div>";
}

std::string SabtNamSalTSegmentedBtnCreate(int StdId, int StdRgsId, int flag, int Step) {
  std::string html = "<center><p class='segmented color-pink' style='width:95%'>";
  for (int i = 1; i <= kEnrolmentSteps; ++i) {
    const bool current = i == Step;
    html +=
        std::string("<button class='button button-outline") + (current ? " button-active" : "") +
        "' " + OnClickCommand("SalTStdListClick", {StdId, StdRgsId, flag, i}) + ">" +
        std::to_string(i) + "<i class='icon icon-next " + (current ? "color-white" : "color-pink") +
        "' id='RgsStepicon" + std::to_string(i) + "'></i></button>";
  }
  return html + "</p></center>";
}

std::string SabtNamSalTStepCreate(int StdId, int StdRgsId, int flag, int Step, TMemTable& table) {
  if (!ValidStep(Step)) return "";
  const TStepForm& form = kStepForms[Step - 1];
  const std::string button =
      "<br><center><button class='button button-fill color-green' style='width: 150px' "
      "onclick='SabtNamSalTSbt(" +
      std::to_string(StdId) + "," + std::to_string(StdRgsId) + "," + std::to_string(flag) + "," +
      std::to_string(Step) + ")'>" + form.caption + "</button></center><br>";
  if (form.inputs == nullptr)
    return "<div class='block block-strong'><p class='text-align-justify' id='Step4Str' "
           "style='line-height: 1cm;'></p>" +
           button + "</div>";
  std::string html = std::string(
                         "<div class='block' style='margin-top:8px;font-size:18px;"
                         "color:#006699'> لطفا اطلاعات <u>") +
                     form.who +
                     "</u> را وارد نمایید.</div><div class='list' "
                     "style='margin-top:28px'><ul>";
  for (std::size_t i = 0; i < form.count; ++i) html += InputMarkup(form.inputs[i], table);
  return html + "</ul>" + button + "</div>";
}

// ---- the feature ----

TEnrolment::TEnrolment(TMainForm& form, TNavigation& navigation)
    : form_(form), navigation_(navigation) {
  form.Sections.Set("DrowSalTList", [this](const TSectionArgs&) { DrowSalTList(); });
  form.Sections.Set("DrowSalStdTList", [this](const TSectionArgs&) { DrowSalStdTList(); });
  CommandTable& c = form.Commands();
  c.Register("SalTStdListClick", this, &TEnrolment::SalTStdListClick);
  c.Register("SabtNamSalTSInsert", this, &TEnrolment::SabtNamSalTSInsert);
  c.Register("SabtNamSalTSteps", this, &TEnrolment::SabtNamSalTSteps);
  // Leaving the wizard shows the list it was opened from, with what the
  // wizard has changed.
  navigation.SetBackAction({kPlaceEnrolmentWizard}, [this](const BackStep& step) {
    form_.Functions.ClosePopUp(kEditPopup);
    receipt_.DropPending();
    if (step.newTop == kPlaceNotRegistered)
      DrowSalStdTList();
    else
      DrowSalTList();
  });
  if (auto* files = form.Feature<TFileTransfer>())
    files->SetUploadDoneAction(kPlaceEnrolmentWizard, [this] { receipt_.Done(); });
}

void TEnrolment::SignOut() {
  receipt_.Forget();
}

void TEnrolment::DrowSalTList() {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"ParentRejstredStdList", {{"ParentUserId", std::to_string(form_.UserID)}}, kKindOp})
      .OnEmpty([this, &f] {
        f.SimpleJsRun("ثبت نام سال تحصیلی جدید", kFirstTabTitle);
        DrowSalStdTList();
      })
      .OnRows([this, &f](TMemTable& t) {
        f.SimpleJsRun("ثبت نام سال تحصیلی جدید", kFirstTabTitle);
        f.SimpleJsRun(SalTStdListCreate(ReadChildRows(t)), kFirstTabContent);
        f.SimpleJsRun(SetFab(form_.CurentUser, kFabSecondary), kFirstTabFab);
      })
      .OnFail([&f] { f.Toast(kConnectionProblem, std::string(kCenter)); })
      .Send();
}

void TEnrolment::DrowSalStdTList() {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("لیست فرزندان ثبت نام نشده", kFirstTabTitle);
  form_.Requester
      .Request(
          {"ParentNotRejstredStdList", {{"ParentUserId", std::to_string(form_.UserID)}}, kKindOp})
      .OnEmpty([&f] {
        f.SimpleJsRun(SalTStdListCreate({}), kFirstTabContent);
        f.SimpleJsRun("", kFirstTabFab);
      })
      .OnRows([&f](TMemTable& t) {
        f.SimpleJsRun(SalTStdListCreate(ReadChildRows(t)), kFirstTabContent);
        f.SimpleJsRun("", kFirstTabFab);
      })
      .OnFail([&f] {
        f.CardConnectproblemCreate(kSupportProblem, kFirstTabContent);
        f.SimpleJsRun("", kFirstTabFab);
      })
      .Send();
}

void TEnrolment::SalTStdListClick(int StdId, int StdRgsId, int Stflag, int Step) {
  if (!ValidStep(Step)) {
    LogError("SalTStdListClick", "no step " + std::to_string(Step));
    return;
  }
  const std::string child = std::to_string(StdId), rgs = std::to_string(StdRgsId),
                    flag = std::to_string(Stflag),
                    school = form_.LogInDetails.AsString("UserSchlId");
  ApiRequest request;
  switch (Step) {
    case 1:
      request = {
          "StdRejstredSelectStep1", {{"StdRgsId", rgs}, {"StdId", child}, {"Flag", flag}}, kKindOp};
      break;
    case 2:
    case 3:
      request = {"StdRejstredSelectStep2Or3",
                 {{"StdRgsId", rgs},
                  {"StdId", child},
                  {"Flag", flag},
                  {"ParentUserId", std::to_string(form_.UserID)},
                  {"Step", std::to_string(Step)}},
                 kKindOp};
      break;
    case 4:
      request = {"StdRejstredSelectStep4", {{"SchlId", school}}, kKindOp};
      break;
    default:
      request = {"StdRejstredSelectStep5",
                 {{"StdRgsId", rgs}, {"StdId", child}, {"Flag", flag}, {"SchlId", school}},
                 kKindOp};
  }
  auto draw = [this, StdId, StdRgsId, Stflag, Step](TMemTable& t) {
    if (navigation_.Top() != kPlaceEnrolmentWizard) {
      // A wizard that opens afresh sends no file chosen for an earlier one.
      form_.FileNameTemp.clear();
      receipt_.Forget();
      navigation_.StackPush(kPlaceEnrolmentWizard);
    }
    SabtNamSalTCreate(StdId, StdRgsId, Stflag, Step, t);
  };
  form_.Requester.Request(std::move(request))
      .OnRows(draw)
      .OnEmpty([draw] {
        TMemTable none;
        draw(none);
      })
      .OnFail([draw] {
        TMemTable none;
        draw(none);
      })
      .Send();
}

void TEnrolment::SabtNamSalTCreate(int StdId, int StdRgsId, int flag, int Step, TMemTable& table) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("ثبت نام سال تحصیلی", kEditPopupTitle);
  const std::string html =
      SabtNamSalTSegmentedBtnCreate(StdId, StdRgsId, flag, Step) +
      "<div class='card card-outline' style='margin-top:3px'><div class='card-content "
      "card-content-padding'>" +
      SabtNamSalTStepCreate(StdId, StdRgsId, flag, Step, table) + "</div></div>";
  if (Step == kEnrolmentSteps)
    f.JsRun(html, kEditPopupContent, true, false);
  else
    f.SimpleJsRun(html, kEditPopupContent);
  FillStep(Step, table);
  f.OpenPopUp(kEditPopup);
}

void TEnrolment::FillStep(int Step, TMemTable& t) {
  TFunctions& f = form_.Functions;
  const bool hasRow = t.Active() && !t.IsEmpty();
  auto set = [&](std::string_view column, const std::string& id, bool number) {
    const std::string value = Field(t, column);
    if (!value.empty()) f.JsRunSetInputValue(value, id, number);
  };
  auto datePicker = [&f](const std::string& date) {
    f.CallPage(PageCallText("DatePicker", {Quoted(date)}));
  };
  switch (Step) {
    case 1: {
      if (!hasRow) {
        datePicker(kFirstBirthDate);
        return;
      }
      // The saved values ride on every grade row; the last one is read.
      t.Last();
      set("StdRgsFName", "StdFirstName", false);
      set("StdRgsLName", "StdLastName", false);
      set("StdRgsNCode", "MCodeId", true);
      set("StdRgsBloodType", "Blood", true);
      set("StdRgsPreSchlName", "PreSchlName", false);
      set("StdRgsAddrs", "StdAddress", false);
      set("StdRgsHomeTell", "StdHomePhoneNumber", true);
      const TSerialParts serial = SplitSerial(Field(t, "StdRgsSerialNmbr"));
      if (!serial.SixDigits.empty()) f.JsRunSetInputValue(serial.SixDigits, "SerYalShStd6D", true);
      if (!serial.Letter.empty()) f.JsRunSetInputValue(serial.Letter, "SerYalShStdHarf", false);
      if (!serial.TwoDigits.empty()) f.JsRunSetInputValue(serial.TwoDigits, "SerYalShStd2D", true);
      set("StdRgsLevel", "Level", true);
      const std::string birth = HomeworkDateText(Field(t, "StdRgsBrthDate"));
      if (birth == "0000/00/00") {
        datePicker(kFirstBirthDate);
      } else {
        f.JsRunSetInputValue(birth, kBirthDateInput, false);
        datePicker(birth);
      }
      return;
    }
    case 2:
    case 3: {
      if (!hasRow) return;
      const std::string p = Step == 2 ? "F" : "M";
      set("FirstName", p + "DFirstName", false);
      if (Step == 3) set("LastName", p + "DLastName", false);
      set("NCode", p + "DMCodeId", true);
      set("Bime", p + "DBimeh", false);
      set("EduDgr", p + "DMadrak", false);
      set("job", p + "DShoghl", false);
      set("JobAddr", p + "DJobAddress", false);
      set("JobTell", p + "DJobPhoneNumber", true);
      set("MobTell", p + "DPhoneNumb", true);
      return;
    }
    case 4: {
      const std::string terms = hasRow ? Field(t, "StdRgstStr") : "";
      if (!terms.empty()) f.SimpleJsRun(NewLineToBr(EscapeUserText(terms), true), "Step4Str");
      return;
    }
    default: {
      if (!hasRow) return;
      const std::string date = Field(t, "FishDate");
      if (!date.empty()) f.JsRunSetInputValue(HomeworkDateText(date), kDateInput, false);
      set("StdRgsFishNum", "FishNumber", true);
      const std::string url = Field(t, "StdRgsFishUrl");
      if (!url.empty()) f.SimpleJsRun(EscapeUserText(url), kReceiptFileName);
    }
  }
}

void TEnrolment::SabtNamSalTSInsert(const std::string& Str, int StdId, int StdRgsId, int Stflag,
                                    int Step) {
  if (!ValidStep(Step)) {
    LogError("SabtNamSalTSInsert", "no step " + std::to_string(Step));
    return;
  }
  const auto values = SplitStepValues(Str);
  if (Step != kEnrolmentSteps) {
    SaveStep(StdId, StdRgsId, Stflag, Step, values, "");
    return;
  }
  receipt_.Send(form_, Trimmed(ValueAt(values, 1)),
                [this, StdId, StdRgsId, Stflag, values](const std::string& file) {
                  SaveStep(StdId, StdRgsId, Stflag, kEnrolmentSteps, values, file);
                });
}

void TEnrolment::SaveStep(int StdId, int StdRgsId, int Stflag, int Step,
                          const std::vector<std::string>& v, const std::string& fileName) {
  const TSaveStep& step = kSaveSteps[Step - 1];
  ApiRequest request{step.procedure, {}, "op"};
  for (const auto& p : step.params) {
    std::string value;
    switch (p.source) {
      case TSource::Value:
        value = ValueAt(v, p.value);
        break;
      case TSource::Number:
        value = Trimmed(NumberToAscii(ValueAt(v, p.value)));
        break;
      case TSource::Date:
        value = DateForServer(ValueAt(v, p.value));
        break;
      case TSource::Parent:
        value = std::to_string(form_.UserID);
        break;
      case TSource::Registration:
        value = std::to_string(StdRgsId);
        break;
      case TSource::Child:
        value = std::to_string(StdId);
        break;
      case TSource::School:
        value = form_.LogInDetails.AsString("UserSchlId");
        break;
      case TSource::Receipt:
        value = fileName;
        break;
    }
    request.params.push_back({p.name, value});
  }
  TFunctions& f = form_.Functions;
  form_.Requester.Request(std::move(request))
      .OnRows([this, &f, StdId, Stflag, Step](TMemTable& t) {
        ShowMessageAnswer(f, {t.AsString("Msg"), t.AsBoolean("Toast"), false});
        const std::string saved = Field(t, "StdRgsId");
        const int rgs = IdOrNone(saved);
        if (saved.empty() || rgs < 0) return;  // refused: the step stays as typed
        receipt_.Saved();
        if (Step == kEnrolmentSteps) {
          // The last step is saved: the wizard has nothing more to show.
          CloseWizard();
          return;
        }
        SalTStdListClick(StdId, rgs, Stflag, Step + 1);
        f.ScrollPageTop(kEditPopupContent);
      })
      .OnEmpty([&f] { f.Toast(kConnectionProblem, std::string(kCenter)); })
      .OnFail([&f] { f.Toast(kConnectionProblem, std::string(kCenter)); })
      .Send();
}

void TEnrolment::CloseWizard() {
  if (navigation_.Top() == kPlaceEnrolmentWizard) navigation_.BackFunc();
}

}  // namespace kelvo
