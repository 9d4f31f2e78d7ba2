// Page functions of the online classes: the day and class selects, the action
// sheet of one class, the scheduling form, the cancellation sheet with its
// Shamsi calendar, the attendance date select and the access list. Typed
// text (titles, descriptions) goes to the client whole through KelvoCommand;
// the client's markup names classes and users by their numbers only.
(function () {
  'use strict';

  function app() { return window.kelvoApp; }
  function send(name, args) { window.KelvoCommand(name, args.map(String)); }
  function value(id) { return window.KelvoValue(id); }
  function toast(text) { window.ShowToastMsg(text, 'center'); }

  window.DaySelectOnChange = function () { send('OnlineClassCall', [value('DaySelect')]); };
  window.OnlineClassCallFilterClass = function () {
    send('OnlineClassCallFilterClass', [value('ClassSelect')]);
  };

  // What each role may do with one class; managers (4) and deputies (6)
  // everything, a teacher (1) all but changing and deleting it.
  var STAFF = ['4', '6'];
  window.OnlClssVerticalButtonsDialog = function (role, id, title) {
    role = String(role);
    id = String(parseInt(id, 10) || 0);
    title = String(title || '');
    var staff = STAFF.indexOf(role) >= 0;
    var buttons = [{ text: window.KelvoEscapeHtml(title), label: true }];
    // The accent for every choice; joining is the first and bold, deleting
    // in the colour of danger.
    function add(text, action, look) {
      buttons.push(Object.assign({ text: text, onClick: action }, look));
    }
    add('شروع کلاس', function () { send('OnlineClassOpenUrl', [id, '0']); }, { bold: true });
    if (staff) {
      add('ویرایش', function () { send('OnlineClassSelectForUpdate', [id]); });
      add('حذف', function () {
        app().dialog.confirm('آیا از حذف این کلاس آنلاین اطمینان دارید؟', ' ', function () {
          send('OnlineClassDelete', [id]);
        });
      }, { color: 'red' });
    }
    add('لغو برگزاری', function () { send('OnlClssCanselSheet', [id]); });
    add('لیست حاضرین', function () { send('OnlineClassParticipantDatesSelect', [id]); });
    add('مجوز استفاده', function () { send('OnlineClassDeniedUserSelect', [id]); });
    add('جلسات ضبط شده', function () { send('OnlineClassRecordedUrl', [id]); });
    app().actions.create({ buttons: [buttons, [{ text: 'بستن', bold: true }]] }).open();
  };

  // ---- the form ----

  // The start time's wheels belong to the form's own field. The window's
  // shared time field stood first under the same id: the form showed no
  // time, and the wheels, read without their divider, wrote "undefined:30".
  function pad2(n) { return (n < 10 ? '0' : '') + n; }
  function startTimePicker() {
    var field = document.getElementById('OnlClssStartTime');
    if (!field) return null;
    // A tap on the field opens it.
    if (!field.kelvoPicker) field.kelvoPicker = window.KelvoTimePicker(field, false);
    return field.kelvoPicker;
  }
  // "8:00" or "08:07": the hour, the minute down to its five.
  window.OnlineClassStartTimeSet = function (time) {
    var picker = startTimePicker();
    if (!picker) return;
    var parts = String(time).split(':');
    var hour = String((parseInt(parts[0], 10) || 0) % 24);
    var minute = pad2(Math.floor((parseInt(parts[1], 10) || 0) % 60 / 5) * 5);
    picker.setValue([minute, hour]);
  };

  window.CustomBuildCalendarCreate = function () { /* the picker is made on first use */ };
  window.CalendarInit = function () { /* the picker is made on first use */ };
  window.CustomBuildCalendarShow = function () { window.KelvoShowDatePicker('demo-jcalendar-default2'); };

  window.CheckAll = function (name, func) {
    var all = document.getElementById('OLNCCheckAll');
    var ticked = !!(all && all.checked);
    document.getElementsByName(name).forEach(function (box) {
      if (box === all || box.checked === ticked) return;
      box.checked = ticked;
      if (typeof window[func] === 'function') window[func](box.value);
    });
  };

  // From a tick of the box, or from the client for a class of the class
  // being edited (then with its id): the box is ticked and the class's
  // course select loaded; an unticked box loses its course select.
  window.OnlineClassCheckBox = function (classId, onlineClassId) {
    classId = String(parseInt(classId, 10) || 0);
    var box = document.getElementById('OLNC' + classId);
    if (!box) return;
    if (onlineClassId !== undefined) box.checked = true;
    var cell = document.getElementById('CrsListClass' + classId);
    if (!box.checked) {
      if (cell) cell.innerHTML = '';
      return;
    }
    send('OnlineClassCourselist', [classId, onlineClassId === undefined ? '-1' : onlineClassId]);
  };

  // "class:course|" for each ticked class whose course select has loaded.
  function classesAndCourses() {
    var list = '';
    document.getElementsByName('OLNCCheckBox').forEach(function (box) {
      if (box.id === 'OLNCCheckAll' || !box.checked) return;
      var course = value('CrsSelectClass' + box.value);
      if (course) list += box.value + ':' + course + '|';
    });
    return list;
  }

  window.OnlineClassSabtOrEdit = function () {
    var title = value('OnlClssTitle');
    var duration = parseInt(value('OnlClssDuration'), 10);
    var start = value('demo-jcalendar-default').trim();
    var stop = value('demo-jcalendar-default2').trim();
    if (!title.trim()) { toast('عنوان کلاس را وارد کنید'); return; }
    if (!(duration >= 10 && duration <= 181)) { toast('بازه زمانی مد نظر رعایت نشده است!'); return; }
    if (!start || !stop) { toast('تاریخ شروع و پایان را وارد کنید'); return; }
    send('OnlineClassSabtOrEdit', [value('OnlClssId').trim() || '-1', title, value('OnlClssStartDay'),
      value('OnlClssStartTime'), String(duration), value('OnlClssTeacherId') || '0',
      classesAndCourses() || '|', start, stop]);
  };

  // ---- the cancellation sheet ----

  var cancelPicker = null;
  // The list's own sheet, found by its inner element: once opened,
  // Framework7 moves it to the app root behind the page's empty frame of the
  // same id, and "#OnlClssIdSheet" names that frame from then on. Opening
  // the frame instead laid an empty sheet over the real one, and closing it
  // left the real one open.
  function cancelSheet() {
    var inner = document.getElementById('OnlClss-sheet-modal-inner');
    return inner ? inner.closest('.sheet-modal') : null;
  }
  function calendarHolder() { return document.getElementById('OnlClss-calendar-inline-container'); }
  // The calendar is made once the sheet shows: a picker laid out while
  // hidden places its wheels wrongly.
  window.OnlClssCanselSheet = function () {
    if (cancelPicker) { cancelPicker.destroy(); cancelPicker = null; }
    function makeCalendar() {
      var holder = calendarHolder();
      if (holder && !cancelPicker) cancelPicker = window.KelvoShamsiPicker({ containerEl: holder });
    }
    var el = cancelSheet();
    if (!el) return;
    // Only the client closes it (back arrow, back key, a saved date), so that
    // its place on the client's stack goes with it.
    var sheet = app().sheet.get(el) || app().sheet.create({
      el: el, closeByBackdropClick: false, closeByOutsideClick: false, swipeToClose: false,
    });
    if (sheet.opened) { makeCalendar(); return; }
    sheet.once('opened', makeCalendar);
    sheet.open();
  };
  window.OnlClssCanselSheetClose = function () {
    var el = cancelSheet();
    if (el) app().sheet.close(el);
  };
  window.GetOnlClssCanselDate = function () {
    var id = value('SheetOnlClssId').trim();
    // The list of cancelled dates shows no calendar: nothing to record.
    if (!cancelPicker || !id || !calendarHolder()) return;
    // An inline picker nobody has turned yet holds its value in its wheels only.
    var parts = (cancelPicker.cols || []).map(function (col) { return col.value; })
      .filter(function (v) { return v !== undefined; });
    if (parts.length !== 3) parts = cancelPicker.value || [];
    send('OnlineClassCancel', [id, parts.join('/')]);
  };
  window.OnlClssCanselPromptDateDialog = function (id, date) {
    app().dialog.prompt('علت لغو برگزاری کلاس را بنویسید', 'لغو برگزاری کلاس', function (desc) {
      send('OnlineClassCancelTimeInsertUpdate', ['-1', id, date, desc]);
    });
  };
  window.OnlineClassCancelTimeDelete = function (id) {
    app().dialog.confirm('کلاس در این تاریخ برگزار شود؟', ' ', function () {
      send('OnlineClassCancelTimeDelete', [String(parseInt(id, 10) || 0)]);
    });
  };

  // ---- attendance and access ----

  window.OnlineClassDateSelectOnChange = function (id) {
    send('OnlineClassParticipantListSelect', [String(parseInt(id, 10) || 0), value('OnlineClassDateSelect')]);
  };
  // A ticked box is an admitted user: a click bars him (1), else admits him (0).
  window.ChangeOnlineClassDeniedUserStatus = function (id, user) {
    var box = document.getElementById('OCDU' + user);
    if (!box) return;
    send('OnlineClassDeniedUserUpdateStatus', [id, user, box.checked ? '1' : '0']);
  };
  // The row says its state in words as well as by its tone.
  window.ChangeOnlineClassDeniedUserCheckBox = function (user, status) {
    var barred = String(status) === '1';
    var box = document.getElementById('OCDU' + user);
    var row = document.getElementById('lI' + user);
    var state = document.getElementById('OCDUState' + user);
    if (box) box.checked = !barred;
    if (row) row.classList.toggle('kv-barred', barred);
    if (state) {
      state.textContent = barred ? 'غیر مجاز' : 'مجاز';
      state.classList.toggle('kv-tone-bad', barred);
      state.classList.toggle('kv-tone-good', !barred);
    }
  };
})();
