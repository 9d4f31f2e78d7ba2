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
})();
