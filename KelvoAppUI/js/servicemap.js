// The school-bus map of "servis-popup": Leaflet with the home, school, bus
// and riders' markers, the route of a day, the date sheet of the floating
// button, the absence popover and the notice banners. The client decides
// what is shown; these are the page functions it calls.
//
// The map keeps its markers while the popup is closed (the client does not
// draw them again on reopening), so it lives beside the popup's content
// element, which every close empties.
(function () {
  'use strict';

  var app = window.kelvoApp;
  var esc = window.KelvoEscapeHtml;
  var PLAIN_NOTE = 'نقشه زمینه در دسترس نیست؛ سرویس، منزل و مدرسه روی زمینه ساده نشان داده می‌شوند.';
  // Route point codes: another time of day, the morning trip, the afternoon
  // trip, each in a colour of the design.
  var ROUTE_TOKENS = { 0: '--kv-text-quiet', 1: '--kv-good', 2: '--kv-warn' };
  function routeColour(code) {
    var token = ROUTE_TOKENS[code] || ROUTE_TOKENS[0];
    return getComputedStyle(document.documentElement).getPropertyValue(token).trim() || 'currentColor';
  }
  // The standard tile service names its contributors on the map, as its
  // licence asks; the link opens in the desktop's browser.
  var OSM_COPYRIGHT = 'https://www.openstreetmap.org/copyright';
  var OSM_CREDITS = '© <a href="' + OSM_COPYRIGHT + '">OpenStreetMap</a> contributors';

  var map = null;
  var tiles = null;
  var tileUrl = null;
  var plainSaid = false;
  var tilesShown = 0;
  var tileCredits = false;
  var firstMarker = null;   // the home (parent) or the school (manager, driver)
  var secondMarker = null;
  var car = null;
  var carInfo = '';
  var riders = [];
  var route = [];
  var pickNames = [];
  var picking = false;
  // The banners shown, newest last, for reading from WebDriver.
  var notices = [];
  window.kelvoMapNotices = function () { return notices.slice(); };

  function byId(id) { return document.getElementById(id); }

  function on(id, handler) {
    var node = byId(id);
    if (node) node.addEventListener('click', handler);
  }

  // The program's own markup, fixed; what the server says is put in later
  // as text.
  function layout() {
    var content = byId('servis-popup-pagecontent');
    if (!content || byId('kelvo-map-area')) return;
    content.insertAdjacentHTML('afterend',
      '<div class="kelvo-map-area" id="kelvo-map-area">' +
      '<div class="kelvo-map" id="kelvo-map"></div>' +
      '<div class="kelvo-map-bar">' +
      '<div class="kelvo-map-driver"><i class="f7-icons" aria-hidden="true">person_fill</i><span id="Drivername"></span>' +
      '<button type="button" class="link kv-btn-link kv-icon-btn display-none" id="MapDriverPick" aria-label="انتخاب سرویس" title="انتخاب سرویس">' +
      '<i class="f7-icons" aria-hidden="true">chevron_down</i></button></div>' +
      '<div class="kelvo-map-car" id="MapCarInfo"></div>' +
      '<div class="kelvo-map-status"><span class="chip"><span class="chip-label kv-ltr" id="MapChip">-</span></span>' +
      '<span class="kelvo-map-speed"><i class="f7-icons" aria-hidden="true">speedometer</i><span id="MapSpeed">-</span></span></div>' +
      '<div class="kelvo-map-picker display-none" id="MapDriverList"></div>' +
      '</div>' +
      '<div class="kelvo-map-pick display-none" id="MapPickNote">' +
      '<span>موقعیت را روی نقشه انتخاب کنید</span>' +
      '<button type="button" class="link kv-btn-link" id="MapPickCancel">انصراف</button></div>' +
      '<div class="kelvo-map-route display-none" id="MapRouteChip"><span>مسیر روز</span>' +
      '<button type="button" class="link kv-btn-link kv-icon-btn" id="MapRouteCloseBtn" aria-label="بستن مسیر" title="بستن مسیر">' +
      '<i class="f7-icons" aria-hidden="true">xmark</i></button></div>' +
      '<div class="kelvo-map-note display-none" id="MapPlainNote" role="status"></div>' +
      '<div id="mapfab"></div>' +
      '</div>');
    on('MapDriverPick', function () { window.MapPickDriver(); });
    on('MapPickCancel', function () { window.mapfabclick(); });
    on('MapRouteCloseBtn', function () { window.MapRouteClose(); });
  }

  // The floating button and the zoom buttons hold the bottom corners.
  var SIDE_ROOM = 72, BOTTOM_ROOM = 88;
  // The bar over the map's top: what fits the markers in view keeps below it.
  function barRoom() {
    var bar = document.querySelector('#kelvo-map-area .kelvo-map-bar');
    return bar ? bar.offsetHeight + 24 : 24;
  }

  function ensureMap() {
    layout();
    if (map) return map;
    // The zoom buttons stand at the bottom, clear of the bar and its list of
    // buses; the floating button has the other bottom corner.
    map = L.map('kelvo-map', { zoomControl: false, attributionControl: true }).setView([35.6892, 51.389], 13);
    L.control.zoom({ position: 'bottomright', zoomInTitle: 'بزرگ نمایی', zoomOutTitle: 'کوچک نمایی' }).addTo(map);
    map.attributionControl.setPrefix(false);
    map.on('click', mapClicked);
    // A link in the map's credits opens in the desktop's browser, never in
    // the program's own window.
    map.getContainer().addEventListener('click', function (event) {
      var link = event.target.closest && event.target.closest('.leaflet-control-attribution a');
      if (!link) return;
      event.preventDefault();
      window.KelvoCommand('OpenURL', [link.href, '0']);
    });
    applyTiles();
    return map;
  }

  // Said once, in a note that stays on the map: with no tile server, or
  // none reachable, the markers and routes stand on the plain background.
  function sayPlain() {
    if (plainSaid || tilesShown > 0) return;
    plainSaid = true;
    var note = byId('MapPlainNote');
    if (!note) return;
    note.textContent = PLAIN_NOTE;
    note.classList.remove('display-none');
  }
  // A tile that came after all: the background is there, the note goes.
  function tileShown() {
    tilesShown += 1;
    var note = byId('MapPlainNote');
    if (note) note.classList.add('display-none');
  }

  // Only the tiles in view are asked for, as the map needs them (no
  // fetching ahead, none kept past the view); each is cached as its server
  // says, and asked for at its own address.
  function applyTiles() {
    if (!map || tileUrl === null) return;
    if (tiles) { map.removeLayer(tiles); tiles = null; }
    if (!tileUrl) { sayPlain(); return; }
    tiles = L.tileLayer(tileUrl, { maxZoom: 19, attribution: tileCredits ? OSM_CREDITS : '', keepBuffer: 0 });
    tiles.on('tileerror', sayPlain);
    tiles.on('tileload', tileShown);
    tiles.addTo(map);
  }

  layout();

  // The client's tile address ('' for none) and whether the service's
  // contributors are to be named.
  window.MapTiles = function (url, credits) {
    if (url === tileUrl) return;
    tileUrl = String(url || '');
    tileCredits = String(credits) === '1';
    applyTiles();
  };

  function iconUrl(name) {
    return /\//.test(name) ? name : '../img/' + name;
  }
  function icon(name) {
    return L.icon({ iconUrl: iconUrl(name), iconSize: [36, 36], iconAnchor: [18, 36], popupAnchor: [0, -32] });
  }
  function number(text) {
    var v = parseFloat(text);
    return isFinite(v) ? v : 0;
  }
  // 0 is a position nobody registered.
  function place(lat, lng) {
    var a = number(lat), b = number(lng);
    return a === 0 || b === 0 ? null : [a, b];
  }
  // The bus's pin stands upright; an arrow above it points where it heads.
  function carIcon(cog) {
    var html = document.createElement('div');
    var heading = document.createElement('i');
    heading.className = 'f7-icons kelvo-map-heading';
    heading.setAttribute('aria-hidden', 'true');
    heading.textContent = 'arrow_up_circle_fill';
    heading.style.transform = 'rotate(' + number(cog) + 'deg)';
    var pin = document.createElement('img');
    pin.src = iconUrl(car.iconName);
    pin.alt = '';
    html.appendChild(heading);
    html.appendChild(pin);
    return L.divIcon({
      className: 'kelvo-map-car-icon',
      html: html,
      iconSize: [40, 58],
      iconAnchor: [20, 58],
      popupAnchor: [0, -54],
    });
  }
  function dropMarker(marker) {
    if (marker && map) map.removeLayer(marker);
    return null;
  }

  // Home, school, bus and riders in view.
  function fitAll() {
    var seen = [firstMarker, secondMarker, car && car.marker].concat(riders).filter(Boolean).map(function (m) {
      return m.getLatLng();
    });
    var room = { paddingTopLeft: [SIDE_ROOM, barRoom() + CAR_HEIGHT], paddingBottomRight: [SIDE_ROOM, BOTTOM_ROOM], maxZoom: 15 };
    if (seen.length > 1) map.fitBounds(seen, room);
    else if (seen.length === 1) map.fitBounds([seen[0], seen[0]], Object.assign(room, { maxZoom: 14 }));
  }
  function whenShown() {
    // The popup slides in: the map measures itself once it is laid out.
    setTimeout(function () {
      if (!map) return;
      map.invalidateSize();
      if (!route.length) fitAll();
    }, 350);
  }
  app.on('popupOpened', function (popup) {
    if (popup && popup.el && popup.el.classList.contains('servis-popup')) {
      ensureMap();
      whenShown();
    }
  });

  window.InitMarkers = function (lat1, lng1, icon1, lat2, lng2, icon2, busLat, busLng, busIcon) {
    ensureMap();
    firstMarker = dropMarker(firstMarker);
    secondMarker = dropMarker(secondMarker);
    riders.forEach(dropMarker);
    riders = [];
    if (car && car.marker) dropMarker(car.marker);
    car = { iconName: busIcon, marker: null };
    var one = place(lat1, lng1), two = place(lat2, lng2);
    if (one) firstMarker = L.marker(one, { icon: icon(icon1) }).addTo(map);
    if (two) secondMarker = L.marker(two, { icon: icon(icon2) }).addTo(map);
    var bus = place(busLat, busLng);
    if (bus) window.SetCarPos(busLat, busLng, '0');
    whenShown();
  };

  window.SetCarPos = function (lat, lng, cog) {
    ensureMap();
    var at = place(lat, lng);
    if (!at || !car) return;
    if (!car.marker) {
      car.marker = L.marker(at, { icon: carIcon(cog), zIndexOffset: 1000 }).addTo(map);
      if (carInfo) car.marker.bindPopup(carInfo);
      fitAll();
      return;
    } else {
      car.marker.setLatLng(at);
      car.marker.setIcon(carIcon(cog));
    }
    if (!route.length && !inView(at)) map.panTo(at);
  };
  // Where the bus marker stands now, for reading from WebDriver.
  window.kelvoMapCar = function () {
    if (!car || !car.marker) return null;
    var at = car.marker.getLatLng();
    return [at.lat, at.lng];
  };

  window.DeleteCar = function () {
    if (car && car.marker) car.marker = dropMarker(car.marker);
  };

  // Whether a point stands where nothing lies over it: below the bar, inside the edges.
  // The bus's pin with its heading stands this high above its point.
  var CAR_HEIGHT = 58;
  function inView(at) {
    var p = map.latLngToContainerPoint(at);
    var size = map.getSize();
    return p.x > SIDE_ROOM && p.x < size.x - SIDE_ROOM && p.y - CAR_HEIGHT > barRoom() &&
      p.y < size.y - BOTTOM_ROOM;
  }
  // After the bar changed its height (the list of buses opened): the bus
  // stays where nothing lies over it.
  function keepCarInView() {
    if (!map || !car || !car.marker || route.length) return;
    var at = car.marker.getLatLng();
    if (inView(at)) return;
    map.panInside(at, { paddingTopLeft: [SIDE_ROOM, barRoom() + CAR_HEIGHT],
      paddingBottomRight: [SIDE_ROOM, BOTTOM_ROOM], animate: false });
  }

  window.SetCarinfowindow = function (model, plate) {
    carInfo = '<div class="kelvo-map-popup">' + esc(model) + '<br>' + esc(plate) + '</div>';
    var info = byId('MapCarInfo');
    if (info) info.textContent = model + ' | ' + plate;
    if (car && car.marker) car.marker.bindPopup(carInfo);
  };

  window.CarStateDetail = function (speed) {
    var node = byId('MapSpeed');
    // A speed in the reader's own units.
    if (node) node.textContent = String(speed) + ' کیلومتر بر ساعت';
  };

  window.chipfunc = function (text) {
    var node = byId('MapChip');
    if (node) node.textContent = String(text);
  };

  window.JsRunPickerDriver = function (first, placeId, names) {
    layout();
    pickNames = String(names).split(',');
    var node = byId(placeId);
    if (node) node.textContent = first;
    var pick = byId('MapDriverPick');
    if (pick) pick.classList.toggle('display-none', pickNames.length < 2);
  };
  // The names open under the driver's name; a choice sends its index.
  window.MapPickDriver = function () {
    var list = byId('MapDriverList');
    if (!list) return;
    if (!list.classList.contains('display-none')) { list.classList.add('display-none'); return; }
    list.innerHTML = pickNames.map(function (name, index) {
      return '<a class="link kelvo-map-picker-item" data-index="' + index + '">' + esc(name) + '</a>';
    }).join('');
    list.classList.remove('display-none');
    keepCarInView();
  };
  document.addEventListener('click', function (event) {
    var item = event.target.closest && event.target.closest('.kelvo-map-picker-item');
    if (!item) return;
    byId('MapDriverList').classList.add('display-none');
    window.KelvoCommand('ManagerPickerMap', [item.dataset.index]);
  });

  window.addMarker = function (name, lat, lng, iconName) {
    ensureMap();
    var at = place(lat, lng);
    if (!at) return;
    riders.push(L.marker(at, { icon: icon(iconName), title: String(name) })
      .bindTooltip(esc(name), { direction: 'top', offset: [0, -30] }).addTo(map));
    whenShown();
  };

  window.setCenter = function (lat, lng) {
    ensureMap();
    var at = place(lat, lng);
    if (at) map.setView(at, map.getZoom());
  };

  // "lat,long,code,lat,long,code,...": runs of one code become one line of its colour.
  window.addPolylineToMap = function (points) {
    ensureMap();
    window.ClearPolyline();
    var parts = String(points).split(',');
    var runs = [];
    var all = [];
    for (var i = 0; i + 2 < parts.length; i += 3) {
      var at = place(parts[i], parts[i + 1]);
      if (!at) continue;
      var code = parts[i + 2];
      var last = runs[runs.length - 1];
      if (!last || last.code !== code) {
        // Each run starts where the one before it ended, so the line stays whole.
        runs.push({ code: code, points: last ? [last.points[last.points.length - 1], at] : [at] });
      } else {
        last.points.push(at);
      }
      all.push(at);
    }
    runs.forEach(function (run) {
      route.push(L.polyline(run.points, { color: routeColour(run.code), weight: 5, opacity: 0.85 }).addTo(map));
    });
    if (all.length) map.fitBounds(all, { paddingTopLeft: [SIDE_ROOM, barRoom()], paddingBottomRight: [SIDE_ROOM, BOTTOM_ROOM] });
    var chip = byId('MapRouteChip');
    if (chip) chip.classList.remove('display-none');
  };
  window.ClearPolyline = function () {
    route.forEach(dropMarker);
    route = [];
    var chip = byId('MapRouteChip');
    if (chip) chip.classList.add('display-none');
  };
  window.MapRouteClose = function () { window.KelvoCommand('DeletePolyLine', []); };

  window.showNotificationWithCancelButton = function (title, text) {
    notices.push(String(title));
    app.notification.create({
      icon: '<i class="f7-icons">car_fill</i>',
      title: 'کلوو',
      subtitle: esc(title),
      text: esc(text),
      closeButton: true,
    }).open();
  };

  // ---- the floating button ----

  function endPicking() {
    picking = false;
    var note = byId('MapPickNote');
    if (note) note.classList.add('display-none');
  }
  // The button's own click, and the client when the map closes: a pending
  // position choice ends; from the client the button's list closes too.
  window.mapfabclick = function () {
    endPicking();
    var event = window.event;
    var fromButton = event && event.target && event.target.closest && event.target.closest('#FabAction');
    if (!fromButton && document.querySelector('#FabAction.fab-opened')) app.fab.close('#FabAction');
  };

  window.MapTarikhche = function (code) { window.KelvoCommand('MapCurentPlace', [String(code)]); };
  window.MapMorakhsi = function (code) { window.KelvoCommand('MapCurentPlace', [String(code)]); };

  // The home (parent) or the school (manager) is placed by a tap on the map.
  window.MapTarifMasir = function () {
    picking = true;
    var note = byId('MapPickNote');
    if (note) note.classList.remove('display-none');
  };
  function mapClicked(event) {
    if (!picking) return;
    endPicking();
    var lat = event.latlng.lat.toFixed(6), lng = event.latlng.lng.toFixed(6);
    app.dialog.confirm('این موقعیت ثبت شود؟', 'کلوو', function () {
      if (firstMarker) firstMarker.setLatLng(event.latlng);
      window.KelvoCommand('MapChangStartPoint', [lat, lng]);
    });
  }

  // ---- the date sheet ----

  var datePicker = null;
  window.MapCalender = function () {
    var content = byId('sheetMap-pageContent');
    if (!content) return;
    if (datePicker) { datePicker.destroy(); datePicker = null; }
    content.innerHTML =
      '<div class="block-title kelvo-map-sheet-title">تاریخ را انتخاب کنید</div>' +
      '<div id="MapDatePicker"></div>' +
      '<div class="block"><button type="button" class="button button-fill kv-btn kv-btn-primary" id="MapDateOk">تایید</button></div>';
    byId('MapDateOk').addEventListener('click', function () { window.MapDateChosen(); });
    var today = window.KelvoShamsiToday();
    var year = parseInt(today[0], 10);
    function range(from, to) {
      var out = [];
      for (var i = from; i <= to; i++) out.push(i < 10 ? '0' + i : String(i));
      return out;
    }
    datePicker = app.picker.create({
      containerEl: '#MapDatePicker',
      toolbar: false,
      rotateEffect: false,
      value: today,
      cols: [
        { textAlign: 'center', values: range(year - 1, year) },
        { textAlign: 'center', values: range(1, 12) },
        { textAlign: 'center', values: range(1, 31) },
      ],
    });
    app.sheet.open('.sheetMap');
  };
  window.MapDateChosen = function () {
    if (!datePicker) return;
    window.KelvoCommand('MapsetDate', [datePicker.getValue().join('/')]);
  };

  // ---- the absence popover ----

  window.MapAbsentList = function (html) {
    var popover = app.popover.create({ content: String(html), targetEl: '#FabAction' });
    popover.on('closed', function () { popover.destroy(); });
    popover.open();
  };
})();
