// Page functions of registration, the phone check, password recovery,
// school membership, the profile's edit form and the tag form. Typed text
// goes to the client whole through KelvoCommand; the registration values
// also pass through the hidden element "FScriptGateRgstUser", which the
// client reads as text.
(function () {
  'use strict';

  var SEPARATOR = '\u0006';
  var NAMES = /^[^\u0006]*$/;

  function value(id) { return window.KelvoValue(id); }
  function toast(text) { window.ShowToastMsg(text, 'center'); }
  function ascii(text) {
    return String(text).replace(/[\u06F0-\u06F9]/g, function (d) {
      return String(d.charCodeAt(0) - 0x06F0);
    }).replace(/[\u0660-\u0669]/g, function (d) {
      return String(d.charCodeAt(0) - 0x0660);
    });
  }

  // The registration form's values, kept while the summary replaces the form.
  var registration = null;

  function readForm() {
    return {
      sname: value('RgstSName').trim(), lname: value('RgstLName').trim(),
      phone: ascii(value('RgstPNumber').trim()), mcode: ascii(value('RgstMcode').trim()),
      rol: value('RgstRol') || '1', city: '', schlcode: ascii(value('RgstSchlcode').trim()),
    };
  }

  function checkForm(v) {
    if (!v.sname || !v.lname) return 'لطفا نام و نام خانوادگی را وارد نمایید.';
    if (!NAMES.test(v.sname + v.lname)) return 'نام وارد شده معتبر نیست.';
    if (!/^\d{10}$/.test(v.mcode)) return 'کد ملی باید ده رقم باشد.';
    if (!/^09\d{9}$/.test(v.phone)) return 'شماره تلفن همراه باید یازده رقم باشد و با ۰۹ شروع شود.';
    return '';
  }

  window.RgstUser = function () {
    var v = readForm();
    var problem = checkForm(v);
    if (problem) { toast(problem); return; }
    registration = v;
    window.KelvoCommand('KelvoRegisterGetSchlName', [v.schlcode, v.rol]);
  };

  // flag 0: show the summary; -1: the form again, to edit.
  window.KelvoRegisterCheckInfo = function (flag) {
    if (!registration) return;
    var v = registration;
    window.KelvoCommand('KelvoRegisterCheckInfoCall',
      [String(flag), v.sname, v.lname, v.phone, v.mcode, v.rol, v.city, v.schlcode]);
  };

  window.RgstUserTaeedNahayi = function () {
    if (!registration) return;
    var v = registration;
    var gate = document.getElementById('FScriptGateRgstUser');
    if (!gate) return;
    gate.textContent = [v.sname, v.lname, v.phone, v.mcode, v.rol, v.city].join(SEPARATOR);
    var classId = value('RgstClass') || '-1';
    var schoolId = value('RgstSchlId').trim() || '-1';
    window.KelvoCommand('KelvoRegisterGetParam', [classId, schoolId]);
  };

  // ---- the digit boxes of the code, national code and phone pages ----

  // The boxes are named from the last digit (PhInput0) up; the code reads
  // from the highest name down.
  function collect(count) {
    var code = '';
    for (var i = count - 1; i >= 0; i--) code += ascii(value('PhInput' + i));
    return code;
  }
  function boxCount() {
    return document.querySelectorAll('#PasscodeArea input').length;
  }

  window.OnInputCheckEmptyInputCol = function (id, next) {
    var box = document.getElementById(id);
    if (!box) return;
    var digits = ascii(box.value).replace(/\D/g, '');
    box.value = digits.slice(-1);
    if (box.value && next) window.focuselement(next);
  };
  // A box before an empty one gets its digit first.
  window.OnFocuseCheckEmptyInputCol = function (id, before) {
    var earlier = before && document.getElementById(before);
    if (earlier && !earlier.value && !earlier.disabled) earlier.focus();
  };

  var lastSent = { code: '', at: 0 };
  // The blur of the last box and the button may both send: one code once.
  function sendOnce(code) {
    var now = Date.now();
    if (code === lastSent.code && now - lastSent.at < 3000) return false;
    lastSent = { code: code, at: now };
    return true;
  }

  window.VerifySendCode = function (userId, phone, expected) {
    var code = collect(boxCount());
    if (!/^\d{6}$/.test(code)) return;
    if (expected && code !== String(expected)) { toast('کد وارد شده صحیح نیست.'); return; }
    if (sendOnce(code)) window.KelvoCommand('KelvoRgstLogin', [code]);
  };

  window.GetCodeMelli = function () {
    var code = collect(boxCount());
    if (!/^\d{10}$/.test(code)) { toast('کد ملی باید ده رقم باشد.'); return; }
    if (sendOnce(code)) window.KelvoCommand('SendSMSKelvoVerifyCode', [code]);
  };

  window.GetPhoneNumber = function (userId, mode) {
    var phone = collect(boxCount());
    if (!/^09\d{9}$/.test(phone)) return;
    if (!sendOnce(phone)) return;
    if (String(mode) === '0') window.KelvoCommand('InPhoneNumber', [phone, String(userId)]);
    else window.KelvoCommand('GetKelvoVerifyCode', [String(userId), phone, '1']);
  };

  // The resend button shows once the verification countdown has run out.
  var gaugeTimer = window.GaugeTimer;
  var resendTimer = null;
  window.GaugeTimer = function (selector, seconds) {
    gaugeTimer(selector, seconds);
    if (selector !== '#VerifyGauge') return;
    clearTimeout(resendTimer);
    resendTimer = setTimeout(function () {
      var again = document.getElementById('SendCodeAgainBtn');
      if (again) again.classList.remove('display-none');
    }, (parseInt(seconds, 10) || 0) * 1000);
  };

  // ---- school membership ----

  window.SabtCodeSchoolGetInfo = function () {
    var code = ascii(value('RgstSchlcode').trim());
    if (!/^\d+$/.test(code)) { toast('لطفا کد مدرسه را وارد نمایید.'); return; }
    window.KelvoCommand('KelvoRegisterSabtCodeSchoolGetInfo', [code]);
  };

  window.SabtCodeSchool = function () {
    var schoolId = value('RgstSchlId').trim() || '-1';
    var classId = value('RgstClass') || '-1';
    window.KelvoCommand('KelvoRegisterSabtCodeSchool', [schoolId, classId]);
  };

  window.RgstedUserChange = function (userId, role, flag) {
    window.KelvoCommand('UserRgstFlagChange', [String(userId), String(role), String(flag)]);
  };

  // The profile's edit form: every value as typed, in the client's order; a
  // field the role does not show is sent empty, and the client fills what
  // is empty. Digits are checked here, Persian ones allowed.
  var PROFILE_FIELDS = ['Fname', 'Lname', 'Fathername', 'TeacherPcode', 'TeachField', 'EmpNCode',
    'AddrCity', 'AddrStreet1', 'Addrstreet2', 'AddrAlley', 'AddrFloor', 'AddrHouseNumber',
    'AddrTelNumber', 'AddrMobNumber'];
  var PROFILE_NUMBERS = /^(AddrFloor|AddrHouseNumber|AddrTelNumber|AddrMobNumber)$/;
  window.EditProfile = function () {
    if (!document.getElementById('Profile-Fname')) return;
    var values = PROFILE_FIELDS.map(function (f) { return value('Profile-' + f); });
    for (var i = 0; i < PROFILE_FIELDS.length; i++) {
      if (PROFILE_NUMBERS.test(PROFILE_FIELDS[i]) && !/^\d*$/.test(ascii(values[i]).trim())) {
        toast('لطفا فقط عدد وارد کنید!');
        return;
      }
    }
    window.KelvoCommand('EditProfileValue', values);
  };

  // The tag form: both inputs the same digits.
  window.Tag = function () {
    if (!document.getElementById('TagId')) return;
    var tag = ascii(value('TagId').trim());
    if (!/^\d+$/.test(tag)) { toast('لطفا فقط عدد وارد کنید!'); return; }
    if (tag !== ascii(value('ReTagId').trim())) { toast('کد تگ و تکرار آن یکسان نیست'); return; }
    window.KelvoCommand('TagId', [tag]);
  };
})();

// Page functions of the support panel and its contact popup.
(function () {
  'use strict';

  function toast(text) { window.ShowToastMsg(text, 'center'); }

  window.AskMeQuestionInsert = function () {
    var text = window.KelvoValue('AskMeQuestion');
    if (!text.trim()) { toast('لطفا پرسش خود را بنویسید.'); return; }
    window.KelvoCommand('AskMeQuestionInsert', [text]);
  };

  window.SuggestionIn = function () {
    var title = window.KelvoValue('SugestionTitle');
    var text = window.KelvoValue('SugestionText');
    if (!text.trim()) { toast('لطفا متن پیشنهاد خود را بنویسید.'); return; }
    window.KelvoCommand('SuggestionIn', [title, text]);
  };

  // The contact popup is the page's own: three links the client opens in
  // the desktop's browser.
  var contacts = [
    ['1', 'language', 'وب سایت کلوو'],
    ['2', 'campaign', 'کانال کلوو'],
    ['3', 'chat', 'گفتگو با پشتیبانی'],
  ];
  // The popup is emptied whenever it closes, like every popup: its links
  // are written again each time it opens.
  function fillContacts() {
    var title = document.getElementById('poshtibanimap-title');
    var content = document.getElementById('poshtibanimap-pagecontent');
    if (!title || !content) return;
    title.textContent = 'تماس با ما';
    var list = document.createElement('div');
    list.className = 'list kv-list';
    list.id = 'SupportContacts';
    var rows = document.createElement('ul');
    contacts.forEach(function (c) {
      var link = document.createElement('a');
      link.className = 'item-link item-content';
      link.id = 'SupportContact' + c[0];
      link.addEventListener('click', function () { window.KelvoCommand('openPostibaniURL', [c[0]]); });
      var media = document.createElement('div');
      media.className = 'item-media';
      var icon = document.createElement('i');
      icon.className = 'material-icons kv-row-icon';
      icon.setAttribute('aria-hidden', 'true');
      icon.textContent = c[1];
      media.appendChild(icon);
      var inner = document.createElement('div');
      inner.className = 'item-inner';
      var name = document.createElement('div');
      name.className = 'item-title';
      name.textContent = c[2];
      inner.appendChild(name);
      link.appendChild(media);
      link.appendChild(inner);
      var row = document.createElement('li');
      row.appendChild(link);
      rows.appendChild(row);
    });
    list.appendChild(rows);
    content.replaceChildren(list);
  }
  if (window.kelvoApp) {
    window.kelvoApp.on('popupOpen', function (popup) {
      if (popup && popup.el && popup.el.classList.contains('poshtibanimap')) fillContacts();
    });
  }
})();
