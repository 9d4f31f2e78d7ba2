// Consent letters against a real form, the loopback API server and a
// recording page: the lists, the edit form, saving, agreeing.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "admin/Consent.h"
#include "app/Navigation.h"
#include "net/TableJson.h"
#include "unit/admin/AdminMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

// The second class name carries a tag, to check that names are escaped.
const std::vector<TConsentClass> kClasses = {{"101", "7A"}, {"102", "8B <b>"}, {"103", "6C"}};

TEST(ConsentForm, ClassesAreTickedByMembershipNotByOrder) {
  // The stored class ids "103/101/" are in a different order from kClasses. Boxes are numbered 1
  // to 3 in kClasses order and ticked by membership. The date 14050920 shows as 1405/09/20.
  TConsentLetter letter{4, "T", "x", "14050920", "103/101/", false};
  const std::string form = ConsentLetterNewOrEditeContent(letter, kClasses).Str();
  EXPECT_TRUE(Has(form, "id=\"CLClass1\" checked value=\"101\""));
  EXPECT_TRUE(Has(form, "id=\"CLClass2\" value=\"102\""));
  EXPECT_TRUE(Has(form, "id=\"CLClass3\" checked value=\"103\""));
  EXPECT_TRUE(Has(form, "8B &lt;b&gt;"));
  EXPECT_TRUE(Has(form, "value=\"1405/09/20\""));
  EXPECT_EQ(Sent(form).back(), "ConstLetterNewOrEdit(4,3)");
  // Splits on "/", skips empty and non-numeric pieces such as "x", and merges duplicates into the
  // set.
  EXPECT_EQ(ConsentClassIds("12/15/"), (std::set<std::string>{"12", "15"}));
  EXPECT_EQ(ConsentClassIds("/x/7//"), (std::set<std::string>{"7"}));
}

TEST(ConsentForm, TheEditorGetsTheStoredTextNotTheCardsMarkup) {
  // Fields in order: id, title, text, date, class ids, approved.
  TConsentLetter letter{
      4,    "Trip \"A\" <i>", "see https://a.example/x?y=1&z=2\r\nline <b>2</b>", "14050920", "101",
      false};
  const std::string form = ConsentLetterNewOrEditeContent(letter, kClasses).Str();
  // The editor shows the raw text with CRLF folded to LF and tags escaped, while & in the link
  // stays as typed.
  EXPECT_TRUE(Has(form, ">see https://a.example/x?y=1&z=2\nline &lt;b&gt;2&lt;/b&gt;</textarea>"));
  EXPECT_TRUE(Has(form, ">Trip &quot;A&quot; &lt;i&gt;</textarea>"));
  EXPECT_FALSE(Has(form, "OpenURL"));
  // The card shows the link, and the classes by name.
  const std::string card = ConsentManagerCard(letter, kClasses).Str();
  EXPECT_TRUE(Has(card, "OpenURL"));
  EXPECT_TRUE(Has(card, ">7A</span>"));
  EXPECT_FALSE(Has(card, "<b>2"));
  // The link in the text becomes an OpenURL call, placed between the agreement-list call and the
  // edit call.
  EXPECT_EQ(Sent(card),
            (std::vector<std::string>{"ConsentLetterStdList(4)",
                                      "OpenURL(\"https://a.example/x?y=1&z=2\",\"\")",
                                      "ConsentLetterEdit(4)", "ConsentLetterDelete(4)"}));
  EXPECT_TRUE(Has(card, "kv-icon-btn-destructive"));
}

TEST(ConsentCards, ParentsSeeTheirAgreementAsACheckedDisabledBox) {
  const std::string html = ConsentLetterCreate({{1, "A", "a", "14050920", "101", true},
                                                {2, "B", "b", "14050921", "101", false}},
                                               false, {})
                               .Str();
  // An agreed letter's box is ticked and disabled; the other box can still be clicked.
  EXPECT_TRUE(Has(html, "id=\"CB1\" checked disabled"));
  EXPECT_TRUE(Has(html, "id=\"CB2\" name"));
  EXPECT_EQ(Sent(html),
            (std::vector<std::string>{"ConstLetterCheckBox(1)", "ConstLetterCheckBox(2)"}));
  EXPECT_TRUE(Has(html, "1405/09/21"));
}

TEST(ConsentRows, LettersAndClassesWhoseIdIsNoNumberAreLeftOut) {
  // Both the script-shaped id and the id 0 drop out; only 8 is kept.
  TMemTable t = RowsFrom(
      "[{\"ConsentId\":\"7);alert(1);//\",\"CnstTitle\":\"Bad\"},"
      "{\"ConsentId\":0,\"CnstTitle\":\"None\"},"
      "{\"ConsentId\":8,\"CnstTitle\":\"Photo\"}]");
  const auto letters = ReadConsentLetters(t);
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].Id, 8);
}

// Every text and id the server or the user sends, in each builder.
TEST(ConsentMarkup, NoValueChangesTheMarkupOrItsHandlers) {
  // Every text field and class id is set to the value; only the id (9) and the approved flag are
  // fixed.
  const auto letter = [](const std::string& v, bool approved = false) {
    return TConsentLetter{9, v, v, v, v, approved};
  };
  ExpectSafe({
      {"manager card",
       [&](const std::string& v) {
         return ConsentManagerCard(letter(v), {{v, v}}).Str();
       }},
      {"parent cards",
       [&](const std::string& v) {
         return ConsentLetterCreate({letter(v), letter(v, true)}, false, {}).Str();
       }},
      {"form",
       [&](const std::string& v) {
         // The value is tried both as a class id and as the name of class "101".
         return ConsentLetterNewOrEditeContent(letter(v), {{v, v}, {"101", v}}).Str();
       }},
      {"agreements",
       [](const std::string& v) {
         // Built with nlohmann so the value is JSON-escaped whatever it holds, and so reaches the
         // table unchanged.
         TMemTable t = RowsFrom(
             nlohmann::json::array({{{"UserSname", v}, {"UserLname", v}, {"CnstAprvDesc", v}}})
                 .dump());
         return ConsentAgreementList(t).Str();
       }},
  });
}

// CnstDate is a JSON number here; "101/103" names two of the three classes.
const char* kLetters =
    "_[{\"ConsentId\":7,\"CnstTitle\":\"Trip, (A)\",\"CnstText\":\"Bring https://a.example/x\","
    "\"CnstDate\":14050920,\"CnstClassId\":\"101/103\"},"
    "{\"ConsentId\":8,\"CnstTitle\":\"Photo\",\"CnstText\":\"t\",\"CnstDate\":14050921,"
    "\"CnstClassId\":\"102\"}]";

class ConsentTest : public ScreenTest {
 protected:
  TConsent& consent() { return *form.Feature<TConsent>(); }
  void ManagerWithList() {
    // Role 4 is the manager, who gets the edit cards and the FAB.
    SignIn(4, kAll);
    Fill(form.ClassListMemTable,
         "[{\"ClassId\":101,\"ClassName\":\"7A\",\"Classlev\":7},"
         "{\"ClassId\":102,\"ClassName\":\"8B\",\"Classlev\":8},"
         "{\"ClassId\":103,\"ClassName\":\"6C\",\"Classlev\":6}]");
    // The letters list is on top of the stack, which is where a saved edit returns (checked
    // below).
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceConsentLetters});
    server.On("ConsentList", [](const ReceivedRequest& r) {
      // The list request carries the school id 5.
      EXPECT_EQ(r.Field("ID"), "5");
      return kLetters;
    });
    consent().ConsentLetterDrow();
    Settle();
  }
};

TEST_F(ConsentTest, ManagerEditsALetterAndTheRebuiltCardEditsLikeAListCard) {
  ManagerWithList();
  const std::string list = Content("FirstTab-pagecontent");
  EXPECT_TRUE(Has(list, "&quot;ConsentLetterEdit&quot;,[7]"));
  EXPECT_TRUE(Has(list, "&quot;ConsentLetterStdList&quot;,[7]"));
  // Class names come from the class table, joined with the Persian comma in the order of the ids.
  EXPECT_TRUE(Has(list, "7A، 6C"));
  EXPECT_FALSE(Content("FirstTabFab").empty());

  Dispatch("ConsentLetterEdit", {"7"});
  EXPECT_EQ(nav().Top(), kPlaceConsentLetterEdit);
  const std::string edit = Content("edit-popup-pagecontent");
  EXPECT_TRUE(Has(edit, ">Trip, (A)</textarea>"));
  EXPECT_TRUE(Has(edit, ">Bring https://a.example/x</textarea>"));

  server.On("ConsentLetterUpdate", [](const ReceivedRequest&) { return "OK"; });
  const std::string text = "New, \"text\" (1) 100% | x\nسلام 🙂";
  // Arguments: id, title, class ids, date in Persian digits, text. The sent date is normalized to
  // 14050925 and the classes to "101/103", with no trailing "/".
  Dispatch("ConsentLetterNewOrEditeSabt", {"7", "Trip, (B)", "103/101/", "۱۴۰۵/۰۹/۲۵", text});
  const auto sent = Last("ConsentLetterUpdate");
  EXPECT_EQ(sent.Field("ConsentId"), "7");
  EXPECT_EQ(sent.Field("CnstTitle"), "Trip, (B)");
  EXPECT_EQ(sent.Field("CnstText"), text);
  EXPECT_EQ(sent.Field("CnstDate"), "14050925");
  EXPECT_EQ(sent.Field("CnstClassId"), "101/103");
  EXPECT_EQ(sent.Field("CnstShoolId"), "5");
  // Only that letter's card is rewritten, and it keeps the list card's edit command.
  const std::string card = Content("Cnst7");
  EXPECT_EQ(Sent(card).at(1), "ConsentLetterEdit(7)");
  EXPECT_TRUE(Has(card, "Trip, (B)"));
  EXPECT_EQ(nav().Top(), kPlaceConsentLetters);
  // Editing again starts from what was saved.
  Dispatch("ConsentLetterEdit", {"7"});
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "New, &quot;text&quot; (1) 100% | x\nسلام"));
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "value=\"1405/09/25\""));
}

TEST_F(ConsentTest, NewLettersKeepTheFormOpenAndFailuresKeepTheInput) {
  ManagerWithList();
  // Id 0 opens the new-letter form.
  Dispatch("ConsentLetterNewOrEdite", {"0"});
  EXPECT_EQ(nav().Top(), kPlaceConsentLetterNew);
  EXPECT_EQ(Sent(Content("edit-popup-pagecontent")).back(), "ConstLetterNewOrEdit(0,3)");
  server.On("ConsentLetterIN", [](const ReceivedRequest&) { return "Err"; });
  Dispatch("ConsentLetterNewOrEditeSabt", {"0", "T", "101/", "1405/09/20", "x"});
  EXPECT_EQ(Toasts().back(), "دوباره تلاش کنید");
  EXPECT_EQ(nav().Top(), kPlaceConsentLetterNew);
  server.On("ConsentLetterIN", [](const ReceivedRequest&) { return "OK"; });
  Dispatch("ConsentLetterNewOrEditeSabt", {"0", "T", "101/", "1405/09/20", "x"});
  EXPECT_EQ(Toasts().back(), "با موفقیت ثبت شد");
  EXPECT_EQ(nav().Top(), kPlaceConsentLetterNew);
  // A new letter's request has no ConsentId field at all.
  EXPECT_EQ(Last("ConsentLetterIN").Field("ConsentId"), "<missing>");
  // Leaving the new form redraws the list.
  const auto lists = page.CallsOf("JsRunSimple").size();
  nav().BackFunc();
  Settle();
  EXPECT_GT(page.CallsOf("JsRunSimple").size(), lists);
  EXPECT_EQ(Last("ConsentList").Field("ID"), "5");
}

TEST_F(ConsentTest, UnknownLettersAndClasslessSavesSendNothing) {
  ManagerWithList();
  // An unknown id does not open the editor.
  Dispatch("ConsentLetterEdit", {"99"});
  EXPECT_NE(nav().Top(), kPlaceConsentLetterEdit);
  const auto before = server.Received().size();
  // An empty class list and a non-numeric id each send nothing.
  Dispatch("ConsentLetterNewOrEditeSabt", {"7", "T", "", "1405/09/20", "x"});
  Dispatch("ConsentLetterNewOrEditeSabt", {"x", "T", "101", "1405/09/20", "x"});
  EXPECT_EQ(server.Received().size(), before);
}

TEST_F(ConsentTest, ParentAgreesWithOrWithoutARemark) {
  SignIn(2, kAll);
  // The student id comes from this field, as the checks in the request handler confirm.
  form.CurentStudentId = "1003";
  server.On("ConsentListForStd", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("UserID"), "1003");
    EXPECT_EQ(r.Field("SchoolID"), "5");
    return kLetters;
  });
  consent().ConsentLetterDrow();
  Settle();
  // Parents get no FAB.
  EXPECT_TRUE(Content("FirstTabFab").empty());
  server.On("COnsentApprovalIn", [](const ReceivedRequest&) { return "OK"; });
  // The remark "NULL" is sent as an empty remark.
  Dispatch("ConsentLetterAgreementOrNo", {"7", "NULL"});
  EXPECT_EQ(Last("COnsentApprovalIn").Field("CnstAprvDesc"), "");
  EXPECT_EQ(Last("COnsentApprovalIn").Field("StdUserId"), "1003");
  Dispatch("ConsentLetterAgreementOrNo", {"7", "a, (b) | \"c\""});
  EXPECT_EQ(Last("COnsentApprovalIn").Field("CnstAprvDesc"), "a, (b) | \"c\"");
  const auto checks = page.CallsOf("SetCheckBoxchecked");
  ASSERT_FALSE(checks.empty());
  // The agreement is also recorded on the letter held in memory.
  EXPECT_TRUE(consent().Letters().front().Approved);
}

TEST_F(ConsentTest, FailedListsAndAgreementListsTellTheUser) {
  SignIn(4, kAll);
  server.On("ConsentList", [](const ReceivedRequest&) { return "Err"; });
  consent().ConsentLetterDrow();
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "پشتیبانی"));
  // An empty agreement list shows a toast instead of the sheet.
  server.On("ConsentLetterStdList", [](const ReceivedRequest&) { return "_[]"; });
  Dispatch("ConsentLetterStdList", {"7"});
  EXPECT_EQ(Toasts().back(), "تا کنون کسی با رضایت نامه موافت نکرده است.");
  server.On("ConsentLetterStdList", [](const ReceivedRequest&) {
    return "_[{\"UserSname\":\"Sara\",\"UserLname\":\"<R>\",\"CnstAprvDesc\":\"ok\"}]";
  });
  Dispatch("ConsentLetterStdList", {"7"});
  EXPECT_EQ(nav().Top(), kPlaceConsentAgreements);
  // The student's name is escaped, and the sheet shows the count of agreements and the remark.
  EXPECT_TRUE(Has(Content("ActionSheet-pageContent"), "Sara &lt;R&gt;"));
  EXPECT_TRUE(Has(Content("ActionSheet-pageContent"), "تعداد کل: 1"));
  EXPECT_TRUE(Has(Content("ActionSheet-pageContent"), "موارد ذکر شده: ok"));
}

}  // namespace
}  // namespace kelvo::test
