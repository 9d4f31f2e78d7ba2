#include "web/FrameWork7HtmlCreate.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "util/RequiredFuncPackage.h"

namespace kelvo {
namespace {

void Put(std::string& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view p : parts) out.append(p);
}

// The raw flag fields, blank-separated so that "disabled" and "autofocus"
// given together stay two attributes.
void PutFlags(std::string& out, std::initializer_list<const std::string*> flags) {
  bool first = true;
  for (const std::string* f : flags) {
    if (f->empty()) continue;
    if (!first) out += ' ';
    out += *f;
    first = false;
  }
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

void PutCell(std::string& out, std::string_view cls, std::string_view content) {
  if (!content.empty()) Put(out, {"<div class='", cls, "'>", content, "</div>"});
}

// Link button, button element and plain link differ only in these pieces.
void PutClickable(std::string& out, const Tf7Btn& b, std::string_view text, std::string_view open,
                  std::string_view classPrefix, std::string_view close) {
  Put(out, {open, b.AId, "'", " class='", classPrefix, b.AClass, "'", " style='", b.Astyle, "'",
            " onclick='", b.AOnClick, "' ", b.AOtherEvens, ">", text, close});
}

// Title, header and footer of a block share one shape.
void PutBlockPart(std::string& out, const std::string& id, const std::string& style,
                  std::string_view cls, const std::string& extraClass, const std::string& text) {
  if (text.empty()) return;
  Put(out, {" <div  id='", id, "' ", " style='", style, "' ", " class='", cls, "  ", extraClass,
            "'> ", text, " </div>"});
}

// A row's title and text with their addresses made links, built in buffers
// the whole list shares.
struct RowText {
  std::string title, text;
  void Fill(const Tf7ListRow& row) {
    title.clear();
    AppendTextUrlsToLinks(row.ATitle, title);
    text.clear();
    AppendTextUrlsToLinks(row.AText, text);
  }
};

void PutMedia(std::string& out, const Tf7ListRow& row) {
  const bool icon = !row.AIcon.AName.empty();
  if (!icon && row.AImg.ASrc.empty()) return;
  out += "<div class='item-media'>";
  if (icon)
    F7IconAppend(row.AIcon, out);
  else
    F7ImgAppend(row.AImg, out);
  out += "</div>";
}

// Header, title and footer inside the item's title cell.
void PutTitleCells(std::string& out, const Tf7ListRow& row, const RowText& t) {
  PutCell(out, "item-header", row.AHeader);
  out += t.title;
  PutCell(out, "item-footer", row.AFooter);
}

void PutTextRows(std::string& out, const Tf7ListRow& row) {
  for (std::size_t i = 0; i < Used(row.ATextRowCount, row.ATextRow); ++i) {
    const Tf7ListTextRow& t = row.ATextRow[i];
    Put(out, {"<label  id='", t.ATitleId, "'  class='", t.ATitleClass, "'  style='", t.ATitlestyle,
              "' >"});
    AppendTextUrlsToLinks(t.ATitle, out);
    Put(out, {"</label> ", "<label  id='", t.ALableId, "'  class='", t.ALableClass, "'  style='",
              t.ALablestyle, "' >"});
    AppendTextUrlsToLinks(t.ALable, out);
    Put(out, {"</label> ", "<br>"});
  }
}

void PutContentOpen(std::string& out, const Tf7ListRow& row, bool link, std::string_view gap) {
  Put(out, {" <", link ? "a" : "div", " class='item-content ", link ? "item-link" : "", " ' ", gap,
            "onclick='", row.AOnClick, "' >"});
  PutMedia(out, row);
  out += " <div class='item-inner'>";
}

// Kinds 0 (link) and 3 (plain).
void PutContentBody(std::string& out, const Tf7ListRow& row, const RowText& t, bool link) {
  PutContentOpen(out, row, link, "");
  out += " <div class='item-title'>";
  PutTitleCells(out, row, t);
  out += " </div>";
  PutCell(out, "item-after", row.AAfter);
  Put(out, {" </div>", " </", link ? "a" : "div", ">"});
}

// Kinds 6 (media link) and 7 (media).
void PutMediaBody(std::string& out, const Tf7ListRow& row, const RowText& t, bool link) {
  PutContentOpen(out, row, link, " ");
  Put(out, {" <div class='item-title-row'>", " <div class='item-title' ", "style='",
            row.AItemTitlestyle, "' >", t.title, " </div>"});
  PutCell(out, "item-after", row.AAfter);
  Put(out, {" </div>", " <div class='item-subtitle'>", row.ASubTitle, " </div>",
            " <div class='item-text-row'>"});
  PutTextRows(out, row);
  Put(out, {" </div>", " </div>", " </", link ? "a" : "div", ">"});
}

void PutLabelledOpen(std::string& out, const Tf7ListRow& row, const RowText& t) {
  PutMedia(out, row);
  Put(out,
      {" <div class='item-inner'>", " <div class='item-title item-label'>", t.title, " </div>"});
}

void PutInputBody(std::string& out, const Tf7ListRow& row, const RowText& t) {
  Tf7Input in;
  in.AId = row.AId;
  in.AClass = row.Atype == "textarea" ? row.AClass : "input-with-value " + row.AClass;
  in.Astyle = row.Astyle;
  in.AType = row.Atype;
  in.AValue = row.AValue;
  in.APlaceholder = row.APlaceholder;
  in.Adisabled = row.Adisabled;
  in.Aoninput = row.Aoninput;
  PutLabelledOpen(out, row, t);
  out += " <div class='item-input-wrap'>";
  F7InputAppend(in, out);
  Put(out, {" <span class='input-clear-button'></span>", " </div>", " </div>"});
}

void PutButtonBody(std::string& out, const Tf7ListRow& row, const RowText& t) {
  Tf7Btn b;
  b.AId = row.AId;
  b.AClass = row.AClass;
  b.Astyle = row.Astyle;
  b.AOnClick = row.AOnClick;
  PutClickable(out, b, t.title, "<a id='", " ", "</a>");
}

// Kinds 4 (radio) and 5 (checkbox).
void PutChoiceBody(std::string& out, const Tf7ListRow& row, const RowText& t, bool checkbox) {
  const std::string_view tag = checkbox ? "checkbox" : "radio";
  Tf7Input in;
  in.AId = row.AId;
  in.AClass = "input-with-value " + row.AClass;
  in.Astyle = row.Astyle;
  in.AType = tag;
  in.AValue = row.AValue;
  in.AName = row.AName;
  in.APlaceholder = row.APlaceholder;
  // A checkbox reports through its change handler, which the caller quotes.
  if (checkbox)
    in.Adisabled = "onchange= " + row.AOnClick;
  else
    in.AOnClick = row.AOnClick;
  const bool twoLines = !t.text.empty();
  Put(out, {"<label class='item-", tag, " item-content '>"});
  F7InputAppend(in, out);
  Put(out, {"<i class='icon icon-", tag, "'></i>", " <div class='item-inner'>",
            twoLines ? "<div class='item-title-row'>" : "", " <div class='item-title'>"});
  PutTitleCells(out, row, t);
  out += " </div>";
  PutCell(out, "item-after", row.AAfter);
  if (twoLines) Put(out, {" </div><div class='item-text'>", t.text, "</div>"});
  Put(out, {" </div>", "</label>"});
}

void PutLabelValueBody(std::string& out, const Tf7ListRow& row, const RowText& t) {
  PutMedia(out, row);
  Put(out, {" <div class='item-inner'>", " <div class='item-title item-label' ", " style='",
            row.AItemTitlestyle, "' ", " > ", t.title, " </div>", " <div class='item-input-wrap' ",
            " style='", row.Astyle, "' ", " > ", row.AValue, " </div>", " </div>"});
}

void PutSelectBody(std::string& out, const Tf7ListRow& row, const RowText& t) {
  PutLabelledOpen(out, row, t);
  Put(out, {" <div ", " class='item-input-wrap input-dropdown-wrap' ", " style='",
            row.AComboBox.Astyle, "' >"});
  F7ComboBoxAppend(row.AComboBox, out);
  Put(out, {" </div>", " </div>"});
}

void PutItemBody(std::string& out, const Tf7ListRow& row, const RowText& t) {
  switch (row.ALikind) {
    case 0:
      return PutContentBody(out, row, t, true);
    case 1:
      return PutInputBody(out, row, t);
    case 2:
      return PutButtonBody(out, row, t);
    case 3:
      return PutContentBody(out, row, t, false);
    case 4:
      return PutChoiceBody(out, row, t, false);
    case 5:
      return PutChoiceBody(out, row, t, true);
    case 6:
      return PutMediaBody(out, row, t, true);
    case 7:
      return PutMediaBody(out, row, t, false);
    case 8:
      return PutLabelValueBody(out, row, t);
    case 9:
      return PutSelectBody(out, row, t);
    default:
      return;
  }
}

void PutListItem(std::string& out, const Tf7ListRow& row, std::size_t i, bool accordion,
                 RowText& t) {
  t.Fill(row);
  Put(out, {"<li class='", row.AClassLi});
  if (accordion) {
    const std::string number = std::to_string(i);
    Put(out, {" accordion-item ' onclick='Accordion(\"#", row.AId, number, "\")'  id='", row.AId,
              number, "' "});
  } else {
    out += "'";
  }
  Put(out, {" style='", row.AStyleLi, "' id='", row.ALiId, "' >"});
  PutItemBody(out, row, t);
  if (accordion)
    Put(out, {"<div class='accordion-item-content'>", row.AAccordionItemContent, "</div>"});
  out += "</li>";
}

// Markup of one row without its texts, generous for every kind; the texts
// are counted as they are, links added where they occur.
constexpr std::size_t kRowMarkupBytes = 512;

std::size_t RowSizeHint(const Tf7ListRow& row) {
  std::size_t n = kRowMarkupBytes;
  for (const std::string* s :
       {&row.ATitle, &row.AText, &row.ASubTitle, &row.AOnClick, &row.AAfter, &row.AHeader,
        &row.AFooter, &row.AValue, &row.AAccordionItemContent, &row.AClassLi, &row.AStyleLi,
        &row.AItemTitlestyle, &row.AImg.ASrc, &row.AIcon.AName})
    n += s->size();
  for (const Tf7ListTextRow& t : row.ATextRow) n += t.ATitle.size() + t.ALable.size() + 96;
  return n;
}

}  // namespace

void F7BtnAppend(const Tf7Btn& b, std::string& out) {
  switch (b.AKind) {
    case 0:
      return PutClickable(out, b, b.AText, "<a id='", "button ", "</a>");
    case 1:
      return PutClickable(out, b, b.AText, "<button id = '", "button ", "</button>");
    case 2:
      // The click handler goes in unquoted: callers pass it with its quotes.
      return Put(out, {"<input id = '", b.AId, "'", " type='submit'", " class='button ", b.AClass,
                       "'", " style='", b.Astyle, "'", " onclick=", b.AOnClick, " value='", b.AText,
                       "'", b.AOtherEvens, ">"});
    case 3:
      return Put(out, {"<a onclick='", b.AOnClick, "'", " class='", b.AClass, "'", b.AOtherEvens,
                       ">", "<span>", b.AText, "</span>", "<span class='fab-label'>", b.AFabLable,
                       "</span>", "</a>"});
    case 4:
      return PutClickable(out, b, b.AText, "<a id='", " ", "</a>");
    default:
      return;
  }
}

void F7InputAppend(const Tf7Input& in, std::string& out) {
  if (in.AType == "textarea") {
    Put(out, {"<textarea id = '", in.AId, "'", " placeholder='", in.APlaceholder, "'", " class='",
              in.AClass, "'", " style='", in.Astyle, "'", " oninput='", in.Aoninput, "' "});
    PutFlags(out, {&in.Adisabled, &in.Aautofocus});
    Put(out, {">", in.AValue, "</textarea>"});
    return;
  }
  const std::pair<std::string_view, const std::string*> attrs[] = {
      {"type", &in.AType},
      {"placeholder", &in.APlaceholder},
      {"class", &in.AClass},
      {"style", &in.Astyle},
      {"value", &in.AValue},
      {"name", &in.AName},
      {"maxlength", &in.Amaxlength},
      {"max", &in.Amax},
      {"min", &in.Amin},
      {"oninput", &in.Aoninput},
      {"onclick", &in.AOnClick},
      {"onfocus", &in.AOnfocus},
      {"onblur", &in.AOnblur},
  };
  Put(out, {"<input id = '", in.AId, "' "});
  for (const auto& [name, value] : attrs) Put(out, {" ", name, "='", *value, "' "});
  PutFlags(out, {&in.Adisabled, &in.Arequiredvalidate, &in.Aautofocus});
  out += ">";
}

void F7IconAppend(const Tf7Icon& icon, std::string& out) {
  const char* font = icon.AKind == 0 ? " f7-icons " : icon.AKind == 1 ? " material-icons " : "";
  Put(out, {" <i class='", font, icon.AClass, "' ", " id='", icon.AId, "'", " style='", icon.Astyle,
            "' >", icon.AName, " </i>"});
}

void F7ImgAppend(const Tf7Img& img, std::string& out) {
  Put(out,
      {" <img class='", img.AClass, "'  ", " id='", img.AId, "'", " style='", img.Astyle, "' ",
       " src='", img.ASrc, "'", " width='", img.AWidth, "' ", " height='", img.AHeight, "' ", ">"});
}

void F7ComboBoxAppend(const Tf7ComboBox& combo, std::string& out) {
  Put(out, {"<select id='", combo.AId, "' ", " onchange='", combo.AOnChange, "' ", " class='",
            combo.AClass, "' ", ">"});
  for (std::size_t i = 0; i < Used(combo.ARowCount, combo.AOptionRow); ++i) {
    const Tf7ComboBoxRow& o = combo.AOptionRow[i];
    Put(out, {"<option value='", o.AValue, "' ", o.ASelected, " class='", o.AClass, "'>", o.AText,
              "</option>"});
  }
  out += "</select>";
}

void F7GaugeAppend(const Tf7Gauge& g, std::string& out) {
  Put(out, {"<div class='text-align-center'><div id='", g.AId, "' ", "class='gauge gauge-init ",
            g.AClass, "' ", "style='", g.Astyle, "' ", "></div>", "</div>"});
}

void F7BlockAppend(const Tf7Block& b, std::string& out) {
  PutBlockPart(out, b.AIdTitle, b.AstyleTitle, "block-title", b.AClassTitle, b.ATextTitle);
  if (b.AText.empty()) return;
  Put(out, {" <div ", " id='", b.AId, "'", " style='", b.Astyle, "' ", " class='block  ", b.AClass,
            "'>"});
  PutBlockPart(out, b.AIdHeader, b.AstyleHeader, "block-header", b.AClassHeader, b.ATextHeader);
  Put(out, {"<p>", b.AText, "</p>"});
  PutBlockPart(out, b.AIdFooter, b.AstyleFooter, "block-footer", b.AClassFooter, b.ATextFooter);
  out += " </div>";
}

void F7InlineInputBoxAppend(const Tf7InlineInputBox& box, std::string& out) {
  Put(out, {" <div  id='", box.AId, "'", " style='", box.Astyle, "' ", " class='PasscodeWrapper ",
            box.AClass, "'>"});
  if (!box.ATitle.empty())
    Put(out, {" <div  style='", box.AstyleTitle, "' ", " class='block-header ", box.AClassTitle,
              "'> ", box.ATitle, " </div>"});
  Put(out, {" <div ", " id='", box.AIdInputArea, "'", " style='", box.AstyleInputArea, "' ",
            " class='PasscodeArea row ", box.AClassInputArea, "'>"});
  for (std::size_t i = 0; i < Used(box.AInputCount, box.AInputCol); ++i) {
    const Tf7Input& e = box.AInputCol[i];
    Tf7Input in;
    in.AId = e.AId;
    in.Astyle = e.Astyle;
    in.AType = e.AType;
    in.AValue = e.AValue;
    in.APlaceholder = e.APlaceholder;
    in.Aautofocus = e.Aautofocus;
    in.Amaxlength = e.Amaxlength;
    in.Aoninput = e.Aoninput;
    in.Adisabled = e.Adisabled;
    in.AOnfocus = e.AOnfocus;
    in.AOnblur = e.AOnblur;
    in.AClass = "col " + e.AClass;
    F7InputAppend(in, out);
  }
  Put(out, {" </div>", " </div>"});
}

void F7ListAppend(const TF7List& list, std::string& out) {
  const std::size_t rows = Used(list.Acount, list.ARow);
  std::size_t hint = out.size() + 128 + list.AClass.size() + list.Aid.size() + list.Astyle.size();
  for (std::size_t i = 0; i < rows; ++i) hint += RowSizeHint(list.ARow[i]);
  out.reserve(hint);
  const char* kindClass = list.Akind == 1   ? " media-list "
                          : list.Akind == 2 ? " accordion-list "
                                            : "";
  Put(out, {"<div class='list ", kindClass, list.AClass, "' ", " id='", list.Aid, "' ", " style='",
            list.Astyle, "'>", "<ul>"});
  RowText text;
  for (std::size_t i = 0; i < rows; ++i) PutListItem(out, list.ARow[i], i, list.Akind == 2, text);
  Put(out, {"</ul>", "</div>"});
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
