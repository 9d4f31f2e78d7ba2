#pragma once
// Description records of the HTML element builders (web/FrameWork7HtmlCreate.h).
// Every record starts all-empty; callers fill in what they need. Text fields
// go into the markup verbatim, so callers escape server and user text first.
// Flag fields (`Adisabled`, `Arequiredvalidate`, `Aautofocus`, `ASelected`,
// `AOtherEvens`) hold raw attribute text such as "disabled".

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

struct Tf7Btn {
  // 0 link button, 1 button element, 2 submit input, 3 floating action button, 4 plain link.
  std::uint16_t AKind = 0;
  std::string AId, AClass, Astyle, AText, AOnClick, AOtherEvens, AFabLable;
};

struct Tf7Input {
  std::string AId, AClass, Astyle, AType, AValue, AName, Arequiredvalidate, Aautofocus, Amaxlength,
      Aoninput, Amax, Amin, Adisabled, AOnClick, AOnfocus, AOnblur, APlaceholder;
};

struct Tf7Icon {
  std::string AId, AClass, Astyle, AName;
  // 0 Framework7 icon font, 1 Material icon font, other values no font class.
  std::uint8_t AKind = 0;
};

struct Tf7Img {
  std::string AId, AClass, Astyle, ASrc, AWidth, AHeight;
};

struct Tf7ComboBoxRow {
  std::string AId, AClass, AStyle, AText, ASelected, AValue, AOnClick;
};

struct Tf7ComboBox {
  std::string AId, AClass, Astyle, AOnClick, AOnChange;
  std::uint16_t ARowCount = 0;
  std::vector<Tf7ComboBoxRow> AOptionRow;
};

struct Tf7ListTextRow {
  std::string ATitleId, ATitleClass, ATitlestyle, ATitle, ALableId, ALableClass, ALablestyle,
      ALable;
};

struct Tf7ListRow {
  // 0 link, 1 input, 2 button, 3 plain, 4 radio, 5 checkbox, 6 media link,
  // 7 media, 8 label-value, 9 select.
  std::uint8_t ALikind = 0;
  std::uint8_t ATextRowCount = 0;
  // The fields most row kinds read come first and together: a long list is
  // written row after row, and a row's record is over a kilobyte.
  std::string AId, AClassLi, AStyleLi, ALiId, ATitle, AOnClick, AClass, Astyle, AAfter, AHeader,
      AFooter, AText, Atype, APlaceholder, Aoninput, Adisabled, AName, APicSrc, AValue,
      AItemTitlestyle, ASubTitle, ASelectId, AAccordionItemContent;
  Tf7Icon AIcon;
  Tf7Img AImg;
  std::vector<Tf7ListTextRow> ATextRow;
  Tf7ComboBox AComboBox;
};

struct TF7List {
  // 0 simple list, 1 media list, 2 accordion list.
  std::uint8_t Akind = 0;
  std::string AClass, Aid, Astyle;
  std::uint16_t Acount = 0;
  std::vector<Tf7ListRow> ARow;
};

struct Tf7Block {
  std::string AId, AClass, Astyle, AText, AIdTitle, AClassTitle, AstyleTitle, ATextTitle, AIdHeader,
      AClassHeader, AstyleHeader, ATextHeader, AIdFooter, AClassFooter, AstyleFooter, ATextFooter;
};

struct Tf7InlineInputBox {
  std::string AId, AClass, Astyle, ATitle, AClassTitle, AstyleTitle, AIdInputArea, AClassInputArea,
      AstyleInputArea;
  std::uint8_t AInputCount = 0;
  std::vector<Tf7Input> AInputCol;
};

struct Tf7Gauge {
  std::string AId, AClass, Astyle, Atype, Avalue, Asize, AbgColor, AborderBgColor, AborderColor,
      AborderWidth, AvalueText, AvalueFontSize, AvalueFontWeight, AvalueTextColor, AlabelText,
      AlabelFontWeight, AlabelTextColor, AlabelFontSize;
};

}  // namespace kelvo
