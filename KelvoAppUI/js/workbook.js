// Page functions of workbooks and discipline: the month selects, the case
// picker and the buttons of the student list and the archive. Only numbers
// travel to the client; titles are read from the page as text.
(function () {
  'use strict';

  function byId(id) { return document.getElementById(id); }
  function selected(id) {
    var node = byId(id);
    return node ? String(node.value) : '';
  }

  // ---- workbooks ----

  window.WorkBookSelect = function () {
    var month = selected('WorkBookSelect');
    if (month !== '') window.KelvoCommand('ChangeWrkType', [month]);
  };

  // A month's cards of the whole class are gone once deleted: asked first.
  window.WorkBookDeleteConfirm = function (month) {
    window.kelvoApp.dialog.confirm('آیا از حذف کارنامه های این ماه اطمینان دارید؟', ' ', function () {
      window.KelvoCommand('WorkBookDelete', [String(month)]);
    });
  };

  window.SelectWorkbookTeacher = function () {
    var month = selected('SelectedMonth');
    if (month !== '') window.KelvoCommand('WorkbookDrowTeacher', [month]);
  };

  // The monthly totals of the cards as a line across their months; a
  // primary class's on its levels, the best at the top.
  window.WorkbookChart = function (canvasId, json) {
    var K = window.KelvoChart;
    var d = K.data(json);
    var values = d && Array.isArray(d.values) ? d.values : [];
    var texts = d && Array.isArray(d.texts) ? d.texts : [];
    var levels = d && Array.isArray(d.levels) ? d.levels : [];
    if (!values.some(function (v) { return typeof v === 'number'; })) return K.draw(canvasId, null);
    K.draw(canvasId, {
      type: 'line',
      data: { labels: d.labels.map(String), datasets: [{ label: 'معدل کل ماهانه', data: values,
        borderColor: K.color(0), backgroundColor: K.color(0), pointRadius: 4, spanGaps: true }] },
      options: {
        scales: { x: K.readingAxis(true), y: K.markAxis(levels) },
        plugins: {
          legend: { display: false },
          tooltip: { callbacks: {
            title: function (items) { return K.western(items[0].label); },
            label: function (item) { return 'معدل: ' + K.western(texts[item.dataIndex]); },
          } },
        },
      },
    });
  };

  // ---- discipline ----

  function caseRadios() {
    var picker = byId('AcDsCase');
    return picker ? picker.querySelectorAll('input[name="demo-radio"]') : [];
  }

  // Shows the title of radio n as text beside the picker's title.
  window.DisciplineCasesSelect = function (n) {
    var radios = caseRadios();
    var radio = radios[parseInt(n, 10) - 1];
    var label = byId('SelectedDisciplineCases');
    if (!radio || !label) return;
    var title = radio.closest('label');
    var text = title ? title.querySelector('.item-title') : null;
    label.textContent = text ? text.textContent : '';
  };

  // Records the chosen case for the student; with none chosen the client
  // asks for one.
  window.StudentDisciplineSabt = function (studentId, count) {
    var radios = caseRadios();
    var chosen = '';
    for (var i = 0; i < radios.length && i < (parseInt(count, 10) || 0); i++) {
      if (radios[i].checked) chosen = String(radios[i].value);
    }
    window.KelvoCommand('StudentDisciplineSabt', [String(studentId), chosen]);
  };

  // A deleted case is gone from the student's record: asked first.
  window.StudentDisciplineDelete = function (id) {
    window.kelvoApp.dialog.confirm('آیا از حذف این مورد انضباطی اطمینان دارید؟', ' ', function () {
      window.KelvoCommand('DisciplineStdDelete', [String(id)]);
    });
  };
})();
