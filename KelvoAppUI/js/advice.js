// Page functions of the advice tickets: sending a new ticket. The typed
// description goes to the client whole through KelvoCommand.
(function () {
  'use strict';

  // Sends the chosen topic (among the radios "AdviceTopic-1".."AdviceTopic-
  // count") and the description; without either the user is told instead.
  window.AdvieTicketSabt = function (count) {
    var topic = '';
    for (var n = 1; n <= Number(count); n++) {
      var radio = document.getElementById('AdviceTopic-' + n);
      if (radio && radio.checked) { topic = radio.value; break; }
    }
    var text = window.KelvoValue('AdvieTicketDescription');
    if (!topic) { window.ShowToastMsg('دسته بندی موضوع را انتخاب کنید', 'center'); return; }
    if (!text.trim()) { window.ShowToastMsg('شرح مختصر موضوع را بنویسید', 'center'); return; }
    window.KelvoCommand('AdvieTicketsSabt', [topic, text]);
  };
})();
