// The screens' one chart layer, on Chart.js: right to left, the bundle's
// font, the colours of the design tokens, numbers in the screens' one digit
// system (Western, grouped, as util/Display.h writes them), and the words of
// a chart with no data in place of empty axes. Each feature's page function
// turns its series into a chart description and draws it here; labels are
// drawn on the canvas as text, never parsed as markup.
(function () {
  'use strict';

  var NO_DATA = 'داده ای برای نمایش در نمودار وجود ندارد.';

  function token(name, fallback) {
    var value = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
    return value || fallback;
  }

  // Persian and Arabic-Indic digits written by anyone become Western ones.
  function western(text) {
    return String(text == null ? '' : text).replace(/[\u06f0-\u06f9\u0660-\u0669]/g, function (d) {
      var c = d.charCodeAt(0);
      return String(c >= 0x06f0 ? c - 0x06f0 : c - 0x0660);
    });
  }

  // 1250000 -> "1,250,000"; 18.25 -> "18.25"; at most two decimals.
  function number(n) {
    var v = Number(n);
    if (!isFinite(v)) return '';
    var negative = v < 0;
    var parts = String(Math.round(Math.abs(v) * 100) / 100).split('.');
    var whole = parts[0].replace(/\B(?=(\d{3})+(?!\d))/g, ',');
    return (negative ? '-' : '') + whole + (parts[1] ? '.' + parts[1] : '');
  }

  // A number, date or share kept in its own direction inside a right-to-left
  // line of a tooltip or label ("85%" stays "85%").
  function ltr(text) {
    return '\u2066' + western(text) + '\u2069';
  }

  // The series colours, from the tokens: the n-th series keeps its colour on
  // every chart.
  var PALETTE = ['--kv-chart-1', '--kv-chart-2', '--kv-chart-3', '--kv-chart-4', '--kv-chart-5',
    '--kv-chart-6'];
  function color(n) {
    return token(PALETTE[n % PALETTE.length], '#1a5fb4');
  }

  var defaultsSet = false;
  function setDefaults() {
    if (defaultsSet) return;
    defaultsSet = true;
    var d = window.Chart.defaults;
    d.font.family = 'Vazirmatn, sans-serif';
    d.font.size = parseInt(token('--kv-text-small', '12px'), 10) || 12;
    d.color = token('--kv-text-quiet', '#5c6670');
    d.borderColor = token('--kv-line', '#d9dde2');
    d.locale = 'en-US';
    // Drawn once: the window waits for nothing to move before a screenshot,
    // and a redrawn screen shows its new chart at once.
    d.animation = false;
    d.responsive = true;
    d.maintainAspectRatio = false;
    // Lines bend a little between marks, never past them.
    d.elements.line.tension = 0.2;
    d.elements.line.cubicInterpolationMode = 'monotone';
    d.elements.bar.borderRadius = 3;
    d.datasets.bar.maxBarThickness = 28;
    d.plugins.legend.rtl = true;
    d.plugins.legend.textDirection = 'rtl';
    d.plugins.legend.labels.boxWidth = 12;
    d.plugins.tooltip.rtl = true;
    d.plugins.tooltip.textDirection = 'rtl';
    d.plugins.tooltip.titleFont = { family: 'Vazirmatn, sans-serif', weight: 'bold' };
    d.plugins.tooltip.bodyFont = { family: 'Vazirmatn, sans-serif' };
  }

  // A chart whose canvas left the page (its screen was redrawn) is let go.
  function dropDetached() {
    Object.keys(window.Chart.instances).forEach(function (key) {
      var chart = window.Chart.instances[key];
      if (chart && !chart.canvas.isConnected) chart.destroy();
    });
  }

  function holderOf(canvas) {
    return canvas.closest('.kv-chart') || canvas.parentNode;
  }

  function showWords(canvas, words) {
    var holder = holderOf(canvas);
    var p = holder.querySelector('.kv-chart-words');
    if (!p) {
      p = document.createElement('p');
      p.className = 'kv-chart-words';
      holder.appendChild(p);
    }
    p.textContent = western(words || NO_DATA);
    holder.classList.add('kv-chart-empty');
  }

  // Draws config on the canvas, in place of the chart it held; with no
  // config, says words (or that there is nothing to draw). Returns the chart.
  function draw(canvasId, config, words) {
    var canvas = document.getElementById(canvasId);
    if (!canvas) {
      console.error('kelvo: chart: no canvas ' + canvasId);
      return null;
    }
    if (!window.Chart) {
      console.error('kelvo: chart: the chart library is not loaded');
      return null;
    }
    setDefaults();
    dropDetached();
    var old = window.Chart.getChart(canvas);
    if (old) old.destroy();
    if (!config) {
      showWords(canvas, words);
      return null;
    }
    var holder = holderOf(canvas);
    holder.classList.remove('kv-chart-empty');
    var p = holder.querySelector('.kv-chart-words');
    if (p) p.remove();
    return new window.Chart(canvas, config);
  }

  // The JSON argument a screen sent, or null when it is none.
  function data(text) {
    try {
      var value = JSON.parse(String(text));
      return value && typeof value === 'object' ? value : null;
    } catch (e) {
      console.error('kelvo: chart: data is no JSON');
      return null;
    }
  }

  // A label in lines of about width characters, broken between words, so
  // that a long name stands upright under its bar.
  function wrap(text, width) {
    var lines = [];
    western(text).split(/\s+/).forEach(function (word) {
      var last = lines.length - 1;
      if (last >= 0 && (lines[last] + ' ' + word).length <= width) lines[last] += ' ' + word;
      else if (word) lines.push(word);
    });
    return lines.length > 1 ? lines : lines.join('');
  }

  // The axis along which a right-to-left page reads: it starts at the right.
  // labels: the axis names its categories (wrapped), else numbers.
  function readingAxis(labels) {
    var axis = { reverse: true, grid: { display: false }, ticks: { maxRotation: 0 } };
    if (labels) {
      // Every category named: a name too long for its room wraps instead.
      axis.ticks.autoSkip = false;
      axis.ticks.callback = function (v) { return wrap(this.getLabelForValue(v), 12); };
    }
    return axis;
  }
  // The axis of values, on the right where the reading starts.
  function valueAxis() {
    return { position: 'right', beginAtZero: true, ticks: { callback: number } };
  }

  // The axis of a primary class's descriptive levels: level 1, the best, at
  // the top; a tick on each level, the room around them kept.
  function levelAxis(levels) {
    return { position: 'right', reverse: true, min: 0.5, max: 4.5,
      afterBuildTicks: function (axis) {
        axis.ticks = levels.map(function (name, i) { return { value: i + 1 }; });
      },
      ticks: { autoSkip: false, callback: function (v) { return western(levels[v - 1] || ''); } } };
  }
  // Marks out of twenty.
  function twentyAxis() {
    var axis = valueAxis();
    axis.min = 0;
    axis.max = 20;
    axis.ticks.stepSize = 4;
    return axis;
  }
  // A mark's axis: the levels when there are, else out of twenty.
  function markAxis(levels) {
    return levels && levels.length ? levelAxis(levels) : twentyAxis();
  }

  window.KelvoChart = {
    draw: draw,
    data: data,
    number: number,
    western: western,
    ltr: ltr,
    color: color,
    readingAxis: readingAxis,
    valueAxis: valueAxis,
    markAxis: markAxis,
    fontSize: function () { return window.Chart.defaults.font.size; },
    textColor: function () { return token('--kv-text', '#1f2328'); },
    // The chart drawn on a canvas, for the screens' tests.
    of: function (canvasId) {
      var canvas = document.getElementById(canvasId);
      return canvas && window.Chart ? window.Chart.getChart(canvas) || null : null;
    },
  };
})();
