#include "web/FrameWork7HtmlCreate.h"

#include <algorithm>
#include <initializer_list>

#include "util/RequiredFuncPackage.h"

namespace kelvo {
namespace {

// The raw flag fields, blank-separated so that "disabled" and "autofocus"
// given together stay two attributes.
std::string Flags(std::initializer_list<const std::string*> flags) {
  std::string out;
  for (const std::string* f : flags) {
    if (f->empty()) continue;
    if (!out.empty()) out += " ";
    out += *f;
  }
  return out;
}

// The entries a count field selects, never past the end of the array.
template <typename T>
std::size_t Used(std::size_t count, const std::vector<T>& rows) {
  return std::min(count, rows.size());
}

std::string Cell(const char* cls, const std::string& content) {
  return content.empty() ? "" : "<div class='" + std::string(cls) + "'>" + content + "</div>";
}

// Link button, button element and plain link differ only in these pieces.
std::string ClickableCreate(const Tf7Btn& b, const char* open, const char* classPrefix,
                            const char* close) {
  return std::string(open) + b.AId + "'" + " class='" + classPrefix + b.AClass + "'" + " style='" +
         b.Astyle + "'" + " onclick='" + b.AOnClick + "' " + b.AOtherEvens + ">" + b.AText + close;
}

// Title, header and footer of a block share one shape.
std::string BlockPart(const std::string& id, const std::string& style, const char* cls,
                      const std::string& extraClass, const std::string& text) {
  if (text.empty()) return "";
  return " <div  id='" + id + "' " + " style='" + style + "' " + " class='" + cls + "  " +
         extraClass + "'> " + text + " </div>";
}

struct RowParts {
  std::string title, text, media, header, footer, after;
};

std::string TextRows(const Tf7ListRow& row) {
  std::string out;
  for (std::size_t i = 0; i < Used(row.ATextRowCount, row.ATextRow); ++i) {
    const Tf7ListTextRow& t = row.ATextRow[i];
    out += "<label  id='" + t.ATitleId + "'  class='" + t.ATitleClass + "'  style='" +
           t.ATitlestyle + "' >" + TextUrlsToLinks(t.ATitle) + "</label> " + "<label  id='" +
           t.ALableId + "'  class='" + t.ALableClass + "'  style='" + t.ALablestyle + "' >" +
           TextUrlsToLinks(t.ALable) + "</label> " + "<br>";
  }
  return out;
}

// Kinds 0 (link) and 3 (plain).
std::string ContentBody(const Tf7ListRow& row, const RowParts& p, bool link) {
  const std::string tag = link ? "a" : "div";
  return " <" + tag + " class='item-content " + (link ? "item-link" : "") + " ' onclick='" +
         row.AOnClick + "' >" + p.media + " <div class='item-inner'>" +
         " <div class='item-title'>" + p.header + p.title + p.footer + " </div>" + p.after +
         " </div>" + " </" + tag + ">";
}

// Kinds 6 (media link) and 7 (media).
std::string MediaBody(const Tf7ListRow& row, const RowParts& p, bool link) {
  const std::string tag = link ? "a" : "div";
  return " <" + tag + " class='item-content " + (link ? "item-link" : "") + " ' " + " onclick='" +
         row.AOnClick + "' >" + p.media + " <div class='item-inner'>" +
         " <div class='item-title-row'>" + " <div class='item-title' " + "style='" +
         row.AItemTitlestyle + "' >" + p.title + " </div>" + p.after + " </div>" +
         " <div class='item-subtitle'>" + row.ASubTitle + " </div>" +
         " <div class='item-text-row'>" + TextRows(row) + " </div>" + " </div>" + " </" + tag + ">";
}

std::string InputBody(const Tf7ListRow& row, const RowParts& p) {
  Tf7Input in;
  in.AId = row.AId;
  in.AClass = row.Atype == "textarea" ? row.AClass : "input-with-value " + row.AClass;
  in.Astyle = row.Astyle;
  in.AType = row.Atype;
  in.AValue = row.AValue;
  in.APlaceholder = row.APlaceholder;
  in.Adisabled = row.Adisabled;
  in.Aoninput = row.Aoninput;
  return p.media + " <div class='item-inner'>" + " <div class='item-title item-label'>" + p.title +
         " </div>" + " <div class='item-input-wrap'>" + F7InputCreate(in) +
         " <span class='input-clear-button'></span>" + " </div>" + " </div>";
}

std::string ButtonBody(const Tf7ListRow& row, const RowParts& p) {
  Tf7Btn b;
  b.AKind = 4;
  b.AId = row.AId;
  b.AClass = row.AClass;
  b.Astyle = row.Astyle;
  b.AOnClick = row.AOnClick;
  b.AText = p.title;
  return F7BtnCreate(b);
}

// Kinds 4 (radio) and 5 (checkbox).
std::string ChoiceBody(const Tf7ListRow& row, const RowParts& p, bool checkbox) {
  const std::string tag = checkbox ? "checkbox" : "radio";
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
  const bool twoLines = !p.text.empty();
  return "<label class='item-" + tag + " item-content '>" + F7InputCreate(in) +
         "<i class='icon icon-" + tag + "'></i>" + " <div class='item-inner'>" +
         (twoLines ? "<div class='item-title-row'>" : "") + " <div class='item-title'>" + p.header +
         p.title + p.footer + " </div>" + p.after +
         (twoLines ? " </div><div class='item-text'>" + p.text + "</div>" : "") + " </div>" +
         "</label>";
}

std::string LabelValueBody(const Tf7ListRow& row, const RowParts& p) {
  return p.media + " <div class='item-inner'>" + " <div class='item-title item-label' " +
         " style='" + row.AItemTitlestyle + "' " + " > " + p.title + " </div>" +
         " <div class='item-input-wrap' " + " style='" + row.Astyle + "' " + " > " + row.AValue +
         " </div>" + " </div>";
}

std::string SelectBody(const Tf7ListRow& row, const RowParts& p) {
  return p.media + " <div class='item-inner'>" + " <div class='item-title item-label'>" + p.title +
         " </div>" + " <div " + " class='item-input-wrap input-dropdown-wrap' " + " style='" +
         row.AComboBox.Astyle + "' >" + F7ComboBoxCreate(row.AComboBox) + " </div>" + " </div>";
}

std::string ItemBody(const Tf7ListRow& row, const RowParts& p) {
  switch (row.ALikind) {
    case 0:
      return ContentBody(row, p, true);
    case 1:
      return InputBody(row, p);
    case 2:
      return ButtonBody(row, p);
    case 3:
      return ContentBody(row, p, false);
    case 4:
      return ChoiceBody(row, p, false);
    case 5:
      return ChoiceBody(row, p, true);
    case 6:
      return MediaBody(row, p, true);
    case 7:
      return MediaBody(row, p, false);
    case 8:
      return LabelValueBody(row, p);
    case 9:
      return SelectBody(row, p);
    default:
      return "";
  }
}

std::string ListItem(const Tf7ListRow& row, std::size_t i, bool accordion) {
  RowParts p;
  p.title = TextUrlsToLinks(row.ATitle);
  p.text = TextUrlsToLinks(row.AText);
  std::string media;
  if (!row.AIcon.AName.empty())
    media = F7IconCreate(row.AIcon);
  else if (!row.AImg.ASrc.empty())
    media = F7ImgCreate(row.AImg);
  p.media = Cell("item-media", media);
  p.header = Cell("item-header", row.AHeader);
  p.footer = Cell("item-footer", row.AFooter);
  p.after = Cell("item-after", row.AAfter);

  const std::string itemId = row.AId + std::to_string(i);
  std::string out = "<li class='" + row.AClassLi;
  if (accordion) {
    out += " accordion-item ' onclick='Accordion(\"#" + itemId + "\")'  id='" + itemId + "' ";
  } else {
    out += "'";
  }
  out += " style='" + row.AStyleLi + "' id='" + row.ALiId + "' >";
  out += ItemBody(row, p);
  if (accordion)
    out += "<div class='accordion-item-content'>" + row.AAccordionItemContent + "</div>";
  return out + "</li>";
}

}  // namespace

std::string F7BtnCreate(const Tf7Btn& b) {
  switch (b.AKind) {
    case 0:
      return ClickableCreate(b, "<a id='", "button ", "</a>");
    case 1:
      return ClickableCreate(b, "<button id = '", "button ", "</button>");
    case 2:
      // The click handler goes in unquoted: callers pass it with its quotes.
      return "<input id = '" + b.AId + "'" + " type='submit'" + " class='button " + b.AClass + "'" +
             " style='" + b.Astyle + "'" + " onclick=" + b.AOnClick + " value='" + b.AText + "'" +
             b.AOtherEvens + ">";
    case 3:
      return "<a onclick='" + b.AOnClick + "'" + " class='" + b.AClass + "'" + b.AOtherEvens + ">" +
             "<span>" + b.AText + "</span>" + "<span class='fab-label'>" + b.AFabLable + "</span>" +
             "</a>";
    case 4:
      return ClickableCreate(b, "<a id='", " ", "</a>");
    default:
      return "";
  }
}

std::string F7InputCreate(const Tf7Input& in) {
  if (in.AType == "textarea") {
    return "<textarea id = '" + in.AId + "'" + " placeholder='" + in.APlaceholder + "'" +
           " class='" + in.AClass + "'" + " style='" + in.Astyle + "'" + " oninput='" +
           in.Aoninput + "' " + Flags({&in.Adisabled, &in.Aautofocus}) + ">" + in.AValue +
           "</textarea>";
  }
  const std::pair<const char*, const std::string*> attrs[] = {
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
  std::string out = "<input id = '" + in.AId + "' ";
  for (const auto& [name, value] : attrs) out += std::string(" ") + name + "='" + *value + "' ";
  return out + Flags({&in.Adisabled, &in.Arequiredvalidate, &in.Aautofocus}) + ">";
}

std::string F7IconCreate(const Tf7Icon& icon) {
  const char* font = icon.AKind == 0 ? " f7-icons " : icon.AKind == 1 ? " material-icons " : "";
  return " <i class='" + std::string(font) + icon.AClass + "' " + " id='" + icon.AId + "'" +
         " style='" + icon.Astyle + "' >" + icon.AName + " </i>";
}

std::string F7ImgCreate(const Tf7Img& img) {
  return " <img class='" + img.AClass + "'  " + " id='" + img.AId + "'" + " style='" + img.Astyle +
         "' " + " src='" + img.ASrc + "'" + " width='" + img.AWidth + "' " + " height='" +
         img.AHeight + "' " + ">";
}

std::string F7ComboBoxCreate(const Tf7ComboBox& combo) {
  std::string out = "<select id='" + combo.AId + "' " + " onchange='" + combo.AOnChange + "' " +
                    " class='" + combo.AClass + "' " + ">";
  for (std::size_t i = 0; i < Used(combo.ARowCount, combo.AOptionRow); ++i) {
    const Tf7ComboBoxRow& o = combo.AOptionRow[i];
    out += "<option value='" + o.AValue + "' " + o.ASelected + " class='" + o.AClass + "'>" +
           o.AText + "</option>";
  }
  return out + "</select>";
}

std::string F7GaugeCreate(const Tf7Gauge& g) {
  return "<div class='text-align-center'><div id='" + g.AId + "' " + "class='gauge gauge-init " +
         g.AClass + "' " + "style='" + g.Astyle + "' " + "></div>" + "</div>";
}

std::string F7BlockCreate(const Tf7Block& b) {
  const std::string title =
      BlockPart(b.AIdTitle, b.AstyleTitle, "block-title", b.AClassTitle, b.ATextTitle);
  if (b.AText.empty()) return title;
  return title + " <div " + " id='" + b.AId + "'" + " style='" + b.Astyle + "' " +
         " class='block  " + b.AClass + "'>" +
         BlockPart(b.AIdHeader, b.AstyleHeader, "block-header", b.AClassHeader, b.ATextHeader) +
         "<p>" + b.AText + "</p>" +
         BlockPart(b.AIdFooter, b.AstyleFooter, "block-footer", b.AClassFooter, b.ATextFooter) +
         " </div>";
}

std::string F7InlineInputBoxCreate(const Tf7InlineInputBox& box) {
  const std::string title = box.ATitle.empty() ? ""
                                               : " <div  style='" + box.AstyleTitle + "' " +
                                                     " class='block-header " + box.AClassTitle +
                                                     "'> " + box.ATitle + " </div>";
  std::string out = " <div  id='" + box.AId + "'" + " style='" + box.Astyle + "' " +
                    " class='PasscodeWrapper " + box.AClass + "'>" + title + " <div " + " id='" +
                    box.AIdInputArea + "'" + " style='" + box.AstyleInputArea + "' " +
                    " class='PasscodeArea row " + box.AClassInputArea + "'>";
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
    out += F7InputCreate(in);
  }
  return out + " </div>" + " </div>";
}

std::string F7ListCreate(const TF7List& list) {
  const char* kindClass = list.Akind == 1   ? " media-list "
                          : list.Akind == 2 ? " accordion-list "
                                            : "";
  std::string out = "<div class='list " + std::string(kindClass) + list.AClass + "' " + " id='" +
                    list.Aid + "' " + " style='" + list.Astyle + "'>" + "<ul>";
  for (std::size_t i = 0; i < Used(list.Acount, list.ARow); ++i)
    out += ListItem(list.ARow[i], i, list.Akind == 2);
  return out + "</ul>" + "</div>";
}

}  // namespace kelvo
