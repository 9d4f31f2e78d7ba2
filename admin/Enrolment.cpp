/*
 * Runs the parent's enrolment wizard: a list of children, then five steps of forms saved one at a
 * time. A click on a child goes to SalTStdListClick, which picks the select for the step and
 * pushes the wizard place on first open. It then draws the step bar and form, after which FillStep
 * writes any saved values into the inputs. The page returns the typed values as one '%'-joined
 * string, which SplitStepValues breaks up. SaveStep maps the positions to procedure parameters
 * through kSaveSteps and, on success, opens the next step with the returned registration id. The
 * last step first sends the receipt file through receipt_, whose pending state is cleared on a
 * fresh open, on going back and on sign-out.
 */
#include "admin/Enrolment.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "net/RowId.h"
#include "screens/Fab.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kConnectionProblem = "مشکل در برقراری ارتباط ";
constexpr const char* kSupportProblem = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
// Where the birth-date picker starts for a child without a stored date.
constexpr const char* kFirstBirthDate = "1399/01/01";
// The birth-date input's id, shared by the step 1 form and FillStep.
constexpr const char* kBirthDateInput = "demo-picker-date";
// Id of the receipt file field; FillStep writes the stored receipt address into it as text.
constexpr const char* kReceiptFileName = "EventFileName";

// ---- the step forms ----

enum class TInputKind {
  // Each kind selects one branch of InputMarkup.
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

// One input of a step form. id is the element id the page reads, and an empty id is used only for
// the serial, whose three inputs carry ids of their own.
struct TInput {
  const char* id;
  const char* label;
  const char* placeholder;
  TInputKind kind;
};

Action KeyPad(const std::string& id) {
  // The action carries the CSS selector '#'+id, so id must be usable as an element id.
  return Action::Page("KeyPad", {"#" + id});
}

// A labelled row of a form around an input the pieces do not write.
Html Row(const std::string& id, const char* label, const Html& input) {
  // The label's for attribute points at id, so a tap on the label focuses that input.
  return Element("li")
      .Class("item-content item-input kv-field")
      .Child(Element("div")
                 .Class("item-inner")
                 .Child(Element("div")
                            .Class("item-title item-label")
                            .Child(Element("label").Attr("for", id).Add(label)))
                 .Child(Element("div").Class("item-input-wrap").Child(input)));
}

// Digits typed as text: a number input would drop a code's leading zeros
// and refuse digits typed in Persian. They read left to right.
Element DigitsInput(const std::string& id, const std::string& placeholder) {
  // It returns an Element rather than Html, so callers can add attributes such as pattern before
  // it is wrapped.
  Element input("input");
  input.Attr("type", "text").Attr("inputmode", "numeric").Class("kv-ltr").Id(id);
  // An empty placeholder writes no attribute at all.
  if (!placeholder.empty()) input.Attr("placeholder", placeholder);
  return input.On("click", KeyPad(id));
}

// These three ids are the ones FillStep fills from SplitSerial's six-digit, letter and two-digit
// parts.
Html SerialInputs() {
  // Three inputs side by side; a clear button of one would cover the next.
  return Element("div")
      .Class("enrol-serial")
      .Child(DigitsInput("SerYalShStd6D", "کد 6 رقمی").Class("enrol-serial-six"))
      .Child(Element("input")
                 .Attr("type", "text")
                 .Id("SerYalShStdHarf")
                 .Attr("placeholder", "حرف")
                 .Class("enrol-serial-letter")
                 .On("click", KeyPad("SerYalShStdHarf")))
      .Child(DigitsInput("SerYalShStd2D", "عدد دو رقمی").Class("enrol-serial-two"));
}

std::vector<Option> LevelOptions(TMemTable& grades) {
  std::vector<Option> options;
  // An inactive table gives no options, and rows with an empty ClassLev are skipped. FillStep
  // later moves to the last row on its own.
  if (!grades.Active()) return options;
  for (grades.First(); !grades.Eof(); grades.Next()) {
    const std::string value = grades.AsString("ClassLev");
    if (!value.empty()) options.push_back({value, grades.AsString("Classlevel")});
  }
  return options;
}

std::vector<Option> BloodOptions() {
  // Option values are the 1-based positions, so A+ is 1 and O- is 8. The stored number, not the
  // label, is what gets saved and what FillStep sets.
  static const char* kGroups[] = {"A+", "A-", "B+", "B-", "AB+", "AB-", "O+", "O-"};
  std::vector<Option> options;
  for (int i = 0; i < 8; ++i) options.push_back({std::to_string(i + 1), kGroups[i]});
  return options;
}

Html InputMarkup(const TInput& in, TMemTable& grades) {
  const std::string id = in.id;
  // Text fields and text areas also open the keypad on tap.
  const Field typed{
      .id = id, .label = in.label, .placeholder = in.placeholder, .onTap = KeyPad(id)};
  switch (in.kind) {
    case TInputKind::Text:
      return TextField(typed);
    case TInputKind::Number:
      return Row(id, in.label, DigitsInput(id, in.placeholder));
    // Codes keep their leading zeros (many begin "00"), which a number
    // input's min and max would refuse; ten digits is the rule.
    case TInputKind::NationalCode:
      return Row(id, in.label,
                 DigitsInput(id, in.placeholder)
                     .Flag("required")
                     .Flag("validate")
                     .Attr("pattern", "[0-9]{10}")
                     .Attr("maxlength", "10")
                     .Attr("data-error-message", "نوشتن کدملی ده رقمی الزامیست!"));
    // Eleven characters: the pattern needs a leading 0 followed by ten digits.
    case TInputKind::Mobile:
      return Row(
          id, in.label,
          DigitsInput(id, in.placeholder).Attr("pattern", "0[0-9]{10}").Attr("maxlength", "11"));
    case TInputKind::TextArea:
      return TextArea(typed);
    case TInputKind::BirthDate:
      // The page's own picker opens on the input.
      return Row(id, in.label,
                 Element("input")
                     .Attr("type", "text")
                     .Flag("readonly")
                     .Class("kv-ltr")
                     .Id(id)
                     .Attr("placeholder", in.placeholder));
    case TInputKind::Serial:
      // The row's label points at the six-digit input, the first of the three.
      return Row("SerYalShStd6D", in.label, SerialInputs());
    case TInputKind::Level:
      // The options come from the table passed in, which for step 1 is the rows of the step's
      // select.
      return Select({.id = id, .label = in.label}, LevelOptions(grades));
    case TInputKind::Blood:
      return Select({.id = id, .label = in.label}, BloodOptions());
    case TInputKind::Receipt:
      // Choosing a file runs the OpenFile command with this field's id.
      return FileField({.id = id, .label = in.label}, Action::Command("OpenFile", {id}));
    case TInputKind::ReceiptDate:
      return DateField({.id = id, .label = in.label, .placeholder = "تاریخ را وارد کنید"});
  }
  // Reached only for a kind outside the enum, and it draws nothing.
  return {};
}

// Each array's order is the order in which the inputs appear on the step.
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

// A step's form. who names the person in the heading, and inputs set to null with count 0 mark the
// terms step, which SabtNamSalTStepCreate draws as a text block instead.
struct TStepForm {
  const char* who;  // "" for the terms
  const TInput* inputs;
  std::size_t count;
  const char* caption;
};

// Indexed by step minus one. It has kEnrolmentSteps entries and must stay matched with kSaveSteps
// and with the selects in SalTStdListClick.
const TStepForm kStepForms[kEnrolmentSteps] = {
    {"دانش آموز", kStudentInputs, std::size(kStudentInputs), "ثبت و ادامه"},
    {"پدر دانش آموز", kFatherInputs, std::size(kFatherInputs), "ثبت و ادامه"},
    {"مادر دانش آموز", kMotherInputs, std::size(kMotherInputs), "ثبت و ادامه"},
    {"", nullptr, 0, "تکمیل اطلاعات"},
    {"فیش واریزی", kReceiptInputs, std::size(kReceiptInputs), "تایید و ثبت فیش"},
};

// ---- saving: which value of the page's list goes into which parameter ----

enum class TSource { Value, Number, Date, Parent, Registration, Child, School, Receipt };

// Value sends the text as typed. Number passes it through NumberToAscii and trims it. Date reduces
// it with DateDigits. The other sources ignore value and take the parent, registration, child or
// school id, or the uploaded file name.
struct TSaveParam {
  const char* name;
  TSource source;
  int value = 0;  // 1-based, for Value, Number and Date
};

struct TSaveStep {
  const char* procedure;
  std::vector<TSaveParam> params;
};

// For each step, the procedure parameters and where each value comes from. Position 3 of step 1,
// for example, is sent as StdRgsNCode after NumberToAscii. Step 4 sends only the registration id,
// and step 5 adds the uploaded file's name.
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
  // Positions outside 1..size give an empty string, so a short list sends empty parameters rather
  // than failing. With three values, both n=0 and n=4 give an empty string.
  return n >= 1 && static_cast<std::size_t>(n) <= values.size() ? values[n - 1] : std::string();
}

bool ValidStep(int step) {
  // Steps run from 1 to kEnrolmentSteps, which is also the size of both step tables.
  return step >= 1 && step <= kEnrolmentSteps;
}

}  // namespace

// ---- pure helpers ----

TSerialParts SplitSerial(const std::string& text) {
  // The last space splits off the six-digit part, and the rest splits at '/' into the letter and
  // the two digits. X/12 345678 gives X, 12 and 345678, while 12 345678 gives no letter.
  TSerialParts parts;
  const std::string serial = Trimmed(text);
  // Empty or blank text leaves every part empty.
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
  // The list starts with one empty value, so an empty input gives one empty string, and n
  // separators give n+1 values. A backslash takes the next character literally, so a\%b%c gives
  // "a%b" and "c". A trailing lone backslash is kept as it is.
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
  // An inactive table gives no rows. Each name joins the first and last names with a space.
  if (!t.Active()) return rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({t.AsString("StdId"), t.AsString("StdRgsId"),
                    static_cast<int>(t.AsInteger("SabtNamFlag")),
                    t.AsString("stdSname") + " " + t.AsString("stdLname")});
  // The cursor is reset so later readers of the same table start at the first row.
  t.First();
  return rows;
}

namespace {

// An id of the wizard: a number, or -1 for none; nothing for other text.
std::optional<int> WizardId(const std::string& text) {
  // Empty text and -1 both mean none. Ids above 999999999 are refused, which keeps the int cast in
  // range.
  if (text.empty() || text == "-1") return -1;
  const auto id = RowId(text);
  if (!id || *id > 999999999) return std::nullopt;
  return static_cast<int>(*id);
}

}  // namespace

Html SalTStdListCreate(const std::vector<TChildRow>& rows) {
  std::vector<ListRow> list;
  for (const auto& row : rows) {
    const auto child = WizardId(row.StdId), rgs = WizardId(row.StdRgsId);
    // Rows with ids that WizardId refuses are logged and skipped rather than drawn with a wrong
    // id.
    if (!child || !rgs) {
      LogError("SalTStdListCreate", "a child whose ids are no numbers is left out");
      continue;
    }
    // Flag 1 shows the edit chip and any other flag shows the pre-registration chip. The flag
    // travels with the click, which always opens step 1.
    const bool registered = row.SabtNamFlag == 1;
    list.push_back(
        {.title = row.Name,
         .icon = "person",
         .onTap = Action::Command("SalTStdListClick", {*child, *rgs, row.SabtNamFlag, 1}),
         .trailing = registered ? Chip("ویرایش", Tone::Accent) : Chip("پیش ثبت نام", Tone::Good)});
  }
  // The new-child row appears when there are no rows or the last row's flag is 0. It sends ids of
  // -1 with kNewChildFlag.
  if (rows.empty() || rows.back().SabtNamFlag == 0)
    list.push_back({.title = "ثبت نام دانش آموز جدید",
                    .icon = "person_add",
                    .onTap = Action::Command("SalTStdListClick", {-1, -1, kNewChildFlag, 1}),
                    .trailing = Chip("ثبت نام", Tone::Good)});
  return List(list, {.id = "EnrolmentChildren"});
}

Html SabtNamSalTSegmentedBtnCreate(int StdId, int StdRgsId, int flag, int Step) {
  std::vector<Segment> steps;
  // Each segment reopens the wizard at its own step with the same ids and flag.
  for (int i = 1; i <= kEnrolmentSteps; ++i)
    steps.push_back({std::to_string(i),
                     Action::Command("SalTStdListClick", {StdId, StdRgsId, flag, i}),
                     "RgsStep" + std::to_string(i)});
  // The step is clamped before it marks a segment, so step 9 marks the last segment and step 0 the
  // first.
  return Segmented(steps, static_cast<std::size_t>(std::clamp(Step, 1, kEnrolmentSteps) - 1));
}

Html SabtNamSalTStepCreate(int StdId, int StdRgsId, int flag, int Step, TMemTable& table) {
  // An invalid step gives empty markup.
  if (!ValidStep(Step)) return {};
  const TStepForm& form = kStepForms[Step - 1];
  const Html button = ButtonRow(
      {ButtonHtml({.kind = ButtonKind::Primary,
                   .label = form.caption,
                   .action = Action::Page("SabtNamSalTSbt", {StdId, StdRgsId, flag, Step})})});
  if (form.inputs == nullptr)
    return Element("p").Class("kv-text enrol-terms").Id("Step4Str").Done() + button;
  std::vector<Html> inputs;
  // The step's table is passed through so the Level select can list its rows.
  for (std::size_t i = 0; i < form.count; ++i) inputs.push_back(InputMarkup(form.inputs[i], table));
  return Element("p")
             .Class("kv-text enrol-heading")
             .Add("لطفا اطلاعات ")
             .Child(Element("u").Add(form.who))
             .Add(" را وارد نمایید.")
             .Done() +
         FormList(inputs, "EnrolmentStep") + button;
}

// ---- the feature ----

TEnrolment::TEnrolment(const TFeatureShell& shell)
    : form_(shell.Form), navigation_(shell.Navigation), files_(shell.Files) {
  form_.Sections.Set("DrowSalTList", this, &TEnrolment::DrowSalTList);
  form_.Sections.Set("DrowSalStdTList", this, &TEnrolment::DrowSalStdTList);
  CommandTable& c = form_.Commands();
  c.Register("SalTStdListClick", this, &TEnrolment::SalTStdListClick);
  c.Register("SabtNamSalTSInsert", this, &TEnrolment::SabtNamSalTSInsert);
  c.Register("SabtNamSalTSteps", this, &TEnrolment::SabtNamSalTSteps);
  // Leaving the wizard shows the list it was opened from, with what the
  // wizard has changed.
  navigation_.SetBackAction({kPlaceEnrolmentWizard}, [this](const BackStep& step) {
    // The popup is closed and any receipt not yet uploaded is dropped before a list is redrawn.
    form_.Functions.ClosePopUp(kEditPopup);
    receipt_.DropPending();
    // Which list is redrawn depends on the place left on top after going back.
    if (step.newTop == kPlaceNotRegistered)
      DrowSalStdTList();
    else
      DrowSalTList();
  });
  // receipt_.Done is called when an upload finishes while the wizard is the current place.
  files_.SetUploadDoneAction(kPlaceEnrolmentWizard, [this] { receipt_.Done(); });
}

void TEnrolment::SignOut() {
  // Forgetting the receipt state means the next user starts with no pending file.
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
        f.SimpleJsRun(SalTStdListCreate(ReadChildRows(t)).Str(), kFirstTabContent);
        // The secondary FAB is shown only when there are registered children; the unregistered
        // list clears it.
        f.SimpleJsRun(SetFab(form_.CurentUser, kFabSecondary), kFirstTabFab);
      })
      .OnFail([&f] { f.Toast(kConnectionProblem); })
      .Send();
}

void TEnrolment::DrowSalStdTList() {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("لیست فرزندان ثبت نام نشده", kFirstTabTitle);
  form_.Requester
      .Request(
          {"ParentNotRejstredStdList", {{"ParentUserId", std::to_string(form_.UserID)}}, kKindOp})
      .OnEmpty([&f] {
        // The empty case still draws a list, which holds only the new-child row.
        f.SimpleJsRun(SalTStdListCreate({}).Str(), kFirstTabContent);
        f.SimpleJsRun("", kFirstTabFab);
      })
      .OnRows([&f](TMemTable& t) {
        f.SimpleJsRun(SalTStdListCreate(ReadChildRows(t)).Str(), kFirstTabContent);
        f.SimpleJsRun("", kFirstTabFab);
      })
      .OnFail([&f] {
        f.CardConnectproblemCreate(kSupportProblem, kFirstTabContent);
        f.SimpleJsRun("", kFirstTabFab);
      })
      .Send();
}

void TEnrolment::SalTStdListClick(int StdId, int StdRgsId, int Stflag, int Step) {
  // An invalid step is logged and nothing is requested.
  if (!ValidStep(Step)) {
    LogError("SalTStdListClick", "no step " + std::to_string(Step));
    return;
  }
  const std::string child = std::to_string(StdId), rgs = std::to_string(StdRgsId),
                    flag = std::to_string(Stflag),
                    school = form_.LogInDetails.AsString("UserSchlId");
  ApiRequest request;
  // Steps 2 and 3 share one select that is told the step. Step 4 needs only the school, for its
  // terms. Any other valid step is step 5.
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
  // The wizard place is pushed only when it is not already on top, so moving between steps keeps a
  // single stack entry. A fresh open also clears the pending file name and the receipt state.
  auto draw = [this, StdId, StdRgsId, Stflag, Step](TMemTable& t) {
    if (navigation_.Top() != kPlaceEnrolmentWizard) {
      // A wizard that opens afresh sends no file chosen for an earlier one.
      files_.FileNameTemp.clear();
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
      (SabtNamSalTSegmentedBtnCreate(StdId, StdRgsId, flag, Step) +
       CardHtml({.id = "EnrolmentWizard",
                 .body = SabtNamSalTStepCreate(StdId, StdRgsId, flag, Step, table)}))
          .Str();
  // Only the last step goes through JsRun with its extra flags; the other steps use SimpleJsRun.
  if (Step == kEnrolmentSteps)
    f.JsRun(html, kEditPopupContent, true, false);
  else
    f.SimpleJsRun(html, kEditPopupContent);
  // Values are filled after the markup is written because the setters target the inputs by id.
  FillStep(Step, table);
  f.OpenPopUp(kEditPopup);
}

void TEnrolment::FillStep(int Step, TMemTable& t) {
  TFunctions& f = form_.Functions;
  // Steps without a row still run: step 1 starts the date picker, and step 4 simply writes
  // nothing.
  const bool hasRow = t.Active() && !t.IsEmpty();
  // Empty columns are skipped, leaving the input as drawn. number is passed on to the setter.
  auto set = [&](std::string_view column, const std::string& id, bool number) {
    const std::string value = t.AsString(column);
    if (!value.empty()) f.JsRunSetInputValue(value, id, number);
  };
  auto datePicker = [&f](const std::string& date) {
    f.CallPage(PageCallText("DatePicker", {Quoted(date)}));
  };
  switch (Step) {
    case 1: {
      // With no saved row, the birth-date picker starts at kFirstBirthDate.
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
      // Each serial part is set only when it is non-empty.
      const TSerialParts serial = SplitSerial(t.AsString("StdRgsSerialNmbr"));
      if (!serial.SixDigits.empty()) f.JsRunSetInputValue(serial.SixDigits, "SerYalShStd6D", true);
      if (!serial.Letter.empty()) f.JsRunSetInputValue(serial.Letter, "SerYalShStdHarf", false);
      if (!serial.TwoDigits.empty()) f.JsRunSetInputValue(serial.TwoDigits, "SerYalShStd2D", true);
      set("StdRgsLevel", "Level", true);
      const std::string birth = ShamsiDateText(t.AsString("StdRgsBrthDate"));
      // A date that ShamsiDateText renders as 0000/00/00 counts as no date.
      if (birth == "0000/00/00") {
        datePicker(kFirstBirthDate);
      } else {
        f.JsRunSetInputValue(birth, kBirthDateInput, false);
        // The picker is opened at the stored date, which has also been written into the input.
        datePicker(birth);
      }
      return;
    }
    case 2:
    case 3: {
      if (!hasRow) return;
      // Steps 2 and 3 read the same columns, and the F or M prefix picks the father's or the
      // mother's inputs. NCode goes to FDMCodeId on step 2 and to MDMCodeId on step 3. Only the
      // mother's form has a last name.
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
      // New lines become breaks. With no row or empty text, the paragraph stays empty.
      const std::string terms = hasRow ? t.AsString("StdRgstStr") : "";
      if (!terms.empty()) f.SimpleJsRun(Text(NewLineToBr(terms, true)).Str(), "Step4Str");
      return;
    }
    default: {
      if (!hasRow) return;
      const std::string date = t.AsString("FishDate");
      // The receipt date is converted with ShamsiDateText before it is set.
      if (!date.empty()) f.JsRunSetInputValue(ShamsiDateText(date), kDateInput, false);
      set("StdRgsFishNum", "FishNumber", true);
      const std::string url = t.AsString("StdRgsFishUrl");
      // The stored address is shown as text in the file field's element.
      if (!url.empty()) f.SimpleJsRun(Text(url).Str(), kReceiptFileName);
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
  // Steps 1 to 4 are saved at once; step 5 first sends its receipt.
  if (Step != kEnrolmentSteps) {
    SaveStep(StdId, StdRgsId, Stflag, Step, values, "");
    return;
  }
  // The first value, trimmed, goes to receipt_.Send. The lambda keeps its own copy of values and
  // saves step 5 with the file name it is given.
  receipt_.Send(files_, Trimmed(ValueAt(values, 1)),
                [this, StdId, StdRgsId, Stflag, values](const std::string& file) {
                  SaveStep(StdId, StdRgsId, Stflag, kEnrolmentSteps, values, file);
                });
}

void TEnrolment::SaveStep(int StdId, int StdRgsId, int Stflag, int Step,
                          const std::vector<std::string>& v, const std::string& fileName) {
  // Callers pass a step that ValidStep has already checked, or kEnrolmentSteps itself.
  const TSaveStep& step = kSaveSteps[Step - 1];
  ApiRequest request{step.procedure, {}, kKindOpLower};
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
        value = DateDigits(ValueAt(v, p.value));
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
    // Parameters are sent in the order the table lists them.
    request.params.push_back({p.name, value});
  }
  TFunctions& f = form_.Functions;
  form_.Requester.Request(std::move(request))
      .OnRows([this, &f, StdId, Stflag, Step](TMemTable& t) {
        ShowMessageAnswer(f, {t.AsString("Msg"), t.AsBoolean("Toast"), false});
        // The answer's StdRgsId is the saved registration. A new child's first save goes out with
        // -1, and the following steps use the id returned here.
        const std::string saved = t.AsString("StdRgsId");
        const auto rgs = WizardId(saved);
        if (saved.empty() || !rgs || *rgs < 0) return;  // refused: the step stays as typed
        // receipt_ is told the save went through before the wizard moves on.
        receipt_.Saved();
        if (Step == kEnrolmentSteps) {
          // The last step is saved: the wizard has nothing more to show.
          CloseWizard();
          return;
        }
        // The next step reopens through SalTStdListClick with the returned id, keeping the child
        // id and flag.
        SalTStdListClick(StdId, *rgs, Stflag, Step + 1);
        // The popup content is scrolled to the top so the new step starts at its first input.
        f.ScrollPageTop(kEditPopupContent);
      })
      .OnEmpty([&f] { f.Toast(kConnectionProblem); })
      .OnFail([&f] { f.Toast(kConnectionProblem); })
      .Send();
}

void TEnrolment::CloseWizard() {
  // The wizard is popped only when it is on top. BackFunc then runs the back action set in the
  // constructor, which closes the popup and redraws a list.
  if (navigation_.Top() == kPlaceEnrolmentWizard) navigation_.BackFunc();
}

}  // namespace kelvo
