/*
 * Builds the side panel's class-or-child selector and keeps the form's current class, child and
 * course in step with server answers and user choices. GetClasses, chosen by role, and
 * GetParentStudents fill the form's class and student tables through the requester. Their row
 * handlers take the first row as current, show its name and rebuild the selector markup kept on
 * the form. A parent's children load ends by calling GetClasses quietly, so the class table
 * follows the child list. StudentOrClassSelect, run by the selector's radios, locates the chosen
 * row, updates the form, tells other features and returns to the home tab.
 */
#include "screens/Selection.h"

#include <cctype>

#include "app/MainForm.h"
#include "net/ApiRequester.h"
#include "net/MemTable.h"
#include "net/RowId.h"
#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/Markup.h"
#include "web/Pieces.h"

namespace kelvo {

namespace {

constexpr std::string_view kNotDefined = "تعریف نشده است.";
constexpr std::string_view kTryAgainToast = "لطفا دوباره تلاش نمایید";

// Joins first and last name with one space, the same form ChildrenLoaded and StudentOrClassSelect
// build, so the selector's names match the shown name.
std::string ChildName(const TMemTable& t, const TMemTable::Row& row) {
  return t.ValueIn(row, "stdSname").AsString() + " " + t.ValueIn(row, "stdLname").AsString();
}

// Items keep the table's row order, and ids stay the server's strings until CreatePanelSelectList
// parses them.
std::vector<TSelectItem> ClassItems(const TMemTable& t) {
  std::vector<TSelectItem> items;
  for (const auto& row : t.AllRows()) {
    items.push_back({t.ValueIn(row, "ClassId").AsString(), t.ValueIn(row, "ClassName").AsString()});
  }
  return items;
}

std::vector<TSelectItem> ChildItems(const TMemTable& t) {
  std::vector<TSelectItem> items;
  for (const auto& row : t.AllRows()) {
    items.push_back({t.ValueIn(row, "StdUserId").AsString(), ChildName(t, row)});
  }
  return items;
}

// Every selector puts its title in the span "SelectedStudentNameLable", which StudentOrClassSelect
// later overwrites with the chosen name.
Html SelectorAccordion(std::string_view id, std::string_view title, const Html& content) {
  return AccordionRow(
      {.id = std::string(id),
       .icon = "book",
       .heading = Element("div")
                      .Class("item-title")
                      .Child(Element("span").Id("SelectedStudentNameLable").Add(title)),
       .content = content});
}

// The selector's radios have a group of their own: page scripts of other
// screens read the checked "demo-radio" of their own forms, and would find
// the panel's choice instead.
constexpr const char* kSelectorGroup = "kv-selector";

}  // namespace

// An item whose id ServerId turns down is left out, so each radio's id, value and command carry
// the parsed number: item {"12", "A"} gives id "Select-12", value "12" and
// StudentOrClassSelect(12). The checked radio is found by comparing the raw id strings, not the
// numbers.
Html CreatePanelSelectList(const std::vector<TSelectItem>& items, std::string_view currentId,
                           std::string_view currentName) {
  std::vector<Html> rows;
  for (const auto& item : items) {
    const auto id = ServerId(item.id, "CreatePanelSelectList");
    if (!id) continue;
    rows.push_back(CheckRow({.id = "Select-" + std::to_string(*id),
                             .label = item.name,
                             .value = std::to_string(*id),
                             .placeholder = kSelectorGroup},
                            item.id == currentId, true,
                            Action::Command("StudentOrClassSelect", {*id})));
  }
  return SelectorAccordion("AcStdOrClass", currentName,
                           Element("div")
                               .Class("list no-hairlines-between kv-select-list")
                               .Child(Element("ul").Children(rows)));
}

// A manager is pointed to the school panel and any other role to the management; callers pass
// kNotDefined as className.
Html NoClassSelectList(int role, std::string_view className) {
  const std::string_view message =
      role == kManager
          ? "کلاس درسی برای مدرسه شما تعریف نشده است.لطفا از طریق پنل مدرسه کلاس های خود را ثبت "
            "فرمایید."
          : "کلاس درسی برای شما تعریف نشده است. لطفا با مدیریت هماهنگ فرمایید.";
  return SelectorAccordion("AcClass", className, Element("div").Class("kv-note").Add(message));
}

Html NoChildSelectList() {
  return SelectorAccordion(
      "AcStudent", "دانش آموزی برای شما تعریف نشده است.",
      Element("div").Class("kv-note").Add(
          "دانش آموزی برای شما تعریف نشده است. لطفا با مدیریت هماهنگ فرمایید."));
}

// ---- page handlers ----

TSelection::TSelection(TMainForm& form) : form_(form) {
  CommandTable& c = form.Commands();
  c.Register("StudentOrClassSelect", this, &TSelection::StudentOrClassSelect);
  c.Register("ClassButtonClick", this, &TSelection::ClassButtonClick);
  c.Register("ChangeCourseValue", this, &TSelection::ChangeCourseValue);
}

// The toast comes on every outcome, success included, whenever DisplayError is set.
void TSelection::TryAgainToast(bool DisplayError) {
  // The load was started by a tile press, which has to be repeated now.
  if (DisplayError) form_.Functions.Toast(std::string(kTryAgainToast));
}

// The name comes from the server, so it is escaped before the page runs it.
void TSelection::ShowSelectedName(const std::string& name, const std::string& element) {
  form_.Functions.SimpleJsRun(EscapeUserText(name), element);
}

// Roles other than teacher, manager, parent and student send nothing, and no handler runs.
// DisplayError false hides the preloader as well as the toast.
void TSelection::GetClasses(bool DisplayError) {
  const int role = form_.CurentUser;
  const std::string user = std::to_string(form_.UserID);
  ApiRequest request;
  if (role == kTeacher) {
    request = {"hozorghiabTeacherClass", {{"TeacherID", user}}, kKindOp};
  } else if (role == kManager) {
    request = {
        "SchoolClassesList", {{"ClassSchlId", form_.LogInDetails.AsString("UserSchlId")}}, kKindOp};
  } else if (role == kParent || role == kStudent) {
    request = {"StudentClassDetails", {{"UserId", user}, {"Rool", std::to_string(role)}}, kKindOp};
  } else {
    return;
  }
  PendingRequest pending = form_.Requester.Request(request);
  if (!DisplayError) pending.WithoutPreloader();
  pending.Into(form_.ClassListMemTable)
      .OnRows([this, DisplayError](TMemTable& classes) {
        TryAgainToast(DisplayError);
        ClassesLoaded(classes);
      })
      .OnEmpty([this, DisplayError, role] {
        TryAgainToast(DisplayError);
        // An empty table makes the side panel's Navbar ask for classes again on its next opening.
        form_.ClassListMemTable.EmptyDataSet();
        // Parents and students have no class name or class selector to set.
        if (!TeachesClasses(role)) return;
        form_.ClassName = kNotDefined;
        ShowSelectedName(form_.ClassName, "ClassOrStdName");
        form_.ClassStringList = NoClassSelectList(role, form_.ClassName);
      })
      .OnFail([this, DisplayError] {
        TryAgainToast(DisplayError);
        LogError("GetClasses", "the class list did not load");
      })
      .Send();
}

// For a parent the class table is only moved to the current child's row; the selector there lists
// children, not classes.
void TSelection::ClassesLoaded(TMemTable& classes) {
  const int role = form_.CurentUser;
  if (role == kParent) {
    classes.Locate("StdUserId", form_.CurentStudentId);
    return;
  }
  if (!TeachesClasses(role)) return;
  classes.First();
  // For a teacher or manager the first class becomes current, and its selector is rebuilt with it
  // checked.
  form_.CurentClassId = static_cast<int>(classes.AsInteger("ClassId"));
  form_.ClassName = classes.AsString("ClassName");
  ShowSelectedName(form_.ClassName, "ClassOrStdName");
  form_.ClassStringList = CreatePanelSelectList(
      ClassItems(classes), std::to_string(form_.CurentClassId), form_.ClassName);
}

// Only StdId is kept from the answer; an empty or failed answer leaves the earlier StdId.
void TSelection::GetStdId(bool DisplayError) {
  form_.Requester.Request({"GetStdId", {{"UserId", std::to_string(form_.UserID)}}, kKindOp})
      .OnRows([this, DisplayError](TMemTable& t) {
        TryAgainToast(DisplayError);
        form_.StdID = static_cast<int>(t.AsInteger("StdId"));
      })
      .OnEmpty([this, DisplayError] { TryAgainToast(DisplayError); })
      .OnFail([this, DisplayError] { TryAgainToast(DisplayError); })
      .Send();
}

void TSelection::GetParentStudents(bool DisplayError) {
  form_.Requester
      .Request({"ParentChildrenList", {{"ParentUserId", std::to_string(form_.UserID)}}, kKindOp})
      .Into(form_.StudentListMemTable)
      .OnRows([this, DisplayError](TMemTable& children) {
        TryAgainToast(DisplayError);
        ChildrenLoaded(children);
      })
      .OnEmpty([this, DisplayError] {
        TryAgainToast(DisplayError);
        form_.StudentListMemTable.EmptyDataSet();
        // With no children every child-bound value is reset, so no parent screen keeps asking for
        // an earlier child.
        ForgetSelectedChild();
        form_.StudentName = kNotDefined;
        ShowSelectedName(form_.StudentName, "ClassOrStdName");
        form_.StudentStringList = NoChildSelectList();
      })
      // A child chosen under an earlier account must not stay chosen: every
      // parent screen would ask for that child's data.
      .OnFail([this, DisplayError] {
        TryAgainToast(DisplayError);
        ForgetSelectedChild();
      })
      .Send();
}

void TSelection::ForgetSelectedChild() {
  form_.CurentStudentId = "0";
  form_.StdID = 0;
  form_.StudentName.clear();
}

// The first child becomes current, its picture goes to the page through SetParenImage, and the
// quiet GetClasses afterwards lets ClassesLoaded find this child's class row.
void TSelection::ChildrenLoaded(TMemTable& children) {
  children.First();
  form_.Sections.Run("SetParenImage", {children.AsString("UserPic")});
  form_.CurentStudentId = children.AsString("StdUserId");
  form_.StudentName = children.AsString("stdSname") + " " + children.AsString("stdLname");
  form_.StdID = static_cast<int>(children.AsInteger("StdId"));
  ShowSelectedName(form_.StudentName, "ClassOrStdName");
  form_.StudentStringList =
      CreatePanelSelectList(ChildItems(children), form_.CurentStudentId, form_.StudentName);
  GetClasses(false);
}

void TSelection::StudentOrClassSelect(const std::string& Id) {
  // The command carries the id alone: the name shown is the one of the row
  // the id finds.
  const int role = form_.CurentUser;
  std::string shown;
  if (TeachesClasses(role)) {
    TMemTable& classes = form_.ClassListMemTable;
    // An unknown id is logged and changes nothing, so the form never holds a half-made choice.
    if (!classes.Locate("ClassId", Id)) {
      LogError("StudentOrClassSelect", "no class " + Id);
      return;
    }
    shown = classes.AsString("ClassName");
    form_.ClassName = shown;
    form_.CurentClassId = static_cast<int>(classes.AsInteger("ClassId"));
    form_.ClassStringList = CreatePanelSelectList(ClassItems(classes), Id, shown);
  } else if (role == kParent) {
    TMemTable& children = form_.StudentListMemTable;
    if (!children.Locate("StdUserId", Id)) {
      LogError("StudentOrClassSelect", "no child " + Id);
      return;
    }
    shown = children.AsString("stdSname") + " " + children.AsString("stdLname");
    form_.StudentName = shown;
    form_.CurentStudentId = Id;
    // Keeps the class table on the chosen child's row, as ClassesLoaded does after a load.
    form_.ClassListMemTable.Locate("StdUserId", Id);
    form_.Sections.Run("SetParenImage", {children.AsString("UserPic")});
    form_.StdID = static_cast<int>(children.AsInteger("StdId"));
    form_.StudentStringList = CreatePanelSelectList(ChildItems(children), Id, shown);
  } else {
    return;
  }
  // Writes into the selector's own heading span, while loads write into "ClassOrStdName".
  ShowSelectedName(shown, "SelectedStudentNameLable");
  // Every list kept for the previous class or child, however short, would
  // show that one's data again.
  form_.ClassOrChildChangedFeatures();
  // The choice is made: the home tab shows it, and the panel left open over
  // it would be a place the back key no longer knows about.
  form_.Functions.ClosePanel("panel-right");
  form_.Functions.CallPage(PageCallText("TabBack", {Quoted("#tab-1"), Quoted(".T1Butn")}));
  // Runs only after TabBack, so the home tab is drawn for the choice just made.
  form_.Sections.Run("TabPageClick", {"1"});
}

// Only the markup, names and ids are reset; the class and student tables stay until the next load
// fills or empties them. CurentStudentId returns to "0", as ForgetSelectedChild leaves it.
void TSelection::SignOut() {
  form_.ClassStringList = Html();
  form_.StudentStringList = Html();
  form_.ClassName.clear();
  form_.StudentName.clear();
  form_.StdID = 0;
  form_.CurentClassId = 0;
  form_.CurentStudentId = "0";
  form_.CurentCrsId.clear();
  form_.CurentCrsName.clear();
}

// AIndex is the class tile pressed, 1 to 4; any other number is logged and opens nothing.
void TSelection::ClassButtonClick(int AIndex) {
  const std::string role = std::to_string(form_.CurentUser);
  const std::string user = std::to_string(form_.UserID);
  const std::string classId = std::to_string(form_.CurentClassId);
  switch (AIndex) {
    case 1:
      // The absents section gets today's date, taken from the clock with the form's UTC hour and
      // minute offset and turned into a Shamsi date string.
      form_.Sections.Run(
          "DrowAbsents",
          {user, classId,
           MiladiStrToShamsiStr(TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM}))});
      break;
    case 2:
      form_.Sections.Run("DrowRecordGrade1", {role, user, classId});
      break;
    case 3:
      form_.Sections.Run("DrowHomeworkCourse", {role, user, classId});
      break;
    case 4:
      form_.Sections.Run("DisciplineCasesDrow");
      break;
    default:
      LogError("ClassButtonClick", "no section " + std::to_string(AIndex));
  }
}

// Only a teacher or manager remembers the course id and name, and only after its homework list is
// drawn; for parents and students CurentCrsId stays as it was.
void TSelection::ChangeCourseValue(const std::string& iStr, const std::string& crsname) {
  const std::string user = std::to_string(form_.UserID);
  // Students see their own homework view, as parents do, never a class list.
  if (form_.CurentUser == kParent || form_.CurentUser == kStudent) {
    form_.Sections.Run("Drowparenthomework", {user, std::to_string(form_.CurentUser), iStr});
    return;
  }
  form_.Sections.Run("DrowHomework", {user, std::to_string(form_.CurentClassId), iStr});
  form_.CurentCrsId = iStr;
  form_.CurentCrsName = crsname;
}

}  // namespace kelvo
