// Exam taking: the student's options on a question slide (a click goes to
// the client, which stores it and only then ticks it), the marks of a slide
// seen after the exam, the answer-sheet dialog and the result that replaces
// the exam page after the final submission.
(function () {
  'use strict';

  function byId(id) { return document.getElementById(id); }
  function options() { return document.querySelectorAll('#AzmonIn-pagecontent .exam-slide-option'); }

  // The slide itself is the exam page's; in take mode each option gets a
  // radio the student ticks (one answer per question; ticking the chosen one
  // again clears it), and no option is shown as the right one.
  var showSlide = window.AzmonQuestionSlideCreate;
  window.AzmonQuestionSlideCreate = function (id, text, a1, a2, a3, a4, level, answer, kind, mandatory) {
    showSlide(id, text, a1, a2, a3, a4, level, -1, kind, mandatory);
    var qstId = parseInt(id, 10);
    if (!(qstId > 0)) return;
    var chosen = parseInt(answer, 10);
    Array.prototype.forEach.call(options(), function (li, at) {
      var n = at + 1;
      var box = document.createElement('input');
      box.type = 'radio';
      box.name = 'ExamAnswer' + qstId;
      box.id = 'ExamAnswer' + qstId + '-' + n;
      box.className = 'exam-answer';
      box.setAttribute('aria-label', 'گزینه ' + n);
      box.checked = chosen === n;
      li.classList.add('exam-answer-option');
      li.insertBefore(box, li.firstChild);
      li.addEventListener('click', function (event) {
        // The box shows what the client stored, never a click it refused.
        event.preventDefault();
        window.KelvoCommand('ExmQstAnswerSabt', [box.id, String(n), String(qstId), box.checked ? '0' : '1']);
      });
    });
  };

  // One answer per question: ticking an option clears the others of its slide.
  var setChecked = window.SetCheckBoxchecked;
  window.SetCheckBoxchecked = function (place, flag) {
    setChecked(place, flag);
    var box = byId(place);
    if (!box || !box.classList.contains('exam-answer') || flag !== '1') return;
    document.getElementsByName(box.name).forEach(function (other) {
      if (other !== box) other.checked = false;
    });
  };

  // A slide seen after the exam: first is the option shown as right (the
  // student's own when results are hidden), second the student's choice.
  window.ExamResultCheckBox = function (first, second, flag) {
    var right = parseInt(first, 10);
    var own = parseInt(second, 10);
    Array.prototype.forEach.call(options(), function (li, at) {
      var n = at + 1;
      li.classList.toggle('exam-chosen', n === own);
      li.classList.toggle('exam-correct', n === right && (right !== own || String(flag) === '2'));
    });
  };

  window.ExamPasokhnameDialog = function (flag, visible, mandatory, optional, icons) {
    var text = '<div class="exam-sheet-help">نمره سوالات اجباری: ' + window.KelvoEscapeHtml(String(mandatory)) +
      '<br>نمره سوالات اختیاری: ' + window.KelvoEscapeHtml(String(optional)) +
      (icons ? '<br>سوالات اختیاری: ' + icons : '') +
      (String(visible) === '1' ? '<br>گزینه صحیح هر سوال با رنگ سبز مشخص شده است.'
        : '<br>نتیجه این آزمون قابل مشاهده نمی باشد.') + '</div>';
    window.kelvoApp.dialog.alert(text, 'پاسخنامه');
  };

  window.ExamResult = function (html) {
    var place = byId('AzmonIn-pagecontent');
    if (place) place.innerHTML = html;
    var fabs = byId('ExamLeftRightFab');
    if (fabs) fabs.innerHTML = '';
  };
})();
