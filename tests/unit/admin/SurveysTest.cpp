// Surveys for each role against a real form, the loopback API server and a
// recording page: the lists, the answer form and its sending, the results,
// and the mandatory-survey reminder.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "admin/Surveys.h"
#include "app/Navigation.h"
#include "net/TableJson.h"
#include "unit/admin/AdminMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

// Builds a question whose bank id is its id with "9" in front, so question "14" has bank id "914"
// and "15" has "915", which is what SurveyScaleList reports below.
TSurveyQuestion Question(std::string id, int kind) {
  TSurveyQuestion q;
  q.QstId = id;
  q.BankId = "9" + id;
  q.Text = "Q" + id;
  q.Kind = kind;
  return q;
}

// ---- builders ----

TEST(SurveyTexts, AudienceAndDates) {
  // Audience codes are comma lists that may carry spaces, so "1, 3" names the same two groups as
  // the digits alone would; an unknown code such as "7" yields an empty text.
  const std::pair<std::string, std::string> audiences[] = {
      {"1", "معلمان"},
      {"2,3", "والدین و دانش آموزان"},
      {"1,2,3", "معلمان، والدین و دانش آموزان"},
      {"1, 3", "معلمان و دانش آموزان"},
      // Unknown audiences name nobody, never the row before.
      {"7", ""},
  };
  for (const auto& [code, text] : audiences) EXPECT_EQ(SurveyAudienceText(code), text) << code;
  // An eight-digit date is split four, two and two; a date that is already split, a negative
  // number, a word or nothing at all falls back to the zero date.
  EXPECT_EQ(SurveyDateText("14000715"), "1400/07/15");
  for (const char* bad : {"x", "", "1400/07/15", "-5"})
    EXPECT_EQ(SurveyDateText(bad), "0000/00/00") << bad;
}

// A bar's fill as the reader hears it ("50" of a hundred), by its name.
std::string BarValue(const std::string& html, const std::string& bar) {
  // The name is matched with its closing quote, so bar "41" never matches "411"; "none" means the
  // bar is absent, which the manager case uses to show that charted questions draw no bars.
  const auto at = html.find("progressbar" + bar + "\"");
  if (at == std::string::npos) return "none";
  const std::string key = "aria-valuenow=\"";
  // The value is read from the first aria-valuenow after the bar's name, up to its closing quote.
  const auto value = html.find(key, at) + key.size();
  return html.substr(value, html.find('"', value) - value);
}

// Empty option texts are skipped, but the filled ones keep their original positions: the single
// question offers buttons 1, 2 and 4, never 3.
TEST(SurveyForm, OnlyFilledOptionsAreOfferedAndCounted) {
  auto single = Question("11", 1);
  single.Options = {"a", "b", "", "d <b>", ""};
  single.Chosen = {false, true, false, false, false};
  auto multiple = Question("12", 2);
  multiple.Options = {"x", "", "", "", "y"};
  multiple.Chosen = {true, false, false, false, true};
  auto text = Question("13", 3);
  text.TextAnswer = "</textarea><script>x</script>";
  auto scale = Question("14", 4);
  scale.Range = "10";
  const std::string html =
      SurveyTotalQuestionCreateForResponder({single, multiple, text, scale}, "0", "5").Str();
  // Three radios come from the three filled options of question 11; the multiple-choice question's
  // options are not radios.
  EXPECT_EQ(Count(html, "type=\"radio\""), 3u);
  for (const char* v :
       {"11RBtn1\" value=\"1\"", "11RBtn2\" checked value=\"2\"", "11RBtn4\" value=\"4\""})
    EXPECT_TRUE(Has(html, v)) << v;
  EXPECT_FALSE(Has(html, "11RBtn3"));
  // Three checked marks: option 2 of the single question and options 1 and 5 of the multiple one.
  EXPECT_EQ(Count(html, " checked"), 3u);
  EXPECT_TRUE(Has(html, "d &lt;b&gt;"));
  // The typed answer's closing textarea and script tags arrive escaped, so no raw script tag
  // reaches the page.
  EXPECT_FALSE(Has(html, "<script>"));
  // The slider takes Range as its max; with no stored number its value attribute is 0, although
  // SurveyScaleList reports 1 for the same case.
  EXPECT_TRUE(Has(html, "max=\"10\" value=\"0\""));
  const auto sent = Sent(html);
  // The sent list holds id/kind/count triples joined by slashes, with count as the number of
  // filled options: 11 is kind 1 with 3, 12 is kind 2 with 2, and the text and scale questions
  // have 0. The two trailing arguments are passed through as given.
  EXPECT_EQ(sent.back(), "SurveyTotalQuestionSabt(\"11/1/3/12/2/2/13/3/0/14/4/0\",0,5)");
  EXPECT_NE(
      std::find(sent.begin(), sent.end(), "SurveyTotalQstRngSliderValue(\"14RngSld\",\"14lable\")"),
      sent.end());
  // A scale without a stored number is set to 1; one with a number keeps it.
  scale.Numeric = "";
  auto stored = Question("15", 4);
  stored.Numeric = "7";
  // Only kind-4 questions are listed, as bank id and number pairs: 914 with the fallback 1, then
  // 915 with its stored 7. The single question is skipped.
  EXPECT_EQ(SurveyScaleList({single, scale, stored}), "914/1/915/7");
  // No scale at all: an empty list, nothing cut off.
  EXPECT_EQ(SurveyScaleList({single}), "");
}

// The initializers give the id, text, kind, options, range, answer total, option counts and the
// sum of scale numbers, as the expected values below bear out.
TEST(SurveyResults, PercentagesMeansAndBarsNeverDivideByZero) {
  TSurveyResult single{"41", "S", 1, {"a", "b", "", "", ""}, 0, 4, {1, 3, 0, 0, 0}, 0};
  TSurveyResult multiple{"42", "M", 2, {"a", "b", "", "", ""}, 0, 2, {1, 3, 0, 0, 0}, 0};
  TSurveyResult scale{"44", "R", 4, {}, 10, 4, {}, 30};
  TSurveyResult empty{"45", "E", 1, {"a", "", "", "", ""}, 0, 0, {}, 0};
  TSurveyResult emptyScale{"46", "Z", 4, {}, 0, 0, {}, 0};
  const std::string html =
      SurveyResultShowCreate({single, multiple, scale, empty, emptyScale}, false).Str();
  EXPECT_TRUE(Has(html, "b <span class=\"survey-percent kv-ltr\">75.0%"));
  // The scale's mean is its sum over its total, 30 / 4 = 7.5.
  EXPECT_TRUE(Has(html, ">7.5</span>"));
  // Question 45 has no answers, so its option shows a plain 0% rather than a division by zero.
  EXPECT_TRUE(Has(html, "a <span class=\"survey-percent kv-ltr\">0%"));
  // Bar names join the question id and the option number, so 411 is question 41, option 1. Bar 421
  // is 25 because multiple-choice shares are of all choices made (1 of 1 + 3), not of the 2
  // respondents. Scale bar 44 is the mean 7.5 over range 10, that is 75.
  const std::pair<const char*, const char*> bars[] = {{"411", "25"}, {"412", "75"}, {"421", "25"},
                                                      {"44", "75"},  {"451", "0"},  {"46", "0"}};
  for (const auto& [bar, value] : bars) EXPECT_EQ(BarValue(html, bar), value) << bar;
  // Neither zero total (45, 46) may print NaN or infinity.
  EXPECT_EQ(html.find("nan"), std::string::npos);
  EXPECT_EQ(html.find("inf"), std::string::npos);
}

TEST(SurveyResults, TheManagerReadsChoiceQuestionsAsCharts) {
  // The option with a newline and a tag checks how chart labels carry such text: the newline
  // becomes a space and the tag stays as text in the JSON.
  TSurveyResult single{"41", "S", 1, {"a", "b\n<i>", "", "", ""}, 0, 4, {1, 3, 0, 0, 0}, 0};
  TSurveyResult multiple{"42", "M", 2, {"a", "", "", "", "e"}, 0, 2, {1, 0, 0, 0, 3}, 0};
  TSurveyResult scale{"44", "R", 4, {}, 10, 4, {}, 30};
  TSurveyResult empty{"45", "E", 1, {"a", "", "", "", ""}, 0, 0, {}, 0};
  const std::string html = SurveyResultShowCreate({single, multiple, scale, empty}, true).Str();
  // Every choice question gets a canvas, including 45 with no answers.
  for (const char* id : {"SurveyChart-41", "SurveyChart-42", "SurveyChart-45"})
    EXPECT_TRUE(Has(html, std::string("<canvas id=\"") + id + "\"")) << id;
  // A charted question draws no bars, while the scale keeps its bar and is not charted.
  EXPECT_EQ(BarValue(html, "411"), "none");
  EXPECT_EQ(BarValue(html, "44"), "75");
  EXPECT_FALSE(SurveyResultCharted(scale));
  struct Case {
    TSurveyResult r;
    nlohmann::json labels, counts, percents;
  };
  // Labels come only from filled options, and counts come from the same positions. Question 42
  // pairs "a" with 1 and "e" (option 5) with 3, which gives 25 and 75 of all 4 choices.
  const Case cases[] = {
      {single, {"a", "b <i>"}, {1, 3}, {25.0, 75.0}},
      // Several choices each: shares of all the choices made.
      {multiple, {"a", "e"}, {1, 3}, {25.0, 75.0}},
      {empty, {"a"}, {0}, {0.0}},
  };
  for (const auto& c : cases) {
    const auto d = SurveyResultChartData(c.r);
    EXPECT_EQ(d["labels"], c.labels) << c.r.QstId;
    EXPECT_EQ(d["counts"], c.counts) << c.r.QstId;
    EXPECT_EQ(d["percents"], c.percents) << c.r.QstId;
  }
}

// For others the text question 43 is not drawn, but the next question is still numbered 2. The
// manager sees the text question as number 1, beside the management-panel text.
TEST(SurveyResults, TextQuestionsAreHiddenFromOthersButKeepTheirNumber) {
  TSurveyResult text{"43", "T", 3, {}, 0, 1, {}, 0};
  TSurveyResult next{"44", "N", 4, {}, 10, 1, {}, 5};
  const std::string others = SurveyResultShowCreate({text, next}, false).Str();
  EXPECT_FALSE(Has(others, "id=\"43\""));
  EXPECT_TRUE(Has(others, "2.</span>"));
  const std::string manager = SurveyResultShowCreate({text, next}, true).Str();
  EXPECT_TRUE(Has(manager, "پنل مدیریتی"));
  EXPECT_TRUE(Has(manager, "1.</span>"));
}

// A row is dropped when its SrvId is not a whole number or its case user id is non-numeric text; a
// null case user id is read as "0".
TEST(SurveyRows, RowsWhoseIdIsNoNumberAreLeftOut) {
  TMemTable t = RowsFrom(
      "[{\"SrvId\":\"3);alert(1);//\",\"SrvTitle\":\"Bad\",\"SrvAdncCaseUserId\":0},"
      "{\"SrvId\":4,\"SrvTitle\":\"BadCase\",\"SrvAdncCaseUserId\":\"1\\\")\"},"
      "{\"SrvId\":5,\"SrvTitle\":\"Good\",\"SrvAdncCaseUserId\":null}]");
  const auto items = ReadSurveyItems(t, "SrvAdncCaseUserId");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].SrvId, "5");
  EXPECT_EQ(items[0].CaseUserId, "0");
  // A question row needs both a numeric SrvQstId and a numeric SrvTlQstId; the quoted text and the
  // empty string each drop their row.
  TMemTable q = RowsFrom(
      "[{\"SrvQstId\":\"x'\",\"SrvTlQstId\":1},{\"SrvQstId\":7,\"SrvTlQstId\":\"\"},"
      "{\"SrvQstId\":8,\"SrvTlQstId\":2}]");
  const auto questions = ReadSurveyQuestions(q);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].QstId, "8");
}

// Every text the server or the user sends, in each builder.
TEST(SurveyMarkup, NoValueChangesTheMarkupOrItsHandlers) {
  // Puts the probe value into every text, option, answer, range and number field of one question
  // of the given kind.
  const auto question = [](const std::string& v, int kind) {
    TSurveyQuestion q = Question("11", kind);
    q.Text = v;
    q.Options = {v, v, "", "", ""};
    q.TextAnswer = v;
    q.Range = v;
    q.Numeric = v;
    return q;
  };
  // Each named lambda feeds the probe value into every server- or user-supplied field of one
  // builder and returns the markup.
  ExpectSafe({
      {"manager list",
       [](const std::string& v) {
         return SurveyCreateForManager({{"2", v, v, true, true, v, v, "3", "4", v}}).Str();
       }},
      {"open and published lists",
       [](const std::string& v) {
         const std::vector<TSurveyItem> items{{"3", v, v, "0", v, v, false},
                                              {"4", v, "", "9", v, v, true}};
         // The same items are drawn with the first flag off and then on, and SurveyRows wraps both
         // outputs into one string.
         return SurveyRows(SurveyCreateForOther(items, false, false) +
                           SurveyCreateForOther(items, true, false))
             .Str();
       }},
      {"form",
       [&](const std::string& v) {
         return SurveyTotalQuestionCreateForResponder(
                    {question(v, 1), question(v, 2), question(v, 3), question(v, 4)}, "0", "5")
             .Str();
       }},
      {"results",
       [](const std::string& v) {
         return SurveyResultShowCreate({{"41", v, 1, {v, v, "", "", ""}, 0, 4, {1, 3, 0, 0, 0}, 0},
                                        {"43", v, 3, {}, 0, 1, {}, 0},
                                        {"44", v, 4, {}, 10, 4, {}, 30}},
                                       true)
             .Str();
       }},
  });
}

// Each answer is an array of strings: the question id, the typed text, the number, then five
// option fields. An option counts as chosen only when its field holds its own number, so "2" in
// the fifth place chooses option 2. An empty number becomes "0".
TEST(SurveyAnswers, SeparatorsInTypedTextCannotSplitAnAnswer) {
  const std::string typed = "a|b$c, (d) 100% \"q\"\nسلام 🙂";
  const std::string details = "[[\"11\",\"\",\"\",\"\",\"2\",\"\",\"\",\"\"],[\"13\"," +
                              std::string("\"a|b$c, (d) 100% \\\"q\\\"\\nسلام 🙂\"") +
                              ",\"\"],[\"14\",\"\",\"7\"]]";
  const auto answers = ParseSurveyAnswers(details);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].Options, (std::array<bool, 5>{false, true, false, false, false}));
  EXPECT_EQ(answers[0].Number, "0");
  EXPECT_EQ(answers[1].Text, typed);
  EXPECT_EQ(answers[1].Options, (std::array<bool, 5>{}));
  EXPECT_EQ(answers[2].Number, "7");
  // An option field holding another number than its own is not a choice.
  EXPECT_EQ(ParseSurveyAnswers("[[\"11\",\"\",\"\",\"2\"]]")[0].Options[0], false);
  // Each malformed input yields no answers at all: empty text, the dollar-separated form, an empty
  // list, a non-numeric id, an empty answer, an object, and an id sent as a number rather than a
  // string.
  for (const char* bad : {"", "11$$1$$$$", "[]", "[[\"x\"]]", "[[]]", "{\"a\":1}", "[[11]]"})
    EXPECT_TRUE(ParseSurveyAnswers(bad).empty()) << bad;
}

// ---- handlers ----

const char* kOpen =
    "_[{\"SrvId\":3,\"SrvTitle\":\"Trip, (spring) <b>\",\"UserSname\":\"\",\"UserLname\":\"\","
    "\"SrvAdncCaseUserId\":0,\"SrvStartDate\":14020701,\"SrvEndDate\":14020730,"
    "\"SrvOptional\":false},"
    "{\"SrvId\":2,\"SrvTitle\":\"Teachers\",\"UserSname\":\"Maryam\",\"UserLname\":\"A\","
    "\"SrvAdncCaseUserId\":1001,\"SrvStartDate\":14020701,\"SrvEndDate\":14020730,"
    "\"SrvOptional\":true}]";
// Replies begin with "_" before their JSON rows, while replies such as "Err" are failures. The
// published list holds survey 4, which others only open for results.
const char* kPublished =
    "_[{\"SrvId\":4,\"SrvTitle\":\"Party\",\"UserSname\":\"\",\"UserLname\":\"\","
    "\"SrvAdncCaseUserId\":0,\"SrvStartDate\":14020601,\"SrvEndDate\":14020610,"
    "\"SrvOptional\":true}]";

class SurveysTest : public ScreenTest {
 protected:
  TSurveys& surveys() { return *form.Feature<TSurveys>(); }
  // Collects received requests whose "SP" field names the given procedure, in the order they were
  // received.
  std::vector<ReceivedRequest> All(const std::string& procedure) {
    std::vector<ReceivedRequest> out;
    for (const auto& r : server.Received())
      if (r.Field("SP") == procedure) out.push_back(r);
    return out;
  }
  // Signs in with role 3 and class 101, puts the surveys place on top of the navigation stack, and
  // serves both lists. It also checks that the responder list is asked with that role and class.
  void StudentWithLists() {
    SignIn(3, kAll);
    form.CurentClassId = 101;
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceSurveys});
    server.On("SurveySelectForResponder", [](const ReceivedRequest& r) {
      EXPECT_EQ(r.Field("Rool"), "3");
      EXPECT_EQ(r.Field("ClassId"), "101");
      return kOpen;
    });
    server.On("SurveyPublishedSelect", [](const ReceivedRequest&) { return kPublished; });
    surveys().SurveyDrowForOther();
    Settle();
  }
};

// Commands carry only the survey id and case user id as numbers, open surveys before published
// ones. The title appears only escaped in the markup.
TEST_F(SurveysTest, OthersSeeOpenAndPublishedSurveysWithIdsOnlyInCommands) {
  StudentWithLists();
  const std::string list = Content("panel-popup-page");
  const std::string open = "OpenPopUpM(\".edit-popup\");KelvoCommand(";
  EXPECT_EQ(Sent(list), (std::vector<std::string>{open + "\"SurveyTotalQuestionSelect\",[3,0])",
                                                  open + "\"SurveyTotalQuestionSelect\",[2,1001])",
                                                  open + "\"SurveyResultShow\",[4,0])"}));
  EXPECT_TRUE(Has(list, "Trip, (spring) &lt;b&gt;"));
  EXPECT_TRUE(Has(list, "(Maryam  A)"));
  EXPECT_TRUE(Has(list, "اجباری"));
  EXPECT_TRUE(Has(list, "نتیجه نظرسنجی"));
  // The title reaches the form whole, from the row found by its id.
  Dispatch("SurveyTotalQuestionSelect", {"3", "0"});
  EXPECT_EQ(Content("edit-popup-title"), "Trip, (spring) &lt;b&gt;");
  EXPECT_EQ(nav().Top(), kPlaceSurveyQuestions);
  Dispatch("SurveyTotalQuestionSelect", {"2", "1001"});
  // With a case user, the title adds that user's two name fields after " _ ".
  EXPECT_EQ(Content("edit-popup-title"), "Teachers _ Maryam  A");
}

TEST_F(SurveysTest, FailuresAndEmptyListsUseTheListsOwnElement) {
  // With role 2, the responder list is asked with the current student id in its ClassId field.
  SignIn(2, kAll);
  form.CurentStudentId = "1004";
  server.On("SurveySelectForResponder", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ClassId"), "1004");
    return "Err";
  });
  server.On("SurveyPublishedSelect", [](const ReceivedRequest&) { return "Err"; });
  surveys().SurveyDrowForOther();
  Settle();
  // A failure writes its message into the popup page and leaves the tab content empty; empty lists
  // get the no-survey message there too.
  EXPECT_TRUE(Has(Content("panel-popup-page"), "مشکلی رخ داده"));
  EXPECT_TRUE(Content("FirstTab-pagecontent").empty());
  server.On("SurveySelectForResponder", [](const ReceivedRequest&) { return "_[]"; });
  server.On("SurveyPublishedSelect", [](const ReceivedRequest&) { return "_[]"; });
  surveys().SurveyDrowForOther();
  Settle();
  EXPECT_TRUE(Has(Content("panel-popup-page"), "نظرسنجی ای برای پاسخ گویی وجود ندارد"));

  // The manager's list fails the same way, into the same element.
  SignIn(4, kAll);
  server.On("SurveyFormShow", [](const ReceivedRequest&) { return "Err"; });
  surveys().SurveyDrowForManager();
  Settle();
  EXPECT_TRUE(Has(Content("panel-popup-page"), "مشکلی رخ داده"));
  EXPECT_TRUE(Content("FirstTab-pagecontent").empty());
}

TEST_F(SurveysTest, FormShowsStoredAnswersAndSetsItsScales) {
  StudentWithLists();
  // The form request carries the survey and case user ids from the command, and the signed-in
  // user's id.
  server.On("SurveyTotalQuestionSelectForResponder", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("SrvId"), "2");
    EXPECT_EQ(r.Field("CaseUserId"), "1001");
    EXPECT_EQ(r.Field("UserId"), "17");
    return "_[{\"SrvQstId\":21,\"SrvTlQstId\":5,\"SrvTlQstText\":\"How\",\"SrvTlQstkind\":1,"
           "\"SrvTlQstOpt1\":\"a\",\"SrvTlQstOpt2\":\"b\",\"SrvTlQstOpt3\":\"\","
           "\"SrvTlQstOpt4\":\"\",\"SrvTlQstOpt5\":\"\",\"SrvTlQstRange\":0,"
           "\"SrvAnswOption1\":false,\"SrvAnswOption2\":true,\"SrvAnswOption3\":false,"
           "\"SrvAnswOption4\":false,\"SrvAnswOption5\":false,\"SrvAnswTextAnswer\":\"\","
           "\"SrvAnswNumeric\":null},"
           "{\"SrvQstId\":22,\"SrvTlQstId\":6,\"SrvTlQstText\":\"Much\",\"SrvTlQstkind\":4,"
           "\"SrvTlQstRange\":5,\"SrvAnswNumeric\":4}]";
  });
  Dispatch("SurveyTotalQuestionSelect", {"2", "1001"});
  const std::string html = Content("edit-popup-pagecontent");
  // The stored choice is checked, and the scale's slider starts at its stored 4 within range 5.
  EXPECT_TRUE(Has(html, "21RBtn2\" checked value=\"2\""));
  EXPECT_TRUE(Has(html, "max=\"5\" value=\"4\""));
  const auto scales = page.CallsOf("RangeSlider");
  ASSERT_EQ(scales.size(), 1u);
  // RangeSlider is called once, for the one scale, with its bank id 6 and its stored number 4.
  EXPECT_EQ(scales[0].args.at(0), "6/4");
}

TEST_F(SurveysTest, AnswersReachTheServerWholeAndTheLastOneClosesTheSurvey) {
  StudentWithLists();
  form.CurentStudentId = "0";
  Dispatch("SurveyTotalQuestionSelect", {"3", "0"});
  server.On("SurveyAnswerInsert", [](const ReceivedRequest&) { return "OK"; });
  server.On("SurveyEndReportInsert", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("UserId"), "17");
    EXPECT_EQ(r.Field("CaseUserId"), "0");
    return "OK";
  });
  const std::string typed = "a|b$c, (d) 100% 'q'\nسلام 🙂";
  // Question 31 chooses option 2, and question 32 carries typed text full of separators, quotes, a
  // newline and non-Latin characters.
  const std::string details = "[[\"31\",\"\",\"\",\"\",\"2\"],[\"32\"," +
                              std::string("\"a|b$c, (d) 100% 'q'\\nسلام 🙂\"") + ",\"\"]]";
  Dispatch("SurveyTotalQuestionReadAnswer", {details, "0", "3"});
  const auto inserts = All("SurveyAnswerInsert");
  // One insert per answer. Booleans go as "False" or "True", the empty number as "0", and the
  // typed text arrives unchanged.
  ASSERT_EQ(inserts.size(), 2u);
  EXPECT_EQ(inserts[0].Field("SrvAnswSrvQstId"), "31");
  EXPECT_EQ(inserts[0].Field("SrvAnswOption1"), "False");
  EXPECT_EQ(inserts[0].Field("SrvAnswOption2"), "True");
  EXPECT_EQ(inserts[0].Field("SrvAnswNumeric"), "0");
  EXPECT_EQ(inserts[1].Field("SrvAnswTextAnswer"), typed);
  EXPECT_EQ(All("SurveyEndReportInsert").size(), 1u);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"با موفقیت ثبت شد"});
  // The list is drawn again, and the form is left.
  EXPECT_EQ(All("SurveySelectForResponder").size(), 2u);
  EXPECT_EQ(nav().Top(), kPlaceSurveys);
}

TEST_F(SurveysTest, ARefusedAnswerKeepsTheFormAndSendsNoClosingReport) {
  StudentWithLists();
  Dispatch("SurveyTotalQuestionSelect", {"3", "0"});
  server.On("SurveyAnswerInsert", [](const ReceivedRequest& r) {
    return r.Field("SrvAnswSrvQstId") == "31" ? "Err" : "OK";
  });
  // The reply for 31 is refused. All three answers are still sent, and a set is used because their
  // order is not checked.
  Dispatch("SurveyTotalQuestionReadAnswer", {"[[\"31\"],[\"32\"],[\"33\"]]", "0", "3"});
  std::set<std::string> questions;
  for (const auto& r : All("SurveyAnswerInsert")) questions.insert(r.Field("SrvAnswSrvQstId"));
  EXPECT_EQ(questions, (std::set<std::string>{"31", "32", "33"}));
  const std::size_t sent = All("SurveyAnswerInsert").size();
  EXPECT_TRUE(All("SurveyEndReportInsert").empty());
  // Without the closing report, the form stays on top.
  EXPECT_EQ(nav().Top(), kPlaceSurveyQuestions);
  // Answers the page could not have sent reach nobody.
  Dispatch("SurveyTotalQuestionReadAnswer", {"31$$$1|", "0", "3"});
  // The dollar-separated form parses to nothing, so no further insert is sent.
  EXPECT_EQ(All("SurveyAnswerInsert").size(), sent);
}

TEST_F(SurveysTest, ManagerOpensCasesThenResultsAndBackReturnsToTheCases) {
  SignIn(4, kAll);
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceSurveys});
  server.On("SurveyFormShow", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ID"), "5");
    return "_[{\"SrvId\":2,\"SrvTitle\":\"Teachers, all\",\"AdnRol\":\"3\",\"SrvOptional\":true,"
           "\"CaseUserId\":\"1001,1008\",\"SrvStartDate\":14020701,\"SrvEndDate\":14020730,"
           "\"QstCount\":2,\"TotalCount\":0,\"classNames\":\"All\"},"
           "{\"SrvId\":1,\"SrvTitle\":\"Online\",\"AdnRol\":\"1,2,3\",\"SrvOptional\":false,"
           "\"CaseUserId\":\"\",\"SrvStartDate\":14020701,\"SrvEndDate\":14020730,"
           "\"QstCount\":4,\"TotalCount\":2,\"classNames\":\"All\"}]";
  });
  surveys().SurveyDrowForManager();
  Settle();
  const std::string list = Content("panel-popup-page");
  // The second argument is 1 for survey 2, whose CaseUserId lists users, and 0 for survey 1, whose
  // CaseUserId is empty. The quotes are escaped because the command sits in markup.
  EXPECT_TRUE(Has(list, "&quot;MangerSurveyDetails&quot;,[2,1]"));
  EXPECT_TRUE(Has(list, "&quot;MangerSurveyDetails&quot;,[1,0]"));
  EXPECT_TRUE(Has(list, "معلمان، والدین و دانش آموزان"));
  server.On("SurveyResultCaseUserId", [](const ReceivedRequest&) {
    return "_[{\"SrvId\":2,\"SrvTitle\":\"Teachers, all\",\"UserSname\":\"Maryam\","
           "\"UserLname\":\"A\",\"UserId\":1001,\"SrvStartDate\":1,\"SrvEndDate\":2}]";
  });
  server.On("SurveyResultShow", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("CaseUserId"), "1001");
    return "_[{\"SrvQstId\":21,\"SrvTlQstText\":\"How\",\"SrvTlQstkind\":1,\"SrvTlQstOpt1\":"
           "\"a\",\"TotalCount\":2,\"Rop1\":1}]";
  });
  // Opening survey 2's details lists its case users, each linking to its results.
  Dispatch("MangerSurveyDetails", {"2", "1"});
  EXPECT_EQ(Content("edit-popup-title"), "Teachers, all");
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "&quot;SurveyResultShow&quot;,[2,1001]"));
  EXPECT_EQ(nav().Top(), kPlaceSurveyDetails);
  Dispatch("SurveyResultShow", {"2", "1001"});
  EXPECT_EQ(Content("edit-popup-title"), "Teachers, all _ Maryam  A");
  // The manager's chart of the question, drawn into its canvas.
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "<canvas id=\"SurveyChart-21\""));
  const auto charts = page.CallsOf("SurveyResultChart");
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].args.at(0), "SurveyChart-21");
  // The chart's share is Rop1 over TotalCount, 1 of 2 = 50.
  EXPECT_EQ(nlohmann::json::parse(charts[0].args.at(1))["percents"], nlohmann::json({50.0}));
  EXPECT_EQ(nav().Top(), kPlaceSurveyQuestions);
  // Going back returns to the case list and asks the server for it again, which makes two
  // requests.
  nav().BackFunc();
  Settle();
  EXPECT_EQ(nav().Top(), kPlaceSurveyDetails);
  EXPECT_EQ(All("SurveyResultCaseUserId").size(), 2u);
}

TEST_F(SurveysTest, PendingMandatorySurveysRaiseTheReminderOnly) {
  SignIn(3, kAll);
  int pending = 1;
  server.On("SurveyCheckOptional", [&pending](const ReceivedRequest&) {
    return "_[{\"SrvIdCount\":" + std::to_string(pending) + "}]";
  });
  // With one pending survey on entering, one dialog opens with its confirm and cancel handlers.
  surveys().SurveyCheckOptional(true);
  Settle();
  const auto dialogs = page.CallsOf("KelvoCustomDialog");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].args.at(0), "نظرسنجی جدید");
  EXPECT_EQ(dialogs[0].args.at(4), "KelvoSch:DilogKeyPeress(53,0)");
  EXPECT_EQ(dialogs[0].args.at(5), "KelvoSch:DilogCancelKeyPeress(53,0)");
  // No dialog opens with nothing pending, nor with two pending when not entering, so the count
  // stays at one.
  pending = 0;
  surveys().SurveyCheckOptional(true);
  Settle();
  pending = 2;
  surveys().SurveyCheckOptional(false);
  Settle();
  EXPECT_EQ(page.CallsOf("KelvoCustomDialog").size(), 1u);
}

// On entering the school part a parent gets the due-cheque notice whenever
// the survey reminder is not shown: no pending survey, no answer or a failure.
TEST_F(SurveysTest, TheChequeNoticeComesWheneverNoSurveyReminderDoes) {
  struct Case {
    const char* name;
    std::string answer;
    bool entering;
    bool cheques;
  };
  const Case cases[] = {
      {"a pending survey", "_[{\"SrvIdCount\":1}]", true, false},
      {"none pending", "_[{\"SrvIdCount\":0}]", true, true},
      {"no rows", "_[]", true, true},
      {"a failure", "Err", true, true},
      {"a later check", "_[{\"SrvIdCount\":0}]", false, false},
      {"a failure later", "Err", false, false},
  };
  for (const Case& c : cases) {
    SignIn(2, kAll);
    int asked = 0;
    // Each case serves its own survey reply and counts how often the cheque check is asked.
    server.On("SurveyCheckOptional", [&c](const ReceivedRequest&) { return c.answer; });
    server.On("CheckDeadline", [&asked](const ReceivedRequest&) {
      ++asked;
      return std::string("_[]");
    });
    // Clears the recorded page calls so dialogs are counted per case.
    page.Clear();
    surveys().SurveyCheckOptional(c.entering);
    Settle();
    // The second Settle lets the CheckDeadline request, which follows the survey reply, be
    // answered too.
    Settle();
    EXPECT_EQ(asked > 0, c.cheques) << c.name;
    // A dialog is expected only when entering with a pending survey, which is exactly the case
    // without cheques.
    EXPECT_EQ(page.CallsOf("KelvoCustomDialog").size(), c.cheques || !c.entering ? 0u : 1u)
        << c.name;
  }
}

}  // namespace
}  // namespace kelvo::test
