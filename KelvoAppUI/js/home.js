// Page functions of the home screen: tile badges, the selector accordion and
// the side panel's two regions.
(function () {
  'use strict';

  // A tile's badge sits on the anchor element that follows the tile; the
  // client names that element in the third argument.
  window.badgenumder = function (flag, count, anchorId) {
    var anchor = document.getElementById(anchorId);
    if (!anchor) return;
    anchor.classList.add('kelvo-tile-badge-anchor');
    anchor.innerHTML = '';
    if (String(flag) !== '1') return;
    var badge = document.createElement('span');
    badge.className = 'badge color-red kelvo-tile-badge';
    badge.textContent = count;
    anchor.appendChild(badge);
  };

  // Framework7 already toggles an accordion item when its link is clicked;
  // the item's own onclick must not toggle it back, nor close it when a
  // choice inside it is clicked.
  window.Accordion = function (selector) {
    var ev = window.event;
    var target = ev && ev.target && ev.target.closest ? ev.target : null;
    if (target && target.closest('.item-link, .accordion-item-toggle, .accordion-item-content')) {
      return;
    }
    var item = document.querySelector(selector);
    if (item && window.kelvoApp) window.kelvoApp.accordion.toggle(item);
  };

  function ensurePanelRegions() {
    var panel = document.getElementById('panel-right-content');
    if (!panel || document.getElementById('PanelContent')) return;
    panel.insertAdjacentHTML('beforeend',
      '<div id="PanelNavbar" class="kelvo-content"></div>' +
      '<div id="PanelContent" class="kelvo-content"></div>');
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', ensurePanelRegions);
  } else {
    ensurePanelRegions();
  }
})();
