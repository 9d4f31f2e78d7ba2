"""What a person sees on a screen, checked wherever a test pictures it:
controls inside the window and clear of each other, the back arrow on the
right, dates in the Solar Hijri calendar and one digit system."""

import re

# Runs in the page; returns one line per fault.
_LOOK = r"""
var W = window.innerWidth, H = window.innerHeight;
var faults = [];
// The part of e the user can see: clipped by every ancestor that clips
// (a closed accordion, a scrolled list); null when nothing is left.
function shown(e) {
  var b = e.getBoundingClientRect();
  var r = {left: b.left, right: b.right, top: b.top, bottom: b.bottom};
  for (var n = e; n && n.nodeType === 1; n = n.parentElement) {
    var s = getComputedStyle(n);
    if (s.display === 'none' || s.visibility === 'hidden' || parseFloat(s.opacity) < 0.05) return null;
    if (n !== e && (s.overflowX !== 'visible' || s.overflowY !== 'visible')) {
      var c = n.getBoundingClientRect();
      if (s.overflowX !== 'visible') { r.left = Math.max(r.left, c.left); r.right = Math.min(r.right, c.right); }
      if (s.overflowY !== 'visible') { r.top = Math.max(r.top, c.top); r.bottom = Math.min(r.bottom, c.bottom); }
    }
  }
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return null;
  // Only what lies in the window's height: the rest is scrolled away.
  if (r.bottom <= 0 || r.top >= H) return null;
  return r;
}
// What the user sees: the topmost popup, sheet or panel if one is open,
// else the page.
function screenRoot() {
  var open = Array.from(document.querySelectorAll(
      '.popup.modal-in, .sheet-modal.modal-in, .panel.panel-in, .dialog.modal-in'));
  var top = open.filter(function (e) { return shown(e); }).pop();
  return top || document.querySelector('.view, body');
}
function name(e) {
  var t = (e.getAttribute('aria-label') || e.id || e.textContent || '').trim().replace(/\s+/g, ' ');
  return e.tagName.toLowerCase() + (t ? ' "' + t.slice(0, 30) + '"' : '');
}
var root = screenRoot();
var controls = Array.from(root.querySelectorAll(
    'a, button, input:not([type=hidden]), select, textarea, [onclick], [role=button]'))
  .filter(function (e) { return !e.closest('.fab, .toast, .kelvo-wait, .leaflet-container'); })
  .map(function (e) { return {e: e, r: shown(e)}; })
  .filter(function (c) { return c.r; });
// Cut off at the window's sides (a clipped part is cut off too).
controls.forEach(function (c) {
  var b = c.e.getBoundingClientRect();
  if (c.r.left < -1 || c.r.right > W + 1 || (b.width > 8 && c.r.right - c.r.left < b.width - 4 &&
      !c.e.closest('.tabs-swipeable-wrap, .swiper-container, .swiper')))
    faults.push('outside the window: ' + name(c.e));
});
// Content scrolls beneath the bars at the top and the bottom.
var BARS = '.navbar, .toolbar, .tabbar, .subnavbar, .searchbar';
function onBar(e) { return !!e.closest(BARS); }
for (var i = 0; i < controls.length; i++) {
  for (var j = i + 1; j < controls.length; j++) {
    var a = controls[i], b = controls[j];
    if (a.e.contains(b.e) || b.e.contains(a.e)) continue;
    if (onBar(a.e) !== onBar(b.e)) continue;
    var w = Math.min(a.r.right, b.r.right) - Math.max(a.r.left, b.r.left);
    var h = Math.min(a.r.bottom, b.r.bottom) - Math.max(a.r.top, b.r.top);
    if (w > 4 && h > 4) faults.push('overlap: ' + name(a.e) + ' and ' + name(b.e));
  }
}
// The back arrow of the screen on top: on the right half, as a right-to-left
// reader expects.
Array.from(root.querySelectorAll('.navbar a.back, .navbar .link.back, .navbar .icon-back'))
  .forEach(function (e) {
    var r = shown(e);
    if (r && (r.left + r.right) / 2 < W / 2) faults.push('back arrow on the left: ' + name(e));
  });
return {faults: faults, text: root.innerText || ''};
"""

_GREGORIAN = re.compile(
    r"\b(19|20)\d\d[-/](0?[1-9]|1[0-2])[-/](0?[1-9]|[12]\d|3[01])\b"
    r"|\b(January|February|March|April|June|July|August|September|October|November|December)\b"
    r"|ژانویه|فوریه|آوریل|ژوئن|ژوئیه|اوت|سپتامبر|اکتبر|نوامبر|دسامبر")
_EASTERN_DIGIT = re.compile("[\u06f0-\u06f9\u0660-\u0669]")


def screen_faults(driver):
    """Faults of the screen the user sees now, one line each."""
    seen = driver.execute_script(_LOOK)
    faults = list(seen["faults"])
    text = seen["text"]
    for m in _GREGORIAN.finditer(text):
        faults.append("Gregorian date: " + m.group(0))
    if _EASTERN_DIGIT.search(text):
        faults.append("Persian digits beside the screens' Western ones: "
                      + _EASTERN_DIGIT.search(text).group(0))
    return faults
