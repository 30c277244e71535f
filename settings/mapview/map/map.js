// The location picker of the basic settings page. It talks to the program only
// through the web channel: messages "vantor:Name(args)" go out through edge.postMessage,
// and the program calls the functions below with string arguments.
'use strict';

var map = null;
var marker = null;
var edge = null;       // the program's message channel
var offline = null;    // the program's built-in geocoder
var baseLayer = null;
var overlay = null;
var tilesSeen = false;
var usingOverlay = false;

// The built-in Japan base map covers these corners (south-west, north-east).
var kOverlayBounds = [[23.6430, 121.7633], [46.1777, 149.3767]];
var kTileUrl = 'https://cyberjapandata.gsi.go.jp/xyz/pale/{z}/{x}/{y}.png';
var kSearchUrl = 'https://msearch.gsi.go.jp/address-search/AddressSearch?q=';
var kReverseUrl = 'https://mreversegeocoder.gsi.go.jp/reverse-geocoder/LonLatToAddress';
var kMuniUrl = 'https://maps.gsi.go.jp/js/muni.js';
// The built-in map has about 3 km to a pixel: beyond this zoom it shows only blocks.
var kOverlayZoom = 7;
var kHome = [35.6896, 139.6922];

var params = new URLSearchParams(window.location.search);
var forceOffline = params.get('offline') === '1';

function post(text) {
  if (edge) edge.postMessage(text);
}

function fixed4(v) { return Number(v).toFixed(4); }

function reportPosition() {
  var p = marker.getLatLng();
  post('vantor:PosChanged(' + fixed4(p.lat) + ',' + fixed4(p.lng) + ')');
}

function answer(text) {
  post('vantor:return=' + text);
}

function useOverlay() {
  if (usingOverlay) return;
  usingOverlay = true;
  if (baseLayer) map.removeLayer(baseLayer);
  overlay.addTo(map);
  // Set directly: setMaxZoom would start an animated zoom that a hidden view never finishes.
  map.options.maxZoom = kOverlayZoom + 2;
  map.options.minZoom = 4;
  map.setView(map.getCenter(), Math.min(map.getZoom(), kOverlayZoom), { animate: false });
  document.body.setAttribute('data-base', 'overlay');
}

function place(lat, lon, center) {
  if (!isFinite(lat) || !isFinite(lon)) return false;
  marker.setLatLng([lat, lon]);
  if (center) map.setView([lat, lon], Math.max(map.getZoom(), usingOverlay ? kOverlayZoom : 10));
  reportPosition();
  return true;
}

// The program's calls. Every argument arrives as a string literal.

function gotoHere(lat, lon) {
  place(parseFloat(lat), parseFloat(lon), true);
}

function centerMarker() {
  var c = map.getCenter();
  place(c.lat, c.lng, false);
}

function setMapCenterToMarkerCenter() {
  map.panTo(marker.getLatLng());
}

function codeAddressOffline(address) {
  if (!offline) return;
  offline.locate(String(address), function (result) {
    var parts = String(result || '').split(',');
    if (parts.length === 2) place(parseFloat(parts[0]), parseFloat(parts[1]), true);
  });
}

function codeAddress(address) {
  address = String(address);
  if (usingOverlay) { codeAddressOffline(address); return; }
  fetch(kSearchUrl + encodeURIComponent(address))
    .then(function (r) { return r.json(); })
    .then(function (list) {
      if (!list || !list.length) { codeAddressOffline(address); return; }
      var c = list[0].geometry.coordinates;
      place(Number(c[1]), Number(c[0]), true);
    })
    .catch(function () { codeAddressOffline(address); });
}

function codeLatLngOffline(lat, lon) {
  if (!offline) { answer(''); return; }
  offline.address(lat, lon, function (result) {
    answer(result ? '日本、 ' + result : '');
  });
}

var muniNames = null;  // GSI municipality code → "prefecture + municipality"

function loadMuniNames() {
  if (muniNames) return Promise.resolve(muniNames);
  return fetch(kMuniUrl)
    .then(function (r) { return r.text(); })
    .then(function (text) {
      var names = {};
      var re = /MUNI_ARRAY\["(\d+)"\]\s*=\s*'([^']*)'/g;
      var m;
      while ((m = re.exec(text)) !== null) {
        var f = m[2].split(',');
        if (f.length >= 4) names[String(Number(m[1]))] = f[1] + f[3].replace(/\s/g, '');
      }
      muniNames = names;
      return names;
    });
}

function codeLatLng() {
  var p = marker.getLatLng();
  if (usingOverlay) { codeLatLngOffline(p.lat, p.lng); return; }
  Promise.all([
    fetch(kReverseUrl + '?lat=' + p.lat + '&lon=' + p.lng).then(function (r) { return r.json(); }),
    loadMuniNames()
  ]).then(function (both) {
    var res = both[0] && both[0].results;
    var name = res && res.muniCd ? both[1][String(Number(res.muniCd))] : null;
    if (!name) { codeLatLngOffline(p.lat, p.lng); return; }
    answer('日本、 ' + name + (res.lv01Nm && res.lv01Nm !== '−' ? res.lv01Nm : ''));
  }).catch(function () { codeLatLngOffline(p.lat, p.lng); });
}

function start() {
  map = L.map('map', { zoomControl: true, attributionControl: true }).setView(kHome, 10);
  overlay = L.imageOverlay('qrc:/kelvor/MapData', kOverlayBounds, { className: 'builtin-map', attribution: '内蔵地図 出典：気象庁 予報区等GISデータ、Natural Earth' });
  if (forceOffline) {
    useOverlay();
  } else {
    baseLayer = L.tileLayer(kTileUrl, {
      maxZoom: 18, minZoom: 5,
      attribution: '<a href="https://maps.gsi.go.jp/development/ichiran.html" target="_blank">地理院タイル</a>'
    });
    baseLayer.on('tileload', function () { tilesSeen = true; document.body.setAttribute('data-base', 'tiles'); });
    baseLayer.on('tileerror', function () { if (!tilesSeen) useOverlay(); });
    baseLayer.addTo(map);
  }
  marker = L.marker(kHome, { draggable: true, title: '現在地' }).addTo(map);
  marker.on('dragend', reportPosition);
  map.on('click', function (e) { marker.setLatLng(e.latlng); reportPosition(); });
  post('vantor:MapLoaded()');
}

window.addEventListener('load', function () {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    edge = channel.objects.edge;
    offline = channel.objects.offline;
    post('vantor:ScriptLoaded');
    start();
  });
});
