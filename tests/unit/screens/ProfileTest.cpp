// The profile tab against a real form: what the loopback server receives,
// the values kept per role, the view and the edit form as drawn, the tag
// panel, and the picture shown for a chosen child.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/FileTransfer.h"
#include "app/Places.h"
#include "screens/AccountPanels.h"
#include "screens/Profile.h"
#include "screens/Roles.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// One answer row serves every role: it holds each role's fields (TeachPcode, TeachField,
// StdFathername, ClassName, EmpNCode), so each test shows which of them a role keeps, and its
// first street holds tags so escaping can be checked. The key Addrstreet2 is spelled as the server
// sends it.
constexpr const char* kTeacherRow =
    "[{\"AddrTelNumber1\":\"021444\",\"AddrMobNumber\":\"0912\",\"AddrCity\":\"تهران\","
    "\"AddrStreet1\":\"<b>ولیعصر</b>\",\"Addrstreet2\":\"بزرگمهر\",\"AddrAlley\":\"یاس\","
    "\"AddrHouseNumber\":\"12\",\"AddrFloor\":\"2\",\"TeachField\":\"ریاضی\","
    "\"TeachPcode\":\"7700\",\"StdFathername\":\"علی\",\"ClassName\":\"هفتم\","
    "\"EmpNCode\":\"0012\"}]";

class ProfileTest : public ScreenTest {
 protected:
  // Starts signed in as role 1 with a fixed national code, and with the stack 0, 1, 2 so that a
  // test ending on the tab place can compare form.Stack.back() with 2.
  ProfileTest() {
    SignIn(1, kAll);
    form.UserMeliCode = "1111111111";
    nav().ResetStack({0, 1, 2});
  }
  // The form's TProfile feature, dereferenced without a check, so the fixture relies on it being
  // present.
  TProfile& Profile() { return *form.Feature<TProfile>(); }
  // True when any recorded call of function has a first argument containing firstArg anywhere in
  // it. Calls with no arguments are skipped, e.g. Called("OpenPopUpM", ".panel-popup") matches a
  // call whose first argument is ".panel-popup".
  bool Called(const std::string& function, const std::string& firstArg) {
    for (const auto& c : page.CallsOf(function))
      if (!c.args.empty() && c.args[0].find(firstArg) != std::string::npos) return true;
    return false;
  }
  // Signs in as role and loads the profile with istr.
  void Load(int role, int istr) {
    SignIn(role, kAll);
    // The answer is served before dispatching and the page is cleared after sign-in, so only the
    // calls made by ProfileValue are recorded.
    Serve("profile", kTeacherRow);
    page.Clear();
    Dispatch("ProfileValue", {std::to_string(istr)});
  }
};

// What each role keeps from the one answer, and the address made of its words.
TEST_F(ProfileTest, ValuesKeptAreThoseOfTheRole) {
  struct Case {
    int role;
    std::string UserNCode, TeacherFild, StudentFatherName, StudentClassName;
  };
  // Role 1 keeps TeachPcode as UserNCode plus TeachField, role 3 keeps the father's name and
  // class, role 4 keeps EmpNCode as UserNCode, and role 2 keeps none of them.
  const Case cases[] = {
      {1, "7700", "ریاضی", "", ""},
      {3, "", "", "علی", "هفتم"},
      {4, "0012", "", "", ""},
      {2, "", "", "", ""},
  };
  for (const auto& c : cases) {
    // Signing out first stops values kept for the previous role from leaking into this case's
    // empty expectations.
    Profile().SignOut();
    Load(c.role, 1);
    // The profile request carries the signed-in user id 17 and the role as Rool.
    const auto sent = server.Received().back();
    EXPECT_EQ(sent.Field("SP"), "profile");
    EXPECT_EQ(sent.Field("id"), "17");
    EXPECT_EQ(sent.Field("Rool"), std::to_string(c.role));
    EXPECT_EQ(Profile().UserNCode, c.UserNCode) << c.role;
    EXPECT_EQ(Profile().TeacherFild, c.TeacherFild) << c.role;
    EXPECT_EQ(Profile().StudentFatherName, c.StudentFatherName) << c.role;
    EXPECT_EQ(Profile().StudentClassName, c.StudentClassName) << c.role;
    // The address joins city, both streets and alley with spaces, then the house number and floor
    // after their labels. The street's tags stay raw in the kept value, since escaping happens
    // only when it is drawn.
    EXPECT_EQ(Profile().Address, "تهران <b>ولیعصر</b> بزرگمهر یاس پلاک 12 طبقه 2");
    EXPECT_EQ(Profile().UserTelNumber, "021444");
    EXPECT_EQ(Profile().UserMobileNumber, "0912");
    // 1 only keeps the values: nothing is drawn.
    EXPECT_EQ(ArgOf("JsRun", "tab-2"), "<none>");
  }
}

TEST_F(ProfileTest, AnEmptyOrFailedProfileKeepsThePreviousValues) {
  // Loading first leaves 7700 kept. Each bad answer is then asked for with 3, the value that draws
  // the view, to show that it neither overwrites nor draws.
  Load(1, 1);
  for (const char* answer : {"[]", "Err", "not json"}) {
    Serve("profile", answer);
    Dispatch("ProfileValue", {"3"});
    EXPECT_EQ(Profile().UserNCode, "7700") << answer;
    EXPECT_EQ(ArgOf("JsRun", "tab-2"), "<none>") << answer;
  }
}

// Value 3 draws the view into tab-2, with rows chosen by role and server text escaped.
TEST_F(ProfileTest, TheViewShowsTheRowsOfTheRoleWithServerTextEscaped) {
  struct Case {
    int role;
    std::vector<std::string> shown, hidden;
  };
  // The angle brackets around the mobile label match it only as a whole element text, so it cannot
  // be confused with the parent's mobile label that role 3 shows.
  const Case cases[] = {
      {1, {"کد پرسنلی", "رشته تحصیلی", ">تلفن همراه<", "( معلم )"}, {"نام پدر", "مقطع تحصیلی"}},
      {4, {"کد پرسنلی", "0012"}, {"رشته تحصیلی", "نام پدر"}},
      {3, {"نام پدر", "مقطع تحصیلی", "تلفن همراه ولی"}, {"کد پرسنلی", "رشته تحصیلی"}},
  };
  for (const auto& c : cases) {
    Load(c.role, 3);
    const std::string view = ArgOf("JsRun", "tab-2");
    for (const auto& s : c.shown) EXPECT_THAT(view, HasSubstr(s)) << c.role;
    for (const auto& s : c.hidden) EXPECT_THAT(view, Not(HasSubstr(s))) << c.role;
    // ProfileImg-17 carries the user id; the avatar appears because no picture is set; 1111111111
    // is the fixture's national code.
    EXPECT_THAT(view, AllOf(HasSubstr("&lt;b&gt;ولیعصر"), Not(HasSubstr("<b>")),
                            HasSubstr("id=\"ProfileImg-17\""), HasSubstr("../img/Avatar.png"),
                            HasSubstr("1111111111")));
    // Exactly two handlers, in this order: one changes the picture and one opens the edit form
    // with value 2.
    EXPECT_EQ(test::CommandsIn(view),
              (std::vector<std::string>{"ChangeProfilePicture()", "ProfileValue(2)"}));
  }
}

// The edit form is a place of its own: the back key closes it.
TEST_F(ProfileTest, TheEditFormOpensAsPlace21PrefilledAndBackClosesIt) {
  // The apostrophe in the first name checks that a quote inside an attribute value is written as
  // &#39;.
  Fill(form.LogInDetails,
       "[{\"UserId\":17,\"UserRol\":1,\"UserSname\":\"a'b\",\"UserLname\":\"Rad\","
       "\"UserPic\":\"p17.jpg\",\"schlName\":\"S\"}]");
  Serve("profile", kTeacherRow);
  // Value 2 pushes the edit place and fills the popup, instead of drawing into tab-2.
  Dispatch("ProfileValue", {"2"});
  EXPECT_EQ(form.Stack.back(), kPlaceProfileEdit);
  EXPECT_EQ(form.Stack.back(), 21);
  EXPECT_TRUE(Called("OpenPopUpM", ".panel-popup"));
  EXPECT_EQ(ArgOf("JsRunSimple", "panel-popup-title"), "ویرایش اطلاعات");
  const std::string html = ArgOf("JsRun", "panel-popup-page");
  // The fixture's role 1 shows the teaching field, while the father's-name and EmpNCode inputs are
  // absent. The prefilled street is escaped including its closing tag.
  EXPECT_THAT(html,
              AllOf(HasSubstr("value=\"a&#39;b\""), HasSubstr("value=\"7700\""),
                    HasSubstr("value=\"&lt;b&gt;ولیعصر&lt;/b&gt;\""),
                    HasSubstr("id=\"Profile-TeachField\""), Not(HasSubstr("Profile-Fathername")),
                    Not(HasSubstr("Profile-EmpNCode")), HasSubstr("آدرس:")));
  // A superset check, so the form may carry more handlers than these three.
  EXPECT_THAT(test::CommandsIn(html), ::testing::IsSupersetOf({"KeyPad(\"#Profile-AddrFloor\")",
                                                               "EditProfile(1)", "BackFunc()"}));
  // Clearing the page makes the later ClosePopUpM call come only from the back key, which pops 21
  // and leaves place 2.
  page.Clear();
  nav().BackFunc();
  EXPECT_EQ(form.Stack.back(), 2);
  EXPECT_TRUE(Called("ClosePopUpM", ".panel-popup"));
}

TEST_F(ProfileTest, EmptyFieldsAreFilledAndDigitsMadeAsciiBeforeSaving) {
  // Both answers are served because a successful save reloads the profile, which the last two
  // expectations observe.
  Serve("ProfileEdit", "OK");
  Serve("profile", kTeacherRow);
  // The edit place is pushed so that a successful save can pop it and return to place 2.
  nav().StackPush(kPlaceProfileEdit);
  // Persian digits for the floor and the code; a blank is as good as empty.
  Dispatch("EditProfileValue", {"", "  ", "", "۷۷۰", "", "", "", "", "", "", "۳", "", "", ""});
  ASSERT_GE(server.Received().size(), 1u);
  // The edit request is the first one sent; the profile reload comes after it.
  const auto sent = server.Received().front();
  EXPECT_EQ(sent.Field("SP"), "ProfileEdit");
  EXPECT_EQ(sent.Field("Id"), "17");
  EXPECT_EQ(sent.Field("Rool"), "1");
  // Empty name and text fields become "-", empty numeric fields become "0", and empty address
  // parts become a single space.
  const std::pair<const char*, const char*> expected[] = {
      {"Fname", "-"},         {"Lname", "-"},        {"Fathername", "-"}, {"TeacherPcode", "770"},
      {"TeachField", "-"},    {"EmpNCode", "0"},     {"AddrCity", " "},   {"AddrStreet1", " "},
      {"Addrstreet2", " "},   {"AddrAlley", " "},    {"AddrFloor", "3"},  {"AddrHouseNumber", "0"},
      {"AddrTelNumber", "0"}, {"AddrMobNumber", "0"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(sent.Field(name), value) << name;
  EXPECT_THAT(Toasts(), Contains("ثبت شد"));
  // A successful save writes the sent first name into the login row.
  EXPECT_EQ(form.LogInDetails.AsString("UserSname"), "-");
  EXPECT_EQ(form.Stack.back(), 2);
  EXPECT_EQ(Procedures().back(), "profile");
  // The redrawn view shows 7700 from the served row, not the 770 that was sent.
  EXPECT_THAT(ArgOf("JsRun", "tab-2"), HasSubstr("7700"));
}

TEST_F(ProfileTest, TypedTextReachesTheServerWholeAndARefusalKeepsTheForm) {
  // Guillemets, quotes, a comma, parentheses, a percent sign, a pipe and an emoji: each must reach
  // the server unchanged.
  const std::string typed = "«ولی», \"x\" (y) 50% | 😀";
  Serve("ProfileEdit", "Err");
  nav().StackPush(kPlaceProfileEdit);
  Dispatch("EditProfileValue",
           {typed, "Rad", "", "1", "", "", typed, "", "", "", "1", "2", "3", "4"});
  EXPECT_EQ(server.Received().back().Field("Fname"), typed);
  EXPECT_EQ(server.Received().back().Field("AddrCity"), typed);
  // A refusal shows a dialog, keeps the edit place on top and leaves the login row's first name at
  // its signed-in value.
  EXPECT_THAT(Dialogs(), Contains("دوباره تلاش کنید"));
  EXPECT_EQ(form.Stack.back(), kPlaceProfileEdit);
  EXPECT_EQ(form.LogInDetails.AsString("UserSname"), "Ali");
}

TEST_F(ProfileTest, TheTagPanelShowsTheTagOfTheRole) {
  struct Case {
    int role;
    std::string answer, shown;
  };
  // Role 1 shows TeachTagId and role 2 shows StdTagId; a null tag shows the not-registered text,
  // and an empty answer shows "-".
  const Case cases[] = {
      {1, "[{\"TeachTagId\":990001,\"StdTagId\":null}]", "990001"},
      {2, "[{\"TeachTagId\":null,\"StdTagId\":880011}]", "880011"},
      {2, "[{\"TeachTagId\":null,\"StdTagId\":null}]", "ثبت نشده"},
      {1, "[]", "-"},
  };
  for (const auto& c : cases) {
    Serve("getTag", c.answer);
    page.Clear();
    // The arguments are the user id, the role and the student id. Settle lets the answer arrive
    // before the checks.
    Profile().getTag("17", c.role, "1003");
    Settle();
    EXPECT_EQ(server.Received().back().Field("StudentUserId"), "1003");
    EXPECT_EQ(ArgOf("JsRunSimple", "panel-popup-title"), "ثبت شماره تگ");
    const std::string panel = ArgOf("JsRun", "panel-popup-page");
    // Matching ">tag</span>" checks that the tag is the span's whole text.
    EXPECT_THAT(panel, AllOf(HasSubstr(">" + c.shown + "</span>"), HasSubstr("id=\"ReTagId\"")))
        << c.answer;
    EXPECT_THAT(test::CommandsIn(panel), ::testing::Contains("Tag()"));
  }
}

TEST_F(ProfileTest, ATagIsSentAsAsciiDigitsAndOnlyDigits) {
  SignIn(2, kAll);
  form.CurentStudentId = "1003";
  Serve("updateTag", "OK");
  nav().StackPush(kPlaceTagPanel);
  // Persian digits are sent as ASCII; after success the tag panel place is popped, leaving place
  // 2.
  Dispatch("TagId", {"۸۸۰۰۱۲"});
  const auto sent = server.Received().back();
  EXPECT_EQ(sent.Field("TagId"), "880012");
  EXPECT_EQ(sent.Field("StudentUserId"), "1003");
  EXPECT_EQ(sent.Field("Rool"), "2");
  EXPECT_THAT(Toasts(), Contains("با موفقیت ثبت شد"));
  EXPECT_EQ(form.Stack.back(), 2);

  // Empty input, a letter, or a space between digits sends no request at all, so the hit count
  // stays the same.
  const auto hits = server.Hits();
  for (const char* typed : {"", "12a", "1 2"}) Dispatch("TagId", {typed});
  EXPECT_EQ(server.Hits(), hits);
}

// A chosen child's picture: kept in the login row, shown on the home card and
// in the side panel; the default picture shows the avatar.
TEST_F(ProfileTest, AChildsPictureIsKeptAndShownOnTheCardAndThePanel) {
  SignIn(2, kAll);
  // A real file is made in the local folder so that the existing-file case can be told apart from
  // the missing-file case.
  auto& files = *form.Feature<TFileTransfer>();
  std::filesystem::create_directories(files.LocalFolder());
  std::ofstream(files.LocalPath("c31.png")) << "png";
  struct Case {
    std::string pic, shown;
  };
  // c31.png exists locally and shows its local path; m1.png has no local file and shows the
  // avatar, as does a name with a parent-directory part.
  const Case cases[] = {{"c31.png", files.LocalPath("c31.png")},
                        {"m1.png", "../img/Avatar.png"},
                        {"../x.png", "../img/Avatar.png"}};
  for (const auto& c : cases) {
    page.Clear();
    Profile().SetParenImage(c.pic);
    // The login row keeps the name as given, even when the avatar is what gets shown.
    EXPECT_EQ(form.LogInDetails.AsString("UserPic"), c.pic);
    const auto shown = page.CallsOf("SetImg");
    // Exactly two SetImg calls: the home card first, then the side panel.
    ASSERT_EQ(shown.size(), 2u) << c.pic;
    EXPECT_THAT(shown[0].args, ElementsAre("HomeProfileImg-17", c.shown));
    EXPECT_THAT(shown[1].args, ElementsAre("Teacher-Picture", c.shown));
  }
  std::filesystem::remove(files.LocalPath("c31.png"));
}

TEST_F(ProfileTest, OnlyPicturesMayBeChosen) {
  // The extension check ignores case and accepts png, jpeg, jpg and webp.
  for (const char* path : {"/a/b.PNG", "/a/b.jpeg", "/a/b.jpg", "/a/b.webp"})
    EXPECT_TRUE(IsPictureFile(path)) << path;
  // Rejected: a document extension, a name that is only "png" with no dot, a double extension that
  // ends in .sh, and the empty path.
  for (const char* path : {"/a/b.pdf", "/a/png", "/a/b.png.sh", ""})
    EXPECT_FALSE(IsPictureFile(path)) << path;
  // The fake shell returns a text file from the chooser. Nothing is then kept for upload and the
  // upload timer stays off.
  shell.nextChosenFile = "/tmp/notes.txt";
  Dispatch("ChangeProfilePicture", {});
  EXPECT_THAT(Toasts(), Contains("لطفا یک تصویر انتخاب کنید"));
  EXPECT_THAT(form.Feature<TFileTransfer>()->FileNameTemp, IsEmpty());
  EXPECT_FALSE(form.Feature<TFileTransfer>()->UploadTimer.Enabled());
}

TEST_F(ProfileTest, SignOutForgetsTheValues) {
  Load(3, 1);
  // Values loaded for role 3 are emptied by SignOut.
  Profile().SignOut();
  EXPECT_THAT(Profile().StudentFatherName, IsEmpty());
  EXPECT_THAT(Profile().Address, IsEmpty());
}

// Every value of the view and the edit form that the server or the user
// gave stays text.
TEST(ProfileMarkupTest, HostileValuesStayText) {
  // HostileFaults runs the builder over hostile values and returns the faults it finds, so empty
  // means none. The id and role are fixed to reach the student branch, while every text field
  // takes the value.
  EXPECT_TRUE(test::HostileFaults([](const std::string& v) {
                TProfileView view;
                view.picture = view.UserSname = view.UserLname = view.roleName = v;
                view.UserMeliCode = view.StudentFatherName = view.UserNCode = view.TeacherFild = v;
                view.StudentClassName = view.schlName = view.Address = v;
                view.UserMobileNumber = view.UserTelNumber = v;
                view.UserID = "17";
                view.role = kStudent;
                return ProfileViewHtml(view);
              }).empty());
  EXPECT_TRUE(test::HostileFaults([](const std::string& v) {
                TProfileValues values;
                // fill sets every edit-form value; kTeacher draws the teacher's inputs.
                values.fill(v);
                return EditProfileForm(kTeacher, values);
              }).empty());
}

}  // namespace
}  // namespace kelvo::test
