// Page functions of the homework screens: the course select, the homework and
// answer forms, deleting, and the Shamsi date picker of the delivery date.
// Typed text goes to the client whole through KelvoCommand.
(function () {
  'use strict';

  var NO_FILE = 'Nil';

  function app() { return window.kelvoApp; }
  function toast(text) { window.ShowToastMsg(text, 'center'); }
  function fileName() { return window.KelvoValue('HomeworkFileName').trim() || NO_FILE; }

  // The select's value is "<course id>/<course name>"; the name may hold "/".
  window.myFunction = function () {
    var value = window.KelvoValue('mySelect');
    var cut = value.indexOf('/');
    if (cut < 0) return;
    window.KelvoCommand('ChangeCourseValue', [value.slice(0, cut), value.slice(cut + 1)]);
  };

  // mode 1: new homework, mode 2: the edited homework id.
  window.SabtTaklif = function (mode, id) {
    var title = window.KelvoValue('Title');
    var text = window.KelvoValue('Description');
    var date = window.KelvoValue('demo-jcalendar-default').trim();
    if (!title.trim()) { toast('عنوان تکلیف را وارد کنید'); return; }
    if (!date) { toast('تاریخ تحویل را وارد کنید'); return; }
    if (String(mode) === '1') {
      window.KelvoCommand('SabteTaklif', [title, text, date]);
    } else {
      window.KelvoCommand('UpdateHomeWork', [title, text, date, String(id), fileName()]);
    }
  };

  window.deleteTaklif = function (id) {
    app().dialog.confirm('آیا از حذف این تکلیف اطمینان دارید؟', ' ', function () {
      window.KelvoCommand('DeleteHomework', [String(id)]);
    });
  };

  window.StdTaklifAnswInsert = function (homeworkId, answerId) {
    var text = window.KelvoValue('Description');
    if (!text.trim() && fileName() === NO_FILE) { toast('پاسخ یا فایل پیوست را وارد کنید'); return; }
    window.KelvoCommand('SabtOrEditStdTaklifAnswer',
      [text, fileName(), String(answerId), String(homeworkId)]);
  };

  // Called with (homework id, flag), or by SetOnclick with one "id,flag" text.
  window.StdAnswerTaklifOnclick = function (homeworkId, flag) {
    if (flag === undefined) {
      var parts = String(homeworkId).split(',');
      homeworkId = parts[0];
      flag = parts[1] || '0';
    }
    window.KelvoCommand('StdHomeWorkAnswer', [String(homeworkId), String(flag)]);
  };

  // ---- the delivery date: a Shamsi year, month and day picker ----

  function pad(n) { return (n < 10 ? '0' : '') + n; }
  function range(from, to, padded) {
    var out = [];
    for (var i = from; i <= to; i++) out.push(padded ? pad(i) : String(i));
    return out;
  }
  function parts(text) {
    var m = /^(\d{4})\/(\d{2})\/(\d{2})$/.exec(text || '');
    return m ? [m[1], m[2], m[3]] : null;
  }

  window.CalendarShow = function () {
    var input = document.getElementById('demo-jcalendar-default');
    if (!input) return;
    if (input.kelvoPicker && input.kelvoPicker.opened) return;
    var today = parts(input.dataset.today) || ['1403', '01', '01'];
    var year = parseInt(today[0], 10);
    var value = parts(input.value) || today;
    if (!input.kelvoPicker) {
      input.kelvoPicker = app().picker.create({
        inputEl: input,
        rotateEffect: false,
        // Scrolling the input above the sheet also scrolls the popups' own
        // container, which then stays shifted after the form closes.
        scrollToInput: false,
        toolbarCloseText: 'تایید',
        value: value,
        formatValue: function (values) { return values.join('/'); },
        cols: [
          { textAlign: 'center', values: range(year - 1, year + 2, false) },
          { textAlign: 'center', values: range(1, 12, true) },
          { textAlign: 'center', values: range(1, 31, true) }
        ]
      });
    }
    input.kelvoPicker.open();
  };
})();
