#pragma once
// The main page's shared frames that sections draw into (the popups the page
// declares in MainPage.html), and the text every list shows when it could
// not be loaded. Named once, so no section spells them on its own.

namespace kelvo {

// The tiles' list popup: title, content and the holder of its action button.
inline constexpr const char* kFirstTabPopup = "FirstTab-popup";
inline constexpr const char* kFirstTabTitle = "FirstTab-title";
inline constexpr const char* kFirstTabContent = "FirstTab-pagecontent";
inline constexpr const char* kFirstTabFab = "FirstTabFab";
// The forms' popup.
inline constexpr const char* kEditPopup = "edit-popup";
inline constexpr const char* kEditPopupTitle = "edit-popup-title";
inline constexpr const char* kEditPopupContent = "edit-popup-pagecontent";
// The forms' date input, which the page's Shamsi picker (CalendarShow) fills.
inline constexpr const char* kDateInput = "demo-jcalendar-default";

inline constexpr const char* kListLoadFailed =
    "مشکلی رخ داده! لطفا دوباره اتصال به اینترنت خود را چک کنید.در صورتی که مشکل از اتصال نبود "
    "لطفا به پشتیبانی اظلاع دهید.";

}  // namespace kelvo
