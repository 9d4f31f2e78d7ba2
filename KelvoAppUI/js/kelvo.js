// The page side of the client: the Framework7 app and the global page
// functions the client calls by name. Every argument arrives as a string;
// booleans arrive as "-1"/"0" (or "1"/"2", "1"/"0" where a function says so).
(function () {
  'use strict';

  // ---- frames ----

  // The page declares its popups and sheets as data (window.kelvoFrames);
  // their markup is made here, once, before Framework7 reads the page.
  // Elements marked kelvo-content are what ClearePopupContent empties.
  // The way back stands where reading starts and points the way it leads,
  // as on the school part's own navbar; its click is handled below.
  var backLink = '<div class="left"><a class="link icon-only kv-back" role="button" ' +
    'aria-label="بازگشت" title="بازگشت"><i class="material-icons kv-icon" aria-hidden="true">' +
    'arrow_forward</i></a></div>';
  function popupFrame(frame) {
    return '<div class="popup popup-tablet-fullscreen ' + frame.name + '" id="' + frame.name + '">' +
      '<div class="view"><div class="page' + (frame.pageClass ? ' ' + frame.pageClass : '') + '">' +
      '<div class="navbar"><div class="navbar-bg"></div><div class="navbar-inner">' + backLink +
      '<div class="title kelvo-content" id="' + frame.title + '"></div>' +
      (frame.navbarRight ? '<div class="right kelvo-content" id="' + frame.navbarRight + '"></div>' : '') +
      '</div></div>' + (frame.before || '') +
      '<div class="page-content kelvo-content" id="' + frame.content + '"></div>' +
      (frame.after || '') + '</div></div></div>';
  }
  function sheetFrame(frame) {
    return '<div class="sheet-modal ' + frame.name + '" id="' + frame.name + '">' +
      '<div class="sheet-modal-inner"><div class="page-content kelvo-content" id="' +
      frame.content + '"></div></div></div>';
  }
  function buildFrames(frames) {
    var root = document.getElementById('app');
    var html = (frames.popups || []).map(popupFrame).join('') +
      (frames.sheets || []).map(sheetFrame).join('');
    root.insertAdjacentHTML('beforeend', html);
  }
  buildFrames(window.kelvoFrames || {});

  var app = new Framework7({
    root: '#app',
    name: 'کلوو',
    theme: 'md',
    dialog: { title: 'کلوو', buttonOk: 'تایید', buttonCancel: 'انصراف' },
    toast: { closeTimeout: 2500 },
    popup: { closeByBackdropClick: false },
  });
  app.views.create('.view-main');
  window.kelvoApp = app;

  // What stands for a button without being one (a heading that folds, a
  // row that opens) is worked with Enter and Space as a button is.
  document.addEventListener('keydown', function (event) {
    var el = event.target;
    if (event.key !== 'Enter' && event.key !== ' ') return;
    if (!el || el.getAttribute('role') !== 'button' || el.tagName === 'BUTTON') return;
    event.preventDefault();
    el.click();
  });
  // Arrow keys move among the tiles of a grid and the tabs of a bar by where
  // they stand on the screen, so the right-to-left order needs no table.
  var kArrowGroups = ['.kv-tile', '.kv-work-tile', '.tab-link'];
  var kArrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  document.addEventListener('keydown', function (event) {
    var step = kArrows[event.key];
    var el = event.target;
    if (!step || !el || !el.matches || event.altKey || event.ctrlKey) return;
    var group = kArrowGroups.filter(function (sel) { return el.matches(sel); })[0];
    if (!group) return;
    var from = el.getBoundingClientRect();
    var best = null, bestScore = Infinity;
    document.querySelectorAll(group).forEach(function (other) {
      var r = other.getBoundingClientRect();
      if (other === el || !r.width || !r.height) return;
      var dx = (r.left + r.width / 2) - (from.left + from.width / 2);
      var dy = (r.top + r.height / 2) - (from.top + from.height / 2);
      var along = dx * step[0] + dy * step[1];
      if (along <= 1) return;
      var across = Math.abs(step[0] ? dy : dx);
      var score = along + across * 2;
      if (score < bestScore) { bestScore = score; best = other; }
    });
    if (!best) return;
    event.preventDefault();
    best.focus();
  });
  // Toasts come and go by themselves: a reader hears them through one live
  // region that stays in the page (one made with its text would be missed).
  var announcer = document.createElement('div');
  announcer.id = 'kv-announce';
  announcer.className = 'kv-sr-only';
  announcer.setAttribute('role', 'status');
  announcer.setAttribute('aria-live', 'polite');
  document.body.appendChild(announcer);
  app.on('toastOpen', function (toast) {
    var el = toast.$el && toast.$el[0];
    if (!el) return;
    announcer.textContent = '';
    setTimeout(function () { announcer.textContent = el.textContent.trim(); }, 50);
  });
  // A dialog is a dialog to a reader, named by its title and said by its
  // text; its buttons are Tab stops, the first takes the focus, and the focus
  // goes back where it was once the dialog has gone.
  var dialogCount = 0;
  function idOf(el) {
    if (!el.id) el.id = 'kv-dialog-part-' + (++dialogCount);
    return el.id;
  }
  app.on('dialogOpen', function (dialog) {
    var el = dialog.$el && dialog.$el[0];
    if (!el) return;
    dialog.kelvoFocusBack = document.activeElement;
    el.setAttribute('role', 'alertdialog');
    el.setAttribute('aria-modal', 'true');
    var title = el.querySelector('.dialog-title');
    var text = el.querySelector('.dialog-text');
    if (title) el.setAttribute('aria-labelledby', idOf(title));
    if (text) el.setAttribute('aria-describedby', idOf(text));
    el.querySelectorAll('.dialog-button').forEach(function (b) {
      b.setAttribute('role', 'button');
      b.setAttribute('tabindex', '0');
    });
  });
  app.on('dialogOpened', function (dialog) {
    var el = dialog.$el && dialog.$el[0];
    var first = el && el.querySelector('.dialog-button');
    if (first && !el.contains(document.activeElement)) first.focus();
  });
  app.on('dialogClosed', function (dialog) {
    var back = dialog.kelvoFocusBack;
    if (back && back.focus && document.contains(back)) back.focus();
  });
  function sayFolded(opened) {
    return function (el) {
      var heading = el && el.querySelector(':scope > .item-link[aria-expanded]');
      if (heading) heading.setAttribute('aria-expanded', opened ? 'true' : 'false');
    };
  }
  app.on('accordionOpen', sayFolded(true));
  app.on('accordionClose', sayFolded(false));
  // The frame is the window: its pages scroll inside it, never the frame.
  // Something drawn past its edge for a moment (a ripple, a sheet sliding
  // in) would otherwise let a field scrolled into sight move the navbar out
  // of the window.
  app.root[0].addEventListener('scroll', function () {
    if (this.scrollTop || this.scrollLeft) this.scrollTop = this.scrollLeft = 0;
  });

  // Framework7 ends a modal's opening and closing when the engine reports
  // the end of its slide or fade, and WebKit now and then never reports it:
  // the modal then never says it has opened or closed, so what waits on that
  // is not done (a picker's choice never sent, a sheet's calendar never
  // made). A modal that has not finished well after its slide is finished by
  // the clock; one that finished or turned back meanwhile is left alone.
  var kModalSettleMs = 1500;
  app.on('modalOpen', function (modal) {
    var el = modal.$el && modal.$el[0];
    modal.kelvoOpened = false;
    if (!el) return;
    setTimeout(function () {
      if (!modal.kelvoOpened && el.classList.contains('modal-in')) modal.onOpened();
    }, kModalSettleMs);
  });
  app.on('modalOpened', function (modal) { modal.kelvoOpened = true; });
  app.on('modalClose', function (modal) {
    var el = modal.$el && modal.$el[0];
    if (!el) return;
    setTimeout(function () {
      if (el.classList.contains('modal-out')) modal.onClosed();
    }, kModalSettleMs);
  });

  // Some screens name an icon by a name the icon fonts in the bundle do not
  // have: Framework7's draws nothing for it (the bus map's close buttons),
  // Material's draws the glyph of its first letters and spells the rest out
  // (the help tab's question mark). Such icons take the font's name for the
  // glyph as they come into the page.
  var presentIconNames = {
    'f7-icons': { close: 'xmark' },
    'material-icons': { help_fill: 'help' },
  };
  var iconSelector = 'i.f7-icons, i.material-icons';
  function renameIcon(i) {
    var names = presentIconNames[i.classList.contains('f7-icons') ? 'f7-icons' : 'material-icons'];
    var name = names[i.textContent.trim()];
    if (name) i.textContent = name;
  }
  new MutationObserver(function (changes) {
    changes.forEach(function (change) {
      if (change.target.matches && change.target.matches(iconSelector)) renameIcon(change.target);
      change.addedNodes.forEach(function (node) {
        if (node.nodeType !== 1) return;
        if (node.matches(iconSelector)) renameIcon(node);
        node.querySelectorAll(iconSelector).forEach(renameIcon);
      });
    });
  }).observe(document.body, { childList: true, subtree: true });

  // ---- page to client ----

  // Commands go through the script message handler, which delivers every
  // message in order; several location.href changes in one turn would reach
  // the client as only the last one. The page's own script sends a command
  // as its name and its arguments, each a string taken whole by the client:
  // typed text holding "," ")" "'" or "%" arrives as typed. Command addresses
  // ("KelvoSch:Name(1,2)") remain for the function texts the client hands
  // to dialog buttons, which carry only ids and numbers.
  // The last commands sent, newest last: what the page asked of the client
  // when something went wrong (read it from the web inspector or WebDriver).
  var sentCommands = [];
  window.kelvoSentCommands = function () { return sentCommands.slice(); };
  function remember(text) {
    sentCommands.push(text);
    if (sentCommands.length > 50) sentCommands.shift();
  }
  // The client's channel lives in a script world of its own, out of reach of
  // any page script; the client's relay there takes this event, in order,
  // on the bundle's own pages only.
  function post(text) {
    document.dispatchEvent(new CustomEvent('kelvo-command', { detail: text }));
  }
  function sendAddress(address) {
    remember(address);
    post(address);
  }

  // command('LogIn', [user, pass]) sends {name: 'LogIn', args: [user, pass]};
  // it is remembered as LogIn("user","pass").
  function command(name, args) {
    var message = { name: String(name), args: (args || []).map(String) };
    remember(message.name + '(' + message.args.map(function (a) {
      return JSON.stringify(a);
    }).join(',') + ')');
    post(JSON.stringify(message));
  }
  window.KelvoCommand = command;

  // The function text of a dialog button: a command address or nothing.
  function runFunctionText(text) {
    if (!text) return;
    if (/^kelvosch:/i.test(text)) sendAddress(text);
    else console.error('kelvo: not a command address: ' + text);
  }

  // What the user typed into an element, as text: the value of an input,
  // textarea or select, the text content of anything else (never its
  // markup). "" when there is no such element.
  function typedValue(id) {
    var node = document.getElementById(id);
    if (!node) return '';
    if (/^(INPUT|TEXTAREA|SELECT)$/.test(node.tagName)) return String(node.value);
    return node.textContent || '';
  }
  window.KelvoValue = typedValue;

  // ---- helpers ----

  // An element by id, or by selector when the text starts with "#" or ".".
  function el(place) {
    if (!place) return null;
    if (place[0] === '#' || place[0] === '.') return document.querySelector(place);
    return document.getElementById(place);
  }
  function isTrue(flag) {
    return flag === '-1' || flag === '1' || /^true$/i.test(flag);
  }
  // Text shown as text inside markup or a quoted attribute. The one escaper
  // of the bundle: the area scripts use window.KelvoEscapeHtml.
  function escapeHtml(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;')
      .replace(/>/g, '&gt;').replace(/"/g, '&quot;').replace(/'/g, '&#39;');
  }
  window.KelvoEscapeHtml = escapeHtml;
  // Text a person reads, escaped, in the screens' one digit system (Western
  // digits, whatever the writer typed); never for a field's own value.
  window.KelvoShownText = function (text) {
    return escapeHtml(String(text).replace(/[\u06f0-\u06f9\u0660-\u0669]/g, function (d) {
      var c = d.charCodeAt(0);
      return String(c >= 0x06f0 ? c - 0x06f0 : c - 0x0660);
    }));
  };
  function withElement(place, name, fn) {
    var node = el(place);
    if (node) return fn(node);
    console.error('kelvo: ' + name + ': no element ' + place);
  }

  // ---- preloader, dialogs, toasts, notifications ----

  // Waiting for the server covers only the screen that waits: the open
  // popup or sheet on top, below its navbar so its back arrow still works.
  // With no such screen (a tile of the home screen, the sign-in page) a
  // small bar floats at the bottom and everything else stays usable. Either
  // offers a cancel, which is the back key's: give up and leave the screen.
  var waitText = 'در حال دریافت اطلاعات…';
  var cancelText = 'انصراف';
  function topScreen() {
    var open = document.querySelectorAll(
      '.popup.modal-in, .sheet-modal.modal-in, .login-screen.modal-in');
    var top = null;
    var topZ = -Infinity;
    open.forEach(function (node) {
      var z = parseInt(getComputedStyle(node).zIndex, 10) || 0;
      if (z >= topZ) { top = node; topZ = z; }
    });
    return top;
  }
  function waitingMarkup(kind) {
    return '<div class="kelvo-wait ' + kind + '" role="status" aria-live="polite">' +
      '<div class="kelvo-wait-box"><span class="kelvo-wait-spinner" aria-hidden="true"></span>' +
      '<span class="kelvo-wait-text">' + waitText + '</span>' +
      '<button type="button" class="kv-btn kv-btn-secondary kelvo-wait-cancel">' + cancelText +
      '</button></div></div>';
  }
  function hideWaiting() {
    document.querySelectorAll('.kelvo-wait').forEach(function (node) { node.remove(); });
  }
  function showWaiting() {
    hideWaiting();
    var screen = topScreen();
    var host = screen && (screen.querySelector('.page') || screen.querySelector('.sheet-modal-inner'));
    var kind = host ? 'kelvo-wait-screen' : 'kelvo-wait-bar';
    if (host && !host.querySelector(':scope > .navbar')) kind += ' kelvo-wait-full';
    (host || document.getElementById('app') || document.body)
      .insertAdjacentHTML('beforeend', waitingMarkup(kind));
  }
  document.addEventListener('click', function (event) {
    if (event.target.closest && event.target.closest('.kelvo-wait-cancel')) {
      hideWaiting();
      command('CancelRequest');
    }
  });
  window.ShowPreloader = function (index) {
    if (index === '1') showWaiting();
    else hideWaiting();
  };
  window.ShowDialogMsg = function (text) {
    app.dialog.alert(text);
  };
  window.ShowDialogMsgTrylogin = function (text) {
    app.dialog.alert(text);
  };
  window.ShowToastMsg = function (text, position) {
    app.toast.create({ text: text, position: position || 'center' }).open();
  };
  window.ShowToastMsgWithIcon = function (text, position, timeout, iconName, iconsClass) {
    app.toast.create({
      text: text,
      position: position || 'center',
      closeTimeout: parseInt(timeout, 10) || 2500,
      icon: '<i class="' + escapeHtml(iconsClass) + '">' + escapeHtml(iconName) + '</i>',
    }).open();
  };
  window.closeDialog = function () {
    app.dialog.close();
  };
  window.InfinitPrgressDialog = function (text) {
    app.dialog.progress(text);
  };
  // The transfer dialog of a simple upload or download: a caption and a
  // percentage bar, until the client closes it.
  var transferDialog = null;
  window.uploade = function (caption) {
    if (transferDialog) transferDialog.close();
    transferDialog = app.dialog.progress(caption, 0);
  };
  window.UploadePercent = function (percent) {
    if (transferDialog) transferDialog.setProgress(Math.max(0, Math.min(100, parseFloat(percent) || 0)));
  };
  window.UploadeDialogClose = function () {
    if (transferDialog) transferDialog.close();
    transferDialog = null;
  };
  // A notice's text comes from the server's rows: what reaches the screen is
  // its text, its line breaks and its bold words, nothing else (an image, a
  // link or a handler in it is dropped, its words kept). Its subtitle is
  // text alone.
  var noticeTags = { BR: 'br', B: 'strong', STRONG: 'strong' };
  function noticeMarkup(markup) {
    var holder = document.createElement('template');
    holder.innerHTML = String(markup);
    function walk(node) {
      var out = '';
      node.childNodes.forEach(function (child) {
        var tag = noticeTags[child.nodeName];
        if (child.nodeType === 3) out += window.KelvoShownText(child.nodeValue);
        else if (tag === 'br') out += '<br>';
        else if (tag) out += '<' + tag + '>' + walk(child) + '</' + tag + '>';
        else if (child.nodeType === 1) out += walk(child);
      });
      return out;
    }
    return walk(holder.content);
  }
  window.NotificationWithCallbackOnClose = function (closeBtn, closeOnClick, subtitle, text) {
    app.notification.create({
      icon: '<i class="f7-icons">bell_fill</i>',
      title: 'کلوو',
      subtitle: window.KelvoShownText(subtitle),
      text: noticeMarkup(text),
      closeButton: isTrue(closeBtn),
      closeOnClick: isTrue(closeOnClick),
      closeTimeout: isTrue(closeBtn) ? undefined : 5000,
    }).open();
  };
  // The yes and no answers carry the caller's index and date back.
  window.ConfirmDialog = function (text, index, date) {
    var args = [String(parseInt(index, 10) || 0), date];
    app.dialog.create({
      title: 'کلوو',
      text: text,
      buttons: [
        { text: 'خیر', onClick: function () { command('DilogCancelKeyPeress', args); } },
        { text: 'بله', bold: true, onClick: function () { command('DilogKeyPeress', args); } },
      ],
    }).open();
  };
  function customDialog(title, text, okLabel, cancelLabel, okFunc, cancelFunc, colored) {
    var buttons = [];
    if (cancelLabel) {
      buttons.push({ text: cancelLabel, color: colored ? 'red' : undefined,
        onClick: function () { runFunctionText(cancelFunc); } });
    }
    buttons.push({ text: okLabel, bold: true, color: colored ? 'green' : undefined,
      onClick: function () { runFunctionText(okFunc); } });
    app.dialog.create({ title: title, text: text, buttons: buttons,
      cssClass: colored ? 'kelvo-dialog-colored' : '' }).open();
  }
  window.KelvoCustomDialog = function (title, text, okName, cancelName, okFunc, cancelFunc, colorFlag) {
    customDialog(title, text, okName, cancelName, okFunc, cancelFunc, isTrue(colorFlag));
  };
  window.KelvoCustomDialogbyImgBtn = function (title, text, okImg, cancelImg, okFunc, cancelFunc) {
    function img(name) {
      return name ? '<img class="kelvo-dialog-img" src="' + escapeHtml(name) + '">' : '';
    }
    customDialog(title, text, img(okImg), img(cancelImg), okFunc, cancelFunc, false);
  };
  // A forced update (mode 1) leaves no way past the dialog. The download
  // opens the link in the desktop's browser (no package to name here).
  window.UpdateAppDialog = function (link, mode) {
    var buttons = [{ text: 'دریافت نسخه جدید', bold: true, close: mode !== '1',
      onClick: function () { command('OpenURL', [link, '']); } }];
    if (mode !== '1') buttons.unshift({ text: 'بعدا' });
    app.dialog.create({ title: 'نسخه جدید', text: 'نسخه جدید کلوو آماده دریافت است.',
      buttons: buttons }).open();
  };
  // list: id|school|role|id|school|role...; a choice sends LogInDetailsFill.
  window.LoginRol = function (list, loginFlag) {
    var fields = String(list).split('|');
    var buttons = [{ text: 'انتخاب حساب کاربری', label: true }];
    for (var i = 0; i + 2 < fields.length; i += 3) {
      (function (id, school, role) {
        buttons.push({ text: escapeHtml(school) + ' - ' + escapeHtml(role), onClick: function () {
          command('LogInDetailsFill', [String(parseInt(id, 10) || 0), isTrue(loginFlag) ? 'True' : 'False']);
        } });
      })(fields[i], fields[i + 1], fields[i + 2]);
    }
    app.actions.create({ buttons: buttons, closeByOutsideClick: false }).open();
  };

  // ---- content ----

  window.JsRun = function (html, place, searchFlag, leftFlag) {
    withElement(place, 'JsRun', function (node) {
      node.innerHTML = html;
      node.dataset.search = searchFlag;
      node.dataset.left = leftFlag;
    });
  };
  window.JsRunSimple = function (html, place) {
    withElement(place, 'JsRunSimple', function (node) { node.innerHTML = html; });
  };
  window.AddTextToDivConcat = function (html, place) {
    withElement(place, 'AddTextToDivConcat', function (node) {
      node.insertAdjacentHTML('beforeend', html);
    });
  };
  window.JsRunSetInputValue = function (value, place) {
    withElement(place, 'JsRunSetInputValue', function (node) { node.value = value; });
  };
  window.ScrollPageTop = function (place) {
    withElement(place, 'ScrollPageTop', function (node) { node.scrollTop = 0; });
  };
  // Brings an element's row (its table row or list item) into view and
  // marks it, so the eye finds it; the mark moves with the next one.
  window.ShowAndMark = function (place) {
    withElement(place, 'ShowAndMark', function (node) {
      var row = node.closest('tr, li') || node;
      document.querySelectorAll('.kv-marked').forEach(function (other) {
        other.classList.remove('kv-marked');
      });
      row.classList.add('kv-marked');
      row.scrollIntoView({ block: 'center', behavior: 'smooth' });
    });
  };
  window.searchbar1 = function (element, container, searchIn) {
    var old = app.searchbar.get(element);
    if (old) old.destroy();
    app.searchbar.create({ el: element, searchContainer: container, searchIn: searchIn });
  };

  // The banner over the whole window while the server is out of reach; the
  // client writes what it says, or nothing to take it away.
  window.OfflineBanner = function (html) {
    var bar = document.getElementById('kv-offline');
    if (!bar) {
      bar = document.createElement('div');
      bar.id = 'kv-offline';
      bar.className = 'kv-offline';
      bar.setAttribute('role', 'status');
      bar.setAttribute('aria-live', 'polite');
      document.body.insertBefore(bar, document.body.firstChild);
    }
    bar.innerHTML = html;
    document.documentElement.classList.toggle('kv-is-offline', !!html);
  };

  // The desktop's dark style: Framework7's dark theme and the bundle's dark
  // tokens both hang on this one class of the document.
  window.DarkStyle = function (on) {
    document.documentElement.classList.toggle('theme-dark', Number(on) !== 0);
  };

  // Long lists come a page at a time. The mark after the last row drawn asks
  // the client for the next page once it comes within a screen of view, and
  // for all the rest while a search runs, since a search needs every row.
  (function () {
    var watched = new WeakSet();
    var searching = null; // the searchbar with a query, while there is one
    var near = new IntersectionObserver(function (entries) {
      entries.forEach(function (entry) { if (entry.isIntersecting) ask(entry.target, false); });
    }, { rootMargin: '0px 0px 100% 0px' });
    var marks = document.getElementsByClassName('kv-more');

    function ask(mark, all) {
      if (mark.dataset.asked) return;
      mark.dataset.asked = '1';
      near.unobserve(mark);
      command(mark.dataset.more, [mark.dataset.list, all ? '1' : '0']);
    }
    function watch() {
      for (var i = 0; i < marks.length; i++) {
        var mark = marks[i];
        if (watched.has(mark)) continue;
        watched.add(mark);
        if (searching) ask(mark, true); else near.observe(mark);
      }
    }
    function askAll() {
      for (var i = 0; i < marks.length; i++) ask(marks[i], true);
    }
    new MutationObserver(watch).observe(document.body, { childList: true, subtree: true });

    app.on('searchbarSearch', function (searchbar, query) {
      searching = query ? searchbar : null;
      if (searching) askAll();
    });
    app.on('searchbarClear searchbarDisable', function () { searching = null; });

    window.MoreRows = function (list, rows) {
      var mark = null;
      for (var i = 0; i < marks.length && !mark; i++)
        if (marks[i].dataset.more === list) mark = marks[i];
      if (!mark) return;
      mark.insertAdjacentHTML('beforebegin', rows);
      mark.remove();
      // The rows just come are searched like the others (the same query
      // again is no search to the searchbar, hence the reset).
      if (searching && searching.query) {
        var query = searching.query;
        searching.query = '';
        searching.search(query, true);
      }
    };
  })();
  window.SetImg = function (place, source) {
    withElement(place, 'SetImg', function (node) { node.src = source; });
  };
  window.SetProgressbarValue = function (place, value) {
    withElement(place, 'SetProgressbarValue', function (node) {
      app.progressbar.set(node, parseFloat(value) || 0);
    });
  };
  window.SetBackgroundColor = function (place, color) {
    withElement(place, 'SetBackgroundColor', function (node) { node.style.backgroundColor = color; });
  };
  window.SetBackgroundImage = function (place, file) {
    withElement(place, 'SetBackgroundImage', function (node) {
      node.style.backgroundImage = 'url("' + String(file).replace(/["\\]/g, '\\$&') + '")';
    });
  };
  window.Setheight = function (place, height) {
    withElement(place, 'Setheight', function (node) {
      node.style.height = /^\d+(\.\d+)?$/.test(height) ? height + 'px' : height;
    });
  };
  window.SetOnclick = function (place, func, value) {
    withElement(place, 'SetOnclick', function (node) {
      node.onclick = function () {
        if (typeof window[func] === 'function') window[func](value);
        else console.error('kelvo: SetOnclick: no page function ' + func);
      };
    });
  };
  window.SetCheckBoxchecked = function (place, flag) {
    withElement(place, 'SetCheckBoxchecked', function (node) { node.checked = flag === '1'; });
  };
  // The client sends these flags as bare numbers, tests and older pages as text.
  window.SetDisabled = function (flag, place) {
    withElement(place, 'SetDisabled', function (node) {
      var on = String(flag) === '1';
      node.disabled = on;
      node.classList.toggle('disabled', on);
    });
  };
  window.AddOrRemoveClass = function (flag, className, place) {
    withElement(place, 'AddOrRemoveClass', function (node) {
      var name = String(className).replace(/^\./, '');
      if (String(flag) === '1') node.classList.add(name);
      else node.classList.remove(name);
    });
  };
  window.focuselement = function (place) {
    withElement(place, 'focuselement', function (node) { node.focus(); });
  };

  // ---- popups, panels, sheets ----

  window.OpenPopUpM = function (selector) { app.popup.open(selector); };
  window.ClosePopUpM = function (selector) { app.popup.close(selector); };
  // Empties what the client wrote into the popup; its frame stays.
  window.ClearePopupContent = function (selector) {
    var popup = document.querySelector(selector);
    if (!popup) return;
    popup.querySelectorAll('.kelvo-content').forEach(function (node) { node.innerHTML = ''; });
  };
  // The popup opened last lies on top: the frames share one z-index, so a
  // form opened from a list in a popup declared after it (the survey list's
  // questions) would open unseen behind that list.
  app.on('popupOpen', function (popup) {
    var top = 0;
    document.querySelectorAll('.popup.modal-in').forEach(function (other) {
      if (other !== popup.el) top = Math.max(top, parseInt(getComputedStyle(other).zIndex, 10) || 0);
    });
    if (top) popup.el.style.zIndex = String(top + 1);
  });
  app.on('popupClosed', function (popup) { popup.el.style.zIndex = ''; });
  window.ClosePanel = function (selector) { app.panel.close(selector); };
  // The client keeps the panel's place until it hears that the panel closed,
  // whoever closed it (a tap beside it closes it without a back step).
  app.on('panelClose', function () { command('PanelClosed', []); });
  window.OpenSheet = function (selector) { app.sheet.open(selector); };
  window.CloseSheet = function (selector) { app.sheet.close(selector); };

  // ---- time picker ----

  var timePicker = null;
  function pad2(n) { return (n < 10 ? '0' : '') + n; }
  // The one time picker of the bundle's forms: a minute wheel in fives and
  // an hour wheel around a ':' divider. Its value holds the wheels' values
  // only, the divider not among them: [minute, hour]; hours are written in
  // two digits where the field keeps them so. The wheels show their
  // neighbours flat, as the date picker does; turned in depth they were
  // drawn blank. `more` adds Framework7 options of the field's own.
  window.KelvoTimePicker = function (inputEl, twoDigitHours, more) {
    var hours = [], minutes = [];
    for (var h = 0; h < 24; h++) hours.push(twoDigitHours ? pad2(h) : String(h));
    for (var m = 0; m < 60; m += 5) minutes.push(pad2(m));
    return app.picker.create(Object.assign({
      inputEl: inputEl,
      toolbarCloseText: 'تایید',
      cols: [{ values: minutes }, { divider: true, content: ':' }, { values: hours }],
      formatValue: function (values) { return values[1] + ':' + values[0]; },
    }, more || {}));
  };
  function ensureTimePicker() {
    if (!timePicker) timePicker = window.KelvoTimePicker('#kelvo-time-picker', false);
    return timePicker;
  }
  window.TimePicker = function () { ensureTimePicker().open(); };
  // "8:00" -> hour 8, minute 00
  window.TimePickerSetValue = function (time) {
    var parts = String(time).split(':');
    var hour = String(parseInt(parts[0], 10) || 0);
    var minute = pad2(Math.round((parseInt(parts[1], 10) || 0) / 5) * 5 % 60);
    ensureTimePicker().setValue([minute, hour]);
    var input = document.getElementById('kelvo-time-picker');
    if (input) input.value = hour + ':' + minute;
  };

  // ---- Shamsi date picker ----

  // The forms' date input ("demo-jcalendar-default") gets a year, month and
  // day picker starting at its value, else at the day the client wrote into
  // its data-today, else at today's Shamsi date.
  function shamsiParts(text) {
    var m = /^(\d{4})\/(\d{2})\/(\d{2})$/.exec(text || '');
    return m ? [m[1], m[2], m[3]] : null;
  }
  // Today's Shamsi date in a time zone (the machine's for undefined), or
  // null where the engine knows no such zone or no Persian calendar.
  function shamsiDayIn(zone) {
    try {
      var parts = new Intl.DateTimeFormat('en-u-ca-persian-nu-latn',
        { timeZone: zone, year: 'numeric', month: 'numeric', day: 'numeric' })
        .formatToParts(new Date());
      var get = function (type) {
        var part = parts.filter(function (p) { return p.type === type; })[0];
        return part ? parseInt(part.value, 10) : 0;
      };
      return get('year') > 1300 ? [String(get('year')), pad2(get('month')), pad2(get('day'))] : null;
    } catch (e) {
      return null;
    }
  }
  // The school's day is Tehran's, as the client's clock and the server take
  // it, whatever zone the machine keeps.
  function shamsiToday() {
    return shamsiDayIn('Asia/Tehran') || shamsiDayIn(undefined) || ['1405', '01', '01'];
  }
  window.KelvoShamsiToday = shamsiToday;
  function numbers(from, to, padded) {
    var out = [];
    for (var i = from; i <= to; i++) out.push(padded ? pad2(i) : String(i));
    return out;
  }
  // A Shamsi picker on an input (opened from it) or inline in a container;
  // the online-class forms use it for their second date and their sheet.
  function shamsiPicker(params) {
    var today = shamsiParts(params.today) || shamsiToday();
    var year = parseInt(today[0], 10);
    var options = {
      // Scrolling the input above the sheet also scrolls the popups' own
      // container, which then stays shifted after the form closes.
      scrollToInput: false,
      toolbarCloseText: 'تایید',
      value: shamsiParts(params.value) || today,
      formatValue: function (values) { return values.join('/'); },
      cols: [
        { textAlign: 'center', values: numbers(year - 1, year + 2, false) },
        { textAlign: 'center', values: numbers(1, 12, true) },
        { textAlign: 'center', values: numbers(1, 31, true) },
      ],
    };
    if (params.inputEl) options.inputEl = params.inputEl;
    if (params.containerEl) { options.containerEl = params.containerEl; options.toolbar = false; }
    return app.picker.create(options);
  }
  window.KelvoShamsiPicker = shamsiPicker;
  function showDatePicker(id) {
    var input = document.getElementById(id);
    if (!input) return;
    if (input.kelvoPicker && input.kelvoPicker.opened) return;
    if (!input.kelvoPicker) {
      input.kelvoPicker = shamsiPicker({ inputEl: input, value: input.value, today: input.dataset.today });
    }
    input.kelvoPicker.open();
  }
  window.KelvoShowDatePicker = showDatePicker;
  window.CalendarShow = function () { showDatePicker('demo-jcalendar-default'); };

  // ---- QR code ----

  var qrArea = null;
  window.CreateQrcode = function (place, width, height) {
    withElement(place, 'CreateQrcode', function (node) {
      qrArea = { node: node, width: parseInt(width, 10) || 128, height: parseInt(height, 10) || 128 };
      node.innerHTML = '';
    });
  };
  window.SetQrcode = function (text) {
    if (!qrArea) return console.error('kelvo: SetQrcode before CreateQrcode');
    qrcode.stringToBytes = qrcode.stringToBytesFuncs['UTF-8'];
    var code = qrcode(0, 'M');
    code.addData(String(text), 'Byte');
    code.make();
    qrArea.node.innerHTML = code.createSvgTag({ scalable: true, margin: 2 });
    var svg = qrArea.node.querySelector('svg');
    if (svg) {
      svg.setAttribute('width', qrArea.width);
      svg.setAttribute('height', qrArea.height);
    }
  };

  // ---- gauges ----

  // "#id" is looked up as an id, so ids that are no CSS selector ("Gg/12")
  // still name their gauge.
  function gaugeElement(selector) {
    var text = String(selector);
    if (text.charAt(0) !== '#') return text;
    return document.getElementById(text.slice(1));
  }
  window.GaugeCreate = function (selector, type, value, size, bgColor, valueText, valueTextColor,
    valueFontSize, valueFontWeight, borderWidth, borderColor, borderBgColor, labelText,
    labelTextColor, labelFontWeight, labelFontSize) {
    selector = gaugeElement(selector);
    if (!selector) return;
    var old = app.gauge.get(selector);
    if (old) old.destroy();
    app.gauge.create({
      el: selector, type: type, value: parseFloat(value) || 0, size: parseInt(size, 10) || 200,
      bgColor: bgColor, valueText: valueText, valueTextColor: valueTextColor,
      valueFontSize: parseFloat(valueFontSize) || 31, valueFontWeight: valueFontWeight,
      borderWidth: parseFloat(borderWidth) || 10, borderColor: borderColor,
      borderBgColor: borderBgColor, labelText: labelText, labelTextColor: labelTextColor,
      labelFontWeight: labelFontWeight, labelFontSize: parseFloat(labelFontSize) || 14,
    });
  };
  window.GaugeUpdate = function (selector, value) {
    selector = gaugeElement(selector);
    if (!selector) return;
    var gauge = app.gauge.get(selector);
    if (gauge) gauge.update({ value: parseFloat(value) || 0 });
  };
  var gaugeTimers = {};
  // A countdown: the gauge empties over the given seconds, showing what is left.
  window.GaugeTimer = function (selector, seconds) {
    var total = parseInt(seconds, 10) || 0;
    var left = total;
    clearInterval(gaugeTimers[selector]);
    function show() {
      var gauge = app.gauge.get(selector);
      if (gauge) gauge.update({ value: total ? left / total : 0, valueText: String(left) });
    }
    show();
    gaugeTimers[selector] = setInterval(function () {
      left = Math.max(left - 1, 0);
      show();
      if (left === 0) clearInterval(gaugeTimers[selector]);
    }, 1000);
  };

  // ---- navigation ----

  // The client's back step asks first whether the page handles it: an open
  // dialog or picker is closed here.
  window.BackFunk = function () {
    var dialog = document.querySelector('.dialog.modal-in');
    if (dialog) { app.dialog.close(); return true; }
    var picker = document.querySelector('.picker.modal-in');
    if (picker) { app.picker.close(); return true; }
    return false;
  };
  // Generated accordion items call this from their own onclick. Framework7
  // already toggles an item clicked on its link; toggling again here would
  // undo that, so only other clicks are toggled.
  window.Accordion = function (selector) {
    var item = document.querySelector(selector);
    if (!item) return;
    var event = window.event;
    var target = event && event.target;
    var handled = target && target.closest &&
      target.closest('.accordion-item-toggle, .accordion-item > .item-link, .accordion-item > .item-content.item-link');
    if (handled && item.contains(handled)) return;
    app.accordion.toggle(item);
  };
  window.back = function () { command('BackFunc'); };
  document.addEventListener('click', function (event) {
    if (event.target.closest && event.target.closest('.kv-back')) window.back();
  });
  window.TabBack = function (tab, button) {
    app.tab.show(tab);
    document.querySelectorAll('.tab-link-active').forEach(function (n) {
      n.classList.remove('tab-link-active');
    });
    var link = document.querySelector(button);
    if (link) link.classList.add('tab-link-active');
  };
  // On the desktop the keyboard is real: the on-screen keypad only focuses.
  window.KeyPad = function (selector) { window.focuselement(selector); };
  window.hkepad = function () {};
  window.SearchbarDisableMargin = function () {};
  window.height = function (place) {
    withElement(place, 'height', function (node) {
      node.style.height = 'auto';
      node.style.height = node.scrollHeight + 'px';
    });
  };

  // ---- first page ----

  window.KelvoLogIn = function () {
    var user = typedValue('demo-username-1').trim();
    var pass = typedValue('demo-password-1');
    if (!user || !pass) {
      window.ShowToastMsg('لطفا نام کاربری و رمز عبور را وارد کنید', 'center');
      return;
    }
    command('LogIn', [user, pass]);
  };
  window.KelvoFirstPageOpen = function (commandName) {
    command('FirstPageStackPush');
    command(commandName);
  };
  // The first page's form and links: handlers here, not in its markup.
  var loginForm = document.getElementById('login-form');
  if (loginForm) {
    loginForm.addEventListener('submit', function (event) {
      event.preventDefault();
      window.KelvoLogIn();
    });
  }
  document.addEventListener('click', function (event) {
    var link = event.target.closest && event.target.closest('[data-kelvo-open]');
    if (link) window.KelvoFirstPageOpen(link.getAttribute('data-kelvo-open'));
  });

  window.kelvoPageReady = function (name) {
    document.documentElement.dataset.kelvoPage = name;
    command(name === 'first' ? 'firstPageloaded' : 'MainPageloaded');
  };
})();
