// Page functions of the chat: message bubbles in the conversation popup and
// the commands its links and buttons send.
(function () {
  'use strict';

  // Bubbles stand in blocks of at most this many, never all side by side
  // under the list: the style rules that look at an element's earlier
  // siblings then look at a block's few, however long the conversation.
  var BLOCK_SIZE = 50;
  // Read when the user scrolls this close to the top of the bubbles.
  var EARLIER_MARGIN = 120;

  function messageArea() {
    return document.getElementById('ShowMessages');
  }

  function messageList() {
    var area = messageArea();
    if (!area) return null;
    var list = area.querySelector('.messages');
    if (!list) {
      list = document.createElement('div');
      list.className = 'messages kelvo-chat-messages';
      area.appendChild(list);
    }
    return list;
  }

  // Where the conversation scrolls to once the page has taken in what came:
  // at most once a frame, so a batch lays the list out once, not per piece.
  // 'end' follows the latest bubble; otherwise the view keeps its distance
  // from the bottom while earlier bubbles go in above it.
  var pendingScroll = null;
  // The earlier window was asked for and has not come yet.
  var earlierAsked = false;
  // Where the user's last scroll left the view: only a move up asks for the
  // earlier window, not the view cut back when the bubbles went.
  var lastScrollTop = 0;

  function settleScroll() {
    var area = messageArea();
    var wanted = pendingScroll;
    pendingScroll = null;
    if (!area || !wanted) return;
    area.scrollTop = wanted.end ? area.scrollHeight : area.scrollHeight - wanted.fromBottom;
  }

  function scrollLater(toEnd) {
    var area = messageArea();
    if (!area) return;
    if (!pendingScroll) {
      // Read before anything goes in, while the layout of the last frame
      // still holds.
      pendingScroll = {end: false, fromBottom: toEnd ? 0 : area.scrollHeight - area.scrollTop};
      window.requestAnimationFrame(settleScroll);
    }
    if (toEnd) pendingScroll.end = true;
  }

  // body and footer are the client's markup, with other users' text already
  // escaped in it; the id names the bubble for deleting and file progress.
  function bubbleHtml(body, direction, footer, id) {
    var kind = String(direction) === 'received' ? 'message-received' : 'message-sent';
    // dir="auto": a text in a left-to-right script reads in its own order.
    return '<div class="kelvo-chat-item" id="' + KelvoEscapeHtml(String(id)) + '">' +
      '<div class="message ' + kind + '"><div class="message-content">' +
      '<div class="message-bubble"><div class="message-text" dir="auto">' + body + '</div></div>' +
      '<div class="message-footer">' + footer + '</div></div></div></div>';
  }

  function newBlock(list, atStart) {
    var block = document.createElement('div');
    block.className = 'kelvo-chat-block';
    list.insertBefore(block, atStart ? list.firstElementChild : null);
    return block;
  }

  // The block that takes the next bubbles at the list's end (or start), a
  // new one when that one is full.
  function blockWithRoom(list, atStart) {
    var block = atStart ? list.firstElementChild : list.lastElementChild;
    return block && block.childElementCount < BLOCK_SIZE ? block : newBlock(list, atStart);
  }

  // bubbles: [body, direction, footer, id] in the conversation's order.
  function addBubbles(list, bubbles, atStart) {
    bubbles.forEach(function (b) {
      // A bubble drawn again (an unsent text) replaces the one before.
      var old = document.getElementById(String(b[3]));
      if (old && old.classList.contains('kelvo-chat-item')) old.remove();
    });
    var rest = bubbles.slice();
    while (rest.length) {
      var block = blockWithRoom(list, atStart);
      var room = BLOCK_SIZE - block.childElementCount;
      // At the start the block takes the last of them, the rest go above it.
      var part = rest.splice(atStart ? Math.max(0, rest.length - room) : 0, room);
      block.insertAdjacentHTML(atStart ? 'afterbegin' : 'beforeend', part.map(function (b) {
        return bubbleHtml(b[0], b[1], b[2], b[3]);
      }).join(''));
    }
  }

  window.AddMessageChat = function (body, direction, footer, id) {
    var list = messageList();
    if (!list) return;
    scrollLater(true);
    addBubbles(list, [[String(body), direction, String(footer), id]], false);
  };

  // Groups of four fields (body, direction, footer, id), all joined by "|".
  // Earlier messages go above the bubbles there, the view staying where it
  // was; any others below, the view following them to the end.
  window.AddAllMessageChat = function (text, earlier) {
    var list = messageList();
    if (earlier) earlierAsked = false;
    if (!list || !text) return;
    var fields = String(text).split('|');
    var bubbles = [];
    for (var i = 0; i + 3 < fields.length; i += 4) bubbles.push(fields.slice(i, i + 4));
    scrollLater(!earlier);
    addBubbles(list, bubbles, !!earlier);
  };

  // The conversation is left or another opens: its bubbles go, and with them
  // what the page kept for it.
  window.ClearMessages = function () {
    var area = messageArea();
    if (area) area.innerHTML = '';
    pendingScroll = null;
    earlierAsked = false;
    lastScrollTop = 0;
  };

  // Scrolled up to the earliest bubble drawn: the client sends the window
  // before it, if the history has one.
  document.addEventListener('scroll', function (event) {
    var area = event.target;
    if (!area || area.id !== 'ShowMessages') return;
    var up = area.scrollTop < lastScrollTop;
    lastScrollTop = area.scrollTop;
    if (!up || earlierAsked || pendingScroll || area.scrollTop > EARLIER_MARGIN) return;
    if (!area.querySelector('.kelvo-chat-item')) return;
    earlierAsked = true;
    send('ChatLoadEarlier', []);
  }, true);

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
