#include "web/FrameWork7HtmlCreate.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "util/RequiredFuncPackage.h"

namespace kelvo {
namespace {

using namespace std::string_view_literals;

// A piece's length and copy. A string literal's length is known when the
// program is compiled, so its copy comes down to a few moves.
template <std::size_t N>
constexpr std::size_t Length(const char (&)[N]) {
  return N - 1;
}
std::size_t Length(std::string_view s) {
  return s.size();
}
template <std::size_t N>
char* CopyTo(char* at, const char (&s)[N]) {
  std::memcpy(at, s, N - 1);
  return at + N - 1;
}
// Most fields are a few to a few dozen bytes: those are copied in two
// overlapping moves of a fixed width, not through a call.
template <std::size_t W>
[[gnu::always_inline]] inline void CopyOverlapping(char* to, const char* from, std::size_t n) {
  char head[W], tail[W];
  std::memcpy(head, from, W);
  std::memcpy(tail, from + n - W, W);
  std::memcpy(to, head, W);
  std::memcpy(to + n - W, tail, W);
}
[[gnu::always_inline]] inline char* CopyTo(char* at, std::string_view s) {
  const std::size_t n = s.size();
  const char* from = s.data();
  if (n > 64)
    std::memcpy(at, from, n);
  else if (n >= 32)
    CopyOverlapping<32>(at, from, n);
  else if (n >= 16)
    CopyOverlapping<16>(at, from, n);
  else if (n >= 8)
    CopyOverlapping<8>(at, from, n);
  else if (n >= 4)
    CopyOverlapping<4>(at, from, n);
  else if (n > 0) {
    at[0] = from[0];
    at[n / 2] = from[n / 2];
    at[n - 1] = from[n - 1];
  }
  return at + n;
}

// Appends the pieces with one size check for all of them: a row is written
// in a handful of these calls, and a long list in thousands of rows.
template <typename... Pieces>
[[gnu::always_inline]] inline void Put(std::string& out, const Pieces&... pieces) {
  const std::size_t at = out.size();
  const std::size_t n = at + (Length(pieces) + ...);
#ifdef __cpp_lib_string_resize_and_overwrite
  // Spares the zero fill that resize() does before the copies overwrite it.
  out.resize_and_overwrite(n, [&](char* data, std::size_t) {
    char* p = data + at;
    ((p = CopyTo(p, pieces)), ...);
    return n;
  });
#else
  out.resize(n);
  char* p = out.data() + at;
  ((p = CopyTo(p, pieces)), ...);
#endif
}

// The entries a count field selects, never past the end of the array.
template <typename T>
std::size_t Used(std::size_t count, const std::vector<T>& rows) {
  return std::min(count, rows.size());
}

template <typename Record, typename Append>
std::string Created(const Record& record, Append append) {
  std::string out;
  append(record, out);
  return out;
}

// `open` is the cell's whole opening tag.
void PutCell(std::string& out, std::string_view open, std::string_view content) {
  if (!content.empty()) Put(out, open, content, "</div>");
}

// What an input element is written from: the public record's fields, or a
// list row's, seen in place so that a row costs no copies.
struct InputView {
  std::string_view AId, AClassPrefix, AClass, Astyle, AType, AValue, AName, APlaceholder,
      Amaxlength, Amax, Amin, Aoninput, AOnClick, AOnfocus, AOnblur;
  // The raw flags; the first is written as prefix and value.
  std::string_view AdisabledPrefix, Adisabled, Arequiredvalidate, Aautofocus;
};

InputView ViewOf(const Tf7Input& in) {
  return {.AId = in.AId,
          .AClassPrefix = "",
          .AClass = in.AClass,
          .Astyle = in.Astyle,
          .AType = in.AType,
          .AValue = in.AValue,
          .AName = in.AName,
          .APlaceholder = in.APlaceholder,
          .Amaxlength = in.Amaxlength,
          .Amax = in.Amax,
          .Amin = in.Amin,
          .Aoninput = in.Aoninput,
          .AOnClick = in.AOnClick,
          .AOnfocus = in.AOnfocus,
          .AOnblur = in.AOnblur,
          .AdisabledPrefix = "",
          .Adisabled = in.Adisabled,
          .Arequiredvalidate = in.Arequiredvalidate,
          .Aautofocus = in.Aautofocus};
}

// The raw flag fields, blank-separated so that "disabled" and "autofocus"
// given together stay two attributes. A textarea never takes "required".
void PutFlags(std::string& out, const InputView& in, bool textarea) {
  bool first = true;
  auto flag = [&](std::string_view prefix, std::string_view value) {
    if (prefix.empty() && value.empty()) return;
    if (!first) out += ' ';
    Put(out, prefix, value);
    first = false;
  };
  flag(in.AdisabledPrefix, in.Adisabled);
  if (!textarea) flag("", in.Arequiredvalidate);
  flag("", in.Aautofocus);
}

void PutInput(std::string& out, const InputView& in) {
  if (in.AType == "textarea") {
    Put(out, "<textarea id = '", in.AId, "' placeholder='", in.APlaceholder, "' class='",
        in.AClassPrefix, in.AClass, "' style='", in.Astyle, "' oninput='", in.Aoninput, "' ");
    PutFlags(out, in, true);
    Put(out, ">", in.AValue, "</textarea>");
    return;
  }
  Put(out, "<input id = '", in.AId, "'  type='", in.AType, "'  placeholder='", in.APlaceholder,
      "'  class='", in.AClassPrefix, in.AClass, "'  style='", in.Astyle, "'  value='", in.AValue,
      "'  name='", in.AName, "'  maxlength='", in.Amaxlength, "'  max='", in.Amax, "'  min='",
      in.Amin, "'  oninput='", in.Aoninput, "'  onclick='", in.AOnClick, "'  onfocus='",
      in.AOnfocus, "'  onblur='", in.AOnblur, "' ");
  PutFlags(out, in, false);
  out += '>';
}

// Link button, button element and plain link differ only in `open` and
// `classPrefix`; the caller writes the text and the closing tag.
template <typename Open, typename ClassPrefix>
void PutClickableOpen(std::string& out, const Open& open, std::string_view id,
                      const ClassPrefix& classPrefix, std::string_view cls, std::string_view style,
                      std::string_view onClick, std::string_view otherEvents) {
  Put(out, open, id, "' class='", classPrefix, cls, "' style='", style, "' onclick='", onClick,
      "' ", otherEvents, ">");
}

template <typename Open, typename ClassPrefix, typename Close>
void PutClickable(std::string& out, const Tf7Btn& b, const Open& open,
                  const ClassPrefix& classPrefix, const Close& close) {
  PutClickableOpen(out, open, b.AId, classPrefix, b.AClass, b.Astyle, b.AOnClick, b.AOtherEvens);
  Put(out, b.AText, close);
}

// Title, header and footer of a block share one shape.
void PutBlockPart(std::string& out, const std::string& id, const std::string& style,
                  std::string_view cls, const std::string& extraClass, const std::string& text) {
  if (text.empty()) return;
  Put(out, " <div  id='", id, "'  style='", style, "'  class='", cls, "  ", extraClass, "'> ", text,
      " </div>");
}

// A row's own text, its addresses made links and its line ends <br>, and
// the pieces after it: a text that needs neither goes in with them.
template <typename... After>
void PutLinked(std::string& out, std::string_view text, const After&... after) {
  if (!TextNeedsLinks(text)) return Put(out, text, after...);
  AppendTextUrlsToLinks(text, out);
  if constexpr (sizeof...(after) > 0) Put(out, after...);
}

void PutMedia(std::string& out, const Tf7ListRow& row) {
  const bool icon = !row.AIcon.AName.empty();
  if (!icon && row.AImg.ASrc.empty()) return;
  Put(out, "<div class='item-media'>");
  if (icon)
    F7IconAppend(row.AIcon, out);
  else
    F7ImgAppend(row.AImg, out);
  Put(out, "</div>");
}

// Header, title and footer inside the item's title cell, and the cell's end.
void PutTitleCells(std::string& out, const Tf7ListRow& row) {
  PutCell(out, "<div class='item-header'>", row.AHeader);
  PutLinked(out, row.ATitle);
  PutCell(out, "<div class='item-footer'>", row.AFooter);
  Put(out, " </div>");
}

void PutAfter(std::string& out, const Tf7ListRow& row) {
  PutCell(out, "<div class='item-after'>", row.AAfter);
}

void PutTextRows(std::string& out, const Tf7ListRow& row) {
  for (std::size_t i = 0; i < Used(row.ATextRowCount, row.ATextRow); ++i) {
    const Tf7ListTextRow& t = row.ATextRow[i];
    Put(out, "<label  id='", t.ATitleId, "'  class='", t.ATitleClass, "'  style='", t.ATitlestyle,
        "' >");
    PutLinked(out, t.ATitle, "</label> <label  id='", t.ALableId, "'  class='", t.ALableClass,
              "'  style='", t.ALablestyle, "' >");
    PutLinked(out, t.ALable, "</label> <br>");
  }
}

// The item's content element up to its picture; `link` makes it an anchor,
// a Tab stop worked by Enter and Space as a button is (it has no address);
// `gap` is the media kinds' extra blank.
void PutContentOpen(std::string& out, const Tf7ListRow& row, bool link, bool gap) {
  std::string_view open =
      link ? " <a class='item-content item-link ' role='button' tabindex='0' "sv
           : " <div class='item-content  ' "sv;
  Put(out, open, gap ? " onclick='"sv : "onclick='"sv, row.AOnClick, "' >");
  PutMedia(out, row);
}

// Kinds 0 (link) and 3 (plain).
void PutContentBody(std::string& out, const Tf7ListRow& row, bool link) {
  PutContentOpen(out, row, link, false);
  Put(out, " <div class='item-inner'> <div class='item-title'>");
  PutTitleCells(out, row);
  PutAfter(out, row);
  Put(out, link ? " </div> </a>"sv : " </div> </div>"sv);
}

// Kinds 6 (media link) and 7 (media).
void PutMediaBody(std::string& out, const Tf7ListRow& row, bool link) {
  PutContentOpen(out, row, link, true);
  Put(out, " <div class='item-inner'> <div class='item-title-row'> <div class='item-title' style='",
      row.AItemTitlestyle, "' >");
  PutLinked(out, row.ATitle, " </div>");
  PutAfter(out, row);
  Put(out, " </div> <div class='item-subtitle'>", row.ASubTitle,
      " </div> <div class='item-text-row'>");
  PutTextRows(out, row);
  Put(out, link ? " </div> </div> </a>"sv : " </div> </div> </div>"sv);
}

// The label cell of an input or a select, and `after` it.
template <typename... After>
void PutLabelCell(std::string& out, const Tf7ListRow& row, const After&... after) {
  PutMedia(out, row);
  Put(out, " <div class='item-inner'> <div class='item-title item-label'>");
  PutLinked(out, row.ATitle, " </div>", after...);
}

void PutInputBody(std::string& out, const Tf7ListRow& row) {
  InputView in{};
  in.AId = row.AId;
  in.AClassPrefix = row.Atype == "textarea"sv ? ""sv : "input-with-value "sv;
  in.AClass = row.AClass;
  in.Astyle = row.Astyle;
  in.AType = row.Atype;
  in.AValue = row.AValue;
  in.APlaceholder = row.APlaceholder;
  in.Adisabled = row.Adisabled;
  in.Aoninput = row.Aoninput;
  PutLabelCell(out, row, " <div class='item-input-wrap'>");
  PutInput(out, in);
  Put(out, " <span class='input-clear-button'></span> </div> </div>");
}

void PutButtonBody(std::string& out, const Tf7ListRow& row) {
  PutClickableOpen(out, "<a id='", row.AId, " ", row.AClass, row.Astyle, row.AOnClick, {});
  PutLinked(out, row.ATitle, "</a>");
}

// Kinds 4 (radio) and 5 (checkbox). The text goes below the title, so it is
// linked first to know whether there is one.
void PutChoiceBody(std::string& out, const Tf7ListRow& row, bool checkbox, std::string& scratch) {
  const std::string_view tag = checkbox ? "checkbox"sv : "radio"sv;
  InputView in{};
  in.AId = row.AId;
  in.AClassPrefix = "input-with-value ";
  in.AClass = row.AClass;
  in.Astyle = row.Astyle;
  in.AType = tag;
  in.AValue = row.AValue;
  in.AName = row.AName;
  in.APlaceholder = row.APlaceholder;
  // A checkbox reports through its change handler, which the caller quotes.
  if (checkbox) {
    in.AdisabledPrefix = "onchange= ";
    in.Adisabled = row.AOnClick;
  } else {
    in.AOnClick = row.AOnClick;
  }
  scratch.clear();
  PutLinked(scratch, row.AText);
  const bool twoLines = !scratch.empty();
  Put(out, "<label class='item-", tag, " item-content '>");
  PutInput(out, in);
  Put(out, "<i class='icon icon-", tag, "'></i> <div class='item-inner'>",
      twoLines ? "<div class='item-title-row'> <div class='item-title'>"sv
               : " <div class='item-title'>"sv);
  PutTitleCells(out, row);
  PutAfter(out, row);
  if (twoLines) Put(out, " </div><div class='item-text'>", scratch, "</div>");
  Put(out, " </div></label>");
}

void PutLabelValueBody(std::string& out, const Tf7ListRow& row) {
  PutMedia(out, row);
  Put(out, " <div class='item-inner'> <div class='item-title item-label'  style='",
      row.AItemTitlestyle, "'  > ");
  PutLinked(out, row.ATitle, " </div> <div class='item-input-wrap'  style='", row.Astyle, "'  > ",
            row.AValue, " </div> </div>");
}

void PutSelectBody(std::string& out, const Tf7ListRow& row) {
  PutLabelCell(out, row, " <div  class='item-input-wrap input-dropdown-wrap'  style='",
               row.AComboBox.Astyle, "' >");
  F7ComboBoxAppend(row.AComboBox, out);
  Put(out, " </div> </div>");
}

void PutItemBody(std::string& out, const Tf7ListRow& row, std::string& scratch) {
  switch (row.ALikind) {
    case 0:
      return PutContentBody(out, row, true);
    case 1:
      return PutInputBody(out, row);
    case 2:
      return PutButtonBody(out, row);
    case 3:
      return PutContentBody(out, row, false);
    case 4:
      return PutChoiceBody(out, row, false, scratch);
    case 5:
      return PutChoiceBody(out, row, true, scratch);
    case 6:
      return PutMediaBody(out, row, true);
    case 7:
      return PutMediaBody(out, row, false);
    case 8:
      return PutLabelValueBody(out, row);
    case 9:
      return PutSelectBody(out, row);
    default:
      return;
  }
}

// A long list's records lie over a kilobyte apart, their texts scattered on
// the heap, and reading them is most of a row's time. While one row is
// written, the memory of rows a little further on is asked for: first the
// record's parts its kind reads, later (once those are near) the texts. The
// kind taken is the written row's: a list's rows are mostly of one kind, and
// a coming row's kind would wait for the very memory being asked for.
// Inlined on purpose: GCC takes a function that does nothing but prefetch for
// one without effects, and drops the calls to it.
constexpr std::size_t kRecordsAhead = 8;
constexpr std::size_t kTextsAhead = 3;

template <typename... Memory>
[[gnu::always_inline]] inline void Prefetch(const Memory*... at) {
  (__builtin_prefetch(at), ...);
}

// Every cache line from `first` to the end of `last`.
template <typename T>
[[gnu::always_inline]] inline void PrefetchFields(const T* first, const T* last) {
  const char* end = reinterpret_cast<const char*>(last + 1);
  for (const char* at = reinterpret_cast<const char*>(first); at < end; at += 64) Prefetch(at);
  Prefetch(end - 1);
}

[[gnu::always_inline]] inline void PrefetchRecord(const Tf7ListRow& row, std::uint8_t kind) {
  // A button row reads nothing past its style.
  if (kind == 2) return PrefetchFields(&row.AId, &row.Astyle);
  Prefetch(&row.AId, &row.ALiId, &row.AOnClick, &row.AAfter, &row.AText, &row.AIcon.AName,
           &row.AImg.ASrc);
  if (kind == 9) Prefetch(&row.AComboBox.AId, &row.AComboBox.AOptionRow);
}

[[gnu::always_inline]] inline void PrefetchTexts(const Tf7ListRow& row, std::uint8_t kind) {
  Prefetch(row.ATitle.data(), row.AOnClick.data());
  if (kind == 2) return;
  Prefetch(row.AText.data(), row.AImg.ASrc.data());
  if (kind == 9) Prefetch(row.AComboBox.AOptionRow.data());
}

void PutListItem(std::string& out, const Tf7ListRow& row, std::size_t i, bool accordion,
                 std::string& scratch) {
  if (accordion) {
    const std::string number = std::to_string(i);
    Put(out, "<li class='", row.AClassLi, " accordion-item ' onclick='Accordion(\"#", row.AId,
        number, "\")'  id='", row.AId, number, "'  style='", row.AStyleLi, "' id='", row.ALiId,
        "' >");
    PutItemBody(out, row, scratch);
    Put(out, "<div class='accordion-item-content'>", row.AAccordionItemContent, "</div></li>");
    return;
  }
  Put(out, "<li class='", row.AClassLi, "' style='", row.AStyleLi, "' id='", row.ALiId, "' >");
  PutItemBody(out, row, scratch);
  Put(out, "</li>");
}

}  // namespace

void F7BtnAppend(const Tf7Btn& b, std::string& out) {
  switch (b.AKind) {
    case 0:
      return PutClickable(out, b, "<a id='", "button ", "</a>");
    case 1:
      return PutClickable(out, b, "<button id = '", "button ", "</button>");
    case 2:
      // The click handler goes in unquoted: callers pass it with its quotes.
      return Put(out, "<input id = '", b.AId, "' type='submit' class='button ", b.AClass,
                 "' style='", b.Astyle, "' onclick=", b.AOnClick, " value='", b.AText, "'",
                 b.AOtherEvens, ">");
    case 3:
      return Put(out, "<a onclick='", b.AOnClick, "' class='", b.AClass, "'", b.AOtherEvens,
                 "><span>", b.AText, "</span><span class='fab-label'>", b.AFabLable, "</span></a>");
    case 4:
      return PutClickable(out, b, "<a id='", " ", "</a>");
    default:
      return;
  }
}

void F7InputAppend(const Tf7Input& in, std::string& out) {
  PutInput(out, ViewOf(in));
}

void F7IconAppend(const Tf7Icon& icon, std::string& out) {
  const std::string_view open = icon.AKind == 0   ? " <i class=' f7-icons "sv
                                : icon.AKind == 1 ? " <i class=' material-icons "sv
                                                  : " <i class='"sv;
  Put(out, open, icon.AClass, "'  id='", icon.AId, "' style='", icon.Astyle, "' >", icon.AName,
      " </i>");
}

void F7ImgAppend(const Tf7Img& img, std::string& out) {
  Put(out, " <img class='", img.AClass, "'   id='", img.AId, "' style='", img.Astyle, "'  src='",
      img.ASrc, "' width='", img.AWidth, "'  height='", img.AHeight, "' >");
}

void F7ComboBoxAppend(const Tf7ComboBox& combo, std::string& out) {
  Put(out, "<select id='", combo.AId, "'  onchange='", combo.AOnChange, "'  class='", combo.AClass,
      "' >");
  for (std::size_t i = 0; i < Used(combo.ARowCount, combo.AOptionRow); ++i) {
    const Tf7ComboBoxRow& o = combo.AOptionRow[i];
    Put(out, "<option value='", o.AValue, "' ", o.ASelected, " class='", o.AClass, "'>", o.AText,
        "</option>");
  }
  Put(out, "</select>");
}

void F7GaugeAppend(const Tf7Gauge& g, std::string& out) {
  Put(out, "<div class='text-align-center'><div id='", g.AId, "' class='gauge gauge-init ",
      g.AClass, "' style='", g.Astyle, "' ></div></div>");
}

void F7BlockAppend(const Tf7Block& b, std::string& out) {
  PutBlockPart(out, b.AIdTitle, b.AstyleTitle, "block-title", b.AClassTitle, b.ATextTitle);
  if (b.AText.empty()) return;
  Put(out, " <div  id='", b.AId, "' style='", b.Astyle, "'  class='block  ", b.AClass, "'>");
  PutBlockPart(out, b.AIdHeader, b.AstyleHeader, "block-header", b.AClassHeader, b.ATextHeader);
  Put(out, "<p>", b.AText, "</p>");
  PutBlockPart(out, b.AIdFooter, b.AstyleFooter, "block-footer", b.AClassFooter, b.ATextFooter);
  Put(out, " </div>");
}

void F7InlineInputBoxAppend(const Tf7InlineInputBox& box, std::string& out) {
  Put(out, " <div  id='", box.AId, "' style='", box.Astyle, "'  class='PasscodeWrapper ",
      box.AClass, "'>");
  if (!box.ATitle.empty())
    Put(out, " <div  style='", box.AstyleTitle, "'  class='block-header ", box.AClassTitle, "'> ",
        box.ATitle, " </div>");
  Put(out, " <div  id='", box.AIdInputArea, "' style='", box.AstyleInputArea,
      "'  class='PasscodeArea row ", box.AClassInputArea, "'>");
  for (std::size_t i = 0; i < Used(box.AInputCount, box.AInputCol); ++i) {
    // A code box's cells take their own fields but for these.
    InputView in = ViewOf(box.AInputCol[i]);
    in.AClassPrefix = "col ";
    in.AName = in.Amax = in.Amin = in.AOnClick = in.Arequiredvalidate = {};
    PutInput(out, in);
  }
  Put(out, " </div> </div>");
}

void F7ListAppend(const TF7List& list, std::string& out) {
  const std::size_t rows = Used(list.Acount, list.ARow);
  const std::string_view kindClass = list.Akind == 1   ? " media-list "sv
                                     : list.Akind == 2 ? " accordion-list "sv
                                                       : ""sv;
  Put(out, "<div class='list ", kindClass, list.AClass, "'  id='", list.Aid, "'  style='",
      list.Astyle, "'><ul>");
  std::string scratch;
  for (std::size_t i = 0; i < rows; ++i) {
    const std::uint8_t kind = list.ARow[i].ALikind;
    if (i + kRecordsAhead < rows) PrefetchRecord(list.ARow[i + kRecordsAhead], kind);
    if (i + kTextsAhead < rows) PrefetchTexts(list.ARow[i + kTextsAhead], kind);
    const std::size_t before = out.size();
    PutListItem(out, list.ARow[i], i, list.Akind == 2, scratch);
    // Room for the rest, guessed from the first row with a quarter to spare,
    // so that a long list is not copied as it grows.
    if (i == 0) {
      const std::size_t row = out.size() - before;
      out.reserve(out.size() + (rows - 1) * (row + row / 4) + 16);
    }
  }
  Put(out, "</ul></div>");
}

std::string F7BtnCreate(const Tf7Btn& b) {
  return Created(b, F7BtnAppend);
}
std::string F7InputCreate(const Tf7Input& in) {
  return Created(in, F7InputAppend);
}
std::string F7IconCreate(const Tf7Icon& icon) {
  return Created(icon, F7IconAppend);
}
std::string F7ImgCreate(const Tf7Img& img) {
  return Created(img, F7ImgAppend);
}
std::string F7ComboBoxCreate(const Tf7ComboBox& combo) {
  return Created(combo, F7ComboBoxAppend);
}
std::string F7GaugeCreate(const Tf7Gauge& g) {
  return Created(g, F7GaugeAppend);
}
std::string F7BlockCreate(const Tf7Block& b) {
  return Created(b, F7BlockAppend);
}
std::string F7InlineInputBoxCreate(const Tf7InlineInputBox& box) {
  return Created(box, F7InlineInputBoxAppend);
}
std::string F7ListCreate(const TF7List& list) {
  return Created(list, F7ListAppend);
}

}  // namespace kelvo
