// Profile pictures that travel by FTP, against a real FTP server on loopback:
// a child's picture fetched in the background while another screen is on
// top, and a new picture of the user's own chosen, sent and recorded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/FileTransfer.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/TableJson.h"
#include "screens/Profile.h"
#include "support/FtpServer.h"
#include "unit/net/TestApiServer.h"
#include "unit/session/FormFixture.h"

namespace kelvo::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ProfilePictureTest : public FormFixture {
 protected:
  ProfilePictureTest() { fs::create_directories(folder / "server"); }
  TKelvoConfig Config() override {
    TKelvoConfig config = FormFixture::Config();
    config.ApiPrimary = api.Url();
    config.ApiFallback = api.Url();
    return config;
  }
  void SetUp() override {
    Form().Feature<TFileTransfer>()->Account.Port = ftp.Port();
    std::string rows =
        "_[{\"UserId\":17,\"UserRol\":2,\"UserSname\":\"Ali\",\"UserLname\":\"Rad\","
        "\"UserPic\":\"p17.png\",\"schlName\":\"S\"}]";
    ASSERT_TRUE(FillTableFromJson(rows, Form().LogInDetails));
    Form().UserID = 17;
    Form().CurentUser = 2;
  }
  TFileTransfer& Files() { return *Form().Feature<TFileTransfer>(); }
  TProfile& Profile() { return *Form().Feature<TProfile>(); }
  void OnServer(const std::string& name, const std::string& bytes) {
    std::ofstream(ftp.Root() + "/" + name, std::ios::binary) << bytes;
  }
  // Where each picture id was pointed last.
  std::string Shown(const std::string& id) {
    std::string source;
    for (const auto& c : page.CallsOf("SetImg"))
      if (c.args.at(0) == id) source = c.args.at(1);
    return source;
  }
  void RunUntilShown(const std::string& id, const std::string& source) {
    ASSERT_TRUE(ui.RunUntil([&] { return Shown(id) == source; })) << id;
  }
  // Runs the transfer dialog's timer until it has ended.
  void FinishTransferDialog() {
    ASSERT_TRUE(ui.RunUntil([&] {
      ui.AdvanceBy(std::chrono::milliseconds(100));
      return !Form().Feature<TFileTransfer>()->UploadTimer.Enabled();
    }));
  }

  TestApiServer api;
  FtpServer ftp{(folder / "server").string()};
};

// The enrolment wizard is open, with its own completion for an upload; the
// child's picture arriving meanwhile shows on the card and the panel and
// does nothing to the wizard.
TEST_F(ProfilePictureTest, ABackgroundPictureLeavesTheOpenPopupAlone) {
  bool wizardSaved = false;
  Files().SetUploadDoneAction(kPlaceEnrolmentWizard, [&] { wizardSaved = true; });
  Form().Feature<TNavigation>()->ResetStack({0, 1, 2, kPlaceEnrolmentWizard});
  OnServer("c32.png", "picture of the second child");
  page.Clear();

  Profile().SetParenImage("c32.png");
  RunUntilShown("HomeProfileImg-17", Files().LocalPath("c32.png"));
  ui.RunPending();

  EXPECT_EQ(Shown("Teacher-Picture"), Files().LocalPath("c32.png"));
  EXPECT_EQ(Form().Stack.back(), kPlaceEnrolmentWizard);
  EXPECT_FALSE(wizardSaved);
  EXPECT_FALSE(Form().Feature<TFileTransfer>()->UploadTimer.Enabled());
  for (const char* untouched : {"ClosePopUpM", "BackFunk", "ShowToastMsg", "ShowDialogMsg",
                                "UploadeDialogClose", "uploade"})
    EXPECT_THAT(page.CallsOf(untouched), IsEmpty()) << untouched;
  // The copy is kept, known complete: the next choice shows it at once.
  EXPECT_TRUE(fs::exists(Files().LocalPath("c32.png")));
}

// A picture still on its way when another child is chosen never replaces
// the newer choice.
TEST_F(ProfilePictureTest, APictureArrivingLateDoesNotReplaceALaterChoice) {
  OnServer("c31.png", "first child");
  fs::create_directories(Files().LocalFolder());
  std::ofstream(Files().LocalPath("c32.png")) << "second child";
  Profile().SetParenImage("c31.png");  // fetched; its ending is posted
  Profile().SetParenImage("c32.png");  // here already
  ui.RunPending();
  EXPECT_EQ(Shown("HomeProfileImg-17"), Files().LocalPath("c32.png"));
  EXPECT_EQ(Shown("Teacher-Picture"), Files().LocalPath("c32.png"));
}

// The card asked for the parent's own picture before the children came; it
// arrives after the child's and must not replace it.
TEST_F(ProfilePictureTest, TheCardsEarlierPictureArrivingLateDoesNotReplaceTheChilds) {
  OnServer("p17.png", "the parent");
  fs::create_directories(Files().LocalFolder());
  std::ofstream(Files().LocalPath("c32.png")) << "second child";
  EXPECT_EQ(Files().PictureFor("p17.png", "HomeProfileImg-17"), "../img/Avatar.png");
  Profile().SetParenImage("c32.png");
  ui.RunPending();
  EXPECT_TRUE(fs::exists(Files().LocalPath("p17.png")));
  EXPECT_EQ(Shown("HomeProfileImg-17"), Files().LocalPath("c32.png"));
}

TEST_F(ProfilePictureTest, APictureTheServerLacksLeavesTheAvatar) {
  Profile().SetParenImage("missing.png");
  ui.RunPending();
  EXPECT_EQ(Shown("HomeProfileImg-17"), "../img/Avatar.png");
  EXPECT_EQ(Shown("Teacher-Picture"), "../img/Avatar.png");
}

TEST_F(ProfilePictureTest, AChosenPictureIsSentRecordedAndShownEverywhere) {
  const std::string chosen = (folder / "me.png").string();
  std::ofstream(chosen) << "my new face";
  api.On("ProfilePicUpdate", [](const ReceivedRequest&) { return std::string("OK"); });
  shell.nextChosenFile = chosen;
  Command("ChangeProfilePicture()");
  FinishTransferDialog();
  ui.RunPending();

  ASSERT_EQ(api.Received().size(), 1u);
  const std::string name = api.Received().front().Field("Pic");
  EXPECT_EQ(api.Received().front().Field("Id"), "17");
  EXPECT_THAT(name, ::testing::MatchesRegex("17-[0-9]+\\.png"));
  std::ifstream sent(ftp.Root() + "/" + name);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sent), {}), "my new face");
  EXPECT_EQ(Form().LogInDetails.AsString("UserPic"), name);
  for (const char* id : {"ProfileImg-17", "HomeProfileImg-17", "Teacher-Picture"})
    EXPECT_EQ(Shown(id), Files().LocalPath(name)) << id;
}

// Another account signed in while the picture travelled: the picture is not
// recorded for it.
TEST_F(ProfilePictureTest, APictureSentForAnAccountLeftMeanwhileIsNotRecorded) {
  const std::string chosen = (folder / "me.jpg").string();
  std::ofstream(chosen) << "face";
  shell.nextChosenFile = chosen;
  Command("ChangeProfilePicture()");
  Form().UserID = 18;
  FinishTransferDialog();
  ui.RunPending();
  EXPECT_THAT(api.Received(), IsEmpty());
}

}  // namespace
}  // namespace kelvo::test
