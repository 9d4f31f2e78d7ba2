// Page functions of the announcement form: the audience radios, the value
// list the client reads back, the delete confirmation and the date picker.
(function () {
  'use strict';

  var app = window.kelvoApp;
  // The client splits the value list at this character, so typed text never
  // carries it.
  var SEPARATOR = '\u0006';
  var AUDIENCES = { 0: 'همه', 1: 'معلمان', 2: 'والدین', 3: 'دانش آموزان', 5: 'رانندگان' };
  var audience = '0';

  function typed(id) {
    return window.KelvoValue(id).split(SEPARATOR).join('');
  }

  window.EventAudiencechange = function (code) {
    audience = String(code);
    var label = document.getElementById('EventAudienceLable');
    if (label) label.textContent = AUDIENCES[audience] || '';
  };

  // Writes the form's values into the hidden element as text, in the order
  // audience, title, text, date and, for an edit (flag 2), the attachment
  // shown ("Null" for none); the client reads that text back.
  window.SabtEtelaiye = function (flag) {
    var checked = document.querySelector("input[name='demo-radio']:checked");
    var values = [checked ? checked.value : audience, typed('Title'), typed('Description'),
      typed('demo-jcalendar-default')];
    if (String(flag) !== '1') values.push(typed('EventFileName').trim() || 'Null');
    var gate = document.getElementById('FScriptGateEventEval');
    if (!gate) return;
    gate.textContent = values.join(SEPARATOR);
    window.KelvoCommand('EventGetParamSabtorEdit', [String(flag)]);
  };

  window.deleteEvent = function (id) {
    var rlId = String(parseInt(id, 10) || 0);
    app.dialog.create({
      title: 'کلوو',
      text: 'این اطلاعیه حذف شود؟',
      buttons: [
        { text: 'خیر' },
        { text: 'بله', bold: true, onClick: function () { window.KelvoCommand('DeleteReleas', [rlId]); } },
      ],
    }).open();
  };
})();
