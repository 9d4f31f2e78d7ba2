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

  // ---- Solar Hijri date picker for the form's date input ----

  function pad2(n) { return (n < 10 ? '0' : '') + n; }
  function range(from, to, pad) {
    var out = [];
    for (var i = from; i <= to; i++) out.push(pad ? pad2(i) : String(i));
    return out;
  }
  // Today as [year, month, day] of the Solar Hijri calendar.
  function today() {
    try {
      var parts = new Intl.DateTimeFormat('en-u-ca-persian-nu-latn',
        { year: 'numeric', month: 'numeric', day: 'numeric' }).formatToParts(new Date());
      var get = function (type) {
        var part = parts.filter(function (p) { return p.type === type; })[0];
        return part ? parseInt(part.value, 10) : 0;
      };
      if (get('year') > 1300) return [get('year'), get('month'), get('day')];
    } catch (e) { /* fall through */ }
    return [1405, 1, 1];
  }

  var picker = null;
  if (!window.CalendarShow) {
    window.CalendarShow = function () {
      var input = document.getElementById('demo-jcalendar-default');
      if (!input) return;
      if (picker) picker.destroy();
      var now = today();
      var shown = /^(\d{4})\/(\d{2})\/(\d{2})$/.exec(input.value);
      var start = shown ? [shown[1], shown[2], shown[3]] : [String(now[0]), pad2(now[1]), pad2(now[2])];
      picker = app.picker.create({
        inputEl: input,
        rotateEffect: true,
        toolbarCloseText: 'تایید',
        value: start,
        cols: [{ values: range(now[0] - 5, now[0] + 5, false) }, { values: range(1, 12, true) },
          { values: range(1, 31, true) }],
        formatValue: function (values) { return values.join('/'); },
      });
      picker.open();
    };
  }
})();
