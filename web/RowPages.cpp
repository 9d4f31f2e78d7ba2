/*
 * Draws a list a page of rows at a time. Start opens a new list and draws its first page. More
 * answers the command the constructor registers, and Rows moves drawn_ forward, ending with a mark
 * while rows remain. list_ goes up on each Start and Clear, so a request carrying an older list's
 * number draws nothing.
 */
#include "web/RowPages.h"

#include <algorithm>

#include "web/CommandTable.h"
#include "web/Functions.h"
#include "web/Pieces.h"

namespace kelvo {

TRowPages::TRowPages(CommandTable& commands, TFunctions& functions, std::string command,
                     std::size_t pageRows)
    : functions_(functions),
      command_(std::move(command)),
      pageRows_(std::max<std::size_t>(pageRows, 1)) {
  commands.Register(command_, [this](int list, int all) {
    const Html rows = More(list, all != 0);
    // The markup is empty when the list is stale or already whole, and then the page is not
    // called.
    if (!rows.Str().empty())
      functions_.CallPage(PageCallText("MoreRows", {Quoted(command_), Quoted(rows.Str())}));
  });
}

Html TRowPages::Start(std::size_t count, RowHtml row) {
  ++list_;
  row_ = std::move(row);
  count_ = count;
  drawn_ = 0;
  return Rows(pageRows_);
}

void TRowPages::Clear() {
  ++list_;
  row_ = nullptr;
  count_ = drawn_ = 0;
}

Html TRowPages::More(int list, bool all) {
  if (list != list_ || !row_) return {};
  return Rows(all ? count_ : pageRows_);
}

Html TRowPages::Rows(std::size_t limit) {
  Html html;
  // For example, with count 45, pageRows 20 and drawn 40: end = min(45, 60) = 45, so five rows are
  // drawn and no mark follows.
  const std::size_t end = std::min(count_, drawn_ + limit);
  for (; drawn_ < end; ++drawn_) html += row_(drawn_);
  if (drawn_ < count_) return html + Mark();
  // Drawn whole: the page holds every row now, and the rows' data can go.
  row_ = nullptr;
  return html;
}

// The mark says, while the next page comes, that more is on its way.
Html TRowPages::Mark() const {
  return Element("div")
      .Class("kv-more")
      .Attr("data-more", command_)
      .Attr("data-list", std::to_string(list_))
      .Attr("role", "progressbar")
      .Attr("aria-label", "بارگذاری ادامه فهرست")
      .Child(Element("span").Class("kelvo-wait-spinner"));
}

}  // namespace kelvo
