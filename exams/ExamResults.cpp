#include "exams/ExamResults.h"

#include <cstdio>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "exams/ExamAuthoring.h"
#include "exams/ExamPage.h"
#include "exams/ExamTaking.h"
#include "screens/Roles.h"
#include "util/RequiredFuncPackage.h"
#include "web/PageCommand.h"

namespace kelvo {
namespace {

constexpr const char* kProblemCard = "EXamProblemCard";

std::string RetryCard(int flag) {
  return "<br><br><div class='card card-outline'><div class='card-content'><center><p "
         "class='text-align-center'>لطفا دوباره تلاش نمایید.<br>برای تلاش مجدد کلیک "
         "کنید.<center><a class='link' " +
         OnClickCommand("ExamListForStdDrow", {flag}) +
         "><i class='icon material-icons color-red'>refresh</i></a></center></p></center></div>"
         "</div>";
}

std::string LoadingCard() {
  return "<br><br><div id='" + std::string(kProblemCard) +
         "'><center><div class='card card-outline'><div class='card-content "
         "card-content-padding'><center><a ><i class='icon material-icons'>cached</i></a></center>"
         "<p>در حال بارگذاری آزمون ...</p></div></div></center></div>";
}

std::string Row(const std::string& style, const std::string& text) {
  return "<div class='item-row'><div class='item-cell' " + style + text + "</div></div>";
}

std::string KindRow(int kind) {
  if (kind == 0)
    return Row("style='font-weight: bold;color:#e68a00'>", "نوع: آنلاین  به همراه طراحی سوال");
  if (kind == 2)
    return Row("style='font-weight: bold;color:#e68a00'>", "نوع: آنلاین  بدون طراحی سوال");
  if (kind == 1) return Row("style='color: #e68a00'>", "نوع: کتبی");
  return "";
}

std::string DateRows(const TMemTable& t, const TMemTable::Row& r) {
  const std::string start = ExamDateText(t.ValueIn(r, "ExmStartDate").AsString());
  const std::string end = ExamDateText(t.ValueIn(r, "ExmEndDate").AsString());
  const std::string time = ExamTimeText(t.ValueIn(r, "ExmStartTime").AsString());
  const std::string stop = ExamTimeText(t.ValueIn(r, "ExmStopTime").AsString());
  if (t.ValueIn(r, "ExmStartDate").AsString() == t.ValueIn(r, "ExmEndDate").AsString())
    return "<div class='item-row'><div class='item-cell text-color-blue'>تاریخ برگزاری دقیقا در "
           "تاریخ: &nbsp;<span>" +
           start + "</span></div></div>" +
           Row("style='color:#cc6699'>", "و ساعت شروع : &nbsp; <span> " + time + "</span>");
  return "<div class='item-row'><div class='item-cell'><span style='color:#cc6699'>شروع آزمون "
         ":</span>&nbsp;<span  class='text-color-blue'>از تاریخ&nbsp;" +
         start + "</span> <span class='text-color-blue'>و ساعت &nbsp;" + time +
         "</span> </div></div><div class='item-row'><div class='item-cell' ><span "
         "style='color:#cc6699'>پایان آزمون :</span>&nbsp;<span  class='text-color-blue'>در "
         "تاریخ&nbsp;" +
         end + "</span>&nbsp;<span class='text-color-blue'>و ساعت &nbsp;" + stop +
         "</span></div></div>";
}

std::string ResultCell(const std::string& colourPart, const std::string& label,
                       const std::string& value) {
  return "<div class='item-cell' style='padding-bottom:2px;padding-top:2px;" + colourPart + label +
         "<span style='font-weight: bold;font-size: 16px;'>&nbsp;" + value + "</span></div>";
}

std::string ResultBox(const TMemTable& t, const TMemTable::Row& r) {
  const auto count = t.ValueIn(r, "StdExmQuestionCount").AsInteger();
  const auto correct = t.ValueIn(r, "StdExmCorectCount").AsInteger();
  const auto wrong = t.ValueIn(r, "StdExmwrongCount").AsInteger();
  return "<div class='item-row' style='margin-top:8px;border:solid 1px lightgray'>" +
         ResultCell("color: #009933;border-left:solid 1px lightgray;'>&nbsp;&nbsp;",
                    "تعداد پاسخ صحیح : ", std::to_string(correct)) +
         ResultCell("color: #e60000'>", "تعداد پاسخ نادرست : ", std::to_string(wrong)) +
         "</div><div class='item-row'  style='border-right:solid 1px lightgray;border-left:solid "
         "1px lightgray;border-bottom:solid 1px lightgray'>" +
         ResultCell("color: #cc7a00;border-left:solid 1px lightgray;'>&nbsp;&nbsp;",
                    "سوالات بدون پاسخ : ", std::to_string(count - correct - wrong)) +
         ResultCell("color:#3399ff'>", "نمره منفی : ",
                    t.ValueIn(r, "ExamNegativeFlag").AsBoolean() ? "دارد." : "ندارد.") +
         "</div><div class='item-row' style='border-right:solid 1px lightgray;border-left:solid "
         "1px lightgray;border-bottom:solid 1px lightgray;font-size: 18px;color:#264d73'><div "
         "class='item-cell text-align-center' style='padding-bottom:4px;padding-top:4px;'> نمره "
         "شما در این آزمون : <span style='font-weight: bold;'>&nbsp;" +
         EscapeUserText(t.ValueIn(r, "StdMark").AsString()) + "</span></div></div>";
}

std::string Description(const TMemTable& t, const TMemTable::Row& r) {
  std::string html = KindRow(static_cast<int>(t.ValueIn(r, "ExamType").AsInteger()));
  html += DateRows(t, r);
  html += "<div class='item-row'><div class='item-cell text-color-green'> مدت زمان آزمون: <span> " +
          std::to_string(t.ValueIn(r, "ExmTime").AsInteger()) + " دقیقه</span></div></div>";
  if (t.ValueIn(r, "ExamNegativeFlag").AsBoolean())
    html += Row("style='color:#5667bb'>", "نمره منفی دارد.");
  if (!t.ValueIn(r, "ExamPDFfile").AsString().empty())
    html += Row("style='font-weight: bold;color:#993366'>", "برای این آزمون فایل ضمیمه شده است.");
  if (!t.ValueIn(r, "ExamShowResult").AsBoolean())
    html += Row("style='font-weight:;color:#0077b3'>", "نتیجه ی این آزمون قابل مشاهده نمی باشد.");
  if (t.ValueIn(r, "ExamRandom").AsBoolean())
    html += Row("style='font-weight:;color:#660066'>",
                "سوالات این آزمون به صورت تصادفی نمایش داده خواهد شد.");
  return html;
}

std::string ViewButton(int examId, const char* caption) {
  return "<button class='button text-color-blue popup-open' data-popup='.AzmonIn' " +
         OnClickCommand("EXamEditOpen", {examId, 0}) + " >" + caption + "</button>";
}

// A queued exam offers no second start or submission: it opens read-only with
// the answers that wait to be sent.
std::string Buttons(const TMemTable& t, const TMemTable::Row& r, int examId, bool hasResult,
                    bool queued) {
  if (hasResult) return ViewButton(examId, "مشاهده نتیجه");
  const auto state = t.ValueIn(r, "ExpirationDateFlag").AsInteger();
  if (state == 1) {
    std::string html = ViewButton(examId, "مشاهده سوالات");
    if (t.ValueIn(r, "ExamShowResult").AsBoolean() && !queued)
      html +=
          "<button class='button text-color-green' onclick='ConfirmDialog(\" درصورت ثبت نهایی "
          "نمره آزمون برای شما ثبت خواهد شد.آیا از ثبت نهایی مطمئن هستید؟\"," +
          std::to_string(kPlaceExamPage) + ",\"" + std::to_string(examId) +
          "/1\")' >ثبت نهایی</button>";
    return html;
  }
  if (state == 2)
    return "<button class='button' style='color:#29a3a3' " +
           OnClickCommand("EXamEditOpen", {examId, 1}) + " >" +
           (queued ? "مشاهده پاسخ ها" : "شروع آزمون") + "</button>";
  return "";
}

std::string StudentListItem(const TMemTable& t, const TMemTable::Row& r, int flag,
                            const std::set<int>& queuedExams) {
  const int examId = static_cast<int>(t.ValueIn(r, "ExmId").AsInteger());
  const std::string id = "Ac" + std::to_string(examId);
  const bool hasResult = !t.ValueIn(r, "StdMark").AsString().empty();
  const bool queued = !hasResult && queuedExams.count(examId) > 0;
  std::string html = "<li class='accordion-item' onclick='Accordion(\"#" + id + "\")' id='" + id +
                     "'" + (hasResult ? " style='background-color:#f5fcfc' " : "") +
                     "><a href='#' class='item-link item-content'><div class='item-inner "
                     "item-cell' style='font-size: 14px;'><div class='item-title-row'><div "
                     "class='item-text' style='font-size: 18px;font-weight:bold;color:black;"
                     "width:100%'>" +
                     ExamTitleText(t.ValueIn(r, "ExmTitle").AsString()) + "</div></div>";
  if (queued)
    html += Row("style='font-weight:bold;color:#e68a00'>",
                "( ثبت نهایی این آزمون در صف ارسال است و به طور خودکار انجام خواهد شد )");
  else if (!hasResult && flag == 2)
    html +=
        "<div class='item-row' style='margin-top:8px'><div class='item-cell' "
        "style='font-weight:bold;color:#cc0000'>( در این آزمون نتیجه ای برای شما ثبت نشده است "
        ")</div></div>";
  html +=
      "<div class='item-row' style='margin-top:8px'><div class='item-cell' "
      "style='font-weight:bold;color:#009999'>درس: " +
      EscapeUserText(t.ValueIn(r, "CrsName").AsString()) + "</div></div>";
  html +=
      hasResult && t.ValueIn(r, "ExamShowResult").AsBoolean() ? ResultBox(t, r) : Description(t, r);
  html += "</div></a>";
  if (t.ValueIn(r, "ExamType").AsInteger() != 1)
    html +=
        "<div class='accordion-item-content' style='background-color:#f2f2f2'><div "
        "class='block'><p class='segmented '>" +
        Buttons(t, r, examId, hasResult, queued) + "</p></div></div>";
  return html + "</li>";
}

std::string ResultLabel(const std::string& label, const std::string& value,
                        const std::string& colour) {
  return "<div class='col-50' style='font-size:14px;'><label style='color:" + colour + "'>" +
         label + "</label><label style='color:" + colour + ";font-weight:bold;font-size:16px'>" +
         value + "</label></div>";
}

}  // namespace

// ---- builders ----

std::string ExamTitleText(const std::string& title) {
  std::string escaped = EscapeUserText(title), out;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '\r' && i + 1 < escaped.size() && escaped[i + 1] == '\n') {
      out += "&#13;&#10;";
      ++i;
    } else {
      out += escaped[i];
    }
  }
  return out;
}

std::string ExamListSegmentedCreate(int ExamSlistFlag) {
  auto button = [ExamSlistFlag](int view, const char* caption) {
    return "<button class='button button-outline " +
           std::string(view == ExamSlistFlag ? "button-active" : "") + "' " +
           OnClickCommand("ExamListForStdDrow", {view}) + " >" + caption + "</button>";
  };
  return "<center><p class='segmented color-blue' style='width:95%;margin-top:-6px'>" +
         button(1, "لیست آزمون های جدید") + button(2, "لیست آزمون های گذشته") + "</p></center><br>";
}

std::string ExamListCreateForStd(const TMemTable& table, int ExamSlistFlag,
                                 const std::set<int>& queuedExams) {
  std::string html = ExamListSegmentedCreate(ExamSlistFlag) +
                     "<div class='list media-list  accordion-list' style='margin-top:-18px'><ul>";
  for (const auto& row : table.AllRows())
    html += StudentListItem(table, row, ExamSlistFlag, queuedExams);
  return html + "</ul></div>";
}

std::string ExamStudentsResultHtml(const TMemTable& t,
                                   const std::function<std::string(const std::string&)>& picture) {
  std::string html =
      "<div class='list no-hairlines no-hairlines-between media-list card card-outline' "
      "style='margin-top: 0px'><ul>";
  for (const auto& r : t.AllRows()) {
    const std::string name = EscapeUserText(t.ValueIn(r, "UserSname").AsString() + " " +
                                            t.ValueIn(r, "UserLname").AsString());
    const std::string pic = EscapeUserText(picture(t.ValueIn(r, "UserPic").AsString()));
    const std::string mark = t.ValueIn(r, "StdMark").AsString();
    if (mark.empty()) {
      html +=
          "<li style='border-bottom:1px solid lightgray;background-color:#faf4f1'><div "
          "class='item-content'><div class='item-media'><img style='border-radius: 20%;' "
          "width='48' src='" +
          pic +
          "'/></div><div class='item-inner'><div class='item-title-row'><div "
          "class='item-title' style='color:#000;'>" +
          name + "</div><div class='item-after'>شرکت نکرده است.</div></div></div></div></li>";
      continue;
    }
    const int count = static_cast<int>(t.ValueIn(r, "StdExmQuestionCount").AsInteger());
    const int correct = static_cast<int>(t.ValueIn(r, "StdExmCorectCount").AsInteger());
    const int wrong = static_cast<int>(t.ValueIn(r, "StdExmwrongCount").AsInteger());
    // The mark travels by the student's id: the handler finds it in the
    // loaded list, so no server text rides in the command.
    html +=
        "<li style='border-bottom:1px solid lightgray'><a class='item-content item-link' " +
        OnClickCommand("EXamStudentResult", {static_cast<int>(t.ValueIn(r, "UserId").AsInteger()),
                                             CommandArg(mark), count, correct, wrong}) +
        " ><div class='item-media'><img style='border-radius: 10%;' width='48' src='" + pic +
        "'/></div><div class='item-inner'><div class='item-title-row'><div class='item-title' "
        "style='color:#000;'>" +
        name +
        "</div></div><div class='item-subtitle text-color-blue row no-gap' style='margin: 5px "
        "0px;'><div class='col-50'><label style='font-weight:bold;font-size:14px'>نمره آزمون "
        ":</label> <label style='font-weight:bold;font-size:14px'>" +
        EscapeUserText(mark) + "</label></div>" +
        ResultLabel("تعداد سوالات: ", std::to_string(count), "#7a7a52") +
        ResultLabel("پاسخ صحیح: ", std::to_string(correct), "#009933") +
        ResultLabel("پاسخ نادرست: ", std::to_string(wrong), "#cc0000") + "</div></div></a></li>";
  }
  return html + "</ul></div>";
}

// ---- the feature ----

TExamResults::TExamResults(TMainForm& form)
    : form_(form), navigation_(*form.Feature<TNavigation>()) {
  RegisterCommands();
  form_.Sections.Set("ExamListForStdDrow", [this](const TSectionArgs& a) {
    ExamListForStdDrow(CommandArgToInt(a.at(0)));
  });
  navigation_.SetBackAction({kPlaceExamResults}, [this](const BackStep&) {
    for (const char* id : {"ExmDownloadBtn", "PaskNameBtn"})
      form_.Functions.AddOrRemoveClass(true, "display-none", id);
    ExamStdResultList(Taking().CurentExamId());
  });
  navigation_.SetBackAction({kPlaceExamAnswerSheet},
                            [this](const BackStep&) { ExamStdPasoknameForteacher(); });
}

void TExamResults::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("ExamListForStdDrow", this, &TExamResults::ExamListForStdDrow);
  c.Register("ExamStdResultList", this, &TExamResults::ExamStdResultList);
  c.Register("EXamStudentResult", this, &TExamResults::EXamStudentResult);
  c.Register("ExamStdPasoknameForteacher", this, &TExamResults::ExamStdPasoknameForteacher);
  c.Register("ExamStdPasokhname", this, &TExamResults::ExamStdPasokhname);
}

TExamTaking& TExamResults::Taking() {
  return *form_.Feature<TExamTaking>();
}

void TExamResults::ExamListForStdDrow(int ExamSlistFlag) {
  TFunctions& f = form_.Functions;
  // The tile opens the popup with no title of its own; the teacher's list sets one.
  f.SimpleJsRun("آزمون", "Azmon-popup-title");
  f.SimpleJsRun(ExamListSegmentedCreate(ExamSlistFlag) + LoadingCard(), kExamsPopupContent);
  form_.Requester
      .Request(
          {"ExamListForStdV2",
           {{"StdId", std::to_string(form_.StdID)}, {"ListFlag", std::to_string(ExamSlistFlag)}},
           kKindOp})
      .Into(form_.ExamMemTable)
      .OnEmpty([this] { form_.Functions.CardDoesNotExistCreate(kNoExamText, kProblemCard, ""); })
      .OnRows([this, ExamSlistFlag](TMemTable& exams) {
        if (form_.CurentUser != kParent && form_.CurentUser != kStudent) return;
        form_.Functions.SimpleJsRun(
            ExamListCreateForStd(exams, ExamSlistFlag, Taking().QueuedExams()), kExamsPopupContent);
        Taking().ExmQstAnswrBufferToServer();
      })
      .OnFail([this, ExamSlistFlag] {
        form_.Functions.SimpleJsRun(
            ExamListSegmentedCreate(ExamSlistFlag) + RetryCard(ExamSlistFlag), kExamsPopupContent);
      })
      .Send();
}

void TExamResults::ExamStdResultList(int ExamId) {
  TFunctions& f = form_.Functions;
  f.OpenPopUp(kExamPagePopup);
  navigation_.PushUnlessOnTop(kPlaceExamPage);
  f.SimpleJsRun("لیست دانش آموزان", kExamPageTitle);
  Taking().SetCurentExamId(ExamId);
  form_.Requester
      .Request(
          {"ExamStudentsListWithResult",
           {{"Exid", std::to_string(ExamId)}, {"ClassId", std::to_string(form_.CurentClassId)}},
           "OP"})
      .OnEmpty(
          [this] { form_.Functions.CardDoesNotExistCreate(kNoStudentsText, kExamPageContent, ""); })
      .OnRows([this](TMemTable& students) {
        auto picture = [this](const std::string& pic) {
          return form_.PicIsExist ? form_.PicIsExist(pic, "0") : pic;
        };
        form_.Functions.SimpleJsRun(ExamStudentsResultHtml(students, picture), kExamPageContent);
      })
      .OnFail([this] { form_.Functions.SimpleJsRun("", kExamPageContent); })
      .Send();
}

void TExamResults::EXamStudentResult(int StdUserId, const std::string& StdMark,
                                     int StdExmQuestionCount, int StdExmCorectCount,
                                     int StdExmwrongCount) {
  const TResultNumbers numbers{StdMark, StdExmQuestionCount, StdExmCorectCount, StdExmwrongCount};
  auto opened = [this] {
    navigation_.PushUnlessOnTop(kPlaceExamResults);
    form_.Functions.SimpleJsRun("نتیجه آزمون", kExamPageTitle);
  };
  form_.Requester
      .Request({"ExamSelectV2Teacher",
                {{"Exid", std::to_string(Taking().CurentExamId())},
                 {"StdUserId", std::to_string(StdUserId)}},
                "op"})
      .Into(form_.ExamQstionMemTable)
      .OnRows([this, opened, numbers](TMemTable&) {
        opened();
        TExamTaking& taking = Taking();
        taking.ExamPanelContentCreate(0);
        taking.StudentExamResult = taking.ExamPanelResultCreate(numbers);
        form_.Functions.SimpleJsRun(taking.StudentExamResult, kExamResultHolder);
        if (auto* page = form_.Feature<TExamPage>()) page->ExamIconCreate(0);
      })
      .OnEmpty(opened)
      .OnFail([this, opened] {
        opened();
        form_.Functions.CardConnectproblemCreate(kAskSupportText, kExamPageContent);
      })
      .Send();
}

void TExamResults::ExamStdPasoknameForteacher() {
  if (navigation_.Top() == kPlaceExamAnswerSheet) {
    std::vector<int> codes = form_.Stack.Codes();
    codes.pop_back();
    navigation_.ResetStack(std::move(codes));
  }
  TExamTaking& taking = Taking();
  taking.ExamPanelContentCreate(0);
  form_.Functions.SimpleJsRun(taking.StudentExamResult, kExamResultHolder);
  form_.Functions.SimpleJsRun("نتیجه آزمون", kExamPageTitle);
}

}  // namespace kelvo
