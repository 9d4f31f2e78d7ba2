/*
 * Tests the markup builders, each of which turns a plain struct of text fields and numeric kinds
 * into one HTML string, compared here byte for byte, doubled blanks included. Kind numbers choose
 * the element or item layout, and count fields are read only as far as rows actually exist. List
 * items pass some text through TextUrlsToLinks and turn line breaks into <br>. The last test reads
 * list markup back with ReadTags and DecodeEntities, to check that server text escaped by
 * EscapeUserText, convert or SafeText stays text.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "util/RequiredFuncPackage.h"
#include "web/FrameWork7HtmlCreate.h"

namespace kelvo {
namespace {

// Counts non-overlapping matches by restarting after each whole match, so "aaaa" holds "aa" twice.
// what must not be empty, or p never advances.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = 0; (p = text.find(what, p)) != std::string::npos; p += what.size()) ++n;
  return n;
}

// AKind picks the markup. 0 gives an anchor, 1 a button, and 2 a submit input whose onclick is
// unquoted and whose value runs into the extra text. 3 gives a floating anchor with a label span
// and no id or style, and 4 an anchor without the button class. 5 and 600 give nothing.
TEST(F7BtnCreate, EveryKind) {
  Tf7Btn b;
  b.AId = "i";
  b.AClass = "c";
  b.Astyle = "s";
  b.AText = "T";
  b.AOnClick = "f()";
  b.AOtherEvens = "disabled";
  b.AFabLable = "L";
  const std::pair<std::uint16_t, std::string> cases[] = {
      {0, "<a id='i' class='button c' style='s' onclick='f()' disabled>T</a>"},
      {1, "<button id = 'i' class='button c' style='s' onclick='f()' disabled>T</button>"},
      {2,
       "<input id = 'i' type='submit' class='button c' style='s' onclick=f() value='T'disabled>"},
      {3, "<a onclick='f()' class='c'disabled><span>T</span><span class='fab-label'>L</span></a>"},
      {4, "<a id='i' class=' c' style='s' onclick='f()' disabled>T</a>"},
      {5, ""},
      {600, ""},
  };
  for (const auto& [kind, html] : cases) {
    b.AKind = kind;
    EXPECT_EQ(F7BtnCreate(b), html) << kind;
  }
}

// Every attribute is written even when empty, with two blanks between attributes, while Adisabled
// and Aautofocus follow as bare words; so the default struct ends in " >".
TEST(F7InputCreate, InputWritesEveryAttribute) {
  Tf7Input in;
  in.AId = "u";
  in.AType = "text";
  in.AValue = "v";
  in.Adisabled = "disabled";
  in.Aautofocus = "autofocus";
  EXPECT_EQ(F7InputCreate(in),
            "<input id = 'u'  type='text'  placeholder=''  class=''  style=''  value='v'  name='' "
            " maxlength=''  max=''  min=''  oninput=''  onclick=''  onfocus=''  onblur='' "
            "disabled autofocus>");
  EXPECT_EQ(F7InputCreate(Tf7Input{}),
            "<input id = ''  type=''  placeholder=''  class=''  style=''  value=''  name='' "
            " maxlength=''  max=''  min=''  oninput=''  onclick=''  onfocus=''  onblur='' >");
}

// Only the lowercase word builds a textarea. Its value becomes the body, and name and maxlength
// are left out. "TextArea" falls back to an input, checked with the starts-with test rfind(prefix,
// 0) == 0.
TEST(F7InputCreate, OnlyTheExactWordMakesATextarea) {
  Tf7Input in;
  in.AId = "t";
  in.AType = "textarea";
  in.AValue = "body";
  in.APlaceholder = "p";
  in.Aoninput = "g()";
  in.AName = "ignored";
  in.Amaxlength = "9";
  in.Adisabled = "disabled";
  in.Aautofocus = "autofocus";
  EXPECT_EQ(F7InputCreate(in),
            "<textarea id = 't' placeholder='p' class='' style='' oninput='g()' disabled "
            "autofocus>body</textarea>");
  in.AType = "TextArea";
  EXPECT_EQ(F7InputCreate(in).rfind("<input id = 't'  type='TextArea' ", 0), 0u);
}

// AKind 0 adds f7-icons, 1 adds material-icons, and 7 adds no icon set, which leaves only AClass.
TEST(SmallBuilders, IconImageSelectGauge) {
  Tf7Icon icon;
  icon.AId = "i";
  icon.AClass = "c";
  icon.AName = "home";
  EXPECT_EQ(F7IconCreate(icon), " <i class=' f7-icons c'  id='i' style='' >home </i>");
  icon.AKind = 1;
  EXPECT_EQ(F7IconCreate(icon), " <i class=' material-icons c'  id='i' style='' >home </i>");
  icon.AKind = 7;
  EXPECT_EQ(F7IconCreate(icon), " <i class='c'  id='i' style='' >home </i>");

  Tf7Img img;
  img.ASrc = "a.png";
  img.AWidth = "10";
  EXPECT_EQ(F7ImgCreate(img),
            " <img class=''   id='' style=''  src='a.png' width='10'  height='' >");

  Tf7Gauge g;
  g.AId = "G";
  g.AClass = "k";
  g.Astyle = "s";
  g.Avalue = "0.5";  // drawn by the page, not here
  EXPECT_EQ(F7GaugeCreate(g),
            "<div class='text-align-center'><div id='G' class='gauge gauge-init k' style='s' "
            "></div></div>");
}

// Fields are copied by length class (a few bytes, up to 16, 32, 64, longer):
// every length, beside neighbours of other lengths, comes out whole.
TEST(SmallBuilders, FieldsOfEveryLengthArriveWhole) {
  // Builds n letters cycling from first through the alphabet: text(3, 'a') is "abc", and the 27th
  // letter starts again at first.
  auto text = [](std::size_t n, char first) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(first + i % 26);
    return s;
  };
  // The lengths move against each other. At n = 20 the class has 20 bytes, the id 6, the style 120
  // and the name 10, so each field sits beside fields of other length classes.
  for (std::size_t n = 0; n <= 140; ++n) {
    Tf7Icon icon;
    icon.AClass = text(n, 'a');
    icon.AId = text(n % 7, 'A');
    icon.Astyle = text(140 - n, 'a');
    icon.AName = text(n / 2, 'A');
    EXPECT_EQ(F7IconCreate(icon), " <i class=' f7-icons " + icon.AClass + "'  id='" + icon.AId +
                                      "' style='" + icon.Astyle + "' >" + icon.AName + " </i>")
        << n;
  }
}

TEST(F7ComboBoxCreate, ReadsOnlyTheCountedOptionsThatExist) {
  Tf7ComboBox c;
  c.AId = "s";
  c.AOnChange = "ch()";
  // Option items are read by position: the second gives the class, the fourth the text, the fifth
  // the selected word and the sixth the value. So the first row yields value '1', selected, class
  // 'o' and text One.
  c.AOptionRow = {{"", "o", "", "One", "selected", "1", ""}, {"", "", "", "Two", "", "2", ""}};
  const std::string head = "<select id='s'  onchange='ch()'  class='' >";
  const std::string one = "<option value='1' selected class='o'>One</option>";
  const std::string two = "<option value='2'  class=''>Two</option>";
  // A count of 9 with two rows still gives two options. An unselected option keeps the blank where
  // the selected word would go.
  const std::pair<std::uint16_t, std::string> cases[] = {
      {0, head + "</select>"},
      {1, head + one + "</select>"},
      {2, head + one + two + "</select>"},
      {9, head + one + two + "</select>"},
  };
  for (const auto& [count, html] : cases) {
    c.ARowCount = count;
    EXPECT_EQ(F7ComboBoxCreate(c), html) << count;
  }
}

// With body text, the block follows its title and wraps the header, the text in a paragraph, and
// the footer. Without text only the title is left, and with neither the result is empty.
TEST(F7BlockCreate, TitleHeaderFooter) {
  Tf7Block b;
  b.AId = "b";
  b.AText = "text";
  b.ATextTitle = "Title";
  b.AIdTitle = "t";
  b.ATextHeader = "H";
  b.ATextFooter = "F";
  b.AClassFooter = "cf";
  const std::string title = " <div  id='t'  style=''  class='block-title  '> Title </div>";
  EXPECT_EQ(F7BlockCreate(b),
            title + " <div  id='b' style=''  class='block  '>" +
                " <div  id=''  style=''  class='block-header  '> H </div>" + "<p>text</p>" +
                " <div  id=''  style=''  class='block-footer  cf'> F </div>" + " </div>");
  b.AText.clear();
  EXPECT_EQ(F7BlockCreate(b), title);
  b.ATextTitle.clear();
  EXPECT_EQ(F7BlockCreate(b), "");
}

TEST(F7InlineInputBoxCreate, OneInputPerDigit) {
  Tf7InlineInputBox box;
  box.AId = "w";
  box.AIdInputArea = "a";
  Tf7Input digit;
  digit.AId = "d";
  digit.AClass = "x";
  digit.AType = "number";
  digit.Amaxlength = "1";
  digit.AName = "dropped";
  digit.AOnClick = "dropped()";
  // The same digit input is listed twice. AInputCount 5 still writes only these two, and 0 writes
  // none.
  box.AInputCol = {digit, digit};
  const std::string open =
      " <div  id='w' style=''  class='PasscodeWrapper '>"
      " <div  id='a' style=''  class='PasscodeArea row '>";
  // Each digit input gets "col " before its own class, and its name and onclick come out empty.
  const std::string input =
      "<input id = 'd'  type='number'  placeholder=''  class='col x'  style=''  value=''  "
      "name=''  maxlength='1'  max=''  min=''  oninput=''  onclick=''  onfocus=''  onblur='' >";
  box.AInputCount = 0;
  EXPECT_EQ(F7InlineInputBoxCreate(box), open + " </div> </div>");
  box.AInputCount = 5;
  EXPECT_EQ(F7InlineInputBoxCreate(box), open + input + input + " </div> </div>");
  // A title adds a block-header div with no id between the wrapper and the input area.
  box.ATitle = "Code";
  EXPECT_EQ(F7InlineInputBoxCreate(box),
            " <div  id='w' style=''  class='PasscodeWrapper '> <div  style=''  "
            "class='block-header '> Code </div> <div  id='a' style=''  class='PasscodeArea row '>" +
                input + input + " </div> </div>");
}

TEST(F7ListCreate, EmptyAndOverCountedLists) {
  TF7List list;
  list.Aid = "L";
  EXPECT_EQ(F7ListCreate(list), "<div class='list '  id='L'  style=''><ul></ul></div>");
  list.Akind = 1;
  list.Acount = 3;  // more than the rows there are
  Tf7ListRow row;
  // An unknown item kind writes only an empty li, with the row's blank class, style and id.
  row.ALikind = 200;
  list.ARow = {row};
  EXPECT_EQ(F7ListCreate(list),
            "<div class='list  media-list '  id='L'  style=''><ul>"
            "<li class='' style='' id='' ></li></ul></div>");
}

// ALikind 0 gives a link anchor with role and tabindex, and kind 3 a plain div with the same
// onclick; both share the inner layout.
TEST(F7ListCreate, LinkAndPlainItemsWithCells) {
  TF7List list;
  list.Acount = 2;
  Tf7ListRow row;
  row.AClassLi = "li";
  row.ALiId = "r";
  // The line break becomes <br>, and the text before it goes through TextUrlsToLinks.
  row.ATitle = "see a.com\nnow";
  row.AOnClick = "go()";
  row.AHeader = "h";
  row.AAfter = "9";
  row.AIcon.AName = "star";
  row.AImg.ASrc = "never.png";  // the icon wins
  list.ARow = {row, row};
  list.ARow[1].ALikind = 3;
  const std::string title = "see " + TextUrlsToLinks("a.com") + "<br>now";
  const std::string inner =
      "<div class='item-media'> <i class=' f7-icons '  id='' style='' "
      ">star </i></div> <div class='item-inner'> <div class='item-title'>"
      "<div class='item-header'>h</div>" +
      title + " </div><div class='item-after'>9</div> </div>";
  EXPECT_EQ(F7ListCreate(list),
            "<div class='list '  id=''  style=''><ul>"
            "<li class='li' style='' id='r' > <a class='item-content item-link ' role='button' "
            "tabindex='0' onclick='go()' >" +
                inner + " </a></li>" +
                "<li class='li' style='' id='r' > <div class='item-content  ' onclick='go()' >" +
                inner + " </div></li></ul></div>");
}

// Akind 2 makes an accordion list. Each item carries an onclick that opens its id, which is "acc1"
// for the first row, next to the row's own id, and ends with its content div. With Akind 0 neither
// appears.
TEST(F7ListCreate, AccordionItemsCarryIdAndContent) {
  TF7List list;
  list.Akind = 2;
  list.Acount = 2;
  Tf7ListRow row;
  row.AId = "acc";
  row.ALiId = "own";
  row.ALikind = 3;
  row.AAccordionItemContent = "<p>more</p>";
  list.ARow = {row, row};
  const std::string html = F7ListCreate(list);
  EXPECT_EQ(html.find("<div class='list  accordion-list '"), 0u);
  EXPECT_NE(html.find("<li class=' accordion-item ' onclick='Accordion(\"#acc1\")'  id='acc1' "
                      " style='' id='own' >"),
            std::string::npos);
  EXPECT_EQ(Count(html, "<div class='accordion-item-content'><p>more</p></div></li>"), 2);
  list.Akind = 0;
  EXPECT_EQ(Count(F7ListCreate(list), "onclick='Accordion"), 0);
  EXPECT_EQ(Count(F7ListCreate(list), "accordion-item-content"), 0);
}

TEST(F7ListCreate, InputButtonLabelValueAndSelectItems) {
  Tf7ListRow row;
  row.AId = "n";
  row.AClass = "k";
  row.ATitle = "Name";
  row.Atype = "text";
  row.AValue = "v";
  row.Adisabled = "disabled";
  row.AOnClick = "c()";
  row.AItemTitlestyle = "ts";
  row.Astyle = "s";
  row.AComboBox.Astyle = "cs";
  row.AComboBox.AId = "sel";
  TF7List list;
  list.Acount = 1;
  // Builds a one-row list of the given kind and type, then returns what lies between the first li
  // opening and the last </li>.
  auto body = [&](std::uint8_t kind, const std::string& type) {
    row.ALikind = kind;
    row.Atype = type;
    list.ARow = {row};
    const std::string html = F7ListCreate(list);
    const std::string open = "<li class='' style='' id='' >";
    const auto from = html.find(open) + open.size();
    return html.substr(from, html.rfind("</li>") - from);
  };
  // Kind 1 writes a labelled input with a clear button, and input-with-value is added to its
  // class; with "textarea" the class keeps only AClass.
  EXPECT_EQ(body(1, "text"),
            " <div class='item-inner'> <div class='item-title item-label'>Name </div> <div "
            "class='item-input-wrap'><input id = 'n'  type='text'  placeholder=''  "
            "class='input-with-value k'  style='s'  value='v'  name=''  maxlength=''  max=''  "
            "min=''  oninput=''  onclick=''  onfocus=''  onblur='' disabled> <span "
            "class='input-clear-button'></span> </div> </div>");
  EXPECT_NE(body(1, "textarea").find("<textarea id = 'n' placeholder='' class='k' style='s'"),
            std::string::npos);
  // Kind 2 writes just a button anchor with the title as its text. Kind 8 shows title and value as
  // text, each with its own style.
  EXPECT_EQ(body(2, ""), "<a id='n' class=' k' style='s' onclick='c()' >Name</a>");
  EXPECT_EQ(body(8, ""),
            " <div class='item-inner'> <div class='item-title item-label'  style='ts'  > Name "
            "</div> <div class='item-input-wrap'  style='s'  > v </div> </div>");
  // Kind 9 writes a select from AComboBox, styled by the combo box's Astyle rather than the row's.
  EXPECT_EQ(body(9, ""),
            " <div class='item-inner'> <div class='item-title item-label'>Name </div> <div  "
            "class='item-input-wrap input-dropdown-wrap'  style='cs' ><select id='sel'  "
            "onchange=''  class='' ></select> </div> </div>");
}

// Kind 4 wraps a radio input in a label, and AOnClick lands in the input's onclick.
TEST(F7ListCreate, RadioAndCheckboxItems) {
  Tf7ListRow row;
  row.AId = "r";
  row.AName = "grp";
  row.AValue = "1";
  row.ATitle = "Yes";
  row.AOnClick = "pick()";
  TF7List list;
  list.Acount = 1;
  row.ALikind = 4;
  list.ARow = {row};
  EXPECT_EQ(F7ListCreate(list),
            "<div class='list '  id=''  style=''><ul><li class='' style='' id='' >"
            "<label class='item-radio item-content '><input id = 'r'  type='radio'  "
            "placeholder=''  class='input-with-value '  style=''  value='1'  name='grp'  "
            "maxlength=''  max=''  min=''  oninput=''  onclick='pick()'  onfocus=''  onblur='' >"
            "<i class='icon icon-radio'></i> <div class='item-inner'> <div "
            "class='item-title'>Yes </div> </div></label></li></ul></div>");

  // Kind 5 is a checkbox. AOnClick goes into onchange= exactly as given, so the test supplies its
  // own quotes, and AText adds a second text line.
  row.ALikind = 5;
  row.AText = "second line";
  row.AOnClick = "'pick()'";
  list.ARow = {row};
  const std::string html = F7ListCreate(list);
  EXPECT_NE(html.find("onclick=''  onfocus=''  onblur='' onchange= 'pick()'><i class='icon "
                      "icon-checkbox'></i> <div class='item-inner'><div class='item-title-row'> "
                      "<div class='item-title'>Yes </div> </div><div class='item-text'>second "
                      "line</div> </div></label>"),
            std::string::npos);
}

TEST(F7ListCreate, MediaItemsWithTextRows) {
  Tf7ListRow row;
  row.ALikind = 6;
  row.ATitle = "T";
  row.ASubTitle = "S";
  row.AOnClick = "o()";
  row.AImg.ASrc = "p.png";
  // Each text row holds eight items that make two labels of id, class, style and text, and the
  // first label's text goes through TextUrlsToLinks. ATextRowCount 1 reads only the first row, so
  // "unused" never appears.
  row.ATextRow = {{"a", "b", "c", "x.com", "d", "e", "f", "L"},
                  {"", "", "", "unused", "", "", "", ""}};
  row.ATextRowCount = 1;
  TF7List list;
  list.Acount = 1;
  list.ARow = {row};
  const std::string expected =
      " <a class='item-content item-link ' role='button' tabindex='0'  onclick='o()' ><div "
      "class='item-media'> <img "
      "class=''   id='' style=''  src='p.png' width=''  height='' ></div> <div "
      "class='item-inner'> <div class='item-title-row'> <div class='item-title' style='' >T "
      "</div> </div> <div class='item-subtitle'>S </div> <div class='item-text-row'><label  "
      "id='a'  class='b'  style='c' >" +
      TextUrlsToLinks("x.com") +
      "</label> <label  id='d'  class='e'  style='f' >L</label> <br> </div> </div> </a>";
  EXPECT_NE(F7ListCreate(list).find(expected), std::string::npos);
  // Kind 7 uses a div without link attributes, and a count of 0 leaves the text-row div empty.
  list.ARow[0].ALikind = 7;
  list.ARow[0].ATextRowCount = 0;
  EXPECT_NE(F7ListCreate(list).find(" <div class='item-content  '  onclick='o()' >"),
            std::string::npos);
  EXPECT_NE(F7ListCreate(list).find("<div class='item-text-row'> </div>"), std::string::npos);
}

// What an attribute value means once the page has read it.
std::string DecodeEntities(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto semi = v.find(';', i);
    if (v[i] == '&' && semi != std::string::npos) {
      const std::string name = v.substr(i + 1, semi - i - 1);
      const std::pair<const char*, const char*> named[] = {
          {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
      bool done = false;
      for (const auto& [n, c] : named)
        if (name == n) out += c, done = true;
      if (!done && name.size() > 1 && name[0] == '#')
        out += static_cast<char>(std::stoi(name.substr(1))), done = true;
      if (done) {
        i = semi;
        continue;
      }
    }
    out += v[i];
  }
  return out;
}

// One tag as ReadTags saw it. A closing tag keeps its leading '/' in name, and attrs holds every
// attribute in order with its decoded value, duplicates included.
struct Tag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
};

// A small reader of the builders' markup, as the page receives it.
std::vector<Tag> ReadTags(std::string html) {
  std::vector<Tag> tags;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < html.size() && html[i] == ' ') ++i;
  };
  // Every '<' starts a tag, so a raw '<' left in escaped text would show up as an extra tag name.
  while ((i = html.find('<', i)) != std::string::npos) {
    Tag tag;
    ++i;
    while (i < html.size() && html[i] != ' ' && html[i] != '>') tag.name += html[i++];
    for (;;) {
      skipBlanks();
      // Attributes are read until '>'. A quoted value runs to the next matching quote, an unquoted
      // one to a blank or '>', and a word without '=' is kept with an empty value, as disabled is.
      if (i >= html.size() || html[i] == '>') break;
      std::string name, value;
      while (i < html.size() && html[i] != '=' && html[i] != ' ' && html[i] != '>')
        name += html[i++];
      skipBlanks();
      if (i < html.size() && html[i] == '=') {
        ++i;
        skipBlanks();
        const char q = html[i];
        if (q == '\'' || q == '"') {
          const auto close = html.find(q, i + 1);
          value = html.substr(i + 1, close - i - 1);
          i = close + 1;
        } else {
          while (i < html.size() && html[i] != ' ' && html[i] != '>') value += html[i++];
        }
      }
      tag.attrs.emplace_back(name, DecodeEntities(value));
    }
    tags.push_back(tag);
  }
  return tags;
}

// Hostile names and messages from the server, escaped on the way in, stay text
// in a list: no tag opens, no attribute is added, and a link's script string
// cannot be left.
TEST(Injection, EscapedServerTextStaysInertInAList) {
  // Each string goes through all three escapers, into the title, footer and after fields of one
  // link item.
  const char* hostile[] = {
      "<img src=x onerror=alert(1)>",
      "'><script>alert(1)</script>",
      "\" onclick=\"alert(1)",
      "x' onmouseover='alert(1)",
      "</li></ul><iframe src=javascript:alert(1)>",
      "a.com/'+alert(1)+'",
      "http://a.bc/&#39;+alert(1)+&#39;",
      "a.com/&quot;onclick=&quot;alert(1)",
  };
  // A link made from text starts its onclick with this command and passes the address as the first
  // string of its array.
  const std::string linkStart = "KelvoCommand(\"OpenURL\",[\"";
  for (const char* name : hostile) {
    TF7List list;
    list.Acount = 1;
    Tf7ListRow row;
    row.ALikind = 0;
    row.ATitle = EscapeUserText(name);
    row.AFooter = convert(name);
    row.AAfter = SafeText(name, false);
    list.ARow = {row};
    for (const Tag& tag : ReadTags(F7ListCreate(list))) {
      // Closing tags are compared without their slash.
      const std::string bare = tag.name[0] == '/' ? tag.name.substr(1) : tag.name;
      EXPECT_TRUE(bare == "div" || bare == "ul" || bare == "li" || bare == "a" || bare == "br")
          << name << ": tag " << tag.name;
      for (const auto& [attr, value] : tag.attrs) {
        EXPECT_TRUE(attr == "class" || attr == "id" || attr == "style" || attr == "onclick" ||
                    (attr == "role" && value == "button") || (attr == "tabindex" && value == "0"))
            << name << ": attribute " << attr;
        if (attr != "onclick" || value.empty()) continue;
        // A link: the address is one script string, closed only by the
        // builder, followed by the empty package.
        ASSERT_EQ(value.rfind(linkStart, 0), 0u) << name << ": " << value;
        // The first double quote after the opening must sit six characters from the end, where the
        // builder closes the address. Those last six characters are that quote, a comma, an empty
        // string and the closing ]).
        EXPECT_EQ(value.find('"', linkStart.size()), value.size() - 6) << name << ": " << value;
        EXPECT_EQ(value.substr(value.size() - 6), "\",\"\"])") << name << ": " << value;
        // No single quote may remain after decoding either.
        EXPECT_EQ(value.find('\''), std::string::npos) << name << ": " << value;
      }
    }
  }
}

}  // namespace
}  // namespace kelvo
