// Page functions of exam authoring and the exam page: the course picker, the
// exam form (kind, Shamsi day range, start time, marks), the action sheet of
// one exam, the question editor and the read-only question slide with their
// pictures, and the slide moves. Typed text goes to the client whole through
// KelvoCommand; texts from the client are put in as text, never as markup.
(function () {
  'use strict';

  var app = window.kelvoApp;
  var esc = window.KelvoEscapeHtml;
  var shown = window.KelvoShownText;
  // The client splits the question editor's value list at this character.
  var SEPARATOR = '\u0006';
  var NO_FILE = 'Nil';
  var KINDS = { 0: 'آنلاین  به همراه طراحی سوال', 1: 'کتبی حضوری (صرفا اطلاع رسانی)',
    2: 'آنلاین  بدون طراحی سوال' };
  // The picture slots of a question: element suffix and ImgFlag.
  var SLOTS = [['QSt', 1], ['Item1', 2], ['Item2', 3], ['Item3', 4], ['Item4', 5]];
  var LEVELS = [['1', 'آسان'], ['2', 'متوسط'], ['3', 'دشوار']];

  function byId(id) { return document.getElementById(id); }
  function toast(text) { window.ShowToastMsg(text, 'center'); }
  function typed(id) { return window.KelvoValue(id).split(SEPARATOR).join(''); }
  function checked(id) { var n = byId(id); return !!(n && n.checked); }
  function flag(on) { return on ? '-1' : '0'; }
  function pad2(n) { return (n < 10 ? '0' : '') + n; }
  function setText(id, text) { var n = byId(id); if (n) n.textContent = text; }
  function toAscii(text) {
    return String(text).replace(/[۰-۹]/g, function (d) { return String(d.charCodeAt(0) - 0x6F0); })
      .replace(/[٠-٩]/g, function (d) { return String(d.charCodeAt(0) - 0x660); });
  }

  // ---- the course picker ----

  // names and ids are JSON arrays: a course name may hold ",". The picker
  // writes its values and display values into its markup as they are: the
  // values are the course ids (numbers) and the names go in escaped; the
  // input shows the name as text.
  window.JsRunPickerAzmon = function (html, place, names, first, ids) {
    window.JsRunSimple(html, place);
    var nameList = [], idList = [];
    try { nameList = JSON.parse(names); idList = JSON.parse(ids); } catch (e) { return; }
    var input = byId('demo-picker-describe');
    if (!input || !idList.length) return;
    var values = idList.map(function (id) { return String(parseInt(id, 10) || 0); });
    var nameOf = function (id) { var at = values.indexOf(id); return at < 0 ? '' : String(nameList[at]); };
    input.value = first;
    var picker = app.picker.create({
      inputEl: input,
      rotateEffect: true,
      toolbarCloseText: 'تایید',
      scrollToInput: false,
      value: [values[0]],
      cols: [{ textAlign: 'center', values: values, displayValues: nameList.map(function (n) { return shown(n); }) }],
      formatValue: function (chosen) { return nameOf(chosen[0]); },
      on: {
        closed: function (p) {
          var id = String(p.value[0]);
          if (values.indexOf(id) < 0 || id === input.dataset.course) return;
          input.dataset.course = id;
          window.KelvoCommand('ExamPickerValues', [id]);
        },
      },
    });
    input.dataset.course = values[0];
    input.addEventListener('click', function () { picker.open(); });
  };

  // ---- the exam form ----

  window.Azmonpage = function (html, place) {
    window.JsRunSimple(html, place);
    var checkedKind = document.querySelector("input[name='demo-radio']:checked");
    if (checkedKind) window.ExamTypeOnchange(checkedKind.value);
    var time = byId('demo-picker-date');
    if (!time) return;
    var parts = (time.value || '08:00').split(':');
    var minute = pad2(Math.floor((parseInt(parts[1], 10) || 0) / 5) * 5);
    time.kelvoPicker = window.KelvoTimePicker(time, true, {
      scrollToInput: false,
      value: [minute, pad2(parseInt(parts[0], 10) || 0)],
    });
  };

  window.ExamStartTimeShow = function () {
    var time = byId('demo-picker-date');
    if (time && time.kelvoPicker) time.kelvoPicker.open();
  };

  window.ExamTypeOnchange = function (kind) {
    setText('ExamTypeLable', KINDS[String(kind)] || '');
    var radio = byId('Rbutton' + kind);
    if (radio) radio.checked = true;
  };

  window.ExamOptionalQstCheckBox = function () {
    // The label's click ticks the box after this runs.
    setTimeout(function () {
      var on = checked('Azmon-ExamOptionalQst');
      ['ForcebleGrad', 'OptionalGrad'].forEach(function (id) {
        var card = byId(id);
        if (card) card.classList.toggle('display-none', !on);
      });
    }, 0);
  };

  // Shamsi days: months 1-6 have 31 days, 7-11 30 and the last 29 (30 in a
  // leap year, which a range rarely crosses; the server checks the dates).
  function monthDays(month) { return month <= 6 ? 31 : (month <= 11 ? 30 : 29); }
  function addDays(parts, days) {
    var y = parts[0], m = parts[1], d = parts[2] + days;
    while (d > monthDays(m)) { d -= monthDays(m); m += 1; if (m > 12) { m = 1; y += 1; } }
    return [y, m, d];
  }
  function shamsiText(p) { return p[0] + '/' + pad2(p[1]) + '/' + pad2(p[2]); }
  function shamsiToday() {
    return window.KelvoShamsiToday().map(function (part) { return parseInt(part, 10); });
  }
  function numbers(from, to, padded) {
    var out = [];
    for (var i = from; i <= to; i++) out.push(padded ? pad2(i) : String(i));
    return out;
  }

  // The first day and how many days the exam runs.
  window.RangeCalender = function () {
    var input = byId('demo-calendar-range');
    if (!input) return;
    if (!input.kelvoPicker) {
      var m = /^(\d{4})\/(\d{2})\/(\d{2})(?:-(\d{4})\/(\d{2})\/(\d{2}))?$/.exec(input.value);
      var start = m ? [parseInt(m[1], 10), parseInt(m[2], 10), parseInt(m[3], 10)] : shamsiToday();
      var span = 1;
      if (m && m[4]) {
        var end = shamsiText([parseInt(m[4], 10), parseInt(m[5], 10), parseInt(m[6], 10)]);
        for (var n = 1; n <= 14; n++) if (shamsiText(addDays(start, n - 1)) === end) span = n;
      }
      var spans = [];
      for (var s = 1; s <= 14; s++) spans.push(s === 1 ? 'یک روز' : s + ' روز');
      input.kelvoPicker = app.picker.create({
        inputEl: input,
        scrollToInput: false,
        toolbarCloseText: 'تایید',
        value: [String(start[0]), pad2(start[1]), pad2(start[2]), spans[span - 1]],
        cols: [
          { textAlign: 'center', values: numbers(start[0] - 1, start[0] + 2, false) },
          { textAlign: 'center', values: numbers(1, 12, true) },
          { textAlign: 'center', values: numbers(1, 31, true) },
          { textAlign: 'center', values: spans },
        ],
        formatValue: function (values) {
          var first = [parseInt(values[0], 10), parseInt(values[1], 10), parseInt(values[2], 10)];
          var days = spans.indexOf(values[3]) + 1;
          var text = shamsiText(first);
          return days > 1 ? text + '-' + shamsiText(addDays(first, days - 1)) : text;
        },
      });
    }
    input.kelvoPicker.open();
  };

  // Sends the exam form; an empty optional part means 20 mandatory marks.
  window.AddOrEditeAzmon = function (id) {
    var kind = document.querySelector("input[name='demo-radio']:checked");
    var title = typed('Azmon_title');
    var range = typed('demo-calendar-range').trim();
    var start = typed('demo-picker-date').trim();
    var minutes = parseInt(toAscii(typed('Azmon-Time')), 10);
    if (!kind) { toast('نوع آزمون را انتخاب نمایید.'); return; }
    if (!title.trim()) { toast('عنوان آزمون را وارد نمایید.'); return; }
    if (!range) { toast('بازه زمانی یا تاریخ مورد نظر را نتخاب نمایید.'); return; }
    if (!(minutes >= 10 && minutes <= 300)) { toast('بازه زمانی مد نظر رعایت نشده است!'); return; }
    var optional = checked('Azmon-ExamOptionalQst');
    var file = window.KelvoValue('ExamFile').trim();
    window.KelvoCommand('ExamSabteOrEdit', [String(id), title, range, start, String(minutes),
      kind.value, flag(checked('Azmon-NegativeGrade')), flag(checked('Azmon-ExamTrnsftoGrad')),
      flag(checked('Azmon-ExamShowResult')), flag(checked('Azmon-ExamRandom')),
      optional ? typed('Azmon-ForcebleGrad') : '20', optional ? typed('Azmon-OptionalGrad') : '0',
      file || NO_FILE]);
  };

  // ---- one exam of the teacher's list ----

  window.ExamVerticalButtonsDialog = function (role, id, kind) {
    var examId = String(parseInt(id, 10) || 0);
    var titleNode = document.querySelector('#Examid-' + examId + ' .kv-card-title');
    var title = titleNode ? titleNode.textContent : '';
    var send = function (name, args) { return function () { window.KelvoCommand(name, args); }; };
    var buttons = [{ text: shown(title), label: true }];
    var teacher = String(role) === '1';
    if (teacher) buttons.push({ text: 'ویرایش آزمون', onClick: send('ExamFirstPageDrow', [examId]) });
    if (String(kind) !== '1') {
      if (teacher) buttons.push({ text: 'طراحی سوالات', onClick: send('EXamEditOpen', [examId, '1']) });
      buttons.push({ text: 'مشاهده سوالات', onClick: send('EXamEditOpen', [examId, '0']) });
    }
    if (teacher) {
      buttons.push({ text: 'ثبت نهایی / لغو انتشار', onClick: send('ExamSabtNahayiBtn', [examId]) });
      buttons.push({ text: 'حذف آزمون', color: 'red', onClick: function () {
        window.ConfirmDialog('آیا از حذف این آزمون اطمینان دارید؟', '16', examId);
      } });
    }
    if (String(kind) !== '1') buttons.push({ text: 'نتایج آزمون', onClick: send('ExamStdResultList', [examId]) });
    app.actions.create({ buttons: [buttons, [{ text: 'انصراف' }]] }).open();
  };

  // ---- the exam page ----

  function content() { return byId('AzmonIn-pagecontent'); }

  // The picture of one slot: its box, the picture, the holders of its stored
  // name and the progress chip (ids the client addresses).
  function pictureSlot(qstId, slot, editing) {
    var base = qstId + slot[0];
    var progress = qstId + String(slot[1]);
    var field = slot[1] === 1 ? 'QstFileLink' : 'QstAnsw' + (slot[1] - 1) + 'FileLink';
    var html = '<li class="display-none exam-img-li" id="' + base + 'ImgLi"><div class="exam-img-box display-none" id="' +
      base + 'ImgBox"><img class="ExamRobicImg exam-img-open" id="' + base + 'Img" src="../gif/PLR.gif" alt="" data-field="' +
      field + '" data-progress="' + progress + '">' +
      '<div class="chip display-none" id="' + progress + 'ChipCell"><div class="chip-media" id="' + progress +
      'ChipIconBox"><i class="material-icons" id="' + progress + 'ChipIcon">sync</i></div><div class="chip-label" id="' +
      progress + 'ChipLabel"></div><span class="display-none" id="' + progress + 'ChipId"></span></div>' +
      '<div class="progressbar display-none" id="Pr' + progress + '"><span></span></div></div></li>' +
      '<span class="display-none" id="' + base + '"></span><span class="display-none" id="Upload' + base + '"></span>';
    if (editing) {
      html += '<span class="display-none exam-img-pick" id="ExamPick-' + base + '" data-qst="' + qstId +
        '" data-base="' + base + '" data-flag="' + slot[1] + '"></span>';
    }
    return html;
  }
  function pictureButton(base) {
    return '<button type="button" class="link kv-btn-link kv-icon-btn exam-img-button" aria-label="افزودن تصویر" title="افزودن تصویر" data-base="' +
      base + '"><i class="material-icons kv-icon" aria-hidden="true">image</i></button>';
  }
  // The handlers of a slide or editor just drawn, as functions.
  function wire(place) {
    Array.prototype.forEach.call(place.querySelectorAll('.exam-img-button'), function (button) {
      button.addEventListener('click', function () { window.ExamPictureChoose(button.dataset.base); });
    });
    Array.prototype.forEach.call(place.querySelectorAll('.exam-img-open'), function (img) {
      img.addEventListener('click', function () {
        window.ExamImgOpenClick(img.dataset.field, img.dataset.progress, img.id);
      });
    });
    var save = byId('ExamQstSave'), remove = byId('ExamQstDeleteBtn');
    if (save) save.addEventListener('click', function () { window.ExamQstSaveClick(); });
    if (remove) remove.addEventListener('click', function () { window.ExamQstDeleteClick(); });
  }
  // A new slide or editor starts at its top, whatever the one before was
  // scrolled to.
  function draw(html) {
    var place = content();
    if (!place) return null;
    place.innerHTML = html;
    place.scrollTop = 0;
    wire(place);
    return place;
  }
  // A chosen picture is uploaded at once; the file chooser writes the chosen
  // name into the slot's hidden pick element.
  function watchPicks() {
    var picks = document.querySelectorAll('.exam-img-pick');
    Array.prototype.forEach.call(picks, function (pick) {
      new MutationObserver(function () {
        if (!pick.textContent) return;
        window.KelvoCommand('ExamQstImgUploade', [pick.dataset.qst, pick.dataset.base, pick.dataset.flag]);
      }).observe(pick, { childList: true, characterData: true, subtree: true });
    });
  }
  window.ExamPictureChoose = function (base) {
    window.KelvoCommand('OpenFile', ['ExamPick-' + base]);
  };
  window.ExamImgOpenClick = function (field, progress, place) {
    window.KelvoCommand('ExamImgOpen', [field, progress, place]);
  };

  // Question editor: id -1 is a new question. Texts are set as values.
  window.AzmonNewQuestionCreate = function (id, text, a1, a2, a3, a4, level, correct, kind,
    optionalTotal, mandatory) {
    var qstId = String(parseInt(id, 10));
    var answerKey = String(kind) === '2';
    var hasOptional = parseFloat(optionalTotal) > 0;
    var html = '<div class="exam-editor" data-qst="' + qstId + '" data-kind="' + esc(kind) + '">';
    html += '<div class="list no-hairlines exam-question"><ul>';
    if (!answerKey) {
      html += '<li class="item-content item-input"><div class="item-inner"><div class="item-title item-label">' +
        'متن سوال ' + pictureButton(qstId + 'QSt') + '</div><div class="item-input-wrap">' +
        '<textarea class="resizable" id="ExamQstText" placeholder="متن سوال را وارد نمایید"></textarea></div></div></li>';
    }
    html += pictureSlot(qstId, SLOTS[0], true) + '</ul></div><div class="list no-hairlines exam-options"><ul>';
    for (var i = 1; i <= 4; i++) {
      html += '<li class="item-content item-input"><div class="item-media"><label class="radio"><input type="radio" name="ExamCorrect" value="' +
        i + '" id="ExamCorrect' + i + '"><i class="icon-radio"></i></label></div><div class="item-inner">' +
        '<div class="item-title item-label">گزینه ' + i + (answerKey ? '' : ' ' + pictureButton(qstId + 'Item' + i)) +
        '</div>' + (answerKey ? '' : '<div class="item-input-wrap"><input type="text" id="ExamItem' + i + '"></div>') +
        '</div></li>' + pictureSlot(qstId, SLOTS[i], true);
    }
    html += '</ul></div><div class="list no-hairlines"><ul><li class="item-content item-input"><div class="item-inner">' +
      '<div class="item-title item-label">سطح سوال</div><div class="item-input-wrap input-dropdown-wrap"><select id="ExamQstLevel">';
    LEVELS.forEach(function (l) { html += '<option value="' + l[0] + '">' + l[1] + '</option>'; });
    html += '</select></div></div></li>';
    html += '<li class="' + (hasOptional ? '' : 'display-none') + '"><label class="item-checkbox item-content">' +
      '<input type="checkbox" id="ExamQstOptional"><i class="icon icon-checkbox"></i><div class="item-inner">' +
      '<div class="item-title">&nbsp;&nbsp;این سوال اختیاری است.</div></div></label></li></ul></div>';
    // The editor's actions in a row of their own under the options.
    html += '<div class="kv-btn-row exam-editor-actions"><button type="button" class="button button-fill kv-btn kv-btn-primary" id="ExamQstSave">' +
      '<i class="material-icons kv-icon" aria-hidden="true">save</i><span>ثبت سوال</span></button>';
    if (qstId !== '-1') {
      html += '<button type="button" class="button button-outline kv-btn kv-btn-destructive" id="ExamQstDeleteBtn">' +
        '<i class="material-icons kv-icon" aria-hidden="true">delete</i><span>حذف سوال</span></button>';
    }
    html += '</div><div class="display-none" id="FScriptGateExamEval"></div></div>';
    if (!draw(html)) return;
    if (!answerKey) {
      byId('ExamQstText').value = text;
      [a1, a2, a3, a4].forEach(function (value, at) { byId('ExamItem' + (at + 1)).value = value; });
    }
    var correctRadio = byId('ExamCorrect' + parseInt(correct, 10));
    if (correctRadio) correctRadio.checked = true;
    var levelValue = String(parseInt(level, 10) || 1);
    byId('ExamQstLevel').value = LEVELS.some(function (l) { return l[0] === levelValue; }) ? levelValue : '1';
    byId('ExamQstOptional').checked = hasOptional && !/^true$/i.test(mandatory);
    watchPicks();
  };

  window.ExamQstSaveClick = function () {
    var editor = document.querySelector('.exam-editor');
    if (!editor) return;
    var qstId = editor.dataset.qst;
    var answerKey = editor.dataset.kind === '2';
    var correct = document.querySelector("input[name='ExamCorrect']:checked");
    var question = answerKey ? '' : typed('ExamQstText');
    if (!answerKey && !question.trim()) { toast('متن سوال را وارد نمایید.'); return; }
    if (!correct) { toast('گزینه صحیح را انتخاب نمایید.'); return; }
    var values = [qstId, question];
    for (var i = 1; i <= 4; i++) values.push(answerKey ? '' : typed('ExamItem' + i));
    values.push(correct.value, window.KelvoValue('ExamQstLevel'));
    SLOTS.forEach(function (slot) { values.push(typed('Upload' + qstId + slot[0]).trim()); });
    values.push(checked('ExamQstOptional') ? '0' : '1');
    var gate = byId('FScriptGateExamEval');
    gate.textContent = values.join(SEPARATOR);
    window.KelvoCommand('ExamGetParamSabteSoal', []);
  };

  window.ExamQstDeleteClick = function () {
    var editor = document.querySelector('.exam-editor');
    if (!editor) return;
    var qstId = editor.dataset.qst, kind = editor.dataset.kind;
    app.dialog.create({
      title: 'کلوو',
      text: 'آیا از حذف این سوال اطمینان دارید؟',
      buttons: [
        { text: 'خیر' },
        { text: 'بله', bold: true, onClick: function () { window.KelvoCommand('ExamQstDelete', [qstId, kind]); } },
      ],
    }).open();
  };

  // A question shown read-only, its correct option marked.
  window.AzmonQuestionSlideCreate = function (id, text, a1, a2, a3, a4, level, correct, kind, mandatory) {
    var qstId = String(parseInt(id, 10));
    var answerKey = String(kind) === '2';
    var html = '<div class="card kv-card exam-slide"><div class="card-header kv-card-header exam-slide-text">' +
      (answerKey ? 'سوال ' + shown(text) : shown(text).replace(/\n/g, '<br>')) +
      (/^true$/i.test(mandatory) ? '' : ' <span class="exam-optional">(اختیاری)</span>') +
      '</div><div class="card-content card-content-padding"><ul class="exam-slide-images">' +
      pictureSlot(qstId, SLOTS[0], false) + '</ul><ul class="exam-slide-options">';
    [a1, a2, a3, a4].forEach(function (value, at) {
      var n = at + 1;
      var right = parseInt(correct, 10) === n;
      html += '<li class="exam-slide-option' + (right ? ' exam-correct' : '') + '" id="ExamOption' + n + '">' +
        '<span class="exam-option-number">' + n + '</span> ' + (answerKey ? '' : shown(value)) +
        (right ? ' <i class="material-icons">check</i>' : '') + '</li>' + pictureSlot(qstId, SLOTS[n], false);
    });
    html += '</ul></div></div>';
    draw(html);
  };

  // The progress through the questions follows the title ("3/5"), filling
  // from the reading start.
  function showProgress() {
    var title = byId('AzmonTitel');
    var bar = document.querySelector('#ExamProgress .kv-progress');
    if (!title || !bar || !bar.firstElementChild) return;
    var m = /^(\d+)\/(\d+)$/.exec(title.textContent.trim());
    var done = m && parseInt(m[2], 10) > 0 ? Math.min(1, parseInt(m[1], 10) / parseInt(m[2], 10)) : 0;
    bar.setAttribute('aria-valuenow', String(Math.round(done * 100)));
    bar.firstElementChild.style.width = (done * 100) + '%';
  }
  ['AzmonTitel', 'ExamLeftRightFab'].forEach(function (id) {
    var node = byId(id);
    if (node) new MutationObserver(showProgress).observe(node, { childList: true, characterData: true, subtree: true });
  });

  // Reads the slide number from the title ("3/5") and asks for its neighbour.
  window.NextSlideExam = function (direction, flag, role) {
    var title = byId('AzmonTitel');
    var slide = parseInt((title ? title.textContent : '').split('/')[0], 10) || 0;
    window.KelvoCommand('ExamSlideChange', [String(slide), String(direction), String(flag), '0']);
  };

  // The exam's attached file, downloaded with its progress in the bar.
  window.ExmDownloadBtnClick = function (link) {
    var name = link && link.dataset ? link.dataset.file : '';
    if (name) window.KelvoCommand('AttachedFilesV2', [name, '0', 'ExmDownloadBtn']);
  };
  // A failed picture's chip starts its download again: "base,file,progress".
  window.DwnloadExmChipClick = function (value) {
    var parts = String(value).split(',');
    if (parts.length === 3) window.KelvoCommand('DownLoad', [parts[0] + 'Img', parts[1], '', parts[2]]);
  };
  window.ChipChange = function () {};
})();
