#include "classes/PlatformClasses.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "classwork/Homework.h"
#include "net/ApiRequest.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/F7TypeDef.h"
#include "web/FrameWork7Functions.h"
#include "web/FrameWork7HtmlCreate.h"
#include "web/Functions.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"

namespace kelvo {
namespace {

constexpr const char* kSheet = "#SOnlClssSheet";
// The page's own sheet frame; the client writes its toolbar and content.
constexpr const char* kSheetContent = "SOnlClssSheet-pageContent";
constexpr const char* kClassList = "SOnlClssList";
constexpr const char* kVideoList = "VideoCoursesList";
constexpr const char* kSessionsPopup = "edit1-popup";
constexpr const char* kSessionsTitle = "edit1-popup-title";
constexpr const char* kSessionsContent = "edit1-popup-pagecontent";
constexpr const char* kRegistryPopup = "KelvoRegistry";
constexpr const char* kRegistryTitle = "KelvoRegistry-title";
constexpr const char* kRegistryContent = "KelvoRegistry-popup-pagecontent";

constexpr const char* kNoClassesOfGrade = "کلاس آنلاینی برای این پایه تعریف نشده است.";
constexpr const char* kNoOwnClasses = "کلاس آنلاینی برای شما ثبت نشده است!";
constexpr const char* kNoCoursesOfGrade = "درسی برای این پایه تحصیلی تعریف نشده است.";
constexpr const char* kNoVideosOfGrade = "برای این پایه تحصیلی فیلم آموزشی ثبت نشده است.";
constexpr const char* kNoVideosOfCourse =
    "برای این درس در این پایه تحصیلی فیلم آموزشی ثبت نشده است.";
constexpr const char* kNoSessions = "فیلم آموزشی برای نمایش وجود ندارد.";
constexpr const char* kBadWebinarCode = "لطفا کد وبینار را درست وارد نمایید.";

// Users who teach or attend; the host (1) and attendees (3) of a webinar.
constexpr int kWebinarHost = 1;
constexpr int kWebinarAttendee = 3;

std::string Esc(const std::string& text) {
  return EscapeUserText(text);
}
// A one-line title: escaped, its line breaks dropped.
std::string Line(const std::string& text) {
  return NewLineToBr(Esc(text), false);
}
std::string Num(std::int64_t n) {
  return std::to_string(n);
}

std::string Padded(std::int64_t n, std::size_t width) {
  std::string s = std::to_string(n < 0 ? 0 : n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}
std::string ShownDate(std::int64_t yyyymmdd) {
  return DateMask(Padded(yyyymmdd, 8), true);
}
std::string ShownTime(std::int64_t hhmm) {
  return TimeMask(Padded(hhmm, 4), true);
}

std::string TeacherName(const TMemTable& t) {
  return Esc(t.AsString("UserSname") + " " + t.AsString("UserLname"));
}

// A count the server sends as text; anything but a whole number is none.
std::int64_t CountOf(const std::string& text) {
  if (text.empty() || text.size() > 18 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return 0;
  return std::stoll(text);
}

std::string Option(const std::string& value, const std::string& text) {
  return "<option value='" + value + "'>" + text + "</option>";
}

// One option per run of equal values of column, in table order: a value
// that comes back after another one is listed again.
template <class Text>
std::string RunOptions(TMemTable& t, std::string_view column, Text text) {
  std::string out;
  std::int64_t previous = -1;
  for (const auto& row : t.AllRows()) {
    const std::int64_t value = t.ValueIn(row, column).AsInteger();
    if (value == previous) continue;
    previous = value;
    out += Option(Num(value), text(row));
  }
  return out;
}

std::string SquareButton(const std::string& color, const std::string& width,
                         const std::string& picture, const std::string& caption,
                         const std::string& handler) {
  return "<a class='button button-fill color-" + color + "' id='SOnlClssBtn-" + handler +
         "' style='width:" + width +
         ";height:120px;display:flex;flex-direction:column;align-items:center;justify-content:"
         "center;border-radius:12px;margin:5px;line-height:1.6;white-space:normal;text-align:"
         "center' onclick='EducationalBaseSelect(\"" +
         handler + "\")'><img src='" + picture +
         "' style='width:64px;height:64px'><span style='font-size:13px'>" + caption + "</span></a>";
}

// The framed list of the own classes and the sessions: a title row and rows
// of two cells.
std::string FramedCell(const std::string& inside, const std::string& style = "") {
  return "<div class='item-cell' style='padding:4px;border:solid 1px lightgray;" + style + "'>" +
         inside + "</div>";
}
std::string FramedRow(const std::string& cells) {
  return "<div class='item-row text-align-center no-gap' style='font-weight:bold;font-size:13px'>" +
         cells + "</div>";
}
std::string FramedItem(const std::string& id, const std::string& title,
                       const std::string& titleStyle, const std::string& rows) {
  return "<li class='item-divider bg-color-white' style='height:10px'></li><li id='" + id +
         "' style='padding: 0px;border:solid 2px lightgray;'><div class='item-link item-content' "
         "style='padding: 0px;'><div class='item-inner item-cell' style='padding: 0px;font-size: "
         "14px;line-height: 1.8;'><div class='item-row' style='border:solid 1px "
         "lightgray;font-size: 18px;color:#264d73'><div class='item-cell text-align-center' "
         "style='padding-bottom:4px;padding-top:4px;" +
         titleStyle + "'>" + title + "</div></div>" + rows + "</div></div></li>";
}
std::string FramedList(const std::string& items) {
  return "<div class='list media-list no-hairlines' style='margin-top:-1px;padding:5px;'><ul>" +
         items + "</ul></div>";
}
std::string WideButton(const std::string& id, const std::string& caption, std::string_view handler,
                       std::initializer_list<CommandArg> args) {
  return "<center><button class='button font-weight-bold' id='" + id + "' " +
         OnClickCommand(handler, args) +
         " style='background-color:#ecc6d9;color:#993366;width:90%'>" + caption +
         "</button></center>";
}

std::string WebinarInput(const std::string& id, const std::string& label, bool digits) {
  Tf7Input in;
  in.AId = id;
  in.AName = id;
  in.AType = digits ? "number" : "text";
  in.APlaceholder = label;
  in.AOnClick = "KeyPad(\"#" + id + "\")";
  if (digits) {
    in.Arequiredvalidate = "pattern='[0-9]*'";
    in.Amax = "9999999999";
    in.Amin = "0000000000";
  }
  return "<li class='item-content item-input'><div class='item-inner'><div class='item-title "
         "item-label'>" +
         label + "</div><div class='item-input-wrap'>" + F7InputCreate(in) +
         "<span class='input-clear-button'></span></div></div></li>";
}

}  // namespace

// ---- builders ----

std::int64_t SOnlClssRemaining(const TMemTable& t) {
  return std::max<std::int64_t>(
      0, t.AsInteger("SOnlClssCapacity") - CountOf(t.AsString("AudienceCount")));
}

TMemTable::RowFilter SOnlClssCourseAndTeacherFilter(std::int64_t CourseId, std::int64_t TeacherId) {
  return [CourseId, TeacherId](const TMemTable& t, const TMemTable::Row& row) {
    return (CourseId == -1 || t.ValueIn(row, "SOnlClssCourseId").AsInteger() == CourseId) &&
           (TeacherId == -1 || t.ValueIn(row, "SOnlClssTchUserId").AsInteger() == TeacherId);
  };
}

bool IsWebinarCode(const std::string& code) {
  return !code.empty() && code.size() <= 20 &&
         std::all_of(code.begin(), code.end(),
                     [](unsigned char c) { return c >= '0' && c <= '9'; });
}

std::string SOnlClssCreateEBFilter(TMemTable& t) {
  std::string grades;
  std::array<std::string, 3> majors;  // grades 10, 11, 12
  // Every grade gets its option, the first row's too: the rows are grades.
  std::int64_t previous = -1;
  for (const auto& row : t.AllRows()) {
    const std::int64_t grade = t.ValueIn(row, "EduBGradeNum").AsInteger();
    const std::string id = Num(t.ValueIn(row, "EduBId").AsInteger());
    if (grade != previous) {
      grades += "<option class='" + id + "' id ='" + Num(grade) + "' value='" + Num(grade) + "'>" +
                Esc(t.ValueIn(row, "EduBGradeName").AsString()) + "</option>";
      previous = grade;
    }
    if (grade >= 10 && grade <= 12)
      majors[grade - 10] += Option(id, Esc(t.ValueIn(row, "EduBDegreeName").AsString()));
  }
  std::string majorSelects;
  for (int g = 10; g <= 12; ++g)
    majorSelects += "<select class='display-none' id='SOCEduBId-" + Num(g) + "' disabled>" +
                    majors[g - 10] + "</select>";
  return "<div class='card card-outline'><div class='card card-outline'><div class='list "
         "inline-labels no-hairlines-md'><ul><li class='item-content item-input'><div "
         "class='item-media'><i class='material-icons text-color-blue'>widgets</i></div><div "
         "class='item-inner'><div class='item-title item-label'>پایه</div><div "
         "class='item-input-wrap input-dropdown-wrap'><select id='SOCEduBGradeNum' "
         "onchange='SOnlClssEBSelectOnChange()'>" +
         grades +
         "</select></div></div></li><li class='item-content item-input display-none' "
         "id='SOCMajorRow'><div class='item-media'><i class='material-icons "
         "text-color-pink'>widgets</i></div><div class='item-inner'><div class='item-title "
         "item-label'>رشته</div><div class='item-input-wrap input-dropdown-wrap'>" +
         majorSelects +
         "</div></div></li></ul></div></div></div><div class='block'><div class='row' "
         "style='justify-content:center'>" +
         SquareButton("blue", "120px", "../svg/online-learning.svg", "لیست کلاس های آنلاین",
                      "SOnlClssGetList") +
         SquareButton("green", "120px", "../svg/MoviePlayer.svg", "فیلم های آموزشی ",
                      "VideoCoursesCrsSelect") +
         "</div><div class='row' style='justify-content:center'>" +
         SquareButton("orange", "245px", "../svg/MySOnlClassIcon.svg", "کلاس های من",
                      "SOnlClssListUserDefinedCall") +
         "</div></div>";
}

std::string SOnlClssCreateFilter(TMemTable& t) {
  const std::string courses = RunOptions(t, "SOnlClssCourseId", [&t](const TMemTable::Row& row) {
    return Esc(t.ValueIn(row, "CrsName").AsString());
  });
  // The teacher's id is what the filter compares, so it is the option's value.
  const std::string teachers = RunOptions(t, "SOnlClssTchUserId", [&t](const TMemTable::Row& row) {
    return Esc(t.ValueIn(row, "UserSname").AsString() + " " +
               t.ValueIn(row, "UserLname").AsString());
  });
  return "<div class='card' style='background-color:#f4fcff'><div "
         "class='card-content card-content-padding'><div class='row'><div class='col-50'>درس "
         ":<select id='CourseSelect' onchange='SOnlClssCourseAndTecherSelectOnChange()'><option "
         "value='-1' selected='selected'>همه</option>" +
         courses +
         "</select></div><div class='col-50'>مدرس :<select  id='TeacherSelect' "
         "onchange='SOnlClssCourseAndTecherSelectOnChange()'><option value='-1'  "
         "selected='selected' >همه</option>" +
         teachers + "</select></div></div></div></div>";
}

std::string SOnlClssSheetCreate(const std::string& details) {
  return "<div class='toolbar bg-color-blue' style='height:36px'><div class='toolbar-inner'><div "
         "class='right'><a class='link text-color-white' " +
         OnClickCommand("BackFunc", {}) +
         "><i class='icon icon-next ios-only'></i><i "
         "class='material-icons md-only'>chevron_left</i></a></div></div></div><div "
         "class='sheet-modal-inner bg-color-white' id='SOnlClssSheet-sheet-modal-inner'>" +
         details + "</div>";
}

std::string SOnlClssCreateList(TMemTable& t, const TPictureSource& pic) {
  std::string items;
  int k = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string id = Num(t.AsInteger("SOnlClssId"));
    const std::string img = "SOCimg-" + Num(++k);
    items += "<li><a href='#' class='item-link item-content' onclick='SOnlClssSheet(" + id +
             ")'><div class='item-media'><img id='" + img +
             "' style='width: 80px;height:80px;' src='" + Esc(pic(t.AsString("UserPic"), img)) +
             "'></div><div class='item-inner'><div class='item-title-row'><div class='item-title "
             "font-weight-bold'>" +
             Line(t.AsString("SOnlClssTitle")) +
             "</div><div class='item-after'>ادامه</div></div><div class='item-subtitle "
             "text-color-blue font-weight-bold'>مدرس : " +
             TeacherName(t) +
             "</div><div class='item-subtitle row no-gap'><div class='col-65 text-color-green "
             "font-weight-bold'>درس : " +
             Line(t.AsString("CrsName")) + "</div>" +
             (t.AsInteger("SOnlClssCost") == 0
                  ? "<div class='button button-small col-35 text-align-center font-weight-bold' "
                    "style='font-size:14px;color:#ffffff;background-color:#145214;min-width:60px;"
                    "max-width:60px'>رایگان</div>"
                  : "") +
             "</div><div class='item-subtitle row no-gap'><div class='text-color-pink  "
             "font-weight-bold'>تاریخ :" +
             ShownDate(t.AsInteger("SOnlClssDate")) +
             "</div></div><div class='item-subtitle row no-gap'><div class='text-color-red "
             "text-align-left font-weight-bold' id='Audience" +
             id + "' >ظرفیت باقیمانده :" + Num(SOnlClssRemaining(t)) +
             " نفر</div></div></div></a></li>";
  }
  t.First();
  return "<div class='list media-list'><ul>" + items + "</ul></div>";
}

std::string SOnlClssDetailsCreate(TMemTable& t, const TPictureSource& pic, std::int64_t userId) {
  const std::string id = Num(t.AsInteger("SOnlClssId"));
  // Not "SOCimg-" + id: the list names its pictures SOCimg-1, -2, ... and a
  // class id among those numbers would give two elements one id, so that a
  // downloaded picture could land in the other one.
  const std::string img = "SOCSheetImg-" + id;
  const std::int64_t cost = t.AsInteger("SOnlClssCost");
  std::string button;
  if (t.AsInteger("SOnlClssTchUserId") != userId) {
    button = "<div class='button col-45 text-align-center font-weight-bold' id='SOnlClssSabtBtn' ";
    button += t.AsString("SabtnamKarde") != "1"
                  ? "style='font-size:14px;color:#ffffff;background-color:#009933;margin-top:5px' "
                    "onclick='SOnlClssSabtNameOrEnseraf(" +
                        id + ",1)'>ثبت نام</div>"
                  : "style='font-size:12px;color:#ffffff;background-color:#ff0000;margin-top:5px' "
                    "onclick='SOnlClssSabtNameOrEnseraf(" +
                        id + ",0)'>انصراف از ثبت نام</div>";
  }
  const std::string desc = t.AsString("SOnlClassDesc");
  return "<div class='block no-scroolbarwindows' style='overflow-y: scroll !important; "
         "height:400px;'><div class='row no-gap'><img id='" +
         img + "' style='width: 80px;height:80px;' class='col-30' src='" +
         Esc(pic(t.AsString("UserPic"), img)) +
         "'><div class='col-70 font-weight-bold'><label style='font-size:16px'>" +
         Line(t.AsString("SOnlClssTitle")) +
         "</label><br><label style='color:#3333cc'>مدرس : " + TeacherName(t) +
         "</label><br><div class='row no-gap'><div class='col-55 font-weight-bold'><label "
         "style='color:#008080'>درس : " +
         Line(t.AsString("CrsName")) + "</label><br><label style='color:#ff0000'>هزینه : " +
         (cost == 0 ? std::string("رایگان") : Num(cost) + " ریال") + "</label></div>" + button +
         "</div></div></div><br><div class='row no-gap font-weight-bold'><div class='col-45' "
         "style='color:#800000'>تاریخ برگزاری :" +
         ShownDate(t.AsInteger("SOnlClssDate")) +
         "</div><div class='col' style='color:#006600'>زمان شروع :" +
         ShownTime(t.AsInteger("SOnlClssTime")) +
         "</div></div><div class='row no-gap font-weight-bold'><div class='col' "
         "style='color:#993366'>مدت زمان برگزاری :" +
         Num(t.AsInteger("SOnlClssDuration")) +
         " دقیقه </div></div><div class='row no-gap font-weight-bold'><div class='col-45 "
         "text-color-pink  font-weight-bold'>ظرفیت :" +
         Num(t.AsInteger("SOnlClssCapacity")) +
         " نفر</div><div class='col font-weight-bold' style='color:#29a329'>ظرفیت باقیمانده :" +
         Num(SOnlClssRemaining(t)) + " نفر</div></div>" +
         (desc.empty() ? ""
                       : "<div class='text-color-blue font-weight-bold'>توضیحات : " +
                             NewLineToBr(Esc(desc), true) + "</div>") +
         "<br></div>";
}

std::string SOnlClssListUserDefinedCreate(TMemTable& t) {
  std::string items;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::int64_t id = t.AsInteger("SOnlClssId");
    const std::int64_t teacher = t.AsInteger("SOnlClssTchUserId");
    items += FramedItem(
        "OnlClssId-" + Num(id), Line(t.AsString("SOnlClssTitle")), "",
        FramedRow(
            FramedCell("<span style='font-weight: bold;'>دبیر : " + TeacherName(t) + "</span>") +
            FramedCell("درس : " + Line(t.AsString("CrsName")))) +
            FramedRow(FramedCell("تاریخ برگزاری : " + ShownDate(t.AsInteger("SOnlClssDate"))) +
                      FramedCell("ساعت شروع : " + ShownTime(t.AsInteger("SOnlClssTime")))) +
            FramedRow(
                FramedCell(" مدت زمان : " + Num(t.AsInteger("SOnlClssDuration")) + " دقیقه") +
                FramedCell(WideButton("SOnlClssStart-" + Num(id), "شروع کلاس", "SOnlClssOpenUrl",
                                      {static_cast<int>(id), static_cast<int>(teacher)}))));
  }
  t.First();
  return FramedList(items);
}

std::string VideoCoursesListCreate(TMemTable& t, const TPictureSource& pic) {
  std::string items;
  int k = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string id = Num(t.AsInteger("Id"));
    const std::string img = "SOCimg-" + Num(++k);
    // The cover is a file of the file server, fetched into the local folder
    // like every other picture; an address or a path never becomes a source.
    const std::string cover = t.AsString("Cover");
    const std::string src = IsLocalCopyName(cover) ? pic(cover, img) : kCoverPlaceholder;
    items += "<li><a href='#' class='item-link item-content' id='VideoCourse-" + id +
             "' onclick='VideoSessions(" + id + ")'><div class='item-media'><img id='" + img +
             "' style='width: 80px;height:80px;' src='" + Esc(src) +
             "'></div><div class='item-inner'><div class='item-title-row'><div "
             "class='item-title font-weight-bold' id='Title-" +
             id + "'>" + Line(t.AsString("Title")) +
             "</div><div class='item-after'>ادامه</div></div><div class='item-subtitle "
             "text-color-blue font-weight-bold'>مدرس : " +
             Esc(t.AsString("Teacher")) +
             "</div><div class='item-subtitle text-color-green font-weight-bold'>درس : " +
             Esc(t.AsString("CrsName")) + "</div><div class='item-text'>" +
             convert(t.AsString("Description")) + "</div></div></a></li>";
  }
  t.First();
  return "<div class='list media-list'><ul>" + items + "</ul></div>";
}

std::string VideoSessionsListCreate(TMemTable& t) {
  std::string items;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::int64_t id = t.AsInteger("Id");
    items += FramedItem(
        "VS-" + Num(id), Line(t.AsString("Title")), " font-weight: bold",
        FramedRow(FramedCell("<span style='font-weight: bold;'>جلسه : " +
                             Esc(t.AsString("Session")) + "</span>") +
                  FramedCell("فصل : " + Line(t.AsString("Chapter")))) +
            FramedRow(
                FramedCell("تعداد مشاهده : " + Esc(t.AsString("ReviewCount")), "color:#a64dff") +
                FramedCell("امتیاز از 10 : " + Esc(t.AsString("Rate")), "color:#e91e63")) +
            FramedRow(FramedCell(NewLineToBr(Esc(t.AsString("Description")), true),
                                 "color:#006699;padding:12px 0px")) +
            FramedRow(FramedCell(WideButton("VideoSessionBtn-" + Num(id), "مشاهده فیلم این جلسه",
                                            "VideoSessionLink", {static_cast<int>(id)}))));
  }
  t.First();
  return FramedList(items);
}

std::string WebinarPageCreate() {
  Tf7Img logo;
  logo.ASrc = "../img/logo.png";
  logo.AWidth = "90";
  logo.AHeight = "90";
  Tf7Btn join;
  join.AKind = 0;
  join.AId = "WebinarJoinBtn";
  join.AClass = "col button button-fill color-green";
  join.AOnClick = "WebinarJoin()";
  join.AText = " تایید ";
  Tf7Btn back;
  back.AKind = 0;
  back.AClass = "col button button-fill color-red";
  back.AOnClick = CommandScript("BackFunc", {});
  back.AText = " بازگشت ";
  return "<div class='block text-align-center'>" + F7ImgCreate(logo) +
         "</div><div id='RgstListBox'><form class='list inline-labels' id='RgstList' "
         "onsubmit='WebinarJoin(); return false;'><ul>" +
         WebinarInput("RgstSName", "نام", false) +
         WebinarInput("RgstLName", "نام خانوادگی", false) +
         "<li class='item-content'><div class='item-inner'><div "
         "style='font-size:12px;color:red'>*لطفا کدی را  که از طرف برگزار کننده وبینار دریافت "
         "کرده اید، را وارد نمایید.</div></div></li>" +
         WebinarInput("RgstSchlcode", "کد وبینار", true) +
         "</ul></form></div><div id='ClassListCard'></div><div class='display-none' "
         "id='FScriptGateRgstUser'></div><div class='block'><div class='row' id='RgstBtns'>" +
         F7BtnCreate(join) + F7BtnCreate(back) + "</div></div>";
}

// ---- the feature ----

TPlatformClasses::TPlatformClasses(TMainForm& form, TNavigation& navigation)
    : form_(form), navigation_(navigation) {
  RegisterHandlers();
  RegisterPlaces();
}

TPlatformClasses::~TPlatformClasses() = default;

void TPlatformClasses::RegisterHandlers() {
  CommandTable& c = form_.Commands();
  c.Register("SOnlClssGetEducationalBase", this, &TPlatformClasses::SOnlClssGetEducationalBase);
  c.Register("SOnlClssGetList", this, &TPlatformClasses::SOnlClssGetList);
  c.Register("SOnlClssFilterCrsAndTeach", this, &TPlatformClasses::SOnlClssFilterCrsAndTeach);
  c.Register("SOnlClssSheet", this, &TPlatformClasses::SOnlClssSheet);
  c.Register("KelvoOnlClssAudienceInUp", this, &TPlatformClasses::KelvoOnlClssAudienceInUp);
  c.Register("SOnlClssListUserDefinedCall", this, &TPlatformClasses::SOnlClssListUserDefinedCall);
  c.Register("SOnlClssOpenUrl", this, &TPlatformClasses::SOnlClssOpenUrl);
  c.Register("VideoCoursesCrsSelect", this, &TPlatformClasses::VideoCoursesCrsSelect);
  c.Register("VideoCoursesList", this, &TPlatformClasses::VideoCoursesList);
  c.Register("VideoSessionsList", this, &TPlatformClasses::VideoSessionsList);
  c.Register("VideoSessionLink", this, &TPlatformClasses::VideoSessionLink);
  c.Register("Webinar", this, &TPlatformClasses::Webinar);
  c.Register("WebinarOpenUrl", this, &TPlatformClasses::WebinarOpenUrl);
}

// 700 and 701 are the school's online classes' places too, and their back
// steps (closing the list popup and the edit popup) serve this area as well.
void TPlatformClasses::RegisterPlaces() {
  navigation_.SetClosesSheet({kPlaceServiceClassSheet}, kSheet);
  navigation_.SetClosesPopup({kPlaceVideoSessions}, kSessionsPopup);
}

void TPlatformClasses::SignOut() {
  TMemTable& t = form_.SOnlClssMemTable;
  t.SetFiltered(false);
  t.SetFilter({});
  t.SetFields({});
  videoCourses_.SetFields({});
  ownClasses_.SetFields({});
}

void TPlatformClasses::ConnectionToast() {
  form_.Functions.Toast(std::string(kConnectionFailedToast), std::string(kCenter));
}

TOnlineClasses& TPlatformClasses::Meetings() {
  return *form_.Feature<TOnlineClasses>();
}

void TPlatformClasses::SOnlClssGetEducationalBase() {
  form_.Requester.Request({"SOnlClssEducationalBaseSelect", {}, kKindOp})
      .OnRows([this](TMemTable& t) {
        TFunctions& f = form_.Functions;
        f.SimpleJsRun("کلاس آنلاین کلوو", kFirstTabTitle);
        f.SimpleJsRun(SOnlClssCreateEBFilter(t), kFirstTabContent);
        f.SimpleJsRun("", kFirstTabFab);
        navigation_.PushUnlessOnTop(kPlaceOnlineClasses);
        f.OpenPopUp(kFirstTabPopup);
        form_.SetStatuseBarColor(0);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

void TPlatformClasses::SOnlClssGetList(int SOnlClssEduBId) {
  TMemTable& table = form_.SOnlClssMemTable;
  form_.Requester
      .Request({"SOnlClssSelect",
                {{"SOnlClssEduBId", Num(SOnlClssEduBId)},
                 {"UserId", Num(form_.UserID)},
                 {"Rol", Num(form_.CurentUser)}},
                kKindOp})
      .Into(table)
      .OnRows([this](TMemTable& t) {
        // A new list starts unfiltered, whatever the last one was left with.
        t.SetFiltered(false);
        t.SetFilter({});
        TFunctions& f = form_.Functions;
        f.SimpleJsRun("کلاس های آنلاین کلوو", kEditPopupTitle);
        f.SimpleJsRun(SOnlClssCreateFilter(t) +
                          "<div class='card card-outline'><div class='card-content "
                          "card-content-padding' id='SOnlClssList'>" +
                          SOnlClssCreateList(t, form_.PicIsExist) + "</div></div>",
                      kEditPopupContent);
        navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
        f.OpenPopUp(kEditPopup);
      })
      .OnEmpty([this] { form_.Functions.Toast(kNoClassesOfGrade, std::string(kCenter)); })
      .Send();
}

void TPlatformClasses::SOnlClssFilterCrsAndTeach(int CourseId, int TeacherId) {
  TMemTable& t = form_.SOnlClssMemTable;
  t.SetFiltered(false);
  t.SetFilter(SOnlClssCourseAndTeacherFilter(CourseId, TeacherId));
  t.SetFiltered(CourseId != -1 || TeacherId != -1);
  form_.Functions.SimpleJsRun(SOnlClssCreateList(t, form_.PicIsExist), kClassList);
}

void TPlatformClasses::SOnlClssSheet(const std::string& SOnlClssId) {
  const std::int64_t id = CommandArgToInt(SOnlClssId);
  TMemTable& t = form_.SOnlClssMemTable;
  if (id <= 0 || !t.Active() || !t.Locate("SOnlClssId", Num(id))) {
    LogError("SOnlClssSheet", "no class " + SOnlClssId.substr(0, 40) + " in the list shown");
    return;
  }
  navigation_.PushUnlessOnTop(kPlaceServiceClassSheet);
  form_.Functions.SimpleJsRun(
      SOnlClssSheetCreate(SOnlClssDetailsCreate(t, form_.PicIsExist, form_.UserID)), kSheetContent);
  OpenSheet(form_.Functions, kSheet);
}

void TPlatformClasses::CountAudience(std::int64_t id, const std::string& flag) {
  TMemTable& t = form_.SOnlClssMemTable;
  const bool filtered = t.Filtered();
  // The class whose id went out, not whichever row is current by now.
  t.SetFiltered(false);
  if (!t.Locate("SOnlClssId", Num(id))) {
    t.SetFiltered(filtered);
    return;
  }
  const std::int64_t count = CountOf(t.AsString("AudienceCount")) + (flag == "0" ? -1 : 1);
  t.Edit();
  t.SetString("AudienceCount", Num(std::max<std::int64_t>(0, count)));
  t.SetString("SabtnamKarde", flag);
  t.Post();
  const std::string remaining = Num(SOnlClssRemaining(t));
  t.SetFiltered(filtered);
  if (t.RecordCount() > 0 && !t.Locate("SOnlClssId", Num(id))) t.First();
  form_.Functions.SimpleJsRun("ظرفیت باقیمانده :" + remaining, "Audience" + Num(id));
}

void TPlatformClasses::KelvoOnlClssAudienceInUp(const std::string& SOnlClssId,
                                                const std::string& ParticipationFlag) {
  const std::int64_t id = CommandArgToInt(SOnlClssId);
  if (id <= 0 || (ParticipationFlag != "0" && ParticipationFlag != "1")) {
    LogError("KelvoOnlClssAudienceInUp",
             "refused: " + SOnlClssId.substr(0, 40) + " " + ParticipationFlag.substr(0, 8));
    return;
  }
  form_.Requester
      .Request({"SOnlClssAudienceInUp",
                {{"UserId", Num(form_.UserID)},
                 {"SOnlClssId", Num(id)},
                 {"ParticipationFlag", ParticipationFlag}},
                kKindOp})
      .OnMessage("ExecFlag",
                 [this, id, ParticipationFlag] {
                   CountAudience(id, ParticipationFlag);
                   // Only the sheet closes; another place the user opened
                   // meanwhile stays.
                   if (navigation_.Top() == kPlaceServiceClassSheet) navigation_.BackFunc();
                 })
      .Send();
}

void TPlatformClasses::SOnlClssListUserDefinedCall(int SOnlClssEduBId) {
  form_.Requester
      .Request({"SOnlClssListUserDefined",
                {{"SOnlClssEduBId", Num(SOnlClssEduBId)},
                 {"UserId", Num(form_.UserID)},
                 {"Rol", Num(form_.CurentUser)}},
                kKindOp})
      .Into(ownClasses_)
      .OnRows([this](TMemTable& t) {
        TFunctions& f = form_.Functions;
        f.SimpleJsRun("کلاس های آنلاین من", kEditPopupTitle);
        f.SimpleJsRun(SOnlClssListUserDefinedCreate(t), kEditPopupContent);
        navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
        f.OpenPopUp(kEditPopup);
      })
      .OnEmpty([this] { form_.Functions.Toast(kNoOwnClasses, std::string(kCenter)); })
      .Send();
}

void TPlatformClasses::SOnlClssOpenUrl(int SOnlClssId, int TeacherUserId) {
  // The waiting room names the class; its row is in the list shown.
  std::pair<std::string, std::string> joining;
  if (ownClasses_.Active() && ownClasses_.Locate("SOnlClssId", Num(SOnlClssId)))
    joining = {ownClasses_.AsString("SOnlClssTitle"),
               ShownTime(ownClasses_.AsInteger("SOnlClssTime"))};
  form_.Requester
      .Request({"KelvoOnlClassLinkCreate",
                {{"SOnlClssId", Num(SOnlClssId)},
                 {"UserId", Num(form_.UserID)},
                 {"TeacherUserId", Num(TeacherUserId)}},
                kKindOp})
      .OnRows([this, TeacherUserId, joining](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "ExecFlag");
        if (answer.Success) {
          const std::string url = t.AsString("SOnlClssUrl");
          const std::string check = t.AsString("CheckStartClass");
          const bool teaches = form_.UserID == TeacherUserId;
          Meetings().CreateMeetingThen(t.AsString("SOnlClssUrlCreateClass"),
                                       [this, url, check, teaches, joining] {
                                         if (teaches) {
                                           Meetings().OpenOnlClassURL(url);
                                           return;
                                         }
                                         Meetings().SetJoining(joining.first, joining.second);
                                         Meetings().OnlineClassIsCreated(url, check, false);
                                       });
        }
        ShowMessageAnswer(form_.Functions, answer);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

void TPlatformClasses::VideoCoursesCrsSelect(int EduBId) {
  form_.Requester.Request({"CourseSelectByEduBId", {{"EduBId", Num(EduBId)}}, kKindOp})
      .OnRows([this, EduBId](TMemTable& t) {
        TFunctions& f = form_.Functions;
        f.SimpleJsRun("فیلم آموزشی", kEditPopupTitle);
        f.SimpleJsRun(CreateParentHomeworkCourse(t, "VideoCoursesSelect(" + Num(EduBId) + ")") +
                          "<div id='VideoCoursesList'></div>",
                      kEditPopupContent);
        navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
        f.OpenPopUp(kEditPopup);
        VideoCoursesList(-1, EduBId);
      })
      .OnEmpty([this] { form_.Functions.Toast(kNoCoursesOfGrade, std::string(kCenter)); })
      .Send();
}

void TPlatformClasses::VideoCoursesList(int CrsId, int EduBId) {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"VideoCoursesSelectForKelvo",
                {{"CourseId", Num(CrsId)}, {"SchoolId", "-1"}, {"EduBId", Num(EduBId)}},
                kKindOp})
      .Into(videoCourses_)
      .OnRows([this, &f](TMemTable& t) {
        f.SimpleJsRun(VideoCoursesListCreate(t, form_.PicIsExist), kVideoList);
      })
      .OnEmpty([&f, CrsId] {
        f.CardDoesNotExistCreate(CrsId == -1 ? kNoVideosOfGrade : kNoVideosOfCourse, kVideoList,
                                 "");
      })
      .OnFail([&f] { f.CardConnectproblemCreate(std::string(kConnectionFailedToast), kVideoList); })
      .Send();
}

void TPlatformClasses::VideoSessionsList(int VideoCourseId) {
  form_.Requester.Request({"GetVideoSessions", {{"VideoCourseId", Num(VideoCourseId)}}, kKindOp})
      .OnRows([this, VideoCourseId](TMemTable& t) {
        TFunctions& f = form_.Functions;
        std::string title = "جلسات فیلم آموزشی";
        if (videoCourses_.Active() && videoCourses_.Locate("Id", Num(VideoCourseId)))
          title = Line(videoCourses_.AsString("Title"));
        f.SimpleJsRun(title, kSessionsTitle);
        f.SimpleJsRun(VideoSessionsListCreate(t), kSessionsContent);
        navigation_.PushUnlessOnTop(kPlaceVideoSessions);
        f.OpenPopUp(kSessionsPopup);
      })
      .OnEmpty([this] { form_.Functions.Toast(kNoSessions, std::string(kCenter)); })
      .Send();
}

void TPlatformClasses::VideoSessionLink(int VideoSessioanId) {
  form_.Requester
      .Request({"GetVideoSessionLink",
                {{"VideoSessioanId", Num(VideoSessioanId)}, {"UserId", Num(form_.UserID)}},
                kKindOp})
      .OnRows([this](TMemTable& t) {
        const std::string link = t.AsString("Link");
        // A video is a web page like any other: the desktop's own browser,
        // never a program started from what the server sent.
        if (!IsHttpAddress(link)) {
          LogError("VideoSessionLink", "not a web address: " + link.substr(0, 200));
          ConnectionToast();
          return;
        }
        form_.Functions.ToastWithIcon("در حال بارگذاری...", "center", 3000, "cached",
                                      "material-icons", false);
        form_.OpenURL(link, "");
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

void TPlatformClasses::Webinar() {
  TFunctions& f = form_.Functions;
  form_.SetStatuseBarColor(0);
  f.SimpleJsRun("وبینار کلوو", kRegistryTitle);
  f.OpenPopUp(kRegistryPopup);
  navigation_.PushUnlessOnTop(kPlaceWebinar);
  f.SimpleJsRun(WebinarPageCreate(), kRegistryContent);
}

void TPlatformClasses::WebinarOpenUrl(const std::string& OnlClssCode,
                                      const std::string& UserFirstName,
                                      const std::string& UserLastName) {
  // Persian digits are the same code; a code stays the digits typed.
  const std::string code = NumberToAscii(OnlClssCode);
  if (!IsWebinarCode(code)) {
    form_.Functions.Toast(kBadWebinarCode, std::string(kCenter));
    return;
  }
  form_.Requester
      .Request({"WebinarUrl",
                {{"OnlClssCode", code},
                 {"UserFirstName", UserFirstName},
                 {"UserLastName", UserLastName}},
                kKindOp})
      .OnRows([this](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "ExecFlag");
        if (answer.Success) {
          const int role = static_cast<int>(t.AsInteger("UserRol"));
          const std::string create = t.AsString("OnlClssUrlCreateClass");
          const std::string url = t.AsString("OnlClssUrl");
          // For an attendee the second address tells whether the meeting runs.
          auto open = [this, role, url, create] {
            if (role == kWebinarAttendee)
              Meetings().OnlineClassIsCreated(url, create, true);
            else
              Meetings().OpenOnlClassURL(url);
          };
          if (role == kWebinarHost)
            Meetings().CreateMeetingThen(create, open);
          else
            open();
        }
        ShowMessageAnswer(form_.Functions, answer);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

}  // namespace kelvo
