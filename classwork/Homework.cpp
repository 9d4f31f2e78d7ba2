#include "classwork/Homework.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/CommandTable.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kTeacherList = "homeworkteacher";
constexpr const char* kParentList = "homeworkparent";

constexpr const char* kNoCourses = "!درسی برای شما ارائه نشده است";
constexpr const char* kNoHomework = ".تکلیفی ارائه نشده است";
constexpr const char* kNoCourseList = "لیست درسی موجود نیست!";
constexpr const char* kNoOpenHomework =
    "تکلیفی که مهلت پاسخ گویی آن به پایان نرسیده باشد، وجود ندارد. برای مشاهده تاریخچه تکالیف هر "
    "درس، درس مورد نظر خود را از قسمت بالا انتخاب نمایید.";
constexpr const char* kNoCourseHomework = "تکلیفی برای این درس ارائه نشده است";
constexpr const char* kNoStudents = "دانش آموزی برای این کلاس تعریف نشده است";
constexpr const char* kAnswerListProblem =
    "مشکلی رخ داده است لطفا اتصال به اینترنت خود را چک کرده و دوباره تلاش کنید.";
constexpr const char* kNoAnswer = "این دانش آموز پاسخی برا این تکلیف ثبت نکرده است.";
constexpr const char* kNoFileChosen = "Nil";
constexpr const char* kAllCoursesValue = "-1";

bool IsDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string WithoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

// Server text for a heading: escaped, line feeds as "<br>".
std::string HeadingText(const std::string& s) {
  return NewLineToBr(EscapeUserText(WithoutCr(s)), true);
}

// Server text inside a textarea: escaped, real line breaks kept.
std::string TextareaText(const std::string& s) {
  return EscapeUserText(WithoutCr(s));
}

std::string ColumnText(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

// A link that opens the attached file; the name is sent whole.
std::string AttachmentLink(const std::string& id, const std::string& file,
                           const TIsLocalCopy& isLocal) {
  const bool local = isLocal && isLocal(file);
  Element link("a");
  link.Class("link no-ripple kv-attachment");
  if (!id.empty()) link.Id(id);
  return link.On("click", Action::Command("AttachedFiles", {file}))
      .Child(Icon(local ? "visibility" : "get_app"))
      .Add(local ? "مشاهده فایل پیوست شده به تکلیف" : "دانلود فایل پیوست شده به تکلیف")
      .Done()
      .Str();
}

std::string IconMedia(const std::string& icon) {
  return "<div class='item-media'><i class='material-icons' style='color:#00d0db'>" + icon +
         "</i></div>";
}

std::string FormRow(const std::string& icon, const std::string& label, const std::string& input) {
  return "<li class='item-content item-input'>" + IconMedia(icon) +
         "<div class='item-inner'><div class='item-title item-label'>" + label +
         "</div><div class='item-input-wrap'>" + input + "</div></div></li>";
}

std::string TextArea(const std::string& id, const std::string& text, const std::string& extra) {
  return "<textarea class='resizable' id='" + id + "' " + extra + " oninput='height(\"" + id +
         "\")' onclick='KeyPad(\"#" + id + "\")'>" + text + "</textarea>";
}

// The attachment row: the name of the file attached so far and the chooser.
std::string AttachmentRow(const std::string& fileName) {
  return FormRow("attach_file", "پیوست فایل",
                 "<div style='display:flex;align-items:center'>"
                 "<div style='width:60%;overflow:hidden;text-overflow:ellipsis'>"
                 "<lable id='HomeworkFileName'>" +
                     EscapeUserText(fileName) +
                     "</lable></div><a class='link' " +
                     OnClickCommand("OpenFile", {"HomeworkFileName"}) +
                     "><i class='material-icons'>attach_file</i></a></div>");
}

std::string DateRow(const std::string& value, const std::string& today) {
  return FormRow("event", "تاریخ تحویل",
                 "<input type='text' readonly id='demo-jcalendar-default' value='" +
                     EscapeUserText(value) + "' data-today='" + EscapeUserText(today) +
                     "' onclick='CalendarShow()' placeholder='تاریخ را وارد کنید'>");
}

std::string SaveButton(const std::string& onclick, const std::string& extraClass,
                       const std::string& text) {
  return "<center><div onclick='" + onclick +
         "' class='button button-fill button-round button-raised" + extraClass +
         "' style='width:120px;background-color:#00d0db'>" + text + "</div></center>";
}

std::string HomeworkForm(const std::string& courseRow, const std::string& topic,
                         const std::string& text, const std::string& file,
                         const std::string& date, const std::string& today,
                         const std::string& button) {
  return "<div class='list inline-labels no-hairlines-md'><ul>" + courseRow +
         FormRow("title", "عنوان تکلیف",
                 TextArea("Title", TextareaText(topic), "") +
                     "<span class='input-clear-button'></span>") +
         FormRow("description", "شرح تکلیف", TextArea("Description", TextareaText(text), "")) +
         AttachmentRow(file) + DateRow(date, today) + "</ul></div>" + button;
}

long long ShamsiDayNumber(const std::string& slashed) {
  std::uint16_t y = 0, m = 0, d = 0;
  DecodeDateStr(slashed, CalendarKind::Shamsi, y, m, d);
  if (!IsValidDate(CalendarKind::Shamsi, y, m, d) || !ShamsiToMiladi(y, m, d)) return -1;
  return DaysFromCivil(y, m, d);
}

}  // namespace

// ---- reading ----

std::vector<THomeworkRow> ReadHomeworkRows(TMemTable& t, bool withTeacherName) {
  std::vector<THomeworkRow> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    THomeworkRow r{ColumnText(t, "HomerkId"), ColumnText(t, "HomwrkTopic"), ColumnText(t, "HomwrkText"),
                   ColumnText(t, "HomwrkDate"), ColumnText(t, "HomwrkFileLink"), ""};
    if (withTeacherName) r.TeacherName = ColumnText(t, "UserSname") + " " + ColumnText(t, "UserLname");
    rows.push_back(std::move(r));
  }
  t.First();
  return rows;
}

std::vector<TStudentHomeworkRow> ReadStudentHomeworkRows(TMemTable& t) {
  std::vector<TStudentHomeworkRow> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({ColumnText(t, "ID"), ColumnText(t, "TEXT"), ColumnText(t, "PIC"), ColumnText(t, "CrsName"),
                    ColumnText(t, "LINK"), ColumnText(t, "DATE"), ColumnText(t, "existanswer")});
  t.First();
  return rows;
}

std::vector<THomeworkAnswerRow> ReadAnswerRows(TMemTable& t) {
  std::vector<THomeworkAnswerRow> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({Trimmed(ColumnText(t, "HmwAnswId")), ColumnText(t, "HmwAnswTextAnswer"),
                    ColumnText(t, "HmwAnswFile"), ColumnText(t, "HmwAnswDate"),
                    ColumnText(t, "UserSname") + " " + ColumnText(t, "UserLname")});
  t.First();
  return rows;
}

// ---- dates ----

std::string HomeworkDateText(const std::string& yyyymmdd) {
  const std::string digits = Trimmed(yyyymmdd);
  if (!IsDigits(digits) || digits.size() > 8) return "0000/00/00";
  const std::string padded = std::string(8 - digits.size(), '0') + digits;
  return DateMask(padded, true);
}

std::string DeliveryDateText(const std::string& yyyymmdd, const std::string& todayShamsi) {
  const std::string shown = HomeworkDateText(yyyymmdd);
  const long long due = ShamsiDayNumber(shown);
  const long long today = ShamsiDayNumber(todayShamsi);
  if (due < 0) return shown;
  const std::string_view weekday = WeekdayOfShamsi(shown);
  std::string text = (weekday.empty() ? "" : std::string(weekday) + " ") + shown;
  if (today < 0) return text;
  const long long left = due - today;
  if (left < 0) return text + " (گذشته)";
  if (left == 0) return text + " (امروز)";
  return text + " (" + std::to_string(left) + " روز مانده)";
}

std::string DateForServer(const std::string& pageDate) {
  std::string out;
  for (char c : NumberToAscii(pageDate))
    if (std::isdigit(static_cast<unsigned char>(c))) out += c;
  return out;
}

// ---- builders ----

namespace {

// One option per course, valued "<id>/<name>" as myFunction reads it; the
// table is left at its first row.
std::string CourseOptions(TMemTable& courses) {
  std::string options;
  for (courses.First(); !courses.Eof(); courses.Next()) {
    const std::string name = EscapeUserText(courses.AsString("CrsName"));
    options += "<option value='" + std::to_string(courses.AsInteger("CrsId")) + "/" + name +
               "'>" + name + "</option>";
  }
  courses.First();
  return options;
}

}  // namespace

std::string CreateHomeworkCourse(TMemTable& courses) {
  const std::string options = CourseOptions(courses);
  return "<div class='card searchbar-hide-on-search'><div class='card-content' "
         "style='background-color:#f4fcff'><div class='list inline-labels'><ul><li "
         "class='item-content item-input'><div class='item-media'><i "
         "class='f7-icons'>book_fill</i></div><div class='item-inner'><div class='item-title "
         "item-label'>انتخاب درس :</div><div class='item-input-wrap input-dropdown-wrap'><select "
         "id='mySelect' onchange='myFunction()' placeholder='انتخاب کنید ...'>" +
         options + "</select></div></div></li></ul></div></div></div>";
}

std::string CreateParentHomeworkCourse(TMemTable& courses, const std::string& FuncName) {
  const std::string options =
      "<option value='-1/همه دروس'>همه دروس</option>" + CourseOptions(courses);
  return "<div class='card searchbar-hide-on-search'><div class='card-content' "
         "style='background-color:#f4fcff'><div class='list inline-labels searchbar-ignore'><ul>"
         "<li class='item-content item-input'><div class='item-media'><i class='f7-icons "
         "ios-only'>book_fill</i><i class='material-icons md-only'>book</i></div><div "
         "class='item-inner'><div class='item-title item-label'>انتخاب درس :</div><div "
         "class='item-input-wrap input-dropdown-wrap'><select id='mySelect' onchange='" +
         FuncName + "' placeholder='انتخاب کنید ...'>" + options +
         "</select></div></div></li></ul></div></div></div>";
}

std::string CreateAccordionHomeworkLi(const THomeworkRow& row, bool teacher,
                                      const TIsLocalCopy& isLocal, const std::string& today) {
  const std::string& id = row.Id;
  std::string buttons;
  if (teacher) {
    buttons = "<a class='button button-fill color-red' onclick='deleteTaklif(" + id +
              ")'>حذف</a><a class='button button-fill color-green' " +
              OnClickCommand("EditHomework", {id}) + ">ویرایش</a>";
  } else {
    buttons = "<a class='button button-fill color-green col-80'>دبیر: " +
              EscapeUserText(row.TeacherName) + "</a>";
  }
  buttons += "<a class='button button-fill color-blue ' " +
             OnClickCommand("StdHomwrkAnswerList", {id}) + ">" +
             (teacher ? "نتایج" : "پاسخ دانش آموزان") + "</a>";
  const std::string file = Trimmed(row.FileLink);
  return "<div class='list accordion-list card card-outline searchbar-found'><ul>"
         "<li class='accordion-item' id='Ac" +
         id + "' onclick='Accordion(\"#Ac" + id +
         "\")'><a class='item-content item-link'><div class='item-inner'>"
         "<div class='ItemTitle' style='font-size: 14px'><label style='color:#6d6d72'></label>"
         "<label style='color:#0099e6' id='HmwTitle-" +
         id + "'>&nbsp; " + HeadingText(row.Topic) + "</label></div><div class='item-after' id='HmwDate-" +
         id + "'>" + DeliveryDateText(row.Date, today) +
         "</div></div></a><div class='accordion-item-content'><div class='card-content "
         "card-content-padding text-align-justify' style='border-top:1px solid lightgray'>"
         "<label style='font-weight: bold;margin-top: 14px;' id='HmwDescription-" +
         id + "'>" + convert(WithoutCr(row.Text)) + "</label><br><br></div>" +
         (file.empty() ? std::string()
                       : "<div class='row'>" +
                             AttachmentLink("HmwFile-" + id, file, isLocal) +
                             "</div>") +
         "<div class='segmented' style='border-top:1px solid lightgray;padding:8px'>" + buttons +
         "</div><br></div></li></ul></div>";
}

std::string CreateHomework(const std::vector<THomeworkRow>& rows, bool teacher,
                           const TIsLocalCopy& isLocal, const std::string& today) {
  std::string html = "<div id='NewHmwCreate'></div>";
  for (const auto& row : rows) {
    if (!IsDigits(row.Id)) continue;  // a row without its id cannot be edited or deleted
    html += "<div class=' ' id='" + row.Id + "'>" +
            CreateAccordionHomeworkLi(row, teacher, isLocal, today) + "</div>";
  }
  return html;
}

std::string CreateNewHomework(const std::string& CurentCrsName, const std::string& today) {
  const std::string course = "<li class='item-content item-input'>" + IconMedia("book") +
                             "<div class='item-inner'><div class='item-title item-label'>درس"
                             "</div><div class='item-input-wrap'><lable>" +
                             EscapeUserText(CurentCrsName) + "</lable></div></div></li>";
  return HomeworkForm(course, "", "", "", "", today,
                      SaveButton("SabtTaklif(1,0)", "", " ثبت "));
}

std::string CreateEditHomework(const THomeworkRow& row, const std::string& today) {
  return HomeworkForm("", row.Topic, row.Text, Trimmed(row.FileLink),
                      HomeworkDateText(row.Date), today,
                      SaveButton("SabtTaklif(2," + row.Id + ")", " fontDastNevis", "ثبت "));
}

std::string Createparenthomework(const std::vector<TStudentHomeworkRow>& rows, bool AllFlag,
                                 const TIsLocalCopy& isLocal, const std::string& today) {
  std::string html;
  for (const auto& row : rows) {
    if (!IsDigits(row.Id)) continue;
    const bool answered = Trimmed(row.ExistAnswer) != "0" && !Trimmed(row.ExistAnswer).empty();
    const std::string flag = answered ? "-1" : "0";
    html += "<div class='card card-outline searchbar-found'><div style='background-color:#f4fcff;"
            "height: 20px;padding: 10px 16px;border-bottom: 1px solid lightgray;font-weight: "
            "bold;'><label>" +
            HeadingText(row.Title) + "</label>";
    if (AllFlag)
      html += "&nbsp;&nbsp;<label class='text-color-blue' style='font-weight:bold'>(" +
              EscapeUserText(row.CrsName) + ")</label>";
    html += "</div><div class='card-content card-content-padding '><label "
            "class='text-align-justify' style='font-weight:bold'>" +
            convert(WithoutCr(row.Text)) + "</label>";
    const std::string link = Trimmed(row.Link);
    if (!link.empty())
      html += "<br><br><div class='row'>" +
              AttachmentLink("", link, isLocal) +
              "</div>";
    html += "</div><div class='card-footer' style='height:20px'><a id='TaklifJadidBtn" + row.Id +
            "' " + OnClickCommand("StdHomeWorkAnswer", {row.Id, flag}) +
            " class='link' style='color:#009999;'><i class='material-icons' "
            "style='font-size:14px'>create</i>&nbsp;" +
            (answered ? "پاسخ داده شده" : "پاسخ به تکلیف") + "</a><span>" +
            DeliveryDateText(row.Date, today) + "</span></div></div>";
  }
  return html + "<br><br><br>";
}

std::string CreateStdHomeworkAnswerForm(const std::string& HomerkId, const std::string& AnswerId,
                                        const THomeworkAnswerRow* answer) {
  std::string text = answer ? WithoutCr(answer->Text) : "";
  std::replace(text.begin(), text.end(), '\n', ' ');
  const std::string file = answer ? Trimmed(answer->File) : "";
  const std::string fileRow =
      file.empty() ? "<lable id='HomeworkFileName'></lable>"
                   : Element("span")
                         .Id("HomeworkFileName")
                         .Class("link kv-attachment")
                         .On("click", Action::Command("AttachedFiles", {file}))
                         .Add(file)
                         .Done()
                         .Str();
  const bool exists = AnswerId != "0";
  return "<div class='list inline-labels no-hairlines-md'><ul>"
         "<li class='item-content'><div class='item-inner'><div class='item-title' "
         "style='color:#008080'>پاسخ</div></div></li>"
         "<li class='item-content item-input'><div class='item-inner'><div "
         "class='item-input-wrap'>" +
         TextArea("Description", EscapeUserText(text), "rows='6' style='min-height: 200px;'") +
         "</div></div></li><li class='item-content'><div class='item-inner' " +
         OnClickCommand("OpenFile", {"HomeworkFileName"}) +
         "><div class='item-title'>پیوست فایل</div><div class='item-after'><i "
         "class='material-icons'>attachment</i></div></div></li><li class='item-content "
         "item-input'><div class='item-inner'><div class='item-input-wrap'>" +
         fileRow + "</div></div></li></ul></div>" +
         SaveButton("StdTaklifAnswInsert(" + HomerkId + "," + AnswerId + ")", "",
                    exists ? "ویرایش" : "ثبت");
}

std::string CreateStdHomeworkAnsweList(const std::vector<THomeworkAnswerRow>& rows,
                                       const TIsLocalCopy& isLocal) {
  std::string html;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const bool answered = !row.AnswerId.empty();
    // The index and the answer id are kept apart, so "1"+"23" and "12"+"3"
    // never name the same item.
    const std::string itemId = "HmWAc" + std::to_string(i) + "-" +
                               (answered && IsDigits(row.AnswerId) ? row.AnswerId : "x");
    std::string content;
    if (answered) {
      const std::string text = row.Text;
      const std::string file = Trimmed(row.File);
      content = "<div class='card-content card-content-padding text-align-justify'>";
      if (!text.empty())
        content += "<label style='font-weight: bold;margin-top: 14px;'>" +
                   convert(WithoutCr(text)) + "</label>";
      if (!text.empty() && !file.empty()) content += "<br><br>";
      content += "<div class='row'>";
      if (!file.empty())
        content += AttachmentLink("", file, isLocal);
      if (!Trimmed(row.Date).empty())
        content += "<div class='col-30' style='color:#009999;font-weight:bold;font-size:14px'>" +
                   HomeworkDateText(row.Date) + "</div>";
      content += "</div></div>";
    } else {
      content = std::string("<center><p>") + kNoAnswer + "</p></center>";
    }
    html += "<div id='" + (answered && IsDigits(row.AnswerId) ? row.AnswerId : std::string()) +
            "'><div class='list  accordion-list card card-outline searchbar-found'><ul><li "
            "class='accordion-item' onclick='Accordion(\"#" +
            itemId + "\")' id='" + itemId +
            "'><a class='item-content item-link' style='height: 40px;" +
            (answered ? "background-color:#c1f0c1;font-weight: bold"
                      : "background-color:#ffb3b3;font-weight: bold;") +
            "'><div class='item-inner'><div class='fontDastNevis ItemTitle' "
            "style='font-size:16px'><label>" +
            EscapeUserText(row.StudentName) +
            "</label></div></div></a><div class='accordion-item-content'>" + content +
            "</div></li></ul></div></div>";
  }
  return html;
}

// ---- the feature ----

THomework::THomework(TMainForm& form) : form_(form) {
  RegisterCommands();
  RegisterSections();
  AddPlaces();
}

void THomework::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("SabteTaklif", this, &THomework::SabteTaklif);
  c.Register("EditHomework", this, &THomework::EditHomework);
  c.Register("UpdateHomeWork", this, &THomework::UpdateHomeWork);
  c.Register("DeleteHomework", this, &THomework::DeleteHomework);
  c.Register("StdHomeWorkAnswer", this, &THomework::StdHomeWorkAnswer);
  c.Register("SabtOrEditStdTaklifAnswer", this, &THomework::SabtOrEditStdTaklifAnswer);
  c.Register("StdHomwrkAnswerList", this, &THomework::StdHomwrkAnswerList);
}

void THomework::RegisterSections() {
  TSectionCalls& s = form_.Sections;
  auto arg = [](const TSectionArgs& a, std::size_t i) {
    return i < a.size() ? a[i] : std::string();
  };
  auto number = [arg](const TSectionArgs& a, std::size_t i) {
    return CommandArgToInt(arg(a, i));
  };
  s.Set("DrowHomeworkCourse", [this, arg, number](const TSectionArgs& a) {
    DrowHomeworkCourse(number(a, 0), arg(a, 1), number(a, 2));
  });
  s.Set("DrowHomework", [this, arg, number](const TSectionArgs& a) {
    DrowHomework(arg(a, 0), number(a, 1), arg(a, 2));
  });
  s.Set("DrowNewHomework", [this](const TSectionArgs&) { DrowNewHomework(); });
  s.Set("DrowparenthomeworkCourse", [this, arg, number](const TSectionArgs& a) {
    DrowparenthomeworkCourse(arg(a, 0), number(a, 1));
  });
  s.Set("Drowparenthomework", [this, arg, number](const TSectionArgs& a) {
    Drowparenthomework(arg(a, 0), number(a, 1), arg(a, 2));
  });
}

void THomework::AddPlaces() {
  auto* nav = form_.Feature<TNavigation>();
  if (nav) {
    nav->SetBackAction({kPlaceHomeworkEdit, kPlaceHomeworkNew}, [this](const BackStep&) {
      form_.Functions.ClosePopUp(kEditPopup);
      RedrawList();
    });
    nav->SetClosesPopup({kPlaceHomeworkAnswer}, kEditPopup);
  }
  // A form's save waits for its attachment; an upload that no save waits for
  // ends as the transfer's own would: the forms go back, an answer is sent.
  if (auto* files = form_.Feature<TFileTransfer>()) {
    for (int place : {kPlaceHomeworkEdit, kPlaceHomeworkNew})
      files->SetUploadDoneAction(place, [this] {
        if (!attachment_.Done()) BackFunc();
      });
    files->SetUploadDoneAction(kPlaceHomeworkAnswer, [this] {
      if (!attachment_.Done()) form_.Functions.Toast(kAnswerSentToast, std::string(kCenter));
    });
    // A file dropped onto an open form is its attachment, as if chosen.
    for (int place : {kPlaceHomeworkEdit, kPlaceHomeworkNew, kPlaceHomeworkAnswer})
      files->SetDropTarget(place, "HomeworkFileName");
  }
}

void THomework::SignOut() {
  rows_.clear();
  attachment_.Forget();
}

void THomework::BackFunc() {
  if (auto* nav = form_.Feature<TNavigation>()) nav->BackFunc();
}

std::string THomework::Today() const {
  try {
    return MiladiStrToShamsiStr(
        TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM}));
  } catch (const ConvertError&) {
    return "";
  }
}

std::string THomework::AnsweringStudent() const {
  return form_.CurentUser == kParent ? form_.CurentStudentId : std::to_string(form_.UserID);
}

TIsLocalCopy THomework::IsLocal() const {
  auto* files = form_.Feature<TFileTransfer>();
  if (!files) return {};
  return [files](const std::string& name) {
    std::error_code ec;
    return IsLocalCopyName(name) && std::filesystem::is_regular_file(files->LocalPath(name), ec);
  };
}

void THomework::RedrawList() {
  DrowHomework(std::to_string(form_.UserID), form_.CurentClassId, form_.CurentCrsId);
}

void THomework::ForgetChosenFile() {
  form_.FileNameTemp.clear();
  attachment_.Forget();
}

// ---- teacher and staff ----

void THomework::DrowHomeworkCourse(int CurentUser, const std::string& UserId, int CurentClassId) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("تکلیف", kFirstTabTitle);
  const bool teacher = CurentUser == kTeacher;
  ApiRequest request =
      teacher ? ApiRequest{"teacherCourseClass",
                           {{"TeacherID", UserId}, {"ClassID", std::to_string(CurentClassId)}},
                           kKindOp}
              : ApiRequest{"CourseListForSchool2",
                           {{"ClassID", std::to_string(CurentClassId)}},
                           kKindOp};
  form_.Requester.Request(std::move(request))
      .OnEmpty([&f] { f.CardConnectproblemCreate(kNoCourses, kFirstTabContent); })
      .OnRows([this, &f, teacher, UserId, CurentClassId](TMemTable& t) {
        if (teacher) f.SimpleJsRun(SetFab(1, kFabAdd), kFirstTabFab);
        t.First();
        form_.CurentCrsId = std::to_string(t.AsInteger("CrsId"));
        form_.CurentCrsName = t.AsString("CrsName");
        f.SimpleJsRun(CreateHomeworkCourse(t) + "<div id='homeworkteacher'></div>", kFirstTabContent);
        DrowHomework(UserId, CurentClassId, form_.CurentCrsId);
      })
      .OnFailCard(kListLoadFailed, kFirstTabContent)
      .Send();
}

void THomework::DrowHomework(const std::string& UserId, int CurentClassId,
                             const std::string& CrsId) {
  TFunctions& f = form_.Functions;
  const bool teacher = form_.CurentUser == kTeacher;
  const std::string classId = std::to_string(CurentClassId);
  ApiRequest request =
      teacher ? ApiRequest{"TeacherHomwork",
                           {{"ID", UserId}, {"Class", classId}, {"Crs", CrsId}},
                           kKindOp}
              : ApiRequest{"ClassHomwork", {{"Class", classId}, {"Crs", CrsId}}, kKindOp};
  form_.Requester.Request(std::move(request))
      .Into(form_.TmpMemTable)
      .OnEmpty([this, &f] {
        rows_.clear();
        f.SimpleJsRun("<div id='NewHmwCreate'></div>", kTeacherList);
        f.CardDoesNotExistCreate(kNoHomework, "NewHmwCreate", "");
      })
      .OnRows([this, &f, teacher](TMemTable& t) {
        rows_ = ReadHomeworkRows(t, !teacher);
        f.SimpleJsRun(CreateHomework(rows_, teacher, IsLocal(), Today()), kTeacherList);
        f.SearchBar("#searchbar1", ".list", ".ItemTitle, .message-bubble");
      })
      .OnFailCard(kListLoadFailed, kTeacherList)
      .Send();
}

void THomework::DrowNewHomework() {
  ForgetChosenFile();
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("تکلیف جدید", kEditPopupTitle);
  f.SimpleJsRun(CreateNewHomework(form_.CurentCrsName, Today()), kEditPopupContent);
  f.OpenPopUp(kEditPopup);
}

void THomework::EditHomework(int HomerkId) {
  const std::string id = std::to_string(HomerkId);
  auto row = std::find_if(rows_.begin(), rows_.end(),
                          [&id](const THomeworkRow& r) { return r.Id == id; });
  TFunctions& f = form_.Functions;
  if (row == rows_.end()) {
    // Never a form for another row: its save would land under this id.
    LogError("EditHomework", "no homework " + id + " in the list shown");
    f.Dialog(std::string(kTryAgainDialog));
    return;
  }
  ForgetChosenFile();
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceHomeworkEdit);
  f.SimpleJsRun("ویرایش تکلیف", kEditPopupTitle);
  f.JsRun(CreateEditHomework(*row, Today()), kEditPopupContent, false, false);
  f.OpenPopUp(kEditPopup);
}

void THomework::SabteTaklif(const std::string& Title, const std::string& Description,
                            const std::string& Date) {
  ApiRequest request{"HomwrkIn",
                     {{"TeachID", std::to_string(form_.UserID)},
                      {"ClassID", std::to_string(form_.CurentClassId)},
                      {"CourseID", form_.CurentCrsId},
                      {"HomwrkTopic", Title},
                      {"HomwrkText", Description},
                      {"HomwrkFileLink", ""},
                      {"HomwrkDate", DateForServer(Date)},
                      {"HomwrkTime", "0"},
                      {"HomwrkReadtime", "0"},
                      {"HomwrkGroup", "0"}},
                     kKindEx};
  const bool withFile = !form_.FileNameTemp.empty();
  attachment_.Send(form_, "", [this, request, withFile](const std::string& fileName) mutable {
    request.params[5].value = fileName;
    form_.Requester.Request(request)
        .OnOk([this, withFile] {
          attachment_.Saved();
          if (withFile) {
            // The upload's own dialog has said it is saved; leave the form.
            BackFunc();
            return;
          }
          form_.Functions.Toast(std::string(kSavedToast), std::string(kCenter));
          RedrawList();
          DrowNewHomework();
        })
        .Send();
  });
}

void THomework::UpdateHomeWork(const std::string& HomwrkTopic, const std::string& HomwrkText,
                               const std::string& Date, int HomerkId,
                               const std::string& HmwFileN) {
  const std::string id = std::to_string(HomerkId);
  const std::string date = DateForServer(Date);
  const std::string keep = HmwFileN == kNoFileChosen ? "" : Trimmed(HmwFileN);
  attachment_.Send(form_, keep, [this, id, date, HomwrkTopic, HomwrkText](const std::string& file) {
    form_.Requester
        .Request({"HomerkUpdateforAndroid",
                  {{"HomerkId", id},
                   {"HomwrkTopic", HomwrkTopic},
                   {"HomwrkText", HomwrkText},
                   {"HomwrkFileLink", file},
                   {"HomwrkDate", date}},
                  kKindEx})
        .OnOk([this, id, date, file, HomwrkTopic, HomwrkText] {
          attachment_.Saved();
          for (auto& row : rows_)
            if (row.Id == id) row = {id, HomwrkTopic, HomwrkText, date, file, row.TeacherName};
          form_.Functions.Toast(std::string(kSavedToast), std::string(kCenter));
          // Leaving the form redraws the list from the server.
          BackFunc();
        })
        .Send();
  });
}

void THomework::DeleteHomework(const std::string& HomerkId) {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"HomeworkDeleteV2",
                {{"HomerkId", HomerkId}, {"ClassID", std::to_string(form_.CurentClassId)}},
                "op"})
      .OnMessage("DeletedFlag",
                 [this, &f, HomerkId] {
                   rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                                              [&](const THomeworkRow& r) {
                                                return r.Id == HomerkId;
                                              }),
                               rows_.end());
                   f.SimpleJsRun("", HomerkId);
                 })
      .OnFail([&f] { f.Dialog(std::string(kTryAgainDialog)); })
      .Send();
}

void THomework::StdHomwrkAnswerList(int HomwrkId) {
  TFunctions& f = form_.Functions;
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceHomeworkAnswer);
  f.SimpleJsRun("لیست دانش آموزان", kEditPopupTitle);
  f.SimpleJsRun("", kEditPopupContent);
  f.OpenPopUp(kEditPopup);
  form_.Requester
      .Request({"HomeworkAnswerClass",
                {{"HmwrkId", std::to_string(HomwrkId)},
                 {"ClassId", std::to_string(form_.CurentClassId)}},
                "OP"})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoStudents, kEditPopupContent, ""); })
      .OnRows([this, &f](TMemTable& t) {
        f.JsRun(CreateStdHomeworkAnsweList(ReadAnswerRows(t), IsLocal()), kEditPopupContent, false,
                false);
      })
      .OnFailCard(kAnswerListProblem, kEditPopupContent)
      .Send();
}

// ---- parents and students ----

void THomework::DrowparenthomeworkCourse(const std::string& UserId, int CurentUser) {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"COURSELIST",
                {{"ID", UserId},
                 {"Rool", std::to_string(CurentUser)},
                 {"StudentUserId", form_.CurentStudentId}},
                kKindOp})
      .OnEmpty([this, &f] {
        f.Toast(kNoCourseList, std::string(kCenter));
        BackFunc();
      })
      .OnRows([this, &f, UserId, CurentUser](TMemTable& t) {
        f.JsRun(CreateParentHomeworkCourse(t, "myFunction()") + "<div id='homeworkparent'></div>",
                kFirstTabContent, false, false);
        Drowparenthomework(UserId, CurentUser, kAllCoursesValue);
      })
      .OnFailCard(kListLoadFailed, kFirstTabContent)
      .Send();
}

void THomework::Drowparenthomework(const std::string& UserId, int CurentUser,
                                   const std::string& CrsId) {
  TFunctions& f = form_.Functions;
  const bool all = CrsId == kAllCoursesValue;
  form_.Requester
      .Request({"StudentHomwork",
                {{"ID", UserId},
                 {"Rool", std::to_string(CurentUser)},
                 {"Course", CrsId},
                 {"StudentUserId", form_.CurentStudentId}},
                kKindOp})
      .OnEmpty([&f, all] {
        f.CardDoesNotExistCreate(all ? kNoOpenHomework : kNoCourseHomework, kParentList, "");
      })
      .OnRows([this, &f, all](TMemTable& t) {
        f.JsRun(Createparenthomework(ReadStudentHomeworkRows(t), all, IsLocal(), Today()),
                kParentList, false, false);
      })
      .OnFailCard(kListLoadFailed, kParentList)
      .Send();
}

void THomework::StdHomeWorkAnswer(int HomerkId, int flag) {
  ForgetChosenFile();
  const std::string id = std::to_string(HomerkId);
  if (flag == 0) {
    CreateStdHomeworkAnswer(id, "0", nullptr);
    return;
  }
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"HomeworkStdAnswer", {{"HmwrkId", id}, {"StdUserId", AnsweringStudent()}}, "op"})
      .OnEmpty([this, id] { CreateStdHomeworkAnswer(id, "0", nullptr); })
      .OnRows([this, id](TMemTable& t) {
        auto rows = ReadAnswerRows(t);
        const std::string answerId = IsDigits(rows.front().AnswerId) ? rows.front().AnswerId : "0";
        CreateStdHomeworkAnswer(id, answerId, &rows.front());
      })
      // An answer that could not be read is not an answer that does not
      // exist: an empty form would send a second answer.
      .OnFail([&f] {
        f.Toast(std::string(kConnectionFailedToast), std::string(kCenter));
      })
      .Send();
}

void THomework::CreateStdHomeworkAnswer(const std::string& HomerkId, const std::string& AnswerId,
                                        const THomeworkAnswerRow* answer) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("پاسخ به تکلیف", kEditPopupTitle);
  f.JsRun(CreateStdHomeworkAnswerForm(HomerkId, AnswerId, answer), kEditPopupContent, false, false);
  f.OpenPopUp(kEditPopup);
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceHomeworkAnswer);
}

void THomework::SabtOrEditStdTaklifAnswer(const std::string& Description,
                                          const std::string& HmwAnswFileN,
                                          const std::string& HmwkAnswerId,
                                          const std::string& HmwkId) {
  if (!IsDigits(HmwkId) || !IsDigits(HmwkAnswerId)) {
    LogError("SabtOrEditStdTaklifAnswer", "not a homework and answer id");
    form_.Functions.Dialog(std::string(kTryAgainDialog));
    return;
  }
  const std::string text = Description == "NULL" ? "" : Description;
  const std::string keep = HmwAnswFileN == kNoFileChosen ? "" : Trimmed(HmwAnswFileN);
  const std::string student = AnsweringStudent();
  attachment_.Send(
      form_, keep, [this, text, HmwkAnswerId, HmwkId, student](const std::string& file) {
        form_.Requester
            .Request({"HomwrkAnswerInUp",
                      {{"HomwrkId", HmwkId},
                       {"HomwrkAnswrId", HmwkAnswerId},
                       {"HomwrkAnswrStdId", student},
                       {"HomwrkAnswrText", text},
                       {"HomwrkAnswrFile", file}},
                      kKindEx})
            .OnOk([this, HmwkId] {
              attachment_.Saved();
              TFunctions& f = form_.Functions;
              f.Toast(kAnswerSentToast, std::string(kCenter));
              // The card's link now opens the stored answer, never a second new one.
              f.SetOnclick("TaklifJadidBtn" + HmwkId, "StdAnswerTaklifOnclick", HmwkId + ",-1");
              BackFunc();
            })
            .Send();
      });
}

}  // namespace kelvo
