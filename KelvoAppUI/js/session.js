// The page side of signing in and of the main page's frames, which the client
// writes into "MainPage-page" as markup: their Framework7 parts need an
// instance once they are in the page.
(function () {
  'use strict';
  var app = window.kelvoApp;

  function initFrames(root) {
    root.querySelectorAll('.searchbar-main').forEach(function (node) {
      if (!node.f7Searchbar) app.searchbar.create({ el: node });
    });
  }
  var mainPage = document.getElementById('MainPage-page');
  if (mainPage) {
    new MutationObserver(function () { initFrames(mainPage); })
      .observe(mainPage, { childList: true });
  }

  // The password form's submit: both inputs equal, Latin letters and digits
  // only (the server compares them as typed).
  window.UpdatePassword = function () {
    if (!document.getElementById('Pass') || !document.getElementById('RePass')) return;
    var pass = window.KelvoValue('Pass');
    if (!/^[a-zA-Z0-9]+$/.test(pass)) {
      window.ShowToastMsg('لطفا با کیبورد انگلیسی وارد نمایید!', 'center');
      return;
    }
    if (pass !== window.KelvoValue('RePass')) {
      window.ShowToastMsg('رمز عبور و تکرار آن یکسان نیست', 'center');
      return;
    }
    window.KelvoCommand('ModifyPassword', [pass]);
  };
})();
