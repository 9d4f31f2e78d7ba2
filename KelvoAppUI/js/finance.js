// Page functions of the fee screen and of the pre-registration wizard.
(function () {
  'use strict';

  var app = window.kelvoApp;

  function numbersOf(list) {
    return String(list || '').split('|').map(function (v) { return parseFloat(v) || 0; });
  }
  function grouped(n) {
    return String(Math.round(n)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  }

  // Each fee as two bars, its amount and what was paid, numbered from the
  // right as the page reads. The canvas takes its holder's width.
  window.chart = function (canvasId, amounts, payments, labels) {
    var canvas = document.getElementById(canvasId);
    if (!canvas || !canvas.getContext) return;
    var fees = numbersOf(amounts), paid = numbersOf(payments);
    var names = String(labels || '').split('|');
    var width = (canvas.parentNode && canvas.parentNode.clientWidth) || 340;
    var height = 190;
    var ratio = window.devicePixelRatio || 1;
    canvas.width = width * ratio;
    canvas.height = height * ratio;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    var ctx = canvas.getContext('2d');
    ctx.scale(ratio, ratio);
    ctx.clearRect(0, 0, width, height);
    var top = 28, bottom = height - 22, left = 8, right = width - 8;
    var max = Math.max.apply(null, fees.concat(paid, [1]));
    var slot = (right - left) / Math.max(fees.length, 1);
    var bar = Math.min(22, slot / 3);
    ctx.font = '12px Vazirmatn, sans-serif';
    ctx.textAlign = 'center';
    ctx.strokeStyle = 'rgba(0, 0, 0, 0.15)';
    ctx.beginPath();
    ctx.moveTo(left, bottom + 0.5);
    ctx.lineTo(right, bottom + 0.5);
    ctx.stroke();
    fees.forEach(function (fee, i) {
      var centre = right - slot * (i + 0.5);
      var bars = [[fee, 'rgba(54, 162, 235, 0.7)'], [paid[i] || 0, 'rgba(75, 192, 192, 0.9)']];
      bars.forEach(function (b, k) {
        var h = (bottom - top) * b[0] / max;
        ctx.fillStyle = b[1];
        ctx.fillRect(centre + (k === 0 ? 1 : -1 - bar) , bottom - h, bar, h);
      });
      ctx.fillStyle = '#333';
      ctx.fillText(names[i] || String(i + 1), centre, height - 6);
    });
    ctx.textAlign = 'right';
    ctx.fillStyle = 'rgba(54, 162, 235, 0.9)';
    ctx.fillRect(right - 12, 6, 12, 12);
    ctx.fillStyle = '#333';
    ctx.fillText('هزینه', right - 16, 16);
    ctx.fillStyle = 'rgba(75, 192, 192, 0.9)';
    ctx.fillRect(right - 80, 6, 12, 12);
    ctx.fillStyle = '#333';
    ctx.fillText('پرداختی', right - 84, 16);
    canvas.title = fees.map(function (f, i) {
      return (names[i] || i + 1) + ': ' + grouped(f) + ' / ' + grouped(paid[i] || 0);
    }).join('\n');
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
