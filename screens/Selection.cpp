#include "screens/Selection.h"

#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

namespace {


std::string SelectorAccordion(std::string_view id, std::string_view title,
                              std::string_view content) {
  std::string h = "<li class='accordion-item' onclick='Accordion(";
  h += kJsQuote;
  h += "#";
  h += id;
  h += kJsQuote;
  h += ")' id='";
  h += id;
  h += "'><a class='item-content item-link'><div class='item-media'>"
       "<i class='icon material-icons color-blue'>book</i></div><div class='item-inner'>"
       "<div class='item-title'><lable id='SelectedStudentNameLable'>";
  h += EscapeUserText(title);
  h += "</lable></div></div></a><div class='accordion-item-content'>";
  h += content;
  h += "</div></li>";
  return h;
}

std::string RadioItem(const TSelectItem& item, bool checked) {
  std::string h =
      "<li><label class='item-radio item-content'><input type='radio' "
      "name='demo-radio'  onchange=";
  h += kJsQuote;
  h += "location.href='KelvoSch:StudentOrClassSelect(" + CommandText(item.id) + "," +
       CommandText(item.name) + ")' ";
  h += kJsQuote;
  h += " ";
  if (checked) h += " checked ";
  h += "/><i class='icon icon-radio'></i><div class='item-inner'><div class='item-title'>";
  h += EscapeUserText(item.name);
  h += "</div></div></label></li>";
  return h;
}

}  // namespace

std::string CreatePanelSelectList(const std::vector<TSelectItem>& items, std::string_view currentId,
                                  std::string_view currentName) {
  std::string list =
      "<div class='list no-hairlines-between' style='font-size: 12px;font-weight:normal;' ><ul>";
  for (const auto& item : items) list += RadioItem(item, item.id == currentId);
  list += "</ul></div>";
  return SelectorAccordion("AcStdOrClass", currentName, list);
}

std::string NoClassSelectList(int role, std::string_view className) {
  const std::string_view message =
      role == kManager
          ? "<div style='margin-right:15px'>کلاس درسی برای مدرسه شما تعریف نشده است.لطفا از طریق "
            "پنل مدرسه کلاس های خود را ثبت فرمایید.</div>"
          : "<div style='margin-right:15px'>کلاس درسی برای شما تعریف نشده است. لطفا با مدیریت "
            "هماهنگ فرمایید.</div>";
  return SelectorAccordion("AcClass", className, message);
}

}  // namespace kelvo
