// Page functions of the home screen: tile badges and the side panel's two
// regions.
(function () {
  'use strict';

  // A tile's count goes into its anchor on the tile's corner; the client
  // names that element in the third argument.
  window.badgenumder = function (flag, count, anchorId) {
    var anchor = document.getElementById(anchorId);
    if (!anchor) return;
    anchor.replaceChildren();
    if (String(flag) !== '1') return;
    var badge = document.createElement('span');
    badge.className = 'badge kv-badge kv-tone-bad kelvo-tile-badge';
    badge.textContent = count;
    // What the tile's description says: the number alone would be a riddle.
    badge.setAttribute('aria-label', count + ' مورد تازه');
    anchor.appendChild(badge);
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
