// The queue of sends that wait for the server, on disk: kept per account in
// the order made, across a restart, with the id each send keeps for good.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "net/AtomicFile.h"
#include "net/SendQueue.h"
#include "support/TempFolder.h"

namespace kelvo {
namespace {

ApiRequest Question(const std::string& text) {
  return {"AdvieTicketsInsert", {{"AdvcTcktQstTxt", text}, {"AdvcTcktQstTopic", "3"}}, kKindEx};
}

TEST(SendQueue, KeepsEachAccountsSendsInOrderAcrossARestart) {
  test::TempFolder temp;
  const std::string file = (std::filesystem::path(temp.Root()) / "queue.xml").string();
  std::string firstId;
  {
    TSendQueue queue([&] { return file; });
    const int first = queue.Add(17, Question("a, \"b\" ; c\n"));
    queue.Add(18, Question("another account's"));
    const int second = queue.Add(17, Question("second"));
    const int third = queue.Add(17, Question("third"));
    firstId = queue.Find(17, first)->SendId;
    queue.Hold(second);
    queue.Remove(third);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  TSendQueue again([&] { return file; });
  const auto mine = again.Of(17);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].Request, Question("a, \"b\" ; c\n"));
  EXPECT_EQ(mine[0].SendId, firstId);
  EXPECT_FALSE(mine[0].Held);
  EXPECT_EQ(ParamOf(mine[1].Request, "AdvcTcktQstTxt"), "second");
  EXPECT_TRUE(mine[1].Held);
  EXPECT_NE(mine[1].SendId, firstId);
  // Another account reaches none of them.
  EXPECT_FALSE(again.Find(18, mine[0].Number));
  EXPECT_EQ(again.Of(18).size(), 1u);
  // The oldest that is not held goes first; a held one waits for its user.
  again.Remove(mine[0].Number);
  EXPECT_FALSE(again.NextWaiting(17));
  again.Release(mine[1].Number);
  EXPECT_EQ(again.NextWaiting(17)->Number, mine[1].Number);
  // Sent, the id rides as the request's last field.
  const ApiRequest sent = WithSendId(mine[1].Request, mine[1].SendId);
  EXPECT_EQ(sent.params.back().name, kClientSendIdField);
  EXPECT_EQ(sent.params.back().value, mine[1].SendId);
}

TEST(SendQueue, ABrokenFileIsKeptAsideAndTheQueueStartsEmpty) {
  test::TempFolder temp;
  const std::string file = (std::filesystem::path(temp.Root()) / "queue.xml").string();
  ASSERT_TRUE(AtomicWriteFile(file, "not a table \x01\xff"));
  TSendQueue queue([&] { return file; });
  EXPECT_TRUE(queue.Of(17).empty());
  std::string aside;
  EXPECT_TRUE(ReadWholeFile(file + ".broken", aside));
  EXPECT_EQ(aside, "not a table \x01\xff");
  queue.Add(17, Question("new"));
  EXPECT_EQ(TSendQueue([&] { return file; }).Of(17).size(), 1u);
}

}  // namespace
}  // namespace kelvo
