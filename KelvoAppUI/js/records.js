// Page functions of the school's records: the survey form's scales and
// sending, and the consent letters' questions. Typed text goes to the client whole
// through KelvoCommand.
(function () {
  'use strict';

  function app() { return window.kelvoApp; }
  function byId(id) { return document.getElementById(id); }

  // "a/b/c/d/..." in groups of size; a trailing partial group is dropped.
  function groups(list, size) {
    var parts = String(list || '').split('/');
    var out = [];
    for (var i = 0; i + size <= parts.length; i += size) out.push(parts.slice(i, i + size));
    return out;
  }

  // ---- surveys ----

  // Shows a scale's value beside its question.
  window.SurveyTotalQstRngSliderValue = function (sliderId, labelId) {
    var slider = byId(sliderId);
    var label = byId(labelId);
    if (slider && label) label.textContent = slider.value;
  };

  // "bank id/value/...": each scale of the form, set to its value.
  window.RangeSlider = function (list) {
    groups(list, 2).forEach(function (pair) {
      document.querySelectorAll('.range-slider' + pair[0]).forEach(function (el) {
        var input = el.querySelector('input[type="range"]');
        if (!input) return;
        input.value = pair[1];
        var existing = app().range.get(el);
        if (existing) existing.destroy();
        app().range.create({ el: el, label: true });
        window.SurveyTotalQstRngSliderValue(input.id, input.id.replace(/RngSld$/, 'lable'));
      });
    });
  };

  // A touch on a question marked unanswered clears the mark.
  // A choice question's results: one horizontal bar per option, from the
  // right, with its count and share; the options named beside their bars.
  window.SurveyResultChart = function (canvasId, json) {
    var K = window.KelvoChart;
    var d = K.data(json);
    var counts = d && Array.isArray(d.counts) ? d.counts : [];
    var percents = d && Array.isArray(d.percents) ? d.percents : [];
    if (!counts.length) return K.draw(canvasId, null);
    var x = K.valueAxis();
    x.reverse = true;
    x.position = 'bottom';
    x.ticks.precision = 0;
    var y = K.readingAxis(true);
    y.reverse = false;
    y.position = 'right';
    K.draw(canvasId, {
      type: 'bar',
      data: { labels: d.labels.map(String), datasets: [{ label: 'تعداد پاسخ', data: counts,
        backgroundColor: K.color(0), maxBarThickness: 22 }] },
      options: {
        indexAxis: 'y',
        scales: { x: x, y: y },
        plugins: {
          legend: { display: false },
          tooltip: { callbacks: {
            title: function (items) { return K.western(items[0].label); },
            label: function (item) {
              return 'پاسخ: ' + K.ltr(K.number(item.raw)) + '، ' +
                K.ltr(K.number(percents[item.dataIndex] || 0) + '%');
            },
          } },
        },
      },
      // Each bar says its count and share at its end, where the eye stops.
      plugins: [{ id: 'kelvoBarValues', afterDatasetsDraw: function (chart) {
        var ctx = chart.ctx;
        ctx.save();
        ctx.font = '600 ' + K.fontSize() + 'px Vazirmatn, sans-serif';
        ctx.textBaseline = 'middle';
        ctx.direction = 'ltr';
        chart.getDatasetMeta(0).data.forEach(function (bar, i) {
          var text = K.number(counts[i]) + ' (' + K.number(percents[i] || 0) + '%)';
          var width = ctx.measureText(text).width;
          // Past the bar's end when there is room, else inside it.
          var room = bar.x - chart.chartArea.left;
          var outside = room > width + 8;
          ctx.textAlign = 'right';
          ctx.fillStyle = outside ? K.textColor() : '#ffffff';
          ctx.fillText(text, outside ? bar.x - 4 : bar.x + width + 4, bar.y);
        });
        ctx.restore();
      } }],
    });
  };

  window.SurveyQuestionSeen = function (questionId) {
    var question = byId(questionId);
    if (question) question.classList.remove('survey-missing');
  };

  function chosen(questionId, kind, k) {
    var input = byId(questionId + (kind === '1' ? 'RBtn' : 'ChkB') + k);
    return !!(input && input.checked);
  }

  // descriptor: "question/kind/number of options/..." for each question of
  // the form. Every answer goes as one piece [question, text, number,
  // o1..o5] (option k chosen when its field is "k"), all pieces as one JSON
  // text, so nothing typed can be mistaken for a separator.
  window.SurveyTotalQuestionSabt = function (descriptor, caseUserId, surveyId) {
    var pieces = [];
    var missing = false;
    groups(descriptor, 3).forEach(function (q) {
      var id = q[0], kind = q[1];
      var piece = [id, '', '', '', '', '', '', ''];
      if (kind === '1' || kind === '2') {
        var any = false;
        for (var k = 1; k <= 5; k++) {
          if (chosen(id, kind, k)) { piece[2 + k] = String(k); any = true; }
        }
        if (!any && Number(q[2]) > 0) {
          missing = true;
          var question = byId(id);
          if (question) question.classList.add('survey-missing');
        }
      } else if (kind === '3') {
        piece[1] = window.KelvoValue(id + 'TxtIn');
      } else if (kind === '4') {
        piece[2] = window.KelvoValue(id + 'RngSld');
      }
      pieces.push(piece);
    });
    if (missing) {
      window.ShowToastMsg('لطفا به همه سوالات پاسخ دهید', 'center');
      return;
    }
    if (!pieces.length) return;
    window.KelvoCommand('SurveyTotalQuestionReadAnswer',
      [JSON.stringify(pieces), String(caseUserId), String(surveyId)]);
  };
  // ---- consent letters ----

  window.ConsentLetterDelete = function (id) {
    app().dialog.confirm('آیا از حذف این رضایت نامه اطمینان دارید؟', ' ', function () {
      window.KelvoCommand('ConsentLetterDelete', [String(id)]);
    });
  };

  // The parent's agreement, with an optional remark; a letter agreed to
  // already stays as it is.
  // A click on the box's label reaches the card twice (the label's and the
  // box's own click), so one question at a time.
  var askingConsent = false;
  window.ConstLetterCheckBox = function (id) {
    var box = byId('CB' + id);
    if (!box || box.disabled) return;
    box.checked = false;
    if (askingConsent) return;
    askingConsent = true;
    var dialog = app().dialog.prompt('موارد مد نظر خود را در صورت نیاز بنویسید (اختیاری)',
      'رضایت میدهم', function (remark) {
        box.checked = true;
        window.KelvoCommand('ConsentLetterAgreementOrNo', [String(id), remark.trim() ? remark : 'NULL']);
      });
    dialog.on('closed', function () { askingConsent = false; });
  };

  // Sends the form of letter id (0: a new one) with its ticked classes.
  window.ConstLetterNewOrEdit = function (id, count) {
    var classes = '';
    for (var n = 1; n <= Number(count); n++) {
      var box = byId('CLClass' + n);
      if (box && box.checked) classes += box.value + '/';
    }
    var title = window.KelvoValue('Title');
    var date = window.KelvoValue('demo-jcalendar-default').trim();
    if (!title.trim()) { window.ShowToastMsg('عنوان رضایت نامه را وارد کنید', 'center'); return; }
    if (!classes) { window.ShowToastMsg('مخاطب رضایت نامه را انتخاب کنید', 'center'); return; }
    if (!date) { window.ShowToastMsg('تاریخ را وارد کنید', 'center'); return; }
    window.KelvoCommand('ConsentLetterNewOrEditeSabt',
      [String(id), title, classes, date, window.KelvoValue('Description')]);
  };
})();
