// scengen view: walks along a compiled route, from the whole line down to
// the single 50 m cell. Plain script, no library: everything the page needs
// is in this file, its style and the data element it reads at start.
//
// Cells and metres: an item in cell k stands at metre 50 (k - 1) (the cell of
// an item at metre p is p / 50 + 1, halves to even); the profile values of
// cell k (speed, gradient, adhesion, tunnel) hold from metre 50 k to 50 k + 50.
// Item lanes and the cell strip draw cell k as the 50 m centred on its item's
// metre; profile lanes draw it where its values hold.
//
// Untrusted text (station names, board texts, file lines) reaches the page
// only through textContent and canvas fillText, never as HTML.
'use strict';

(function () {
  const timing = { start: performance.now() };
  const D = JSON.parse(document.getElementById('scengen-data').textContent);
  timing.parsed = performance.now();

  // ----- constants -----

  const CELL = 50;
  const KIND = {
    Empty: 0, Signal: 1, SlowdownEnd: 2, SlowdownStart: 3, SlowdownWarning: 4, WarningRun: 5, SpeedBoard: 6,
    StationStop: 10, MountainMark: 11, LimitPoint: 12, LimitPointZero: 13, IndicationBoard: 14,
  };
  const COLOUR = {
    track: '#2b2b2b', station: '#1f5fa8', speed: '#1b7f3b', uphill: '#c8702a', downhill: '#3a86c8',
    adhesion: '#7a4fa3', signal: '#b3261e', board: '#2f6f6f', indication: '#8a6d1f', slowdown: '#d62828',
    tunnel: '#555555', protection: '#e07b00', grid: '#e6e6e6', rightCurve: '#6b5bb5', leftCurve: '#2e9c8f',
    fault: '#b3261e', warning: '#c88a00', select: '#1f5fa8', beyond: 'rgba(120, 120, 120, 0.13)',
  };
  const FONT = '"DejaVu Sans", Verdana, Arial, sans-serif';
  const LABEL_W = 130;  // the lane titles, left of the distance axis
  const RIGHT_PAD = 14;
  const MIN_SPAN = 100;  // metres: two cells fill the window at the most

  // ----- the data, decoded -----

  const cellCount = Math.max(0, D.cellCount | 0);
  const N = cellCount + 1;
  function decodeField(field, Type) {
    const out = new Type(N);
    if (field && Array.isArray(field.values)) {
      for (let k = 0; k < N && k < field.values.length; k++) out[k] = field.values[k];
    } else if (field && Array.isArray(field.runs)) {
      const runs = field.runs;
      for (let i = 0; i + 1 < runs.length; i += 2) {
        const from = Math.max(0, runs[i]);
        const to = i + 2 < runs.length ? Math.min(N, runs[i + 2]) : N;
        if (from < to) out.fill(runs[i + 1], from, to);
      }
    }
    return out;
  }
  const C = {
    kind: decodeField(D.cells.kind, Uint8Array),
    value1: decodeField(D.cells.value1, Int16Array),
    value2: decodeField(D.cells.value2, Int16Array),
    value3: decodeField(D.cells.value3, Int16Array),
    value4: decodeField(D.cells.value4, Int16Array),
    signalTime: decodeField(D.cells.signalTime, Uint8Array),
    approachMark: decodeField(D.cells.approachMark, Uint8Array),
    mountainType: decodeField(D.cells.mountainType, Uint8Array),
    speedLimit: decodeField(D.cells.speedLimit, Uint8Array),
    gradient: decodeField(D.cells.gradient, Uint8Array),
    adhesion: decodeField(D.cells.adhesion, Uint8Array),
  };
  // Runs of a profile: starts and values, for drawing only what changes.
  function runsOf(field, value) {
    const starts = [], values = [];
    for (let k = 0; k < N; k++) {
      const v = value(field[k]);
      if (k === 0 || v !== values[values.length - 1]) {
        starts.push(k);
        values.push(v);
      }
    }
    return { starts: Int32Array.from(starts), values: Float64Array.from(values) };
  }
  const PROFILE = {
    speed: runsOf(C.speedLimit, (v) => v * 5),
    gradient: runsOf(C.gradient, (v) => v - 100),
    adhesion: runsOf(C.adhesion, (v) => v),
    tunnel: runsOf(C.mountainType, (v) => v),
  };
  // The gradient as two fills, uphill above the zero line and downhill below.
  PROFILE.uphill = { starts: PROFILE.gradient.starts, values: PROFILE.gradient.values.map((v) => Math.max(0, v)) };
  PROFILE.downhill = { starts: PROFILE.gradient.starts, values: PROFILE.gradient.values.map((v) => Math.min(0, v)) };
  // The cells of each kind, in order.
  const ITEMS = {};
  for (const name of Object.keys(KIND)) ITEMS[KIND[name]] = [];
  const marked = [];
  for (let k = 0; k < N; k++) {
    const kind = C.kind[k];
    if (kind !== 0) (ITEMS[kind] || (ITEMS[kind] = [])).push(k);
    if (C.approachMark[k] !== 0) marked.push(k);
  }
  for (const kind of Object.keys(ITEMS)) ITEMS[kind] = Int32Array.from(ITEMS[kind]);
  const MARKED = Int32Array.from(marked);

  timing.decoded = performance.now();
  const routeLength = Math.max(0, D.routeLength | 0);
  const axisEnd = Math.max(CELL * (cellCount + 1), routeLength, MIN_SPAN);

  // The value axes of the profiles, from the cells of the route: the last
  // cells of the grid, past its end, are never filled and hold 0.
  const SCALE = (function () {
    const last = Math.max(0, Math.min(N - 1, Math.floor(routeLength / CELL)));
    let speed = 20, gradient = 5, low = 255, high = 0;
    for (let k = 0; k <= last; k++) {
      speed = Math.max(speed, C.speedLimit[k] * 5);
      gradient = Math.max(gradient, Math.abs(C.gradient[k] - 100));
      low = Math.min(low, C.adhesion[k]);
      high = Math.max(high, C.adhesion[k]);
    }
    for (const sd of D.slowdowns || []) speed = Math.max(speed, sd[2]);
    if (low > high) low = high = 0;
    speed = Math.ceil((speed + 10) / 20) * 20;
    gradient = Math.ceil(gradient / 5) * 5;
    return {
      speed: { low: 0, high: speed },
      gradient: { low: -gradient, high: gradient },
      adhesion: { low: Math.max(0, Math.floor((low - 2) / 5) * 5), high: Math.ceil((high + 2) / 5) * 5 },
    };
  })();

  const stations = D.stations || [];
  const slowdowns = (D.slowdowns || []).map((s) => ({ start: s[0], end: s[1], speed: s[2], warning: s[3] }));
  const curves = (D.curves || []).map((c) => ({ start: c[0], length: c[1], side: c[2], cls: c[3], radius: c[4] }));
  const entries = D.entries;
  const files = D.files || [];
  const kinds = D.kinds || [];
  const records = (D.records || []).map((r) => ({
    file: r[0], line: r[1], kind: kinds[r[2]] || '', keyword: r[3], status: r[4], lineText: r[5], cells: r[6],
  }));
  const faults = D.faults || [];
  const warnings = D.warnings || [];

  // The plan: a point every `step` metres, then the last point.
  const PLAN = (function () {
    if (!D.plan || !Array.isArray(D.plan.xy) || D.plan.xy.length < 4) return null;
    const xy = D.plan.xy, count = xy.length >> 1, step = D.plan.step;
    const x = new Float64Array(count), y = new Float64Array(count), m = new Float64Array(count);
    let ax = 0, ay = 0;
    for (let j = 0; j < count; j++) {
      ax += xy[2 * j];
      ay += xy[2 * j + 1];
      x[j] = ax / 10;
      y[j] = ay / 10;
      m[j] = j + 1 === count ? D.plan.last : j * step;
    }
    return { x, y, m, count, step, last: D.plan.last };
  })();

  // ----- words and numbers -----

  function fmtInt(n) {
    const s = String(Math.abs(Math.round(n)));
    return (n < 0 ? '−' : '') + s.replace(/\B(?=(\d{3})+(?!\d))/g, '\u2009');
  }
  function km(m, digits) {
    const d = digits === undefined ? 3 : digits;
    let s = (m / 1000).toFixed(d);
    if (d > 0) s = s.replace(/0+$/, '').replace(/\.$/, '');
    return s === '-0' ? '0' : s;
  }
  function metreText(m) { return fmtInt(m) + ' m (km ' + km(m) + ')'; }
  function clock(seconds) {
    const t = Math.abs(seconds), h = Math.floor(t / 3600), mi = Math.floor(t / 60) % 60, s = t % 60;
    const two = (v) => String(v).padStart(2, '0');
    return (seconds < 0 ? '-' : '') + two(h) + ':' + two(mi) + (s ? ':' + two(s) : '');
  }
  function kindName(kind) { return (D.kindNames && D.kindNames[kind]) || 'unused kind ' + kind; }
  function speedPair(packed) {
    const s = Math.trunc(packed / 100) * 5, d = (packed % 100) * 5;
    return (s ? s : '-') + '/' + (d ? d : '-');
  }
  function entryName(index) {
    return entries && index >= 0 && index < entries.length ? entries[index][5] : '';
  }
  function callText(st) {
    const at = st.time !== null ? clock(st.time) : '';
    switch (st.call) {
      case 'start': return 'the run starts here' + (at ? ', ' + at : '');
      case 'end': return 'the run ends here' + (at ? ', ' + at : '');
      case 'stop': return 'stops ' + st.dwell + ' s' + (at ? ' at ' + at : '');
      case 'pass': return 'passes' + (at ? ' at ' + at : '');
      default: return '';
    }
  }
  function curveText(c) {
    return (c.side > 0 ? 'right' : 'left') + '-hand curve' + (c.cls ? ', class ' + c.cls : '') + ', radius ' +
      fmtInt(c.radius) + ' m, from ' + fmtInt(c.start) + ' m, ' + fmtInt(c.length) + ' m long';
  }
  function itemMetre(k) { return (k - 1) * CELL; }
  // The cell that holds the item at metre m, and the cell whose profiles hold at m.
  function itemCellAt(m) { return Math.round(m / CELL) + 1; }
  function profileCellAt(m) { return Math.floor(m / CELL); }
  function clampCell(k) { return Math.max(0, Math.min(cellCount, k)); }

  // What the values of a cell mean, in the words of `scengen dump`.
  function cellMeaning(k) {
    const kind = C.kind[k], v1 = C.value1[k], v2 = C.value2[k], v3 = C.value3[k], v4 = C.value4[k];
    let out = '';
    switch (kind) {
      case KIND.Signal: out = 'signal' + (C.signalTime[k] ? ', time ' + C.signalTime[k] : ''); break;
      case KIND.SlowdownEnd: out = 'slow-down end, ' + v1 + ' km/h'; break;
      case KIND.SlowdownStart: out = 'slow-down start, ' + v1 + ' km/h'; break;
      case KIND.SlowdownWarning: out = 'slow-down warning board, ' + v1 + ' km/h'; break;
      case KIND.WarningRun: out = 'warning run ' + v1 + ' of 4'; break;
      case KIND.SpeedBoard:
        out = 'speed board a ' + speedPair(v1) + ', b ' + speedPair(v2) + ', c ' + speedPair(v3) +
          ' km/h (s/d), stripes ' + Math.trunc(v4 / 10) + '/' + (v4 % 10);
        break;
      case KIND.StationStop: out = 'station stop, entry ' + v1; break;
      case KIND.MountainMark: out = 'tunnel mark'; break;
      case KIND.LimitPoint: out = 'protection/limit point, ' + v1 + ' km/h'; break;
      case KIND.LimitPointZero: out = 'limit point, zero'; break;
      case KIND.IndicationBoard: out = 'indication board, text in entry ' + v1; break;
      default: break;
    }
    const add = (text) => { out += (out ? '; ' : '') + text; };
    if (k === 1) add('header: stamp ' + v1 + ', code ' + v2);
    if (C.approachMark[k]) add('approach mark ' + C.approachMark[k]);
    if (C.mountainType[k]) add('tunnel type ' + C.mountainType[k]);
    return out;
  }

  // Each of the eleven fields of a cell: name, raw value, meaning.
  function cellFields(k) {
    const kind = C.kind[k], v = [C.value1[k], C.value2[k], C.value3[k], C.value4[k]];
    const meaning = ['', '', '', ''];
    switch (kind) {
      case KIND.Signal: {
        const pair = (x, a, b) => a + ' ' + Math.trunc(x / 10) + ', ' + b + ' ' + (x % 10);
        meaning[0] = pair(v[0], 's1', 'd1');
        meaning[1] = pair(v[1], 's2', 'd2');
        meaning[2] = pair(v[2], 's3', 'd3');
        const r = v[3] % 10;
        meaning[3] = 'rapp ' + Math.trunc(v[3] / 10) + ', sx·3 + dx = ' + r + ' (sx ' + Math.trunc(r / 3) + ', dx ' + (r % 3) + ')';
        break;
      }
      case KIND.SlowdownEnd:
      case KIND.SlowdownStart:
        meaning[0] = v[0] + ' km/h, the slow-down\'s speed';
        meaning[1] = v[1] ? 'd_v ' + v[1] : 'd_v 0 (not written)';
        meaning[2] = 'f_tt ' + v[2];
        break;
      case KIND.SlowdownWarning:
        meaning[0] = v[0] + ' km/h, the slow-down\'s speed';
        meaning[1] = v[1] ? 'd_v ' + v[1] : 'd_v 0 (not written)';
        break;
      case KIND.WarningRun:
        meaning[0] = 'cell ' + v[0] + ' of the run of 4 (1 nearest the warning board)';
        if (v[1]) meaning[1] = 'the same number, as d_v is set';
        break;
      case KIND.SpeedBoard:
        meaning[0] = 'category a: ' + speedPair(v[0]) + ' km/h (left/right)';
        meaning[1] = 'category b: ' + speedPair(v[1]) + ' km/h';
        meaning[2] = 'category c: ' + speedPair(v[2]) + ' km/h';
        meaning[3] = 'stripes: ' + Math.trunc(v[3] / 10) + ' left, ' + (v[3] % 10) + ' right';
        break;
      case KIND.StationStop: {
        const name = entryName(v[0]);
        meaning[0] = 'scenario entry ' + v[0] + (name ? ': ' + name : '');
        break;
      }
      case KIND.LimitPoint: meaning[0] = v[0] + ' km/h'; break;
      case KIND.IndicationBoard: {
        const name = entryName(v[0]);
        meaning[0] = 'scenario entry ' + v[0] + (name ? ': “' + name + '”' : '');
        break;
      }
      default: break;
    }
    if (k === 1) {
      meaning[0] = 'header stamp (5121 after the header step)';
      meaning[1] = 'plain competition code';
    }
    const mark = C.approachMark[k];
    const from = CELL * k;
    return [
      ['kind', kind, kind ? kindName(kind) : 'empty (no item)'],
      ['value1', v[0], meaning[0]],
      ['value2', v[1], meaning[1]],
      ['value3', v[2], meaning[2]],
      ['value4', v[3], meaning[3]],
      ['signalTime', C.signalTime[k], C.signalTime[k] ? 'the signal\'s time value, low byte' : ''],
      ['approachMark', mark, mark ? (Math.trunc(mark / 10) === 8 ? 'before a station stop or a signal' : 'before a signal') +
        ', ' + (mark % 10) + ' of 4 (1 nearest)' : ''],
      ['mountainType', C.mountainType[k], C.mountainType[k] ? 'tunnel type ' + C.mountainType[k] : ''],
      ['speedLimit', C.speedLimit[k], C.speedLimit[k] * 5 + ' km/h from ' + fmtInt(from) + ' m'],
      ['gradient', C.gradient[k], (C.gradient[k] - 100) + ' ‰ from ' + fmtInt(from) + ' m'],
      ['adhesion', C.adhesion[k], 'adhesion ' + C.adhesion[k]],
    ];
  }

  // ----- the window -----

  timing.prepared = performance.now();
  const view = { m0: 0, m1: axisEnd, cell: null };
  const state = { drawn: {}, readyAt: null, frames: [], timing };

  function span() { return view.m1 - view.m0; }
  function setWindow(m0, m1, keepHash) {
    let s = Math.max(MIN_SPAN, Math.min(m1 - m0, axisEnd * 1.1));
    let a = (m0 + m1) / 2 - s / 2;
    const low = -s * 0.05, high = axisEnd + s * 0.05;
    if (a < low) a = low;
    if (a + s > high) a = Math.max(low, high - s);
    if (!Number.isFinite(a) || !Number.isFinite(s)) return;
    view.m0 = a;
    view.m1 = a + s;
    schedule();
    if (!keepHash) scheduleHash();
  }
  function centreOn(m, preferredSpan) {
    const s = preferredSpan || span();
    setWindow(m - s / 2, m + s / 2);
  }
  function zoomBy(factor, aroundMetre) {
    const around = aroundMetre === undefined ? (view.m0 + view.m1) / 2 : aroundMetre;
    const s = Math.max(MIN_SPAN, span() * factor);
    const t = (around - view.m0) / span();
    setWindow(around - t * s, around - t * s + s);
  }
  function pan(metres) { setWindow(view.m0 + metres, view.m1 + metres); }
  function selectCell(k, reveal) {
    if (k === null || !Number.isFinite(k)) {
      view.cell = null;
    } else {
      view.cell = clampCell(Math.round(k));
      if (reveal) {
        const m = itemMetre(view.cell);
        if (m < view.m0 + span() * 0.05 || m > view.m1 - span() * 0.05 || span() > 20000)
          centreOn(m, Math.min(span(), 2000));
      }
    }
    showTab('cell');
    renderCell();
    schedule();
    scheduleHash();
  }

  // The address keeps the window: #m=48000-52000, and the selected cell.
  let hashTimer = 0;
  function scheduleHash() {
    clearTimeout(hashTimer);
    hashTimer = setTimeout(() => {
      const hash = '#m=' + Math.round(view.m0) + '-' + Math.round(view.m1) + (view.cell !== null ? '&cell=' + view.cell : '');
      if (location.hash !== hash) history.replaceState(null, '', hash);
    }, 120);
  }
  function readHash() {
    const m = /(?:^#|&)m=(-?\d+(?:\.\d+)?)-(-?\d+(?:\.\d+)?)/.exec(location.hash);
    const c = /(?:^#|&)cell=(\d+)/.exec(location.hash);
    if (c) view.cell = clampCell(Number(c[1]));
    if (m) {
      setWindow(Number(m[1]), Number(m[2]), true);
      return true;
    }
    return false;
  }

  // ----- canvases -----

  const planCanvas = document.getElementById('plan');
  const overviewCanvas = document.getElementById('overview');
  const lanesCanvas = document.getElementById('lanes');
  const lanesBox = document.getElementById('lanes-box');

  function prepare(canvas, width, height) {
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    const ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, width, height);
    ctx.font = '11px ' + FONT;
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.setLineDash([]);
    return ctx;
  }

  // The distance axis of the lanes and the overview: metres to x and back.
  let plotW = 1000;
  function xOf(m) { return LABEL_W + (m - view.m0) / span() * plotW; }
  function mOf(x) { return view.m0 + (x - LABEL_W) / plotW * span(); }
  function pxPerCell() { return plotW * CELL / span(); }

  // The first index of a sorted array whose value is at least `value`.
  function lowerBound(array, value) {
    let lo = 0, hi = array.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (array[mid] < value) lo = mid + 1; else hi = mid;
    }
    return lo;
  }
  // The cells of one kind whose items stand in the window (with a margin).
  function itemsInWindow(kind, marginPx) {
    const list = ITEMS[kind] || new Int32Array(0);
    const margin = (marginPx || 0) / plotW * span();
    const first = lowerBound(list, Math.ceil((view.m0 - margin) / CELL) + 1);
    const last = lowerBound(list, Math.floor((view.m1 + margin) / CELL) + 2);
    return { list, first, last };
  }

  // Points that would land on the same pixel column are drawn once.
  function thinned(draw) {
    let lastX = -1e9;
    return (x, ...rest) => {
      if (Math.abs(x - lastX) < 0.75) return false;
      lastX = x;
      draw(x, ...rest);
      return true;
    };
  }

  function niceStep(rough) {
    const p = Math.pow(10, Math.floor(Math.log10(rough)));
    for (const f of [1, 2, 5, 10]) if (rough <= f * p) return f * p;
    return 10 * p;
  }

  // Labels placed left to right where they do not overlap the one before.
  // A label that would run past the right end ends there instead.
  function labelRow() {
    let end = -1e9;
    return (ctx, text, x, y, gap) => {
      const w = ctx.measureText(text).width;
      const at = Math.min(x, LABEL_W + plotW - w);
      if (at < end + (gap || 4)) return false;
      ctx.fillText(text, at, y);
      end = at + w;
      return true;
    };
  }

  // ----- the lanes -----

  const LANES = [
    { id: 'stations', title: 'Stations', height: 56, rule: 'item' },
    { id: 'speed', title: 'Speed limit', unit: 'km/h', height: 88, rule: 'profile' },
    { id: 'gradient', title: 'Gradient', unit: '‰', height: 60, rule: 'profile' },
    { id: 'adhesion', title: 'Adhesion', height: 36, rule: 'profile' },
    { id: 'curves', title: 'Curves', height: 36, rule: 'profile' },
    { id: 'signals', title: 'Signals', height: 30, rule: 'item' },
    { id: 'boards', title: 'Speed boards', height: 28, rule: 'item' },
    { id: 'indication', title: 'Indication boards', height: 28, rule: 'item' },
    { id: 'slowdowns', title: 'Slow-downs', height: 30, rule: 'item' },
    { id: 'tunnels', title: 'Tunnels', height: 24, rule: 'profile' },
    { id: 'protection', title: 'Protection points', height: 28, rule: 'item' },
    { id: 'faults', title: 'Faults, warnings', height: 26, rule: 'item' },
    { id: 'cells', title: 'Cells', height: 26, rule: 'item' },
    { id: 'axis', title: '', height: 30, rule: 'item' },
  ];
  let lanesHeight = 0;
  for (const lane of LANES) {
    lane.top = lanesHeight;
    lanesHeight += lane.height;
  }
  function laneAt(y) {
    for (const lane of LANES) if (y >= lane.top && y < lane.top + lane.height) return lane;
    return null;
  }

  // Hover targets of the last draw: {x0, x1, y0, y1, text, cell}.
  let targets = [];
  function target(x0, x1, y0, y1, text, cell) { targets.push({ x0, x1, y0, y1, text, cell }); }

  function drawProfile(ctx, runs, top, height, low, high, colour, fill) {
    const y = (v) => top + height - (Math.max(low, Math.min(high, v)) - low) / (high - low) * height;
    const firstCell = Math.max(0, Math.floor(view.m0 / CELL) - 1), lastCell = Math.min(N - 1, Math.ceil(view.m1 / CELL) + 1);
    let i = Math.max(0, lowerBound(runs.starts, firstCell + 1) - 1);
    const end = lowerBound(runs.starts, lastCell + 1);
    const count = end - i;
    ctx.beginPath();
    if (count > plotW * 3) {
      // More changes than pixels: the lowest and highest value of each column.
      let column = -1, lo = 0, hi = 0;
      const flush = () => {
        if (column < 0) return;
        ctx.moveTo(column + 0.5, y(lo));
        ctx.lineTo(column + 0.5, y(hi) - 0.5);
      };
      for (; i < end; i++) {
        const c = Math.floor(xOf(runs.starts[i] * CELL));
        const v = runs.values[i];
        if (c !== column) {
          flush();
          column = c;
          lo = hi = v;
        } else {
          lo = Math.min(lo, v);
          hi = Math.max(hi, v);
        }
      }
      flush();
      ctx.strokeStyle = colour;
      ctx.lineWidth = 1;
      ctx.stroke();
      return;
    }
    let started = false;
    for (; i < end; i++) {
      const x0 = Math.max(LABEL_W - 2, xOf(runs.starts[i] * CELL));
      const next = i + 1 < runs.starts.length ? runs.starts[i + 1] : N;
      const x1 = Math.min(LABEL_W + plotW + 2, xOf(next * CELL));
      const yy = y(runs.values[i]);
      if (fill) {
        const zero = y(0);
        if (x1 > x0) ctx.rect(x0, Math.min(yy, zero), x1 - x0, Math.abs(zero - yy));
        continue;
      }
      if (!started) {
        ctx.moveTo(x0, yy);
        started = true;
      } else {
        ctx.lineTo(x0, yy);
      }
      ctx.lineTo(x1, yy);
    }
    if (fill) {
      ctx.fillStyle = fill;
      ctx.fill();
    } else {
      ctx.strokeStyle = colour;
      ctx.lineWidth = 1.8;
      ctx.stroke();
    }
  }

  // The values of a profile panel: grid lines across it, and their numbers
  // in the title column (drawn outside the lane's clip).
  function eachValue(top, height, scale, step, visit) {
    for (let v = Math.ceil(scale.low / step) * step; v <= scale.high + 1e-9; v += step)
      visit(v, top + height - (v - scale.low) / (scale.high - scale.low) * height);
  }
  function valueLines(ctx, top, height, scale, step) {
    ctx.strokeStyle = COLOUR.grid;
    ctx.lineWidth = 1;
    ctx.beginPath();
    eachValue(top, height, scale, step, (v, y) => {
      ctx.moveTo(LABEL_W, Math.round(y) + 0.5);
      ctx.lineTo(LABEL_W + plotW, Math.round(y) + 0.5);
    });
    ctx.stroke();
  }
  function valueNumbers(ctx, lane) {
    const scale = SCALE[lane.id];
    if (!scale) return;
    const top = lane.top + 4, height = lane.height - 8;
    const step = lane.id === 'speed' ? niceStep(scale.high / 3) : lane.id === 'gradient' ? niceStep(scale.high)
      : niceStep((scale.high - scale.low) / 1.5);
    ctx.font = '10px ' + FONT;
    ctx.textAlign = 'right';
    ctx.fillStyle = '#666';
    eachValue(top, height, scale, step, (v, y) => ctx.fillText(String(v), LABEL_W - 5, y + 3.5));
    ctx.textAlign = 'left';
  }

  // A closed path through the points [x, y, x, y, ...].
  function polygon(ctx, points) {
    ctx.beginPath();
    ctx.moveTo(points[0], points[1]);
    for (let i = 2; i + 1 < points.length; i += 2) ctx.lineTo(points[i], points[i + 1]);
    ctx.closePath();
  }
  function bang(ctx, x, y, size) {
    ctx.fillStyle = '#fff';
    ctx.font = 'bold ' + size + 'px ' + FONT;
    ctx.textAlign = 'center';
    ctx.fillText('!', x, y);
    ctx.textAlign = 'left';
  }

  // Symbols, shared by the lanes and the legend.
  const SYMBOL = {
    signal(ctx, x, mid) {
      ctx.strokeStyle = COLOUR.signal;
      ctx.lineWidth = 1.3;
      ctx.beginPath();
      ctx.moveTo(x, mid + 8);
      ctx.lineTo(x, mid - 3);
      ctx.stroke();
      ctx.fillStyle = COLOUR.signal;
      ctx.beginPath();
      ctx.arc(x, mid - 5.5, 3.2, 0, 7);
      ctx.fill();
    },
    board(ctx, x, mid) {
      ctx.fillStyle = '#fff';
      ctx.strokeStyle = COLOUR.board;
      ctx.lineWidth = 1.6;
      ctx.fillRect(x - 3.5, mid - 3.5, 7, 7);
      ctx.strokeRect(x - 3.5, mid - 3.5, 7, 7);
    },
    indication(ctx, x, mid) {
      ctx.fillStyle = COLOUR.indication;
      polygon(ctx, [x, mid - 5.5, x + 4.5, mid, x, mid + 5.5, x - 4.5, mid]);
      ctx.fill();
    },
    warning(ctx, x, mid) {
      ctx.fillStyle = '#fff';
      ctx.strokeStyle = COLOUR.slowdown;
      ctx.lineWidth = 1.6;
      polygon(ctx, [x, mid - 7, x + 6, mid + 5, x - 6, mid + 5]);
      ctx.fill();
      ctx.stroke();
    },
    protection(ctx, x, mid, zero) {
      polygon(ctx, [x - 5, mid - 5, x + 5, mid - 5, x, mid + 5]);
      if (zero) {
        ctx.fillStyle = '#fff';
        ctx.fill();
        ctx.strokeStyle = COLOUR.protection;
        ctx.lineWidth = 1.5;
        ctx.stroke();
      } else {
        ctx.fillStyle = COLOUR.protection;
        ctx.fill();
      }
    },
    station(ctx, x, mid, call) {
      ctx.fillStyle = COLOUR.station;
      ctx.strokeStyle = COLOUR.station;
      ctx.lineWidth = 1.6;
      ctx.beginPath();
      if (call === 'start' || call === 'end') {
        ctx.rect(x - 4, mid - 4, 8, 8);
        ctx.fill();
      } else if (call === 'pass') {
        ctx.arc(x, mid, 3.6, 0, 7);
        ctx.fillStyle = '#fff';
        ctx.fill();
        ctx.stroke();
      } else {
        ctx.arc(x, mid, 4.2, 0, 7);
        ctx.fill();
      }
    },
    fault(ctx, x, mid) {
      ctx.fillStyle = COLOUR.fault;
      ctx.beginPath();
      ctx.arc(x, mid, 6.5, 0, 7);
      ctx.fill();
      bang(ctx, x, mid + 3.5, 10);
    },
    warn(ctx, x, mid) {
      ctx.fillStyle = COLOUR.warning;
      polygon(ctx, [x, mid - 7, x + 7, mid + 5.5, x - 7, mid + 5.5]);
      ctx.fill();
      bang(ctx, x, mid + 4, 9);
    },
  };

  const DRAW = {
    stations(ctx, lane) {
      const top = lane.top, mid = top + lane.height - 13;
      const rows = [labelRow(), labelRow()];
      const drawn = [];
      for (const st of stations) {
        const x = xOf(st.position);
        const visible = x >= LABEL_W - 60 && x <= LABEL_W + plotW + 60;
        if (st.start !== null && st.end !== null) {
          const x0 = Math.max(LABEL_W, xOf(st.start)), x1 = Math.min(LABEL_W + plotW, xOf(st.end));
          if (x1 > x0) {
            ctx.fillStyle = 'rgba(31, 95, 168, 0.28)';
            ctx.fillRect(x0, mid + 5, Math.max(1, x1 - x0), 4);
          }
        }
        if (!visible) continue;
        SYMBOL.station(ctx, x, mid, st.call);
        drawn.push(st.name);
        const text = st.name + (st.time !== null ? '  ' + clock(st.time) : '');
        ctx.fillStyle = COLOUR.station;
        ctx.font = '11px ' + FONT;
        if (!rows[0](ctx, text, x - 3, top + 13, 8)) rows[1](ctx, text, x - 3, top + 27, 8);
        target(x - 6, x + 6, top, top + lane.height, st.name + ' (entry ' + st.entry + '), ' + metreText(st.position) +
          (st.call ? '\n' + callText(st) : '') + (st.start !== null ? '\nplatform ' + fmtInt(st.start) + ' to ' + fmtInt(st.end) + ' m' : ''),
          st.stopCell !== null ? st.stopCell : itemCellAt(st.position));
      }
      state.drawn.stations = drawn;
    },
    speed(ctx, lane) {
      const top = lane.top + 4, height = lane.height - 8, high = SCALE.speed.high;
      valueLines(ctx, top, height, SCALE.speed, niceStep(high / 3));
      const drawnSlowdowns = [];
      const labels = labelRow();
      for (const sd of slowdowns) {
        const x0 = xOf(sd.start), x1 = Math.max(xOf(sd.end), x0 + 2);
        if (x1 < LABEL_W || x0 > LABEL_W + plotW) continue;
        const a = Math.max(LABEL_W, x0), b = Math.min(LABEL_W + plotW, x1);
        ctx.fillStyle = 'rgba(214, 40, 40, 0.12)';
        ctx.fillRect(a, top, b - a, height);
        const y = top + height - sd.speed / high * height;
        ctx.strokeStyle = COLOUR.slowdown;
        ctx.lineWidth = 2.5;
        ctx.beginPath();
        ctx.moveTo(a, y);
        ctx.lineTo(b, y);
        ctx.stroke();
        ctx.fillStyle = COLOUR.slowdown;
        ctx.font = 'bold 11px ' + FONT;
        labels(ctx, String(sd.speed), b + 3, y - 4, 3);
        drawnSlowdowns.push(sd.start);
      }
      state.drawn.slowdownSpeeds = drawnSlowdowns;
      drawProfile(ctx, PROFILE.speed, top, height, 0, high, COLOUR.speed);
    },
    gradient(ctx, lane) {
      const top = lane.top + 4, height = lane.height - 8, extent = SCALE.gradient.high;
      valueLines(ctx, top, height, SCALE.gradient, niceStep(extent));
      drawProfile(ctx, PROFILE.uphill, top, height, -extent, extent, COLOUR.uphill, 'rgba(200, 112, 42, 0.6)');
      drawProfile(ctx, PROFILE.downhill, top, height, -extent, extent, COLOUR.downhill, 'rgba(58, 134, 200, 0.6)');
      ctx.strokeStyle = '#888';
      ctx.lineWidth = 1;
      ctx.beginPath();
      ctx.moveTo(LABEL_W, top + height / 2 + 0.5);
      ctx.lineTo(LABEL_W + plotW, top + height / 2 + 0.5);
      ctx.stroke();
    },
    adhesion(ctx, lane) {
      const top = lane.top + 4, height = lane.height - 8, { low, high } = SCALE.adhesion;
      valueLines(ctx, top, height, SCALE.adhesion, niceStep((high - low) / 1.5));
      drawProfile(ctx, PROFILE.adhesion, top, height, low, high, COLOUR.adhesion);
    },
    curves(ctx, lane) {
      const mid = lane.top + lane.height / 2;
      ctx.strokeStyle = '#ddd';
      ctx.beginPath();
      ctx.moveTo(LABEL_W, mid + 0.5);
      ctx.lineTo(LABEL_W + plotW, mid + 0.5);
      ctx.stroke();
      // Curves are few (thousands at the most): a scan is cheap.
      let lastX = -1e9;
      ctx.font = '10px ' + FONT;
      for (const c of curves) {
        const x0 = xOf(c.start), x1 = Math.max(xOf(c.start + c.length), x0 + 1.5);
        if (x1 < LABEL_W || x0 > LABEL_W + plotW) continue;
        if (x1 - x0 < 1.6 && Math.abs(x0 - lastX) < 1) continue;
        lastX = x0;
        const h = 2 + 5 * (c.cls || 6) / 6;
        ctx.fillStyle = c.side > 0 ? COLOUR.rightCurve : COLOUR.leftCurve;
        const a = Math.max(LABEL_W, x0), b = Math.min(LABEL_W + plotW, x1);
        ctx.fillRect(a, c.side > 0 ? mid - h : mid + 1, b - a, h);
        // Its class and radius beyond the bar, where the curve is long enough.
        const label = 'class ' + (c.cls || '?') + ', R ' + fmtInt(c.radius) + ' m';
        if (b - a > ctx.measureText(label).width + 6) ctx.fillText(label, a + 2, c.side > 0 ? lane.top + 9 : lane.top + lane.height - 2);
        target(a - 2, b + 2, c.side > 0 ? mid - 12 : mid, c.side > 0 ? mid : mid + 12, curveText(c),
          clampCell(profileCellAt(c.start + 1)));
      }
    },
    signals(ctx, lane) {
      const mid = lane.top + lane.height / 2 + 1;
      const fine = pxPerCell() >= 6;
      if (fine) {
        // Approach marks: short ticks under the lane, the mark's number when there is room.
        const first = lowerBound(MARKED, Math.ceil(view.m0 / CELL)), last = lowerBound(MARKED, Math.floor(view.m1 / CELL) + 2);
        ctx.font = '9px ' + FONT;
        for (let i = first; i < last; i++) {
          const k = MARKED[i], x = xOf(itemMetre(k));
          ctx.fillStyle = '#9a9a9a';
          ctx.fillRect(x - 0.5, mid + 6, 1, 5);
          if (pxPerCell() >= 26) ctx.fillText(String(C.approachMark[k]), x + 2, mid + 11);
        }
      }
      const { list, first, last } = itemsInWindow(KIND.Signal, 8);
      const draw = thinned((x) => SYMBOL.signal(ctx, x, mid));
      let count = 0;
      for (let i = first; i < last; i++) {
        const k = list[i], x = xOf(itemMetre(k));
        if (draw(x)) target(x - 5, x + 5, lane.top, lane.top + lane.height, 'signal at ' + metreText(itemMetre(k)) +
          ', cell ' + k + '\nvalues ' + C.value1[k] + ' ' + C.value2[k] + ' ' + C.value3[k] + ' ' + C.value4[k] +
          (C.signalTime[k] ? ', time ' + C.signalTime[k] : ''), k);
        count++;
      }
      state.drawn.signals = count;
    },
    boards(ctx, lane) {
      const mid = lane.top + lane.height / 2;
      const { list, first, last } = itemsInWindow(KIND.SpeedBoard, 8);
      const row = labelRow();
      ctx.font = '9px ' + FONT;
      const draw = thinned((x, k) => {
        SYMBOL.board(ctx, x, mid);
        ctx.fillStyle = COLOUR.board;
        row(ctx, String(Math.trunc(C.value1[k] / 100) * 5), x + 6, mid - 3, 3);
      });
      for (let i = first; i < last; i++) {
        const k = list[i], x = xOf(itemMetre(k));
        if (draw(x, k)) target(x - 5, x + 5, lane.top, lane.top + lane.height, 'speed board at ' + metreText(itemMetre(k)) +
          '\ncategories a ' + speedPair(C.value1[k]) + ', b ' + speedPair(C.value2[k]) + ', c ' + speedPair(C.value3[k]) +
          ' km/h (left/right)', k);
      }
    },
    indication(ctx, lane) {
      const mid = lane.top + lane.height / 2;
      const { list, first, last } = itemsInWindow(KIND.IndicationBoard, 8);
      const row = labelRow();
      ctx.font = '10px ' + FONT;
      const texts = [];
      const draw = thinned((x, k) => {
        SYMBOL.indication(ctx, x, mid);
        const text = entryName(C.value1[k]);
        if (text && pxPerCell() > 0.3) {
          ctx.fillStyle = COLOUR.indication;
          row(ctx, text, x + 7, mid + 4, 6);
        }
      });
      for (let i = first; i < last; i++) {
        const k = list[i], x = xOf(itemMetre(k));
        const text = entryName(C.value1[k]);
        texts.push(text);
        if (draw(x, k)) target(x - 6, x + 6, lane.top, lane.top + lane.height, 'indication board at ' +
          metreText(itemMetre(k)) + '\n' + (text ? '“' + text + '”' : 'text in entry ' + C.value1[k]), k);
      }
      state.drawn.indicationTexts = texts;
    },
    slowdowns(ctx, lane) {
      const mid = lane.top + lane.height / 2;
      const runs = itemsInWindow(KIND.WarningRun, 4);
      ctx.strokeStyle = COLOUR.slowdown;
      ctx.lineWidth = 1;
      for (let i = runs.first; i < runs.last; i++) {
        const k = runs.list[i], x = xOf(itemMetre(k));
        ctx.beginPath();
        ctx.moveTo(x, mid - 4);
        ctx.lineTo(x, mid + 4);
        ctx.stroke();
        target(x - 3, x + 3, lane.top, lane.top + lane.height, 'warning run ' + C.value1[k] + ' of 4, cell ' + k, k);
      }
      const shown = [], boards = [];
      for (const sd of slowdowns) {
        const x0 = xOf(sd.start), x1 = Math.max(xOf(sd.end), x0 + 3);
        let wx = sd.warning !== null ? xOf(sd.warning) : x0;
        if (x1 < LABEL_W - 10 || Math.min(wx, x0) > LABEL_W + plotW + 10) continue;
        if (sd.warning !== null && wx < LABEL_W && x1 >= LABEL_W) {
          // Its warning board lies before the window: shown at the edge, with where it is.
          wx = LABEL_W + 9;
          ctx.fillStyle = COLOUR.slowdown;
          ctx.font = '10px ' + FONT;
          ctx.fillText('◀ its warning board: km ' + km(sd.warning) + ', ' + fmtInt(sd.start - sd.warning) + ' m before',
            wx + 10, mid - 7);
          hint(wx - 9, wx + 9, lane, sd.warning, 'warning board of the ' + sd.speed + ' km/h slow-down, ' +
            metreText(sd.warning) + ', before the window: click to go there', true);
        }
        if (sd.warning !== null) {
          ctx.strokeStyle = COLOUR.slowdown;
          ctx.lineWidth = 1;
          ctx.setLineDash([3, 2]);
          ctx.beginPath();
          ctx.moveTo(wx, mid);
          ctx.lineTo(x0, mid);
          ctx.stroke();
          ctx.setLineDash([]);
          SYMBOL.warning(ctx, wx, mid);
          boards.push(sd.warning);
          if (xOf(sd.warning) >= LABEL_W)
            target(wx - 7, wx + 7, lane.top, lane.top + lane.height, 'warning board of the ' + sd.speed +
              ' km/h slow-down, ' + metreText(sd.warning), itemCellAt(sd.warning));
        }
        ctx.fillStyle = COLOUR.slowdown;
        ctx.fillRect(x0, mid - 5, x1 - x0, 10);
        if (x1 - x0 > 30) {
          ctx.fillStyle = '#fff';
          ctx.font = 'bold 10px ' + FONT;
          ctx.fillText(sd.speed + ' km/h', x0 + 3, mid + 4);
        }
        shown.push(sd.start);
        target(x0 - 2, x1 + 2, lane.top, lane.top + lane.height, 'slow-down ' + sd.speed + ' km/h from ' +
          fmtInt(sd.start) + ' to ' + fmtInt(sd.end) + ' m', itemCellAt(sd.start));
      }
      state.drawn.slowdowns = shown;
      state.drawn.warningBoards = boards;
    },
    tunnels(ctx, lane) {
      const mid = lane.top + lane.height / 2;
      const runs = PROFILE.tunnel;
      const firstCell = Math.max(0, Math.floor(view.m0 / CELL) - 1), lastCell = Math.min(N - 1, Math.ceil(view.m1 / CELL) + 1);
      let i = Math.max(0, lowerBound(runs.starts, firstCell + 1) - 1);
      const end = lowerBound(runs.starts, lastCell + 1);
      ctx.font = '10px ' + FONT;
      let lastX = -1e9;
      for (; i < end; i++) {
        if (!runs.values[i]) continue;
        const from = runs.starts[i] * CELL, to = (i + 1 < runs.starts.length ? runs.starts[i + 1] : N) * CELL;
        const x0 = Math.max(LABEL_W, xOf(from)), x1 = Math.min(LABEL_W + plotW, Math.max(xOf(to), xOf(from) + 2));
        if (x1 < lastX + 0.5) continue;
        lastX = x1;
        ctx.fillStyle = COLOUR.tunnel;
        ctx.fillRect(x0, mid - 6, x1 - x0, 12);
        if (x1 - x0 > 50) {
          ctx.fillStyle = '#fff';
          ctx.fillText('type ' + runs.values[i], x0 + 4, mid + 4);
        }
        target(x0, x1, lane.top, lane.top + lane.height, 'tunnel type ' + runs.values[i] + ' from ' + fmtInt(from) +
          ' to ' + fmtInt(to) + ' m', clampCell(runs.starts[i]));
      }
      if (pxPerCell() >= 6) {
        const marks = itemsInWindow(KIND.MountainMark, 4);
        ctx.fillStyle = '#fff';
        for (let j = marks.first; j < marks.last; j++) {
          const x = xOf(itemMetre(marks.list[j]));
          ctx.fillRect(x - 1, mid - 3, 2, 6);
        }
      }
    },
    protection(ctx, lane) {
      const mid = lane.top + lane.height / 2;
      const shown = [];
      ctx.font = '9px ' + FONT;
      for (const kind of [KIND.LimitPoint, KIND.LimitPointZero]) {
        const { list, first, last } = itemsInWindow(kind, 8);
        const row = labelRow();
        const draw = thinned((x, k) => {
          SYMBOL.protection(ctx, x, mid, kind === KIND.LimitPointZero);
          if (kind === KIND.LimitPoint && pxPerCell() >= 14) {
            ctx.fillStyle = COLOUR.protection;
            row(ctx, String(C.value1[k]), x + 6, mid + 4, 2);
          }
        });
        for (let i = first; i < last; i++) {
          const k = list[i], x = xOf(itemMetre(k));
          shown.push(k);
          if (draw(x, k)) target(x - 6, x + 6, lane.top, lane.top + lane.height, (kind === KIND.LimitPointZero
            ? 'limit point (zero)' : 'protection point ' + C.value1[k] + ' km/h') + ' in cell ' + k + ', ' +
            metreText(itemMetre(k)), k);
        }
      }
      state.drawn.protectionPoints = shown;
    },
    faults(ctx, lane) {
      const mid = lane.top + lane.height / 2;
      let count = 0;
      const place = (list, symbol, word) => {
        for (const f of list) {
          if (f.metre === null || f.metre === undefined) continue;
          const x = xOf(f.metre);
          if (x < LABEL_W - 8 || x > LABEL_W + plotW + 8) continue;
          symbol(ctx, x, mid);
          count++;
          target(x - 7, x + 7, lane.top, lane.top + lane.height, faultWhere(f) + ': ' + word + f.message,
            f.cell !== null && f.cell !== undefined ? f.cell : itemCellAt(f.metre));
        }
      };
      place(warnings, SYMBOL.warn, 'warning: ');
      place(faults, SYMBOL.fault, '');
      state.drawn.faults = count;
    },
    cells(ctx, lane) {
      const top = lane.top + 3, height = lane.height - 6;
      const ppc = pxPerCell();
      const kFirst = clampCell(itemCellAt(view.m0) - 1), kLast = clampCell(itemCellAt(view.m1) + 1);
      if (ppc >= 3) {
        for (let k = kFirst; k <= kLast; k++) {
          const x0 = xOf(itemMetre(k) - CELL / 2), x1 = xOf(itemMetre(k) + CELL / 2);
          ctx.fillStyle = C.kind[k] ? '#dfe7f3' : k % 2 ? '#f3f3f3' : '#e9e9e9';
          ctx.fillRect(x0, top, x1 - x0, height);
          if (ppc >= 8) {
            ctx.fillStyle = '#fff';
            ctx.fillRect(Math.round(x1) - 0.5, top, 1, height);
          }
        }
        // Indices where they fit, on a round step.
        ctx.font = '10px ' + FONT;
        ctx.fillStyle = '#444';
        ctx.textAlign = 'center';
        const widest = ctx.measureText(String(cellCount)).width + 8;
        const every = niceStep(Math.max(1, widest / ppc));
        let labels = 0;
        for (let k = Math.ceil(kFirst / every) * every; k <= kLast; k += every, labels++)
          ctx.fillText(String(k), xOf(itemMetre(k)), top + height - 5);
        state.drawn.cellLabels = labels;
        state.drawn.cellBoxes = ppc >= 8;
        ctx.textAlign = 'left';
      } else {
        ctx.fillStyle = '#eeeeee';
        ctx.fillRect(LABEL_W, top, plotW, height);
        ctx.fillStyle = '#666';
        ctx.font = '10px ' + FONT;
        ctx.fillText('cells ' + kFirst + ' to ' + kLast + ' (' + fmtInt(kLast - kFirst + 1) + '): zoom in to see each one',
          LABEL_W + 6, top + height - 6);
      }
    },
    axis(ctx, lane) {
      const top = lane.top;
      ctx.strokeStyle = '#333';
      ctx.lineWidth = 1;
      ctx.beginPath();
      ctx.moveTo(LABEL_W, top + 0.5);
      ctx.lineTo(LABEL_W + plotW, top + 0.5);
      ctx.stroke();
      const step = niceStep(span() / Math.max(2, plotW / 95));
      const digits = Math.max(0, Math.min(3, -Math.floor(Math.log10(step / 1000) + 1e-9)));
      ctx.font = '11px ' + FONT;
      ctx.textAlign = 'center';
      ctx.fillStyle = '#222';
      for (let m = Math.ceil(view.m0 / step) * step; m <= view.m1; m += step) {
        const x = Math.round(xOf(m)) + 0.5;
        ctx.beginPath();
        ctx.moveTo(x, top);
        ctx.lineTo(x, top + 5);
        ctx.stroke();
        ctx.fillText(km(m, digits), x, top + 17);
      }
      ctx.textAlign = 'left';
    },
  };

  // The nearest item of some kinds beyond each end of the window, as a small
  // arrow with its kilometre at the lane's end; a click goes there.
  function edgeHints(ctx, lane, kindsOfLane) {
    if (span() > 50000) return;
    const mid = lane.top + lane.height / 2;
    let before = null, after = null;
    for (const kind of kindsOfLane) {
      const list = ITEMS[kind] || [];
      const i = lowerBound(list, Math.ceil(view.m0 / CELL) + 1);
      if (i > 0) before = Math.max(before === null ? -Infinity : before, itemMetre(list[i - 1]));
      const j = lowerBound(list, Math.floor(view.m1 / CELL) + 2);
      if (j < list.length) after = Math.min(after === null ? Infinity : after, itemMetre(list[j]));
    }
    ctx.font = '9px ' + FONT;
    // In the lane's top corner, on a light ground, clear of the marks' middle.
    const label = (text, x) => {
      const w = ctx.measureText(text).width;
      ctx.fillStyle = 'rgba(244, 244, 242, 0.9)';
      ctx.fillRect(x - 2, lane.top + 1, w + 4, 10);
      ctx.fillStyle = '#8a8a8a';
      ctx.fillText(text, x, lane.top + 9);
      return w;
    };
    if (before !== null) {
      const w = label('◀ ' + km(before, 2), LABEL_W + 2);
      hint(LABEL_W, LABEL_W + w + 4, lane, before, 'the nearest before the window: ' + metreText(before) +
        '; click to go there');
    }
    if (after !== null) {
      const text = km(after, 2) + ' ▶';
      const w = ctx.measureText(text).width;
      label(text, LABEL_W + plotW - w - 2);
      hint(LABEL_W + plotW - w - 4, LABEL_W + plotW, lane, after, 'the nearest after the window: ' + metreText(after) +
        '; click to go there');
    }
    state.drawn.hints = state.drawn.hints || {};
    state.drawn.hints[lane.id] = { before, after };
  }
  // A click target that moves the window to `metre`: the lane's top corner,
  // or all of its height.
  function hint(x0, x1, lane, metre, text, wholeLane) {
    targets.push({ x0, x1, y0: lane.top, y1: lane.top + (wholeLane ? lane.height : 12), text, cell: null, go: metre });
  }

  function faultWhere(f) {
    const file = f.file >= 0 && f.file < files.length ? files[f.file] : '';
    if (file && f.line > 0) return file + ':' + f.line;
    if (f.cell !== null && f.cell !== undefined) return 'placement pass, cell ' + f.cell;
    return file || 'scengen';
  }

  const HINTED = {
    signals: [KIND.Signal], boards: [KIND.SpeedBoard], indication: [KIND.IndicationBoard],
    slowdowns: [KIND.SlowdownStart], protection: [KIND.LimitPoint, KIND.LimitPointZero],
  };

  function drawLanes() {
    const width = lanesBox.clientWidth;
    plotW = Math.max(100, width - LABEL_W - RIGHT_PAD);
    lanesBox.style.height = lanesHeight + 'px';
    const ctx = prepare(lanesCanvas, width, lanesHeight);
    targets = [];
    state.drawn = {};
    const gridTop = LANES[1].top, gridBottom = LANES[LANES.length - 1].top;

    // Kilometre grid, the stretch past the route's end, station guides.
    const step = niceStep(span() / Math.max(2, plotW / 95));
    ctx.strokeStyle = COLOUR.grid;
    ctx.lineWidth = 1;
    ctx.beginPath();
    for (let m = Math.ceil(view.m0 / step) * step; m <= view.m1; m += step) {
      const x = Math.round(xOf(m)) + 0.5;
      ctx.moveTo(x, gridTop);
      ctx.lineTo(x, gridBottom);
    }
    ctx.stroke();
    if (routeLength < view.m1) {
      const x = Math.max(LABEL_W, xOf(routeLength));
      ctx.fillStyle = COLOUR.beyond;
      ctx.fillRect(x, 0, LABEL_W + plotW - x, lanesHeight - LANES[LANES.length - 1].height);
      ctx.fillStyle = '#666';
      ctx.font = 'italic 10px ' + FONT;
      if (LABEL_W + plotW - x > 150) ctx.fillText('past the route\'s end (km ' + km(routeLength) + ')', x + 6, gridTop - 4);
      ctx.strokeStyle = '#777';
      ctx.setLineDash([4, 3]);
      ctx.beginPath();
      ctx.moveTo(Math.round(x) + 0.5, 0);
      ctx.lineTo(Math.round(x) + 0.5, gridBottom);
      ctx.stroke();
      ctx.setLineDash([]);
    }
    ctx.strokeStyle = '#c3d3ea';
    ctx.setLineDash([2, 4]);
    ctx.beginPath();
    for (const st of stations) {
      const x = Math.round(xOf(st.position)) + 0.5;
      if (x < LABEL_W || x > LABEL_W + plotW) continue;
      ctx.moveTo(x, LANES[0].top + LANES[0].height - 8);
      ctx.lineTo(x, gridBottom);
    }
    ctx.stroke();
    ctx.setLineDash([]);

    // Cell boundaries, once cells are wide enough to tell apart: between the
    // items' metres in the item lanes, at every 50 m in the profile lanes.
    if (pxPerCell() >= 16) {
      ctx.strokeStyle = '#e3e3e3';
      ctx.lineWidth = 1;
      ctx.beginPath();
      for (const lane of LANES) {
        if (lane.id === 'axis' || lane.id === 'cells' || lane.id === 'stations') continue;
        const shift = lane.rule === 'profile' ? 0 : CELL / 2;
        for (let m = Math.floor(view.m0 / CELL) * CELL + shift; m <= view.m1 + CELL; m += CELL) {
          const x = Math.round(xOf(m)) + 0.5;
          if (x < LABEL_W || x > LABEL_W + plotW) continue;
          ctx.moveTo(x, lane.top + 2);
          ctx.lineTo(x, lane.top + lane.height - 2);
        }
      }
      ctx.stroke();
    }

    // The selected cell: its item's 50 m in the item lanes, where its
    // profiles hold in the profile lanes.
    if (view.cell !== null) {
      const k = view.cell;
      for (const lane of LANES) {
        if (lane.id === 'axis') continue;
        const from = lane.rule === 'profile' ? k * CELL : itemMetre(k) - CELL / 2;
        const x0 = xOf(from), x1 = Math.max(xOf(from + CELL), x0 + 2);
        ctx.fillStyle = 'rgba(31, 95, 168, 0.13)';
        ctx.fillRect(x0, lane.top, x1 - x0, lane.height);
      }
    }

    for (const lane of LANES) {
      ctx.save();
      ctx.beginPath();
      ctx.rect(LABEL_W - 8, lane.top, plotW + 9, lane.height);
      ctx.clip();
      ctx.font = '11px ' + FONT;
      DRAW[lane.id](ctx, lane);
      if (HINTED[lane.id]) edgeHints(ctx, lane, HINTED[lane.id]);
      ctx.restore();
      valueNumbers(ctx, lane);
      if (lane.id === 'curves') {
        ctx.fillStyle = '#999';
        ctx.font = '9px ' + FONT;
        ctx.textAlign = 'right';
        ctx.fillText('right', LABEL_W - 5, lane.top + lane.height / 2 - 3);
        ctx.fillText('left', LABEL_W - 5, lane.top + lane.height / 2 + 10);
        ctx.textAlign = 'left';
      } else if (lane.id === 'axis') {
        ctx.fillStyle = '#555';
        ctx.font = '11px ' + FONT;
        ctx.fillText('km', LABEL_W - 44, lane.top + 17);
      }
      if (lane.id !== 'axis' && lane.id !== 'speed' && lane.id !== 'gradient' && lane.id !== 'adhesion' &&
          lane.id !== 'stations') {
        ctx.strokeStyle = '#eeeeee';
        ctx.beginPath();
        ctx.moveTo(LABEL_W, lane.top + lane.height - 0.5);
        ctx.lineTo(LABEL_W + plotW, lane.top + lane.height - 0.5);
        ctx.stroke();
      }
      if (lane.title) {
        ctx.fillStyle = '#222';
        ctx.font = (lane.unit || lane.id === 'stations' || lane.id === 'adhesion' ? 'bold ' : '') + '12px ' + FONT;
        ctx.textAlign = 'left';
        ctx.fillText(lane.title, 6, lane.top + Math.min(lane.height / 2 + 4, 18));
        if (lane.unit) {
          ctx.font = '10px ' + FONT;
          ctx.fillStyle = '#777';
          ctx.fillText(lane.unit, 6, lane.top + 31);
        }
      }
    }
    // The panels' frames.
    ctx.strokeStyle = '#cfcfcf';
    for (const id of ['speed', 'gradient', 'adhesion']) {
      const lane = LANES.find((l) => l.id === id);
      ctx.strokeRect(LABEL_W + 0.5, lane.top + 3.5, plotW - 1, lane.height - 7);
    }
  }

  // ----- the overview of the whole route -----

  function drawOverview() {
    const box = overviewCanvas.parentElement;
    const width = box.clientWidth, height = box.clientHeight;
    const ctx = prepare(overviewCanvas, width, height);
    const w = Math.max(100, width - LABEL_W - RIGHT_PAD);
    const x = (m) => LABEL_W + m / axisEnd * w;
    ctx.fillStyle = '#fff';
    ctx.fillRect(LABEL_W, 2, w, height - 4);
    // The speed limit as a light area, stations as ticks.
    let high = 20;
    for (const v of PROFILE.speed.values) high = Math.max(high, v);
    ctx.fillStyle = 'rgba(27, 127, 59, 0.22)';
    ctx.beginPath();
    ctx.moveTo(x(0), height - 2);
    const runs = PROFILE.speed;
    const stride = Math.max(1, Math.floor(runs.starts.length / (w * 2)));
    for (let i = 0; i < runs.starts.length; i += stride) {
      const y = height - 2 - runs.values[i] / high * (height - 8);
      ctx.lineTo(x(runs.starts[i] * CELL), y);
      const next = i + stride < runs.starts.length ? runs.starts[i + stride] : N;
      ctx.lineTo(x(next * CELL), y);
    }
    ctx.lineTo(x(N * CELL), height - 2);
    ctx.closePath();
    ctx.fill();
    ctx.fillStyle = COLOUR.station;
    for (const st of stations) ctx.fillRect(Math.round(x(st.position)), 4, 1, height - 8);
    if (routeLength < axisEnd) {
      ctx.fillStyle = COLOUR.beyond;
      ctx.fillRect(x(routeLength), 2, x(axisEnd) - x(routeLength), height - 4);
    }
    ctx.strokeStyle = '#cfcfcf';
    ctx.strokeRect(LABEL_W + 0.5, 2.5, w - 1, height - 5);
    const a = x(view.m0), b = Math.max(x(view.m1), a + 3);
    ctx.fillStyle = 'rgba(31, 95, 168, 0.18)';
    ctx.fillRect(a, 1, b - a, height - 2);
    ctx.strokeStyle = COLOUR.select;
    ctx.lineWidth = 2;
    ctx.strokeRect(a, 1, b - a, height - 2);
    ctx.fillStyle = '#222';
    ctx.font = '12px ' + FONT;
    ctx.fillText('Whole route', 6, height / 2 + 4);
    overviewCanvas.dataset.width = String(w);
  }

  // ----- the plan view -----

  // The plan point at metre m, between the stored points.
  function planPoint(m) {
    if (!PLAN) return null;
    const j = Math.max(0, Math.min(PLAN.count - 1, lowerBound(PLAN.m, m)));
    if (j === 0 || PLAN.m[j] === m) return [PLAN.x[j], PLAN.y[j]];
    const a = PLAN.m[j - 1], b = PLAN.m[j], t = b > a ? (Math.min(m, b) - a) / (b - a) : 0;
    return [PLAN.x[j - 1] + (PLAN.x[j] - PLAN.x[j - 1]) * t, PLAN.y[j - 1] + (PLAN.y[j] - PLAN.y[j - 1]) * t];
  }

  function drawPlan() {
    const box = planCanvas.parentElement;
    const width = box.clientWidth, height = box.clientHeight;
    const ctx = prepare(planCanvas, width, height);
    ctx.fillStyle = '#222';
    ctx.font = 'bold 13px ' + FONT;
    ctx.fillText('Plan view', 10, 20);
    ctx.font = '11px ' + FONT;
    ctx.fillStyle = '#777';
    ctx.fillText('turned so that the window runs left to right, like the lanes', 88, 20);
    if (!PLAN) {
      ctx.font = '13px ' + FONT;
      ctx.fillStyle = '#777';
      ctx.textAlign = 'center';
      ctx.fillText('no plan: give the line data file (ROUTE_linea.dat) or the two description files', width / 2, height / 2);
      ctx.textAlign = 'left';
      return;
    }
    const m0 = Math.max(0, Math.min(view.m0, PLAN.last)), m1 = Math.max(0, Math.min(view.m1, PLAN.last));
    // Turned so that the window runs left to right, like the lanes under it.
    const p0 = planPoint(m0), p1 = planPoint(m1);
    const chord = Math.hypot(p1[0] - p0[0], p1[1] - p0[1]);
    const turn = chord > 1 ? Math.atan2(p1[1] - p0[1], p1[0] - p0[0]) : 0;
    const cos = Math.cos(-turn), sin = Math.sin(-turn);
    const rx = (x, y) => x * cos - y * sin, ry = (x, y) => x * sin + y * cos;
    // The window's points, at most a few thousand.
    const j0 = Math.max(0, lowerBound(PLAN.m, m0) - 1), j1 = Math.min(PLAN.count - 1, lowerBound(PLAN.m, m1));
    const stride = Math.max(1, Math.floor((j1 - j0) / 3000));
    let minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
    const extend = (p) => {
      const X = rx(p[0], p[1]), Y = ry(p[0], p[1]);
      minX = Math.min(minX, X); maxX = Math.max(maxX, X); minY = Math.min(minY, Y); maxY = Math.max(maxY, Y);
    };
    extend(p0);
    extend(p1);
    for (let j = j0; j <= j1; j += stride) extend([PLAN.x[j], PLAN.y[j]]);
    // The whole route in a corner, when the window is a part of it: the
    // window's plan keeps clear of it.
    const inset = insetBox(width, height, m1 - m0);
    const pad = 46, top = 34, right = inset ? inset.w + 24 : pad;
    const spanX = Math.max(maxX - minX, 1), spanY = Math.max(maxY - minY, 1);
    const scale = Math.min((width - pad - right) / spanX, (height - top - pad) / spanY);
    const ox = pad + (width - pad - right - spanX * scale) / 2, oy = top + (height - top - pad - spanY * scale) / 2;
    const px = (x, y) => ox + (rx(x, y) - minX) * scale;
    const py = (x, y) => oy + (maxY - ry(x, y)) * scale;
    const at = (m) => {
      const p = planPoint(m);
      return [px(p[0], p[1]), py(p[0], p[1])];
    };
    // Track beyond the window, faint, as far as it shows.
    // Labels go where they cover neither the track nor each other.
    const taken = [{ x0: 0, y0: 0, x1: 460, y1: 28 }, { x0: width - 80, y0: 0, x1: width, y1: 80 },
      { x0: 0, y0: height - 28, x1: 240, y1: height }];
    if (inset) taken.push({ x0: inset.x - 4, y0: inset.y - 4, x1: width, y1: height });
    const free = (b) => b.x0 >= 2 && b.x1 <= width - 2 && b.y0 >= 2 && b.y1 <= height - 2 &&
      !taken.some((o) => b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1);
    const placeLabel = (text, x, y, font, colour) => {
      ctx.font = font;
      const w = ctx.measureText(text).width, h = 12;
      const options = [[8, -h / 2], [-8 - w, -h / 2], [-w / 2, -10 - h], [-w / 2, 10], [6, -8 - h], [6, 8],
        [-6 - w, -8 - h], [-6 - w, 8], [-w / 2, -24 - h], [-w / 2, 24]];
      for (const [dx, dy] of options) {
        const box = { x0: x + dx, y0: y + dy, x1: x + dx + w, y1: y + dy + h };
        if (!free(box)) continue;
        taken.push(box);
        ctx.fillStyle = colour;
        ctx.fillText(text, box.x0, box.y1 - 2);
        return true;
      }
      return false;
    };
    const path = (from, to, style, lineWidth, obstacle) => {
      const a = Math.max(0, lowerBound(PLAN.m, from) - 1), b = Math.min(PLAN.count - 1, lowerBound(PLAN.m, to));
      const s = Math.max(1, Math.floor((b - a) / 4000));
      ctx.strokeStyle = style;
      ctx.lineWidth = lineWidth;
      ctx.lineJoin = 'round';
      ctx.beginPath();
      let lastX = -1e9, lastY = -1e9;
      const point = (x, y, first) => {
        if (first) ctx.moveTo(x, y); else ctx.lineTo(x, y);
        if (obstacle && Math.hypot(x - lastX, y - lastY) >= 4) {
          taken.push({ x0: x - 3, y0: y - 3, x1: x + 3, y1: y + 3 });
          lastX = x;
          lastY = y;
        }
      };
      let p = at(from);
      point(p[0], p[1], true);
      for (let j = a + 1; j < b; j += s) {
        if (PLAN.m[j] <= from || PLAN.m[j] >= to) continue;
        point(px(PLAN.x[j], PLAN.y[j]), py(PLAN.x[j], PLAN.y[j]), false);
      }
      p = at(to);
      point(p[0], p[1], false);
      ctx.stroke();
    };
    const s = m1 - m0;
    if (m0 > 0) path(Math.max(0, m0 - 3 * s), m0, '#c9c9c9', 2);
    if (m1 < PLAN.last) path(m1, Math.min(PLAN.last, m1 + 3 * s), '#c9c9c9', 2);
    // Tunnels and slow-downs along the track, under it.
    const runs = PROFILE.tunnel;
    for (let i = 0; i < runs.starts.length; i++) {
      if (!runs.values[i]) continue;
      const from = runs.starts[i] * CELL, to = (i + 1 < runs.starts.length ? runs.starts[i + 1] : N) * CELL;
      if (to < m0 || from > m1) continue;
      path(Math.max(from, m0), Math.min(to, m1), 'rgba(85, 85, 85, 0.55)', 9);
    }
    for (const sd of slowdowns) {
      if (sd.end < m0 || sd.start > m1) continue;
      path(Math.max(sd.start, m0), Math.min(sd.end, m1), 'rgba(214, 40, 40, 0.5)', 9);
    }
    // The window's track: black up to the route's end, grey past it, where
    // the plan runs on straight with the grid.
    const end = Math.min(m1, routeLength);
    if (end > m0) path(m0, end, COLOUR.track, 2.4, true);
    if (m1 > Math.max(m0, routeLength)) {
      ctx.setLineDash([6, 4]);
      path(Math.max(m0, routeLength), m1, '#9a9a9a', 2, true);
      ctx.setLineDash([]);
    }

    // Cell boundaries, where cells are wide enough to see.
    const cellPx = CELL * scale;
    if (cellPx >= 6 && m1 > m0) {
      ctx.strokeStyle = '#999';
      ctx.lineWidth = 1;
      ctx.beginPath();
      for (let k = Math.ceil((m0 + CELL / 2) / CELL); (k - 0.5) * CELL <= m1; k++) {
        const m = (k - 0.5) * CELL;  // between the items of cells k and k + 1
        const a = at(m), b = at(Math.min(PLAN.last, m + 1));
        const dx = b[0] - a[0], dy = b[1] - a[1], l = Math.hypot(dx, dy) || 1;
        ctx.moveTo(a[0] - dy / l * 6, a[1] + dx / l * 6);
        ctx.lineTo(a[0] + dy / l * 6, a[1] - dx / l * 6);
      }
      ctx.stroke();
    }
    // Kilometre marks.
    const inWindow = (m) => m >= m0 && m <= m1;
    const kmStep = niceStep(Math.max(s, 100) / 8);
    const kmMarks = [];
    for (let m = Math.ceil(m0 / kmStep) * kmStep; m <= m1; m += kmStep) {
      const p = at(m);
      ctx.fillStyle = '#888';
      ctx.beginPath();
      ctx.arc(p[0], p[1], 2.2, 0, 7);
      ctx.fill();
      kmMarks.push([m, p]);
    }
    // Signals, when there is room for them, then stations with their names.
    if (s <= 40000) {
      const sig = itemsInWindow(KIND.Signal, 0);
      ctx.fillStyle = COLOUR.signal;
      for (let i = sig.first; i < sig.last; i++) {
        const p = at(itemMetre(sig.list[i]));
        ctx.beginPath();
        ctx.arc(p[0], p[1], 2.6, 0, 7);
        ctx.fill();
      }
    }
    const shown = stations.filter((st) => inWindow(st.position));
    for (const st of shown) {
      const p = at(st.position);
      ctx.fillStyle = st.call === 'pass' ? '#fff' : COLOUR.station;
      ctx.strokeStyle = st.call === 'pass' ? COLOUR.station : '#fff';
      ctx.lineWidth = 1.8;
      ctx.beginPath();
      ctx.arc(p[0], p[1], st.call === 'pass' ? 4 : 5, 0, 7);
      ctx.fill();
      ctx.stroke();
      taken.push({ x0: p[0] - 6, y0: p[1] - 6, x1: p[0] + 6, y1: p[1] + 6 });
    }
    for (const st of shown) {
      const p = at(st.position);
      placeLabel(st.name, p[0], p[1], '12px ' + FONT, COLOUR.station);
    }
    for (const [m, p] of kmMarks) placeLabel('km ' + km(m), p[0], p[1], '10px ' + FONT, '#888');
    if (view.cell !== null) {
      const m = itemMetre(view.cell);
      if (inWindow(m)) {
        const p = at(m);
        ctx.strokeStyle = COLOUR.select;
        ctx.lineWidth = 2.5;
        ctx.beginPath();
        ctx.arc(p[0], p[1], 9, 0, 7);
        ctx.stroke();
      }
    }
    // Scale bar and north arrow.
    let bar = niceStep((width - 2 * pad) / scale / 6);
    if (bar * scale > width / 4) bar /= 2;
    ctx.strokeStyle = '#333';
    ctx.lineWidth = 3;
    ctx.beginPath();
    ctx.moveTo(14, height - 14);
    ctx.lineTo(14 + bar * scale, height - 14);
    ctx.stroke();
    ctx.fillStyle = '#333';
    ctx.font = '11px ' + FONT;
    ctx.fillText(bar >= 1000 ? km(bar) + ' km' : fmtInt(bar) + ' m', 22 + bar * scale, height - 10);
    const nx = width - 44, ny = 48, ux = Math.sin(turn), uy = -Math.cos(turn);
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.moveTo(nx - ux * 12, ny - uy * 12);
    ctx.lineTo(nx + ux * 14, ny + uy * 14);
    ctx.stroke();
    ctx.beginPath();
    ctx.moveTo(nx + ux * 16, ny + uy * 16);
    ctx.lineTo(nx + ux * 7 - uy * 5, ny + uy * 7 + ux * 5);
    ctx.lineTo(nx + ux * 7 + uy * 5, ny + uy * 7 - ux * 5);
    ctx.closePath();
    ctx.fill();
    ctx.font = 'bold 11px ' + FONT;
    ctx.textAlign = 'center';
    ctx.fillText('N', nx + ux * 26, ny + uy * 26 + 4);
    ctx.textAlign = 'left';
    if (inset) drawInset(ctx, inset);
  }

  // Where the whole route goes in the plan's corner; null when the window
  // shows most of it anyway or the panel is too small.
  function insetBox(width, height, windowMetres) {
    const w = Math.min(190, width / 5), h = Math.min(130, height - 70);
    if (windowMetres > 0.6 * PLAN.last || w < 60 || h < 40) return null;
    return { x: width - w - 12, y: height - h - 12, w, h };
  }

  // The whole route, north up, in a corner, with the window on it.
  function drawInset(ctx, box) {
    const w = box.w, h = box.h, x0 = box.x, y0 = box.y;
    let minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
    const stride = Math.max(1, Math.floor(PLAN.count / 600));
    for (let j = 0; j < PLAN.count; j += stride) {
      minX = Math.min(minX, PLAN.x[j]); maxX = Math.max(maxX, PLAN.x[j]);
      minY = Math.min(minY, PLAN.y[j]); maxY = Math.max(maxY, PLAN.y[j]);
    }
    const scale = Math.min((w - 12) / Math.max(1, maxX - minX), (h - 12) / Math.max(1, maxY - minY));
    const ox = x0 + (w - (maxX - minX) * scale) / 2, oy = y0 + (h - (maxY - minY) * scale) / 2;
    const px = (x) => ox + (x - minX) * scale, py = (y) => oy + (maxY - y) * scale;
    ctx.fillStyle = '#fff';
    ctx.strokeStyle = '#d0d0d0';
    ctx.lineWidth = 1;
    ctx.fillRect(x0, y0, w, h);
    ctx.strokeRect(x0 + 0.5, y0 + 0.5, w - 1, h - 1);
    const line = (from, to, style, lw) => {
      ctx.strokeStyle = style;
      ctx.lineWidth = lw;
      ctx.beginPath();
      const a = Math.max(0, lowerBound(PLAN.m, from) - 1), b = Math.min(PLAN.count - 1, lowerBound(PLAN.m, to));
      const s = Math.max(1, Math.floor((b - a) / 600));
      ctx.moveTo(px(PLAN.x[a]), py(PLAN.y[a]));
      for (let j = a + s; j < b; j += s) ctx.lineTo(px(PLAN.x[j]), py(PLAN.y[j]));
      ctx.lineTo(px(PLAN.x[b]), py(PLAN.y[b]));
      ctx.stroke();
    };
    line(0, PLAN.last, '#9a9a9a', 1.5);
    const a = Math.max(0, view.m0), b = Math.min(PLAN.last, view.m1);
    if (b > a) line(a, b, COLOUR.select, 4);
    const p = planPoint(Math.max(0, Math.min(PLAN.last, (view.m0 + view.m1) / 2)));
    ctx.strokeStyle = COLOUR.select;
    ctx.lineWidth = 1.5;
    ctx.beginPath();
    ctx.arc(px(p[0]), py(p[1]), 6, 0, 7);
    ctx.stroke();
  }

  // ----- one frame -----

  let frame = 0;
  function schedule() {
    if (!frame) frame = requestAnimationFrame(draw);
  }
  function draw() {
    frame = 0;
    const started = performance.now();
    drawLanes();
    const lanesDone = performance.now();
    drawOverview();
    drawPlan();
    const planDone = performance.now();
    renderWindowText();
    const took = performance.now() - started;
    state.lastFrame = { lanes: lanesDone - started, plan: planDone - lanesDone, text: started + took - planDone };
    state.frames.push(took);
    if (state.frames.length > 400) state.frames.shift();
    if (state.readyAt === null) {
      state.readyAt = performance.now();
      document.documentElement.dataset.ready = 'true';
    }
  }

  function renderWindowText() {
    const s = span();
    const digits = s < 2000 ? 3 : s < 20000 ? 2 : 1;
    document.getElementById('window-text').textContent = 'km ' + km(view.m0, digits) + ' – ' + km(view.m1, digits) +
      '  (' + (s < 2000 ? fmtInt(s) + ' m' : km(s, 1) + ' km') + ', ' + fmtInt(s / CELL) + ' cells)';
    // What the window holds, in words: also what a test or a screen reader reads.
    const count = (kind) => { const r = itemsInWindow(kind, 0); return r.last - r.first; };
    const sdIn = slowdowns.filter((sd) => sd.end >= view.m0 && sd.start <= view.m1);
    const wbIn = slowdowns.filter((sd) => sd.warning !== null && sd.warning >= view.m0 && sd.warning <= view.m1);
    const stIn = stations.filter((st) => st.position >= view.m0 && st.position <= view.m1);
    const parts = [];
    const say = (n, one, many) => { if (n) parts.push(n + ' ' + (n === 1 ? one : many)); };
    say(stIn.length, 'station', 'stations');
    say(count(KIND.Signal), 'signal', 'signals');
    say(count(KIND.SpeedBoard), 'speed board', 'speed boards');
    say(count(KIND.IndicationBoard), 'indication board', 'indication boards');
    say(sdIn.length, 'slow-down', 'slow-downs');
    say(wbIn.length, 'warning board', 'warning boards');
    say(count(KIND.LimitPoint) + count(KIND.LimitPointZero), 'protection point', 'protection points');
    const fIn = faults.filter((f) => f.metre !== null && f.metre >= view.m0 && f.metre <= view.m1).length;
    const wIn = warnings.filter((f) => f.metre !== null && f.metre >= view.m0 && f.metre <= view.m1).length;
    say(fIn, 'fault', 'faults');
    say(wIn, 'warning', 'warnings');
    const el = document.getElementById('in-view');
    el.textContent = 'In the window: ' + (parts.length ? parts.join(', ') : 'no item') + '.' +
      (stIn.length && stIn.length <= 3 ? ' ' + stIn.map((st) => st.name).join(', ') + '.' : '');
  }

  // ----- the side panel -----

  function el(tag, text, className) {
    const node = document.createElement(tag);
    if (text !== undefined && text !== null) node.textContent = String(text);
    if (className) node.className = className;
    return node;
  }
  function showTab(name) {
    for (const button of document.querySelectorAll('#tabs button'))
      button.setAttribute('aria-selected', String(button.dataset.tab === name));
    for (const section of document.querySelectorAll('.tab')) section.hidden = section.id !== 'tab-' + name;
  }

  function goToMetre(m, cell) {
    if (cell !== null && cell !== undefined) {
      view.cell = clampCell(cell);
      renderCell();
    }
    centreOn(m, span() > 4000 ? 2000 : span());
  }

  function recordBox(r) {
    const statusClass = r.status === 2 ? ' not-read' : r.status === 1 ? ' faulted' : '';
    const box = el('div', null, 'record' + statusClass);
    const file = files[r.file] || '';
    box.appendChild(el('div', file + ':' + r.line + '  ' + r.kind + (r.status === 2 ? ' (not read: the compile stopped before it)'
      : r.status === 1 ? ' (its fault stopped the compile)' : '')));
    box.appendChild(el('code', r.lineText));
    box.title = 'Go to the record\'s cell';
    box.addEventListener('click', () => {
      if (r.cells.length) {
        const k = r.cells[0];
        selectCell(k, true);
      }
    });
    return box;
  }

  function renderCell() {
    const tab = document.getElementById('tab-cell');
    tab.textContent = '';
    if (view.cell === null) {
      tab.appendChild(el('h2', 'No cell selected'));
      tab.appendChild(el('p', 'Click a cell in any lane to see its eleven fields, what they mean, and the records ' +
        'of the descriptions that put something there. Zoom in until the cells show, or type "cell 986" in the search box.', 'muted'));
      return;
    }
    const k = view.cell;
    const nav = el('div');
    const prev = el('button', '◀ ' + (k - 1));
    const next = el('button', (k + 1) + ' ▶');
    prev.type = next.type = 'button';
    prev.disabled = k <= 0;
    next.disabled = k >= cellCount;
    prev.addEventListener('click', () => selectCell(k - 1, true));
    next.addEventListener('click', () => selectCell(k + 1, true));
    nav.append(prev, ' ', next);
    nav.style.float = 'right';
    tab.appendChild(nav);
    tab.appendChild(el('h2', 'Cell ' + k));
    tab.appendChild(el('p', 'Item at metre ' + fmtInt(itemMetre(k)) + ' (km ' + km(itemMetre(k)) + '); profiles from ' +
      fmtInt(k * CELL) + ' to ' + fmtInt(k * CELL + CELL) + ' m.' + (itemMetre(k) > routeLength ? ' Past the route\'s end.' : ''), 'muted'));
    const meaning = cellMeaning(k);
    tab.appendChild(el('p', meaning || 'Holds no item and no mark.'));
    const table = el('table', null, 'fields');
    const head = el('tr');
    head.append(el('th', 'field'), el('th', 'value'), el('th', 'meaning'));
    table.appendChild(head);
    for (const [name, raw, text] of cellFields(k)) {
      const row = el('tr', null, raw ? 'set' : '');
      const rawCell = el('td', raw, 'raw');
      row.append(el('th', name), rawCell, el('td', text));
      table.appendChild(row);
    }
    tab.appendChild(table);
    if (C.kind[k] === KIND.StationStop) {
      const st = stations.find((s) => s.entry === C.value1[k]);
      if (st) tab.appendChild(el('p', st.name + ': ' + (callText(st) || 'station') + '.'));
    }

    tab.appendChild(el('h3', 'Records that put something here'));
    const found = records.filter((r) => {
      for (let i = 0; i + 1 < r.cells.length; i += 2) if (k >= r.cells[i] && k <= r.cells[i + 1]) return true;
      return false;
    });
    if (!files.length) {
      tab.appendChild(el('p', 'Drawn from the binary files: give the two description files to see the records.', 'muted'));
    } else if (!found.length) {
      tab.appendChild(el('p', 'None.', 'muted'));
    }
    for (const r of found) tab.appendChild(recordBox(r));
    const kind = C.kind[k];
    if ((kind === KIND.LimitPoint || kind === KIND.LimitPointZero) && !found.some((r) => r.kind === 'abbattimento'))
      tab.appendChild(el('p', 'The placement pass put this protection point here: it protects the signals before a ' +
        'slow-down\'s warning board, the cells before a slow-down\'s start, and the stretch of a slow-down below 110 km/h.', 'muted'));
    if (k === 1) tab.appendChild(el('p', 'Cell 1 is the header cell: the header step stamps value1 and value2; an item here is header error 1250 or 1251.', 'muted'));

    const here = faults.concat(warnings).filter((f) => f.metre !== null && (f.cell === k || itemCellAt(f.metre) === k));
    if (here.length) {
      tab.appendChild(el('h3', 'Faults and warnings here'));
      for (const f of here) tab.appendChild(faultBox(f, faults.indexOf(f) >= 0));
    }
  }

  function faultBox(f, isFault) {
    const box = el('div', null, 'fault' + (isFault ? '' : ' warning'));
    box.appendChild(el('div', faultWhere(f) + ': ' + (isFault ? 'fault ' + f.code + ': ' : 'warning: ') + f.message, 'where'));
    if (f.lineText) {
      const code = el('code', f.lineText + '\n' + ' '.repeat(Math.max(0, (f.column || 1) - 1)) + '^');
      box.appendChild(code);
    }
    if (f.note) box.appendChild(el('div', 'note: ' + f.note, 'note'));
    if (f.metre !== null && f.metre !== undefined) {
      box.title = 'Go to ' + metreText(f.metre);
      box.addEventListener('click', () => goToMetre(f.metre, f.cell !== null && f.cell !== undefined ? f.cell : itemCellAt(f.metre)));
    } else {
      box.appendChild(el('div', 'no place on the line', 'muted'));
    }
    return box;
  }

  function renderFaults() {
    const tab = document.getElementById('tab-faults');
    const button = document.querySelector('#tabs button[data-tab="faults"]');
    button.textContent = 'Faults ' + faults.length + (warnings.length ? ' ⚠ ' + warnings.length : '');
    button.title = faults.length + ' faults, ' + warnings.length + ' warnings';
    tab.textContent = '';
    if (!files.length) {
      tab.appendChild(el('p', 'Drawn from the binary files: faults and warnings come with the two description files.', 'muted'));
      return;
    }
    tab.appendChild(el('h2', faults.length ? faults.length + (faults.length === 1 ? ' fault' : ' faults') : 'No fault'));
    faults.forEach((f, i) => {
      const box = faultBox(f, true);
      if (i === faults.length - 1 && faults.length > 1)
        box.appendChild(el('div', 'the fault that faultCode and faultPosition keep', 'kept'));
      tab.appendChild(box);
    });
    tab.appendChild(el('h2', warnings.length ? warnings.length + (warnings.length === 1 ? ' warning' : ' warnings') : 'No warning'));
    tab.appendChild(el('p', 'Warnings are what compiles without a fault but is almost always a mistake (as compile -W reports).', 'muted'));
    for (const w of warnings) tab.appendChild(faultBox(w, false));
  }

  function renderScenario() {
    const tab = document.getElementById('tab-scenario');
    tab.textContent = '';
    tab.appendChild(el('h2', D.title));
    tab.appendChild(el('p', D.source, 'muted'));
    const table = el('table', null, 'fields');
    const row = (name, value) => {
      const tr = el('tr');
      tr.append(el('th', name), el('td', value));
      table.appendChild(tr);
    };
    row('route length', metreText(routeLength));
    row('track grid', 'cells 0 to ' + cellCount + ', running ' + fmtInt(axisEnd - routeLength) + ' m past the route');
    if (cellCount >= 1) row('header cell 1', 'value1 ' + C.value1[1] + ' (stamp), value2 ' + C.value2[1] + ' (plain code)');
    if (entries) {
      const e = entries;
      row('entry 85', 'stamp ' + e[85][6] + ', weighted code ' + e[85][15] + ', route name “' + e[85][5] + '”');
      row('backgrounds', 'uno ' + e[85][1] + ', due ' + e[85][3] + ', tre ' + e[85][2]);
      row('braked mass', e[84][1] + ' %');
      row('cars', e[84][3]);
      row('sand', e[86][6]);
      row('clock at the start', clock((e[86][8] * 60 + e[86][9]) * 60 + e[86][10]));
      row('signal repetition', e[86][3] ? e[86][3] + ' codes from ' + fmtInt(e[86][1]) + ' to ' + fmtInt(e[86][2]) + ' m' : 'none');
      for (const i of [81, 82, 83]) row('progressive (entry ' + i + ')', 'start ' + e[i][1] + ', offset ' + e[i][2] + ', flag ' + e[i][3]);
    } else {
      row('scenario data', 'not given: stations and boards have no names');
    }
    tab.appendChild(table);
    tab.appendChild(el('h3', 'Stations'));
    const st = el('table', null, 'fields');
    const head = el('tr');
    head.append(el('th', 'km'), el('th', 'station'), el('th', 'time'), el('th', ''));
    st.appendChild(head);
    for (const s of stations) {
      const tr = el('tr');
      tr.append(el('td', km(s.position), 'raw'), el('td', s.name), el('td', s.time !== null ? clock(s.time) : ''),
        el('td', s.call === 'stop' ? 'stop ' + s.dwell + ' s' : s.call || ''));
      tr.style.cursor = 'pointer';
      tr.addEventListener('click', () => goToMetre(s.position, s.stopCell));
      st.appendChild(tr);
    }
    tab.appendChild(st);
    const boards = ITEMS[KIND.IndicationBoard] || [];
    if (boards.length) {
      tab.appendChild(el('h3', 'Indication boards'));
      const bt = el('table', null, 'fields');
      for (const k of boards) {
        const tr = el('tr');
        tr.append(el('td', km(itemMetre(k)), 'raw'), el('td', entryName(C.value1[k]) || 'entry ' + C.value1[k]));
        tr.style.cursor = 'pointer';
        tr.addEventListener('click', () => goToMetre(itemMetre(k), k));
        bt.appendChild(tr);
      }
      tab.appendChild(bt);
    }
  }

  function renderHelp() {
    const tab = document.getElementById('tab-help');
    tab.textContent = '';
    tab.appendChild(el('h2', 'Moving along the route'));
    const keys = [
      ['wheel, + and −, ↑ and ↓', 'zoom in and out (around the pointer with the wheel)'],
      ['drag, ← and →', 'pan; with Shift the arrows move one cell'],
      ['Home', 'the whole route'],
      ['C', 'down to the cells'],
      ['/', 'the search box: a station, "km 49.5", a metre, or "cell 986"'],
      ['click', 'inspect the cell under the pointer'],
      [', and .', 'the cell before and after the one inspected'],
    ];
    const table = el('table', null, 'fields');
    for (const [key, what] of keys) {
      const tr = el('tr');
      tr.append(el('th', key), el('td', what));
      table.appendChild(tr);
    }
    tab.appendChild(table);
    tab.appendChild(el('p', 'The address keeps the window and the cell (#m=48000-52000&cell=986): copy it to share this view.', 'muted'));
    tab.appendChild(el('h3', 'Cells and metres'));
    tab.appendChild(el('p', 'The track is a row of 50 m cells. An item in cell k stands at metre 50 (k − 1): an item at ' +
      'metre p goes to cell p / 50 + 1, halves to even. The profile values of cell k hold from metre 50 k. So the item ' +
      'lanes draw cell k centred on its item\'s metre, and the speed, gradient, adhesion, curve and tunnel lanes where ' +
      'its values hold; clicking in a lane picks the cell of what is drawn there.', 'muted'));
    tab.appendChild(el('h3', 'Marks'));
    const list = el('ul', null, 'legend');
    const entry = (paint, text) => {
      const li = el('li');
      const c = document.createElement('canvas');
      c.width = 44;
      c.height = 28;
      const ctx = c.getContext('2d');
      ctx.scale(2, 2);
      paint(ctx);
      li.append(c, el('span', text));
      list.appendChild(li);
    };
    entry((c) => SYMBOL.station(c, 11, 7, 'stop'), 'station where the train stops (dwell in the hover text)');
    entry((c) => SYMBOL.station(c, 11, 7, 'pass'), 'station the train passes');
    entry((c) => SYMBOL.station(c, 11, 7, 'start'), 'start or end of the run');
    entry((c) => SYMBOL.signal(c, 11, 7), 'signal (ticks under it: approach marks)');
    entry((c) => SYMBOL.board(c, 11, 7), 'speed board, with its category a speed');
    entry((c) => SYMBOL.indication(c, 11, 7), 'indication board, with its text');
    entry((c) => { SYMBOL.warning(c, 5, 8); c.fillStyle = COLOUR.slowdown; c.fillRect(12, 4, 10, 7); }, 'warning board and slow-down');
    entry((c) => { c.fillStyle = COLOUR.rightCurve; c.fillRect(2, 1, 9, 6); c.fillStyle = COLOUR.leftCurve; c.fillRect(12, 7, 9, 6); },
      'curve to the right (above) and to the left (below); taller is sharper');
    entry((c) => { c.fillStyle = COLOUR.tunnel; c.fillRect(2, 2, 18, 10); }, 'tunnel');
    entry((c) => SYMBOL.protection(c, 11, 7, false), 'protection point (hollow: limit point zero)');
    entry((c) => SYMBOL.fault(c, 11, 7), 'fault of the compile');
    entry((c) => SYMBOL.warn(c, 11, 7), 'warning (what compile -W reports)');
    entry((c) => { c.fillStyle = COLOUR.beyond; c.fillRect(0, 0, 22, 14); }, 'past the route\'s end: the grid runs 7000 m further');
    tab.appendChild(list);
  }

  // ----- search -----

  function normalise(text) {
    return String(text).normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase().trim();
  }
  function search(query) {
    const q = query.trim();
    if (!q) return null;
    let m = /^cell\s*(\d+)$/i.exec(q);
    if (m) return { cell: clampCell(Number(m[1])), what: 'cell ' + m[1] };
    m = /^km\s*(-?\d+(?:[.,]\d+)?)$/i.exec(q) || /^(-?\d+(?:[.,]\d+)?)\s*km$/i.exec(q);
    if (m) return { metre: Number(m[1].replace(',', '.')) * 1000, what: 'km ' + m[1] };
    m = /^(-?\d+(?:[.,]\d+)?)\s*m?$/i.exec(q);
    if (m) return { metre: Number(m[1].replace(',', '.')), what: 'metre ' + m[1] };
    const n = normalise(q);
    const named = stations.map((s) => ({ name: s.name, metre: s.position, cell: s.stopCell }));
    for (const k of ITEMS[KIND.IndicationBoard] || []) {
      const text = entryName(C.value1[k]);
      if (text) named.push({ name: text, metre: itemMetre(k), cell: k });
    }
    const rank = (s) => {
      const name = normalise(s.name);
      return name === n ? 0 : name.startsWith(n) ? 1 : name.split(/[\s\-()]+/).includes(n) ? 2 : name.includes(n) ? 3 : 9;
    };
    let best = null, bestRank = 9;
    for (const s of named) {
      const r = rank(s);
      if (r < bestRank) { best = s; bestRank = r; }
    }
    return best ? { metre: best.metre, what: best.name, cell: best.cell } : null;
  }

  // ----- input -----

  function bind() {
    document.getElementById('zoom-in').addEventListener('click', () => zoomBy(1 / 2));
    document.getElementById('zoom-out').addEventListener('click', () => zoomBy(2));
    document.getElementById('zoom-route').addEventListener('click', () => setWindow(0, axisEnd));
    document.getElementById('zoom-cells').addEventListener('click', () => {
      const centre = view.cell !== null ? itemMetre(view.cell) : (view.m0 + view.m1) / 2;
      centreOn(centre, 600);
    });
    for (const button of document.querySelectorAll('#tabs button'))
      button.addEventListener('click', () => showTab(button.dataset.tab));

    const form = document.getElementById('search'), box = document.getElementById('search-box');
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      const found = search(box.value);
      form.classList.toggle('not-found', !found);
      if (!found) {
        document.getElementById('in-view').textContent = 'Nothing matches “' + box.value + '”: try a station, "km 49.5", a metre or "cell 986".';
        return;
      }
      if (found.metre === undefined) {
        selectCell(found.cell, false);
        centreOn(itemMetre(found.cell), Math.min(span(), 1000));
        return;
      }
      if (found.cell !== undefined && found.cell !== null) {
        view.cell = clampCell(found.cell);
        renderCell();
      }
      centreOn(found.metre, span() > 20000 ? 4000 : span());
    });
    const list = document.getElementById('station-names');
    for (const st of stations) {
      const option = document.createElement('option');
      option.value = st.name;
      list.appendChild(option);
    }

    // Wheel, drag and click on the lanes, the plan and the overview.
    const wheel = (event, metreAt) => {
      event.preventDefault();
      const dy = event.deltaMode === 1 ? event.deltaY * 20 : event.deltaY;
      zoomBy(Math.exp(Math.max(-3, Math.min(3, dy * 0.0022))), metreAt(event));
    };
    const lanesMetre = (event) => mOf(event.clientX - lanesCanvas.getBoundingClientRect().left);
    lanesCanvas.addEventListener('wheel', (e) => wheel(e, lanesMetre), { passive: false });
    planCanvas.addEventListener('wheel', (e) => wheel(e, () => (view.m0 + view.m1) / 2), { passive: false });
    let drag = null;
    lanesCanvas.addEventListener('pointerdown', (event) => {
      drag = { x: event.clientX, y: event.clientY, m0: view.m0, m1: view.m1, moved: false };
      lanesCanvas.setPointerCapture(event.pointerId);
      lanesBox.focus({ preventScroll: true });
    });
    lanesCanvas.addEventListener('pointermove', (event) => {
      if (drag) {
        const dx = event.clientX - drag.x;
        if (Math.abs(dx) > 3 || Math.abs(event.clientY - drag.y) > 3) drag.moved = true;
        if (drag.moved) {
          lanesBox.classList.add('dragging');
          const metres = -dx / plotW * (drag.m1 - drag.m0);
          setWindow(drag.m0 + metres, drag.m1 + metres);
          hideTip();
          return;
        }
      }
      hover(event);
    });
    lanesCanvas.addEventListener('pointerup', (event) => {
      if (drag && !drag.moved) click(event);
      drag = null;
      lanesBox.classList.remove('dragging');
    });
    lanesCanvas.addEventListener('pointerleave', hideTip);

    let overviewDrag = false;
    const overviewMove = (event) => {
      const w = Number(overviewCanvas.dataset.width) || 1;
      const m = (event.clientX - overviewCanvas.getBoundingClientRect().left - LABEL_W) / w * axisEnd;
      centreOn(m);
    };
    overviewCanvas.addEventListener('pointerdown', (event) => {
      overviewDrag = true;
      overviewCanvas.setPointerCapture(event.pointerId);
      overviewMove(event);
    });
    overviewCanvas.addEventListener('pointermove', (event) => { if (overviewDrag) overviewMove(event); });
    overviewCanvas.addEventListener('pointerup', () => { overviewDrag = false; });
    overviewCanvas.addEventListener('wheel', (e) => wheel(e, () => (view.m0 + view.m1) / 2), { passive: false });

    document.addEventListener('keydown', (event) => {
      const target = event.target;
      if (target && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA')) {
        if (event.key === 'Escape') target.blur();
        return;
      }
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      const s = span();
      switch (event.key) {
        case 'ArrowLeft': pan(event.shiftKey ? -CELL : -s / 5); break;
        case 'ArrowRight': pan(event.shiftKey ? CELL : s / 5); break;
        case 'ArrowUp': case '+': case '=': zoomBy(1 / 1.5); break;
        case 'ArrowDown': case '-': case '_': zoomBy(1.5); break;
        case 'Home': case '0': setWindow(0, axisEnd); break;
        case 'c': case 'C': document.getElementById('zoom-cells').click(); break;
        case '/': box.focus(); break;
        case ',': if (view.cell !== null) selectCell(view.cell - 1, true); break;
        case '.': if (view.cell !== null) selectCell(view.cell + 1, true); break;
        case 'Escape': selectCell(null); break;
        default: return;
      }
      event.preventDefault();
    });
    window.addEventListener('resize', schedule);
    window.addEventListener('hashchange', () => {
      if (readHash()) {
        renderCell();
        schedule();
      }
    });
  }

  function targetAt(event) {
    const rect = lanesCanvas.getBoundingClientRect();
    const x = event.clientX - rect.left, y = event.clientY - rect.top;
    let best = null, bestDistance = Infinity;
    for (const t of targets) {
      if (y < t.y0 || y > t.y1 || x < t.x0 - 2 || x > t.x1 + 2) continue;
      const d = x < t.x0 ? t.x0 - x : x > t.x1 ? x - t.x1 : 0;
      if (d < bestDistance) { best = t; bestDistance = d; }
    }
    return { x, y, target: best };
  }
  const tip = document.getElementById('tip');
  function hideTip() { tip.hidden = true; }
  function hover(event) {
    const { x, y, target } = targetAt(event);
    const lane = laneAt(y);
    if (!lane || x < LABEL_W || x > LABEL_W + plotW) return hideTip();
    const m = mOf(x);
    const k = clampCell(lane.rule === 'profile' ? profileCellAt(m) : itemCellAt(m));
    const text = (target ? target.text + '\n' : '') + 'km ' + km(m) + ' · cell ' + k + (target ? '' : ': ' + (cellMeaning(k) || 'empty'));
    tip.textContent = text;
    tip.hidden = false;
    const left = Math.min(event.clientX + 14, window.innerWidth - tip.offsetWidth - 8);
    tip.style.left = left + 'px';
    tip.style.top = (event.clientY + 16) + 'px';
  }
  function click(event) {
    const { x, y, target } = targetAt(event);
    const lane = laneAt(y);
    if (!lane || x < LABEL_W - 4 || x > LABEL_W + plotW + 4) return;
    if (target && target.go !== undefined) return centreOn(target.go);
    if (target && target.cell !== null && target.cell !== undefined) return selectCell(target.cell, false);
    const m = mOf(x);
    selectCell(lane.rule === 'profile' ? profileCellAt(m) : itemCellAt(m), false);
  }

  // ----- start -----

  document.getElementById('title').textContent = D.title;
  document.getElementById('source').textContent = D.source + ' · ' + fmtInt(cellCount + 1) + ' cells';
  if (D.problem) {
    const problem = document.getElementById('problem');
    problem.textContent = D.problem + (faults.length ? ' See the Faults tab and the red marks on the line.' : '');
    problem.hidden = false;
  }
  bind();
  renderHelp();
  renderScenario();
  renderFaults();
  if (!readHash()) setWindow(0, axisEnd, true);
  renderCell();
  if (faults.length && view.cell === null) showTab('faults');
  timing.started = performance.now();
  schedule();

  // For the page's tests and for scripting from the console.
  window.scengenView = {
    state, view, setWindow, selectCell, centreOn, zoomBy, search,
    cellFields, cellMeaning, itemMetre,
    frameTimes: () => state.frames.slice(),
    // Where a metre and a lane are on the lanes' canvas, in CSS pixels.
    xOf, laneTop: (id) => { const lane = LANES.find((l) => l.id === id); return lane ? lane.top + lane.height / 2 : null; },
  };
})();
