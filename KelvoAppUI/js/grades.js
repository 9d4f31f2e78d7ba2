// Page functions of the grade entry and archive, the attendance grid and the
// entry records. Typed grades go to the client whole through KelvoCommand;
// the client checks them against the grade type's range before sending.
(function () {
  'use strict';

  function app() { return window.kelvoApp; }
  function toast(text) { window.ShowToastMsg(text, 'center'); }
  function value(id) { return window.KelvoValue(id).trim(); }
  var esc = function (text) { return window.KelvoEscapeHtml(text); };

  // The grade type's select holds "<id>/<min>/<max>"; the client wants the id.
  function gradeKind() { return value('grade').split('/')[0]; }
  function entryReady() {
    if (!value('mySelect')) { toast('درس را انتخاب کنید'); return false; }
    if (!value('demo-jcalendar-default')) { toast('تاریخ را انتخاب کنید'); return false; }
    if (!gradeKind()) { toast('نوع نمره را انتخاب کنید'); return false; }
    return true;
  }

  // Another course: marks of an earlier failure no longer apply.
  window.changeGrade = function () {
    document.querySelectorAll('.kv-grade-error').forEach(function (node) {
      node.classList.remove('kv-grade-error');
    });
  };

  window.SabtNomre = function (studentId) {
    if (!entryReady()) return;
    var grade = value('GrdIn-' + studentId);
    if (!grade) { toast('نمره را وارد کنید'); return; }
    window.KelvoCommand('SabteNomre', [String(studentId), value('mySelect'), gradeKind(),
      value('demo-jcalendar-default'), grade]);
  };

  // ids: the students' ids joined by "|"; only what was typed is sent, as a
  // list of {id, grade}: a "|" or "*" typed into a field stays in its grade.
  window.SabtHameNomre = function (ids) {
    if (!entryReady()) return;
    var entries = [];
    String(ids).split('|').forEach(function (id) {
      var grade = id ? value('GrdIn-' + id) : '';
      if (grade) entries.push({ id: id, grade: grade });
    });
    if (!entries.length) { toast('نمره ای وارد نشده است.'); return; }
    window.KelvoCommand('GradeInsertList', [JSON.stringify(entries), value('mySelect'),
      gradeKind(), value('demo-jcalendar-default')]);
  };

  var LEVELS = [['1', 'خیلی خوب'], ['2', 'خوب'], ['3', 'قابل قبول'], ['4', 'نیازبه آموزش بیشتر']];

  window.GradeUpdate = function (gradeId, current, level, type) {
    var send = function (newValue) {
      window.KelvoCommand('GradeUpdate', [String(gradeId), String(newValue), String(type)]);
    };
    var lev = parseInt(level, 10);
    if (lev >= 0 && lev <= 6) {
      app().dialog.create({
        title: 'ویرایش نمره',
        buttons: LEVELS.map(function (l) {
          return { text: l[1], onClick: function () { send(l[0]); } };
        }).concat([{ text: 'انصراف' }]),
        verticalButtons: true,
      }).open();
      return;
    }
    var dialog = app().dialog.prompt('نمره جدید را وارد کنید', 'ویرایش نمره', send);
    var input = dialog.$el.find('input')[0];
    if (input) { input.value = current; input.setAttribute('inputmode', 'decimal'); }
  };

  window.GradeDelete = function (gradeId) {
    app().dialog.confirm('آیا از حذف این نمره اطمینان دارید؟', ' ', function () {
      window.KelvoCommand('GradeDelete', [String(gradeId)]);
    });
  };

  var MONTHS = ['فروردین', 'اردیبهشت', 'خرداد', 'تیر', 'مرداد', 'شهریور', 'مهر', 'آبان', 'آذر',
    'دی', 'بهمن', 'اسفند'];

  // courses: "همه دروس" and the course names, one a line. The picker's
  // choice goes to PickerValue as "<month> <course name>".
  window.JsRunPicker = function (html, place, courses, monthText, courseText) {
    window.JsRunSimple(html, place);
    var input = document.getElementById('demo-picker-describe');
    if (!input) return;
    var names = String(courses).split('\n');
    var months = MONTHS.map(function (m, i) { return (i < 9 ? '0' : '') + (i + 1); });
    var monthIndex = Math.max(0, MONTHS.map(function (m) { return m + ' ماه'; }).indexOf(monthText));
    var courseIndex = Math.max(0, names.indexOf(courseText));
    var chosen = months[monthIndex] + ' ' + courseIndex;
    var picker = app().picker.create({
      inputEl: input,
      scrollToInput: false,
      toolbarCloseText: 'تایید',
      rotateEffect: false,
      // Course names are data: shown escaped, chosen by their index.
      cols: [
        { textAlign: 'center', values: months,
          displayValues: MONTHS.map(function (m) { return m + ' ماه'; }) },
        { textAlign: 'center', values: names.map(function (n, i) { return String(i); }),
          displayValues: names.map(esc) },
      ],
      value: [months[monthIndex], String(courseIndex)],
      formatValue: function (values) {
        return MONTHS[parseInt(values[0], 10) - 1] + ' ماه - ' + names[parseInt(values[1], 10)];
      },
      on: {
        close: function (p) {
          var now = p.value[0] + ' ' + p.value[1];
          if (now === chosen) return;
          chosen = now;
          window.KelvoCommand('PickerValue', [p.value[0] + ' ' + names[parseInt(p.value[1], 10)]]);
        },
      },
    });
    input.value = monthText + ' - ' + courseText;
    input.kelvoPicker = picker;
    // Shows a month of all courses, as if chosen on the wheels.
    input.kelvoPickMonth = function (month) {
      picker.setValue([month, '0']);
      chosen = month + ' 0';
      input.value = MONTHS[parseInt(month, 10) - 1] + ' ماه - ' + names[0];
      window.KelvoCommand('PickerValue', [month + ' ' + names[0]]);
    };
  };

  // ---- charts ----

  function gradeItem(id) { return document.getElementById('GrdItem-' + id); }

  // Brings a grade's row of the list into view and marks it for a moment.
  window.GradeRowShow = function (id) {
    var item = gradeItem(id);
    if (!item) return false;
    document.querySelectorAll('.kv-grade-picked').forEach(function (node) {
      node.classList.remove('kv-grade-picked');
    });
    item.classList.add('kv-grade-picked');
    item.scrollIntoView({ block: 'center' });
    return true;
  };

  // A point of the year chart: its row, in the month list shown or, in
  // another month, once that month's list has been drawn.
  window.GradeChartPoint = function (id, month) {
    if (window.GradeRowShow(id)) return;
    var input = document.getElementById('demo-picker-describe');
    var list = document.getElementById('Karname');
    if (!input || !input.kelvoPickMonth || !list || !/^\d{2}$/.test(String(month))) return;
    var watch = new MutationObserver(function () {
      if (window.GradeRowShow(id)) watch.disconnect();
    });
    watch.observe(list, { childList: true, subtree: true });
    // A month that has no such row any more lets the watch go.
    setTimeout(function () { watch.disconnect(); }, 30000);
    input.kelvoPickMonth(String(month));
  };

  function markText(raw) {
    var K = window.KelvoChart;
    return K.ltr(raw.text) + ' · ' + K.ltr(raw.date);
  }

  // Each course's marks of the school year as a line (out of twenty, or the
  // descriptive levels), the class's average dashed beside it where given.
  window.GradeYearChart = function (canvasId, json) {
    var K = window.KelvoChart;
    var d = K.data(json);
    var courses = d && Array.isArray(d.courses) ? d.courses.filter(function (c) {
      return Array.isArray(c.marks) && c.marks.length;
    }) : [];
    if (!courses.length) return K.draw(canvasId, null, d && d.words);
    var months = Array.isArray(d.months) ? d.months : [];
    var levels = Array.isArray(d.levels) ? d.levels : [];
    var datasets = [], xs = [];
    courses.forEach(function (c, i) {
      var colour = K.color(i);
      var course = datasets.length;
      c.marks.forEach(function (m) { xs.push(m.x); });
      datasets.push({ label: String(c.name), data: c.marks, borderColor: colour,
        backgroundColor: colour, pointRadius: 4, pointHoverRadius: 6 });
      if (Array.isArray(c.average) && c.average.length) {
        datasets.push({ label: 'میانگین کلاس ' + String(c.name), data: c.average,
          borderColor: colour, backgroundColor: colour, borderDash: [5, 4], borderWidth: 1.5,
          pointRadius: 2, pointStyle: 'rectRot', averageOf: course });
      }
    });
    var averaged = datasets.some(function (set) { return set.averageOf !== undefined; });
    var first = Math.floor(Math.min.apply(null, xs));
    var last = Math.max(Math.floor(Math.max.apply(null, xs)) + 1, first + 1);
    var x = K.readingAxis(false);
    x.type = 'linear';
    x.min = first;
    x.max = last;
    // Each month named in its middle.
    x.afterBuildTicks = function (axis) {
      axis.ticks = [];
      for (var m = first; m < last; m++) axis.ticks.push({ value: m + 0.5 });
    };
    x.ticks.autoSkip = false;
    x.ticks.callback = function (v) { return months[Math.floor(v)] || ''; };
    K.draw(canvasId, {
      type: 'line',
      data: { datasets: datasets },
      options: {
        interaction: { mode: 'nearest', intersect: true },
        scales: { x: x, y: K.markAxis(levels) },
        plugins: {
          // The courses alone name the lines; a course's average is its own
          // colour dashed, said once below them, and goes and comes with it.
          legend: { position: 'top', align: 'start',
            labels: { filter: function (item, data) {
              return data.datasets[item.datasetIndex].averageOf === undefined;
            } },
            onClick: function (event, item, legend) {
              var chart = legend.chart, shown = !chart.isDatasetVisible(item.datasetIndex);
              chart.data.datasets.forEach(function (set, k) {
                if (k === item.datasetIndex || set.averageOf === item.datasetIndex) {
                  chart.setDatasetVisibility(k, shown);
                }
              });
              chart.update();
            } },
          subtitle: { display: averaged, position: 'bottom', align: 'end',
            text: 'خط\u200cچین: میانگین کلاس' },
          tooltip: { callbacks: {
            title: function (items) { return items[0].dataset.label; },
            label: function (item) { return markText(item.raw); },
          } },
        },
        onClick: function (event, elements, chart) {
          if (!elements.length) return;
          var raw = chart.data.datasets[elements[0].datasetIndex].data[elements[0].index];
          if (raw && raw.id) window.GradeChartPoint(raw.id, String(raw.date).substr(5, 2));
        },
      },
    });
  };

  // How many of the marks just saved fell into each band, with their average.
  window.GradeSpreadChart = function (canvasId, json) {
    var K = window.KelvoChart;
    var d = K.data(json);
    var counts = d && Array.isArray(d.counts) ? d.counts : [];
    var total = counts.reduce(function (a, b) { return a + (Number(b) || 0); }, 0);
    if (!total) return K.draw(canvasId, null);
    var y = K.valueAxis();
    y.ticks.precision = 0;
    // Ten bands are too many names for the width: every other one is named,
    // each whole in its tooltip.
    var x = K.readingAxis(false);
    K.draw(canvasId, {
      type: 'bar',
      data: { labels: d.labels.map(String), datasets: [{ label: 'تعداد', data: counts,
        backgroundColor: K.color(0) }] },
      options: {
        scales: { x: x, y: y },
        plugins: {
          legend: { display: false },
          // At the right, where the page's lines start.
          title: { display: true, align: 'end', text: 'میانگین کلاس: ' + K.western(d.averageText) },
          tooltip: { callbacks: {
            label: function (item) { return 'تعداد: ' + K.number(item.raw); },
          } },
        },
      },
    });
  };

  // ---- attendance ----

  // The date box's picker; a new day redraws the grid.
  window.AbsentCalendarShow = function () {
    var input = document.getElementById('demo-jcalendar-default');
    if (!input) return;
    var before = input.value;
    window.CalendarShow();
    if (!input.kelvoPicker || input.kelvoAbsentHooked) return;
    input.kelvoAbsentHooked = true;
    input.kelvoPicker.on('close', function () {
      if (input.value && input.value !== before) {
        before = input.value;
        window.KelvoCommand('GiveValueDateAbsent', [input.value]);
      }
    });
  };

  // A present (checked) period becomes absent, an absent one present; slot:
  // the timetable entry the period records into.
  window.ChangeHozourGhiyabStatus = function (period, studentId, slot) {
    var box = document.getElementById('HgCB' + period + '-' + studentId);
    if (!box) return;
    var status = box.checked ? '1' : '0';
    window.KelvoCommand('UpdateHozourGhiyabStatus', [String(studentId), status,
      value('demo-jcalendar-default'), String(slot), String(period)]);
  };

  // status "1": absent now, "0": present.
  window.ChangeHozourGhiyabCheckBox = function (id, status, period) {
    var box = document.getElementById(id);
    var icon = document.getElementById(id + '-icon');
    if (!box || !icon) return;
    var absent = String(status) === '1';
    box.checked = !absent;
    icon.className = absent ? 'icon-checkbox kv-absent Absent' + period
      : 'icon-checkbox Present' + period;
    icon.title = absent ? 'غایب' : 'حاضر';
    window.HozourGhiyabAbsentCount();
  };

  // Counts the absent marks under each period drawn (the day may skip one).
  window.HozourGhiyabAbsentCount = function () {
    document.querySelectorAll('.AbzentCountZangClass').forEach(function (cell) {
      var period = cell.id.replace('AbzentCountZang', '');
      cell.textContent = String(document.querySelectorAll('.Absent' + period).length);
    });
  };

  window.EntExitSabt = function (studentId, flag, classId) {
    var all = String(classId) !== '-1';
    window.KelvoCommand('EntExitUpdate', [String(studentId), String(flag), all ? '0' : '-1',
      value('demo-jcalendar-default')]);
  };
})();
