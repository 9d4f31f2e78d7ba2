// Page functions of the fee screen and of the pre-registration wizard.
(function () {
  'use strict';

  var app = window.kelvoApp;

  function numbersOf(list) {
    var text = String(list || '');
    return text ? text.split('|').map(function (v) { return parseFloat(v) || 0; }) : [];
  }
  // The bars' names: a JSON array of texts, or numbers joined by "|".
  function labelsOf(list, count) {
    var names = String(list || '');
    var parsed = null;
    if (names.charAt(0) === '[') parsed = window.KelvoChart.data(names);
    var out = Array.isArray(parsed) ? parsed.map(String) : names.split('|');
    for (var i = 0; i < count; i++) if (!out[i]) out[i] = String(i + 1);
    return out.slice(0, count);
  }
  var RIAL = 'ریال';

  // Each fee as two bars, its amount and what was paid, the first fee at
  // the right as the page reads; amounts grouped, with the currency.
  window.chart = function (canvasId, amounts, payments, labels) {
    var K = window.KelvoChart;
    var fees = numbersOf(amounts), paid = numbersOf(payments);
    if (!fees.length) return K.draw(canvasId, null);
    var bar = function (label, values, n) {
      return { label: label, data: values, backgroundColor: K.color(n) };
    };
    var y = K.valueAxis();
    y.title = { display: true, text: RIAL };
    K.draw(canvasId, {
      type: 'bar',
      data: {
        labels: labelsOf(labels, fees.length),
        datasets: [bar('هزینه', fees, 0), bar('پرداختی', fees.map(function (f, i) {
          return paid[i] || 0;
        }), 2)],
      },
      options: {
        scales: { x: K.readingAxis(true), y: y },
        plugins: {
          legend: { position: 'top', align: 'start' },
          tooltip: { callbacks: {
            title: function (items) { return K.western(items[0].label); },
            label: function (item) {
              return item.dataset.label + ': ' + K.number(item.raw) + ' ' + RIAL;
            },
          } },
        },
      },
    });
  };

  // The birth-date picker of the wizard's first step, starting at date
  // ("yyyy/mm/dd"); the input keeps what the client wrote into it.
  window.DatePicker = function (date) {
    var input = document.getElementById('demo-picker-date');
    if (!input) return;
    var m = /^(\d{4})\/(\d{2})\/(\d{2})$/.exec(String(date || ''));
    var start = m ? [m[1], m[2], m[3]] : ['1399', '01', '01'];
    var years = [], months = [], days = [];
    for (var y = 1370; y <= 1410; y++) years.push(String(y));
    for (var i = 1; i <= 31; i++) {
      var two = (i < 10 ? '0' : '') + i;
      if (i <= 12) months.push(two);
      days.push(two);
    }
    if (input.kelvoPicker) input.kelvoPicker.destroy();
    input.kelvoPicker = app.picker.create({
      inputEl: input,
      scrollToInput: false,
      toolbarCloseText: 'تایید',
      value: start,
      formatValue: function (values) { return values.join('/'); },
      cols: [
        { textAlign: 'center', values: years },
        { textAlign: 'center', values: months },
        { textAlign: 'center', values: days },
      ],
    });
  };

  // The inputs whose values each step sends, in the order the client reads
  // them; a function stands for a value made of several inputs.
  function serial() {
    var letter = KelvoValue('SerYalShStdHarf').trim();
    var two = KelvoValue('SerYalShStd2D').trim();
    var six = KelvoValue('SerYalShStd6D').trim();
    return letter || two || six ? letter + '/' + two + ' ' + six : '';
  }
  var stepInputs = {
    1: ['StdFirstName', 'StdLastName', 'MCodeId', serial, 'demo-picker-date', 'Blood',
      'PreSchlName', 'StdAddress', 'StdHomePhoneNumber', 'Level'],
    2: ['FDFirstName', 'FDMCodeId', 'FDMadrak', 'FDShoghl', 'FDPhoneNumb', 'FDBimeh',
      'FDJobAddress', 'FDJobPhoneNumber'],
    3: ['MDFirstName', 'MDLastName', 'MDMadrak', 'MDShoghl', 'MDPhoneNumb', 'MDBimeh',
      'MDJobAddress', 'MDJobPhoneNumber', 'MDMCodeId'],
    4: [],
    5: ['EventFileName', 'FishNumber', 'demo-jcalendar-default'],
  };
  // Values are joined with "%"; a value's own "\" and "%" are written "\\"
  // and "\%", so typed text holding them arrives whole.
  function escapeValue(v) {
    return String(v).replace(/\\/g, '\\\\').replace(/%/g, '\\%');
  }
  window.SabtNamSalTSbt = function (stdId, rgsId, flag, step) {
    var inputs = stepInputs[step];
    if (!inputs) return;
    var values = inputs.map(function (input) {
      return escapeValue(typeof input === 'function' ? input() : KelvoValue(input));
    });
    KelvoCommand('SabtNamSalTSInsert', [values.join('%'), stdId, rgsId, flag, step]);
  };
})();
