// Page functions of the chat: message bubbles in the conversation popup and
// the commands its links and buttons send.
(function () {
  'use strict';

  function messageList() {
    var area = document.getElementById('ShowMessages');
    if (!area) return null;
    var list = area.querySelector('.messages');
    if (!list) {
      list = document.createElement('div');
      list.className = 'messages kelvo-chat-messages';
      area.appendChild(list);
    }
    return list;
  }

  function scrollToEnd() {
    var area = document.getElementById('ShowMessages');
    if (area) area.scrollTop = area.scrollHeight;
  }

  // body and footer are the client's markup, with other users' text already
  // escaped in it; the id names the bubble for deleting and file progress.
  function addBubble(list, body, direction, footer, id) {
    // A bubble drawn again (an unsent text) replaces the one before.
    var old = document.getElementById(String(id));
    if (old && old.classList.contains('kelvo-chat-item')) old.remove();
    var item = document.createElement('div');
    item.id = String(id);
    item.className = 'kelvo-chat-item';
    var kind = String(direction) === 'received' ? 'message-received' : 'message-sent';
    // dir="auto": a text in a left-to-right script reads in its own order.
    item.innerHTML = '<div class="message ' + kind + '"><div class="message-content">' +
      '<div class="message-bubble"><div class="message-text" dir="auto">' + body + '</div></div>' +
      '<div class="message-footer">' + footer + '</div></div></div>';
    list.appendChild(item);
  }

  window.AddMessageChat = function (body, direction, footer, id) {
    var list = messageList();
    if (!list) return;
    addBubble(list, String(body), direction, String(footer), id);
    scrollToEnd();
  };

  // Groups of four fields (body, direction, footer, id), all joined by "|".
  window.AddAllMessageChat = function (text) {
    var list = messageList();
    if (!list || !text) return;
    var fields = String(text).split('|');
    for (var i = 0; i + 3 < fields.length; i += 4) {
      addBubble(list, fields[i], fields[i + 1], fields[i + 2], fields[i + 3]);
    }
    scrollToEnd();
  };

  function send(name, args) {
    window.KelvoCommand(name, args.map(String));
  }
  window.DeleteMessage = function (id) { send('DeleteMessage', [id]); };
  window.MessageDownloadFile = function (id) { send('MessageDownloadFile', [id]); };
  window.MessagReSendFile = function (id) { send('MessagReSendFile', [id]); };
  window.MessageCancelSendFile = function (id) { send('MessageCancelSendFile', [id]); };
  // A click on a file's gauge ("Gg/<id>") opens or fetches that file.
  window.FileMessage = function (gaugeId) {
    send('MessageDownloadFile', [String(gaugeId).replace(/^Gg\//, '')]);
  };
  window.ChatInsert = function (file, type, id) { send('ChatInsert', [file, type, id]); };

  // The typed text goes whole as a command argument; the client decides
  // whether there is anything to send.
  function sendTyped() {
    send('ChatInsert', [window.KelvoValue('message-area'), '0', '-1']);
  }

  // The attach button sits before the typing area; the chosen file's name
  // goes into a hidden element, the question before sending names it.
  function addAttachButton(button) {
    if (document.getElementById('message-attach')) return;
    button.parentNode.insertAdjacentHTML('afterbegin',
      '<a class="link icon-only" id="message-attach" role="button" aria-label="پیوست فایل" title="پیوست فایل">' +
      '<i class="material-icons">attach_file</i></a>' +
      '<span id="message-file-name" class="display-none"></span>');
    button.setAttribute('role', 'button');
    button.setAttribute('aria-label', 'ارسال');
    button.setAttribute('title', 'ارسال');
    document.getElementById('message-attach').addEventListener('click', function () {
      send('OpenFile', ['message-file-name']);
    });
  }

  function wire() {
    var button = document.getElementById('message-send');
    if (button) addAttachButton(button);
    if (button && !button.dataset.kelvoWired) {
      button.dataset.kelvoWired = '1';
      button.addEventListener('click', sendTyped);
    }
    var area = document.getElementById('message-area');
    if (area && !area.dataset.kelvoWired) {
      area.dataset.kelvoWired = '1';
      // Ctrl+Enter sends; Enter alone makes a line break.
      area.addEventListener('keydown', function (event) {
        if (event.key === 'Enter' && event.ctrlKey) {
          event.preventDefault();
          sendTyped();
        }
      });
    }
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', wire);
  } else {
    wire();
  }
})();
