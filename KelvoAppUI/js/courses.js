// Page functions of the service-wide classes, video courses and webinars:
// the grade and major selects, the class filter, registering, the course
// select of the video courses and the webinar form. The client's markup
// names classes, courses and sessions by their numbers only; typed names go
// to the client whole through KelvoCommand.
(function () {
  'use strict';

  function send(name, args) { window.KelvoCommand(name, args.map(String)); }
  function value(id) { return window.KelvoValue(id); }
  function toast(text) { window.ShowToastMsg(text, 'center'); }
  function number(text) { return String(parseInt(text, 10) || 0); }
  function ascii(text) {
    return String(text).replace(/[\u06F0-\u06F9]/g, function (d) {
      return String(d.charCodeAt(0) - 0x06F0);
    }).replace(/[\u0660-\u0669]/g, function (d) {
      return String(d.charCodeAt(0) - 0x0660);
    });
  }

  // ---- the grade page ----

  // Grades 10 to 12 are chosen by their major.
  function majorSelect(grade) {
    var g = parseInt(grade, 10);
    return g >= 10 && g <= 12 ? document.getElementById('SOCEduBId-' + g) : null;
  }

  window.SOnlClssEBSelectOnChange = function () {
    var chosen = majorSelect(value('SOCEduBGradeNum'));
    document.querySelectorAll('[id^="SOCEduBId-"]').forEach(function (select) {
      var shown = select === chosen;
      select.classList.toggle('display-none', !shown);
      select.disabled = !shown;
    });
    var row = document.getElementById('SOCMajorRow');
    if (row) row.classList.toggle('display-none', !chosen);
  };

  // Only these three lead on from the grade page.
  var FROM_GRADE = ['SOnlClssGetList', 'VideoCoursesCrsSelect', 'SOnlClssListUserDefinedCall'];

  window.EducationalBaseSelect = function (handler) {
    if (FROM_GRADE.indexOf(handler) < 0) return;
    var grades = document.getElementById('SOCEduBGradeNum');
    if (!grades || grades.selectedIndex < 0) return;
    var major = majorSelect(grades.value);
    var id = major ? major.value : grades.options[grades.selectedIndex].dataset.edub;
    if (!/^\d+$/.test(id || '')) { toast('لطفا پایه را انتخاب نمایید.'); return; }
    send(handler, [id]);
  };

  // ---- the class list ----

  window.SOnlClssCourseAndTecherSelectOnChange = function () {
    send('SOnlClssFilterCrsAndTeach', [value('CourseSelect') || '-1', value('TeacherSelect') || '-1']);
  };
  window.SOnlClssSheet = function (id) { send('SOnlClssSheet', [number(id)]); };

  // Withdrawing asks first; registering does not.
  window.SOnlClssSabtNameOrEnseraf = function (id, flag) {
    id = number(id);
    flag = String(flag) === '0' ? '0' : '1';
    if (flag === '1') { send('KelvoOnlClssAudienceInUp', [id, flag]); return; }
    window.kelvoApp.dialog.confirm('آیا از انصراف از ثبت نام در این کلاس اطمینان دارید؟', ' ',
      function () { send('KelvoOnlClssAudienceInUp', [id, flag]); });
  };

  // ---- video courses ----

  // The course select's values are "id/name".
  window.VideoCoursesSelect = function (grade) {
    var course = (value('mySelect') || '-1').split('/')[0];
    send('VideoCoursesList', [/^-?\d+$/.test(course) ? course : '-1', number(grade)]);
  };
  window.VideoSessions = function (id) { send('VideoSessionsList', [number(id)]); };

  // ---- the webinar form ----

  window.WebinarJoin = function () {
    var first = value('RgstSName').trim();
    var last = value('RgstLName').trim();
    // The code is digits as typed: leading zeros belong to it.
    var code = ascii(value('RgstSchlcode').trim());
    if (!first || !last) { toast('لطفا نام و نام خانوادگی را وارد نمایید.'); return; }
    if (!/^\d{1,20}$/.test(code)) { toast('لطفا کد وبینار را درست وارد نمایید.'); return; }
    window.KelvoCommand('WebinarOpenUrl', [code, first, last]);
  };
  // The Enter key in the form joins, and never reloads the page.
  document.addEventListener('submit', function (event) {
    if (!event.target || event.target.id !== 'RgstList') return;
    event.preventDefault();
    window.WebinarJoin();
  });
})();
