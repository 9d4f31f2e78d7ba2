#pragma once
// A long list drawn a page of rows at a time. Its first page goes into the
// screen at once, ending in a mark; when the user scrolls near the mark, or a
// search begins (a search needs every row in the page), the page sends the
// list's command and the next page, or all the rest, takes the mark's place
// (page function "MoreRows"). No markup is made for rows nobody has reached.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "web/Markup.h"

namespace kelvo {

class CommandTable;
class TFunctions;

// Some three screens of cards: the first page fills the window and a scroll
// more, so the next page is asked for only once the user scrolls.
inline constexpr std::size_t kListPageRows = 20;

class TRowPages {
 public:
  using RowHtml = std::function<Html(std::size_t index)>;

  // Registers command (the page sends it with the list's number and 1 for
  // all the rest, 0 for one page).
  TRowPages(CommandTable& commands, TFunctions& functions, std::string command,
            std::size_t pageRows = kListPageRows);

  // A new list of count rows, row(i) making the markup of the i-th: the
  // first page's rows, then the mark when rows remain. Any list before it is
  // forgotten, and a late request for its pages ignored.
  Html Start(std::size_t count, RowHtml row);
  // Forgets the rows not drawn (the screen is left or another account comes).
  void Clear();

  std::size_t Count() const { return count_; }
  std::size_t Drawn() const { return drawn_; }

  // What the page's request for the list numbered list draws: the next page
  // (all the rest when all) and a new mark when rows still remain; nothing
  // when that list is no longer the one shown or is drawn whole.
  Html More(int list, bool all);

 private:
  Html Rows(std::size_t limit);
  Html Mark() const;

  TFunctions& functions_;
  std::string command_;
  std::size_t pageRows_;
  RowHtml row_;
  std::size_t count_ = 0;
  std::size_t drawn_ = 0;
  int list_ = 0;
};

// Every row of a list whose rows the builder keeps: through pages (when
// given) a page at a time, else all at once. The rows move into the list.
template <class Rows, class RowBuilder>
Html PagedRows(TRowPages* pages, Rows rows, RowBuilder build) {
  auto kept = std::make_shared<const Rows>(std::move(rows));
  auto row = [kept, build = std::move(build)](std::size_t i) { return build((*kept)[i]); };
  if (pages) return pages->Start(kept->size(), std::move(row));
  Html all;
  for (std::size_t i = 0; i < kept->size(); ++i) all += row(i);
  return all;
}

}  // namespace kelvo
