// The 3D preview of the pool, with three.js (r128). The engine (entry
// "dessins", part "scene") gives every mesh in plan metres: floor and walls
// with their vertex tints, coping, water outline, element solids, fittings;
// this file turns them into three.js objects, paints the garden textures,
// and handles the camera, the framing buttons and the snapshots.
//
//   QV_3D.planifier(calcul)     rebuild 120 ms after the last recomputation
//   QV_3D.reconstruire()        rebuild now
//   QV_3D.panneau(ouvert)       the panel was opened or closed
//   QV_3D.redessiner()          a redraw is due (layout changed)
//   QV_3D.instantane(elements)  JPEG data address of 1600 × 1000, or null
//   QV_3D.photo(elements)       the same picture as a promise, drawn without blocking the page
//   QV_3D.etat()                view state, for tests and the documents
(function (racine) {
  'use strict';

  var V = {
    ok: false, theta: -0.85, phi: 1.12, zoom: 1, dirty: false, size: 3, hm: 1,
    vueElements: false, cadrageElements: null, construit: false, ouvert: false,
    scene: null, camera: null, soleil: null, groupe: null, eau: null, textures: {},
  };
  var renderer = null;
  var canvas = null;
  var propres = [];  // textures owned by the current pool, freed at each rebuild
  var minuterie = null;
  var reconstructions = 0;
  var dessine = false;  // something was drawn since the page opened
  var PHI_MIN = 0.3, PHI_MAX = 1.42, ZOOM_MIN = 0.4, ZOOM_MAX = 2.5;
  var TEINTE_ELEMENTS = [0.49632, 0.5808, 0.63888];

  function T(s) { return typeof racine.QV_T === 'function' ? racine.QV_T(s) : s; }
  function num(x) { return typeof x === 'number' && isFinite(x) ? x : 0; }
  function liste(v) { return Array.isArray(v) ? v : []; }
  function borner(x, a, b) { return Math.max(a, Math.min(b, x)); }
  function $(id) { return document.getElementById(id); }
  function alea(graine) {
    var X = racine.QV_TEXTURES;
    if (X && typeof X.alea === 'function') return X.alea(graine);
    var s = graine;
    return function () { s = (s * 16807) % 2147483647; return s / 2147483647; };
  }
  function ombrer(c, t) {
    var X = racine.QV_TEXTURES;
    return X && typeof X.ombrer === 'function' ? X.ombrer(c, t) : c;
  }

  // ---------------------------------------------------------------- textures

  function toile(taille) {
    var c = document.createElement('canvas');
    c.width = taille;
    c.height = taille;
    return c;
  }
  function texturePartagee(THREE, c) {
    var t = new THREE.CanvasTexture(c);
    t.wrapS = t.wrapT = THREE.RepeatWrapping;
    t.encoding = THREE.sRGBEncoding;
    t.anisotropy = 8;
    return t;
  }

  function peindreCiel() {
    var c = toile(512), g = c.getContext('2d'), r = alea(11);
    var d = g.createLinearGradient(0, 0, 0, 512);
    d.addColorStop(0, '#3f7fb8');
    d.addColorStop(0.42, '#9cc8e6');
    d.addColorStop(0.5, '#e6f0f2');
    d.addColorStop(0.52, '#b9b49f');
    d.addColorStop(1, '#6d6a5a');
    g.fillStyle = d;
    g.fillRect(0, 0, 512, 512);
    g.fillStyle = 'rgba(255,255,255,0.35)';
    for (var i = 0; i < 40; i++) {
      var x = 512 * r(), y = 512 * (0.12 + 0.25 * r()), rx = 30 + 60 * r(), ry = 8 + 12 * r();
      g.beginPath();
      g.ellipse(x, y, rx, ry, 0, 0, 2 * Math.PI);
      g.fill();
    }
    return c;
  }

  function taches(g, r, n, couleur, ecart, taille, minL, maxL) {
    for (var i = 0; i < n; i++) {
      g.fillStyle = ombrer(couleur, ecart * (2 * r() - 1));
      g.fillRect(taille * r(), taille * r(), minL + (maxL - minL) * r(), minL + (maxL - minL) * r());
    }
  }

  function peindreDalle() {
    var T2 = 1024, c = toile(T2), g = c.getContext('2d'), r = alea(5), demi = T2 / 2;
    for (var i = 0; i < 2; i++) {
      for (var j = 0; j < 2; j++) {
        var x0 = i * demi, y0 = j * demi;
        g.fillStyle = ombrer('#cdb894', 0.07 * (2 * r() - 1));
        g.fillRect(x0, y0, demi, demi);
        g.save();
        g.beginPath();
        g.rect(x0, y0, demi, demi);
        g.clip();
        g.globalAlpha = 0.35;
        for (var v = 0; v < 26; v++) {
          g.strokeStyle = ombrer('#cdb894', -0.12);
          g.lineWidth = 2 + 7 * r();
          g.beginPath();
          var vx = x0 + demi * r(), vy = y0 + demi * r();
          g.moveTo(vx, vy);
          g.quadraticCurveTo(vx + 120 * (r() - 0.5), vy + 120 * (r() - 0.5), vx + 200 * (r() - 0.5), vy + 200 * (r() - 0.5));
          g.stroke();
        }
        g.globalAlpha = 1;
        g.fillStyle = '#a58c66';
        for (var s = 0; s < 70; s++) g.fillRect(x0 + demi * r(), y0 + demi * r(), 2 + 3 * r(), 2 + 3 * r());
        g.restore();
      }
    }
    taches(g, r, 16000, '#c9b590', 0.15, T2, 1, 2);
    g.strokeStyle = '#8d7d63';
    g.lineWidth = 5;
    g.beginPath();
    for (var k = 0; k <= 2; k++) {
      g.moveTo(k * demi, 0); g.lineTo(k * demi, T2);
      g.moveTo(0, k * demi); g.lineTo(T2, k * demi);
    }
    g.stroke();
    return c;
  }

  function peindreMarg() {
    var c = toile(512), g = c.getContext('2d'), r = alea(9);
    g.fillStyle = '#e6dccb';
    g.fillRect(0, 0, 512, 512);
    taches(g, r, 12000, '#e2d7c3', 0.11, 512, 1, 2);
    g.strokeStyle = '#b3a68f';
    g.lineWidth = 3;
    g.strokeRect(0, 0, 512, 512);
    return c;
  }

  function peindreGazon() {
    var c = toile(512), g = c.getContext('2d'), r = alea(3);
    g.fillStyle = '#4f7336';
    g.fillRect(0, 0, 512, 512);
    g.globalAlpha = 0.35;
    g.fillStyle = '#5a7d3c';
    for (var i = 0; i < 40; i++) {
      g.beginPath();
      g.ellipse(512 * r(), 512 * r(), 20 + 50 * r(), 15 + 40 * r(), 0, 0, 2 * Math.PI);
      g.fill();
    }
    g.globalAlpha = 1;
    for (var b = 0; b < 45000; b++) {
      g.fillStyle = ombrer('#5d8540', 0.3 * (2 * r() - 1));
      g.fillRect(512 * r(), 512 * r(), 1, 2 + 3 * r());
    }
    return c;
  }

  function peindreHaie() {
    var c = toile(512), g = c.getContext('2d'), r = alea(31);
    g.fillStyle = '#2c4a22';
    g.fillRect(0, 0, 512, 512);
    for (var i = 0; i < 9000; i++) {
      g.fillStyle = ombrer('#3b5e2b', 0.4 * (2 * r() - 1));
      g.beginPath();
      g.ellipse(512 * r(), 512 * r(), 2 + 3 * r(), 1.5 + 2 * r(), 3.14 * r(), 0, 2 * Math.PI);
      g.fill();
    }
    return c;
  }

  // Caustics: distance between the second-nearest and the nearest of 40
  // points, repeated over the neighbouring tiles so that the pattern tiles.
  function peindreCaus() {
    var N = 256, c = toile(N), g = c.getContext('2d'), r = alea(21), img = g.createImageData(N, N);
    var w = 2 * Math.PI / N, px = [], py = [];
    for (var i = 0; i < 40; i++) { px.push(N * r()); py.push(N * r()); }
    for (var y = 0; y < N; y++) {
      for (var x = 0; x < N; x++) {
        var X = x + 7 * Math.sin(w * (2 * y + x)) + 3 * Math.sin(5 * w * y);
        var Y = y + 7 * Math.cos(w * (3 * x - y)) + 3 * Math.cos(4 * w * x);
        // Squared distances compared; the root taken of the two kept only.
        var q1 = Infinity, q2 = Infinity;
        for (var k = 0; k < 40; k++) {
          for (var ox = -N; ox <= N; ox += N) {
            var dx = X - px[k] - ox, dx2 = dx * dx;
            for (var oy = -N; oy <= N; oy += N) {
              var dy = Y - py[k] - oy, q = dx2 + dy * dy;
              if (q < q1) { q2 = q1; q1 = q; } else if (q < q2) q2 = q;
            }
          }
        }
        var e = Math.sqrt(q2) - Math.sqrt(q1), v = Math.round(255 * (0.85 * Math.exp(-e * e / 3) + 0.15 * Math.exp(-e / 6)));
        var o = 4 * (y * N + x);
        img.data[o] = img.data[o + 1] = img.data[o + 2] = v;
        img.data[o + 3] = 255;
      }
    }
    g.putImageData(img, 0, 0);
    return c;
  }

  function peindreVagues() {
    var N = 256, c = toile(N), g = c.getContext('2d'), r = alea(17), img = g.createImageData(N, N), ondes = [];
    for (var i = 0; i < 7; i++) {
      var kx = Math.round(10 * (r() - 0.5)) || 1, ky = Math.round(10 * (r() - 0.5)) || 1;
      ondes.push([kx, ky, 6.28 * r(), 0.5 + r()]);
    }
    for (var y = 0; y < N; y++) {
      for (var x = 0; x < N; x++) {
        var sx = 0, sy = 0;
        for (var k = 0; k < 7; k++) {
          var o = ondes[k], cs = o[3] * Math.cos(2 * Math.PI * (o[0] * x + o[1] * y) / N + o[2]);
          sx += cs * o[0];
          sy += cs * o[1];
        }
        var p = 4 * (y * N + x);
        img.data[p] = borner(Math.round(128 + 3 * sx), 0, 255);
        img.data[p + 1] = borner(Math.round(128 + 3 * sy), 0, 255);
        img.data[p + 2] = 255;
        img.data[p + 3] = 255;
      }
    }
    g.putImageData(img, 0, 0);
    return c;
  }

  function texturesPartagees(THREE) {
    var t = V.textures;
    t.dalle = texturePartagee(THREE, peindreDalle());
    t.marg = texturePartagee(THREE, peindreMarg());
    t.gazon = texturePartagee(THREE, peindreGazon());
    t.haie = texturePartagee(THREE, peindreHaie());
    t.caus = texturePartagee(THREE, peindreCaus());
    t.vagues = texturePartagee(THREE, peindreVagues());
    t.vagues.encoding = THREE.LinearEncoding;
    // Repeats in metres: geometries carry their positions in metres as UVs.
    t.dalle.repeat.set(1 / 1.2, 1 / 1.2);
    t.marg.repeat.set(1 / 0.6, 1 / 0.6);
    t.vagues.repeat.set(1 / 1.8, 1 / 1.8);
  }

  // ---------------------------------------------------------------- set-up

  function indisponible() {
    V.ok = false;
    var m = $('msg3d');
    if (m) {
      m.textContent = T('Aperçu 3D indisponible sur cet appareil.');
      m.hidden = false;
    }
  }

  function initialiser() {
    canvas = $('c3d');
    var THREE = racine.THREE;
    if (!canvas) return;
    if (!THREE) { indisponible(); return; }
    try {
      renderer = new THREE.WebGLRenderer({ canvas: canvas, antialias: true, preserveDrawingBuffer: true });
    } catch (e) {
      renderer = null;
    }
    if (!renderer || !renderer.getContext()) { indisponible(); return; }
    renderer.outputEncoding = THREE.sRGBEncoding;
    renderer.toneMapping = THREE.ACESFilmicToneMapping;
    renderer.toneMappingExposure = 0.88;
    renderer.shadowMap.enabled = true;
    renderer.shadowMap.type = THREE.PCFSoftShadowMap;
    // The sun and everything that casts a shadow move only with a rebuild:
    // turning the view or taking a picture reuses the shadow map.
    renderer.shadowMap.autoUpdate = false;

    var scene = new THREE.Scene();
    var ciel = new THREE.CanvasTexture(peindreCiel());
    ciel.mapping = THREE.EquirectangularReflectionMapping;
    ciel.encoding = THREE.sRGBEncoding;
    scene.background = ciel;
    try {
      var pm = new THREE.PMREMGenerator(renderer);
      scene.environment = pm.fromEquirectangular(ciel).texture;
      pm.dispose();
    } catch (e) { /* no environment map on this device: lights only */ }

    V.camera = new THREE.PerspectiveCamera(38, 1.6, 0.1, 500);
    scene.add(new THREE.HemisphereLight(new THREE.Color(207 / 255, 228 / 255, 1), new THREE.Color(110 / 255, 100 / 255, 80 / 255), 0.38));
    var soleil = new THREE.DirectionalLight(new THREE.Color(1, 236 / 255, 204 / 255), 1.9);
    soleil.castShadow = true;
    soleil.shadow.mapSize.set(2048, 2048);
    soleil.shadow.bias = -4e-4;
    soleil.shadow.normalBias = 0.02;
    scene.add(soleil);
    scene.add(soleil.target);
    V.soleil = soleil;
    V.groupe = new THREE.Group();
    scene.add(V.groupe);
    V.scene = scene;
    texturesPartagees(THREE);
    V.ok = true;
    interactions();
    boutons();
    surveillerTaille();
    aDessiner();
  }

  // ---------------------------------------------------------------- meshes

  function geometrieGrille(THREE, pos, col, uv, colonnes, rangs) {
    var g = new THREE.BufferGeometry();
    var n = colonnes * rangs, p = new Float32Array(3 * n), c = new Float32Array(3 * n), u = new Float32Array(2 * n);
    for (var i = 0; i < n; i++) {
      p[3 * i] = num(pos[3 * i]);
      p[3 * i + 1] = -num(pos[3 * i + 2]);
      p[3 * i + 2] = num(pos[3 * i + 1]);
      c[3 * i] = num(col[3 * i]);
      c[3 * i + 1] = num(col[3 * i + 1]);
      c[3 * i + 2] = num(col[3 * i + 2]);
      u[2 * i] = uv(i, 0);
      u[2 * i + 1] = uv(i, 1);
    }
    var idx = [];
    for (var a = 0; a + 1 < colonnes; a++) {
      for (var b = 0; b + 1 < rangs; b++) {
        var k = a * rangs + b;
        idx.push(k, k + rangs, k + rangs + 1, k, k + rangs + 1, k + 1);
      }
    }
    g.setAttribute('position', new THREE.BufferAttribute(p, 3));
    g.setAttribute('color', new THREE.BufferAttribute(c, 3));
    g.setAttribute('uv', new THREE.BufferAttribute(u, 2));
    g.setIndex(idx);
    g.computeVertexNormals();
    return g;
  }

  function bande(THREE, b, mat) {
    var n = num(b && b.n), rangs = num(b && b.rangs), pos = liste(b && b.pos), s = liste(b && b.s);
    if (n < 2 || rangs < 2 || pos.length < 3 * n * rangs) return null;
    var g = geometrieGrille(THREE, pos, liste(b.col), function (i, axe) {
      return axe === 0 ? num(s[Math.floor(i / rangs)]) / 1.2 : num(pos[3 * i + 2]) / 1.2;
    }, n, rangs);
    var m = new THREE.Mesh(g, mat);
    m.receiveShadow = true;
    return m;
  }

  function forme(THREE, pts) {
    var s = new THREE.Shape();
    liste(pts).forEach(function (q, i) {
      if (i === 0) s.moveTo(num(q[0]), num(q[1])); else s.lineTo(num(q[0]), num(q[1]));
    });
    return s;
  }

  // A horizontal surface at depth d from a plan outline (UVs in metres).
  function surface(THREE, shape, d, mat) {
    var g = new THREE.ShapeGeometry(shape);
    g.rotateX(Math.PI / 2);
    var m = new THREE.Mesh(g, mat);
    m.position.y = -d;
    return m;
  }

  // A vertical prism: top face at depth `haut` in the top material, sides down
  // to `bas` in the side material; UVs in metres / 0.6 across each face.
  function prisme(THREE, p, matDessus, matCote) {
    var pts = liste(p.pts).map(function (q) { return new THREE.Vector2(num(q[0]), num(q[1])); });
    if (pts.length < 3) return null;
    var haut = -num(p.haut), bas = -num(p.bas), pos = [], uv = [];
    var tri = THREE.ShapeUtils.triangulateShape(pts, []);
    tri.forEach(function (t) {
      for (var k = 0; k < 3; k++) {
        var q = pts[t[k]];
        pos.push(q.x, haut, q.y);
        uv.push(q.x / 0.6, q.y / 0.6);
      }
    });
    var nDessus = pos.length / 3;
    for (var i = 0; i < pts.length; i++) {
      var a = pts[i], b = pts[(i + 1) % pts.length], l = a.distanceTo(b);
      if (l < 1e-6) continue;
      var coins = [[a, haut, 0], [b, haut, l], [b, bas, l], [a, haut, 0], [b, bas, l], [a, bas, 0]];
      coins.forEach(function (c) {
        pos.push(c[0].x, c[1], c[0].y);
        uv.push(c[2] / 0.6, c[1] / 0.6);
      });
    }
    var g = new THREE.BufferGeometry();
    g.setAttribute('position', new THREE.Float32BufferAttribute(pos, 3));
    g.setAttribute('uv', new THREE.Float32BufferAttribute(uv, 2));
    g.addGroup(0, nDessus, 0);
    g.addGroup(nDessus, pos.length / 3 - nDessus, 1);
    g.computeVertexNormals();
    var m = new THREE.Mesh(g, [matDessus, matCote]);
    m.castShadow = true;
    m.receiveShadow = true;
    return m;
  }

  function echelleUV(g, su, sv) {
    var uv = g.attributes.uv;
    for (var i = 0; i < uv.count; i++) uv.setXY(i, uv.getX(i) * su, uv.getY(i) * sv);
    uv.needsUpdate = true;
  }

  function textureMembrane(THREE, z) {
    var X = racine.QV_TEXTURES;
    var teinte = (z && z.teinte) || '#3a7fa8';
    if (!X || typeof X.textureThree !== 'function') return null;
    var t = X.textureThree(THREE, teinte, (z && z.motif) || null);
    propres.push(t);
    return t;
  }

  // Takes the current pool out of the scene; the returned function frees it.
  // Freeing a material also frees its shader program once nothing else uses
  // it, so the old pool is freed only after the new one has taken the same
  // programs (compiled once, reused at every rebuild).
  function detacher() {
    var g = V.groupe;
    var geometries = new Set(), materiaux = new Set(), textures = propres;
    g.traverse(function (o) {
      if (o.geometry) geometries.add(o.geometry);
      (Array.isArray(o.material) ? o.material : o.material ? [o.material] : []).forEach(function (m) { materiaux.add(m); });
    });
    while (g.children.length) g.remove(g.children[0]);
    propres = [];
    V.eau = null;
    return function () {
      geometries.forEach(function (x) { x.dispose(); });
      materiaux.forEach(function (x) { x.dispose(); });
      textures.forEach(function (t) { t.dispose(); });
    };
  }

  // The garden: paving from the coping out, lawn around it, hedge.
  function jardin(THREE, G, L, l, dl, mg) {
    var tx = V.textures;
    var dal = rectangle(THREE, dl);
    var bord = liste(dl.trou).length > 2 ? dl.trou : mg.ext;
    if (liste(bord).length > 2) dal.holes.push(new THREE.Path(forme(THREE, bord).getPoints()));
    var dallage = surface(THREE, dal, -0.003, new THREE.MeshStandardMaterial({ map: tx.dalle, roughness: 0.9, side: THREE.DoubleSide }));
    dallage.receiveShadow = true;
    G.add(dallage);
    var cote = 3 * Math.max(L, l) + 10;
    // The lawn around the paving, with the paving's rectangle cut out (the
    // pool opening lies inside it).
    var pelouse = new THREE.Shape();
    pelouse.moveTo(-cote, -cote);
    pelouse.lineTo(cote, -cote);
    pelouse.lineTo(cote, cote);
    pelouse.lineTo(-cote, cote);
    var trou = new THREE.Path();
    trou.moveTo(num(dl.x0), num(dl.y0));
    trou.lineTo(num(dl.x0), num(dl.y1));
    trou.lineTo(num(dl.x1), num(dl.y1));
    trou.lineTo(num(dl.x1), num(dl.y0));
    pelouse.holes.push(trou);
    var gazon = surface(THREE, pelouse, 0.005, new THREE.MeshStandardMaterial({ map: tx.gazon, roughness: 1, side: THREE.DoubleSide }));
    echelleUV(gazon.geometry, 1 / 3, 1 / 3);
    gazon.receiveShadow = true;
    G.add(gazon);
    var mHaie = new THREE.MeshStandardMaterial({ map: tx.haie, roughness: 1 });
    var hx = L / 2 + 8, hz = l / 2 + 8;
    [[0, hz, 2 * hx + 1.2, 1.2], [0, -hz, 2 * hx + 1.2, 1.2], [hx, 0, 1.2, 2 * hz + 1.2], [-hx, 0, 1.2, 2 * hz + 1.2]].forEach(function (h) {
      var gh = new THREE.BoxGeometry(h[2], 1.8, h[3]);
      echelleUV(gh, Math.max(h[2], h[3]) / 1.5, 1.8 / 1.5);
      var m = new THREE.Mesh(gh, mHaie);
      m.position.set(h[0], 0.9, h[1]);
      m.castShadow = true;
      G.add(m);
    });
  }

  function rectangle(THREE, r) {
    var f = new THREE.Shape();
    f.moveTo(num(r.x0), num(r.y0));
    f.lineTo(num(r.x1), num(r.y0));
    f.lineTo(num(r.x1), num(r.y1));
    f.lineTo(num(r.x0), num(r.y1));
    return f;
  }

  // The garden lowered beyond a single overflow tank: every piece comes from
  // the engine as a rectangle with the depth of its ground; the first paving
  // piece holds the pool opening. Retaining walls in the coping's stone.
  function jardinAbaisse(THREE, G, a, trou) {
    var tx = V.textures;
    var mDalle = new THREE.MeshStandardMaterial({ map: tx.dalle, roughness: 0.9, side: THREE.DoubleSide });
    liste(a.dallage).forEach(function (r) {
      var f = rectangle(THREE, r);
      if (r.trou === true && liste(trou).length > 2) f.holes.push(new THREE.Path(forme(THREE, trou).getPoints()));
      var m = surface(THREE, f, num(r.d) - 0.003, mDalle);
      m.receiveShadow = true;
      G.add(m);
    });
    var mGazon = new THREE.MeshStandardMaterial({ map: tx.gazon, roughness: 1, side: THREE.DoubleSide });
    liste(a.pelouse).forEach(function (r) {
      var m = surface(THREE, rectangle(THREE, r), num(r.d) + 0.005, mGazon);
      echelleUV(m.geometry, 1 / 3, 1 / 3);
      m.receiveShadow = true;
      G.add(m);
    });
    var mHaie = new THREE.MeshStandardMaterial({ map: tx.haie, roughness: 1 });
    liste(a.haies).forEach(function (r) {
      var w = num(r.x1) - num(r.x0), p = num(r.y1) - num(r.y0);
      if (!(w > 0 && p > 0)) return;
      var gh = new THREE.BoxGeometry(w, 1.8, p);
      echelleUV(gh, Math.max(w, p) / 1.5, 1.8 / 1.5);
      var m = new THREE.Mesh(gh, mHaie);
      m.position.set((num(r.x0) + num(r.x1)) / 2, 0.9 - num(r.d), (num(r.y0) + num(r.y1)) / 2);
      m.castShadow = true;
      G.add(m);
    });
    var mMur = new THREE.MeshStandardMaterial({ map: tx.marg, roughness: 0.8 });
    liste(a.murs).forEach(function (p) {
      var m = prisme(THREE, p, mMur, mMur);
      if (m) G.add(m);
    });
  }

  function construire(s) {
    var THREE = racine.THREE;
    var liberer = detacher();
    try {
      remplirScene(THREE, s);
    } finally {
      // Programs exist only once something was drawn; otherwise compiling
      // here would only move the first draw's work to every rebuild.
      if (dessine) {
        try { renderer.compile(V.scene, V.camera); } catch (e) { /* compiled at the next draw instead */ }
      }
      liberer();
    }
    V.construit = true;
    reconstructions++;
    majBoutons();
    aDessiner();
  }

  function remplirScene(THREE, s) {
    var G = V.groupe, tx = V.textures;
    var L = num(s.L), l = num(s.l), mat = s.materiaux || {};
    V.size = num(s.size) || 3;
    V.hm = num(s.hm);

    var texMur = textureMembrane(THREE, mat.murs);
    var memeFond = mat.fond && mat.murs && mat.fond.teinte === mat.murs.teinte &&
      JSON.stringify(mat.fond.motif || null) === JSON.stringify(mat.murs.motif || null);
    var texFond = memeFond ? texMur : textureMembrane(THREE, mat.fond);
    var texAd = textureMembrane(THREE, mat.ad);
    function membrane(tex, extra) {
      var o = { map: tex, roughness: 0.62, metalness: 0, side: THREE.DoubleSide, envMapIntensity: 0.5 };
      for (var k in extra) o[k] = extra[k];
      return new THREE.MeshStandardMaterial(o);
    }
    var couleurFond = new THREE.Color((mat.fond && mat.fond.teinte) || '#3a7fa8');
    couleurFond.lerp(new THREE.Color(1, 1, 1), 0.75);
    var mMur = membrane(texMur, { vertexColors: true });
    var mFond = membrane(texFond, { vertexColors: true, emissiveMap: tx.caus, emissive: couleurFond, emissiveIntensity: 0.22 });
    var teinte = new THREE.Color(TEINTE_ELEMENTS[0], TEINTE_ELEMENTS[1], TEINTE_ELEMENTS[2]);
    var mEl = {
      ad: membrane(texAd, { color: teinte, roughness: 0.85 }),
      fond: membrane(texFond, { color: teinte }),
      mur: membrane(texMur, { color: teinte }),
    };

    var f = s.fond || {};
    var nx = num(f.nx), ny = num(f.ny), pos = liste(f.pos);
    if (nx > 1 && ny > 1 && pos.length >= 3 * nx * ny) {
      var gf = geometrieGrille(THREE, pos, liste(f.col), function (i, axe) { return num(pos[3 * i + axe]) / 1.2; }, nx, ny);
      var sol = new THREE.Mesh(gf, mFond);
      sol.receiveShadow = true;
      G.add(sol);
    }
    var murs = bande(THREE, s.murs, mMur);
    if (murs) G.add(murs);
    liste(s.parois).forEach(function (b) { var m = bande(THREE, b, mMur); if (m) G.add(m); });

    // Coping ring, paving around it, lawn, hedge.
    var mg = s.margelle || {};
    if (liste(mg.ext).length > 2 && liste(mg.int).length > 2) {
      var anneau = forme(THREE, mg.ext);
      anneau.holes.push(new THREE.Path(forme(THREE, mg.int).getPoints()));
      // 0.04 m in all: the bevels add their thickness on both faces.
      var gm = new THREE.ExtrudeGeometry(anneau, { depth: 0.016, bevelEnabled: true, bevelThickness: 0.012, bevelSize: 0.012, bevelSegments: 1 });
      gm.rotateX(Math.PI / 2);
      var marg = new THREE.Mesh(gm, new THREE.MeshStandardMaterial({ map: tx.marg, roughness: 0.8 }));
      marg.position.y = 0.028;
      marg.castShadow = true;
      marg.receiveShadow = true;
      G.add(marg);
    }
    var dl = s.dallage || {};
    if (s.abaisse && typeof s.abaisse === 'object') jardinAbaisse(THREE, G, s.abaisse, dl.trou || mg.ext);
    else jardin(THREE, G, L, l, dl, mg);

    // Elements.
    var elements = new THREE.Group();
    liste(s.prismes).forEach(function (p) {
      var m = prisme(THREE, p, mEl[p.dessus] || mEl.fond, mEl.mur);
      if (m) elements.add(m);
    });
    G.add(elements);

    // Water, last and without depth writing.
    var mEau = function () {
      var c = new THREE.Color('#1d9ab8').convertSRGBToLinear();
      return new THREE.MeshPhysicalMaterial({ color: c, transparent: true, opacity: 0.24, roughness: 0.06, reflectivity: 0.6,
        normalMap: tx.vagues, normalScale: new THREE.Vector2(0.7, 0.7), depthWrite: false, side: THREE.DoubleSide });
    };
    var eau = s.eau || {};
    if (liste(eau.pts).length > 2) {
      V.eau = surface(THREE, forme(THREE, eau.pts), num(eau.d), mEau());
      V.eau.renderOrder = 10;
      G.add(V.eau);
    }
    liste(s.eaux).forEach(function (e) {
      if (liste(e.pts).length < 3) return;
      var m = surface(THREE, forme(THREE, e.pts), num(e.d), mEau());
      m.renderOrder = 10;
      G.add(m);
    });

    // Fittings.
    liste(s.equipements).forEach(function (q) {
      var g, m;
      if (q.type === 'refoulement') {
        g = new THREE.CircleGeometry(0.035, 24);
        m = new THREE.MeshStandardMaterial({ color: '#f2f2ee', roughness: 0.4 });
      } else if (q.type === 'skimmer') {
        g = new THREE.PlaneGeometry(0.22, 0.16);
        m = new THREE.MeshStandardMaterial({ color: '#2b3336', roughness: 0.6 });
      } else if (q.type === 'projecteur') {
        g = new THREE.CircleGeometry(0.13, 32);
        m = new THREE.MeshStandardMaterial({ color: '#ffffff', emissive: new THREE.Color(1, 246 / 255, 216 / 255), emissiveIntensity: 0.9 });
      } else {
        g = new THREE.CircleGeometry(0.11, 32);
        m = new THREE.MeshStandardMaterial({ color: new THREE.Color(217 / 255, 217 / 255, 213 / 255), roughness: 0.5 });
      }
      var o = new THREE.Mesh(g, m);
      var nx2 = num(q.nx), nz = num(q.ny);
      if (nx2 === 0 && nz === 0) {
        o.rotation.x = -Math.PI / 2;
        o.position.set(num(q.x), -num(q.d) + 0.006, num(q.y));
      } else {
        o.position.set(num(q.x) + 0.006 * nx2, -num(q.d), num(q.y) + 0.006 * nz);
        o.lookAt(o.position.x + nx2, o.position.y, o.position.z + nz);
      }
      G.add(o);
    });

    // Sun and shadow box for this pool.
    var X = 0.9 * Math.max(L, l) + 3;
    V.soleil.position.set(-0.9 * X, 1.15 * X, 0.75 * X);
    V.soleil.target.position.set(0, 0, 0);
    var sc = V.soleil.shadow.camera;
    sc.left = -(X + 5); sc.right = X + 5; sc.top = X + 5; sc.bottom = -(X + 5);
    sc.near = 0.5; sc.far = 60;
    sc.updateProjectionMatrix();

    // Elements framing: their bounding sphere, water excluded.
    V.cadrageElements = null;
    if (elements.children.length) {
      var boite = new THREE.Box3().setFromObject(elements);
      var centre = new THREE.Vector3(), taille = new THREE.Vector3();
      boite.getCenter(centre);
      boite.getSize(taille);
      V.cadrageElements = { centre: centre, rayon: Math.max(0.05, taille.length() / 2) };
    }
    if (!V.cadrageElements && V.vueElements) V.vueElements = false;
    if (V.eau) V.eau.visible = !V.vueElements;
  }

  // `siChange`: a scheduled rebuild skips a scene identical to the one shown
  // (an edit of the client or the prices), which keeps the documents' picture.
  var derniereScene = '';
  function reconstruire(siChange) {
    minuterie = null;
    if (!V.ok) return false;
    var E = racine.QV_ECRAN, M = racine.QV_MOTEUR;
    if (!E || !M || !E.projet) return false;
    var r = null;
    try {
      r = M.appeler('dessins', { projet: E.projet, lang: E.lang(), loc: E.loc(), quoi: 'scene' });
    } catch (e) { r = null; }
    if (!r || !r.scene) return false;
    var texte = JSON.stringify(r.scene);
    if (siChange === true && V.construit && texte === derniereScene) return true;
    derniereScene = texte;
    construire(r.scene);
    renderer.shadowMap.needsUpdate = true;
    auRepos();
    return true;
  }

  function planifier() {
    if (!V.ok) return;
    if (minuterie) clearTimeout(minuterie);
    minuterie = setTimeout(function () { reconstruire(true); }, 120);
  }

  // ---------------------------------------------------------------- camera

  function cadrer(aspect, phiMax) {
    var THREE = racine.THREE;
    var phi = Math.min(V.phi, phiMax || PHI_MAX), cible, d;
    if (V.vueElements && V.cadrageElements) {
      var demi = (38 / 2) * Math.PI / 180;
      if (aspect < 1) demi = Math.atan(Math.tan(demi) * aspect);
      cible = V.cadrageElements.centre.clone();
      d = Math.max(1.3, 1.08 * V.cadrageElements.rayon / Math.sin(demi)) * V.zoom;
    } else {
      cible = new THREE.Vector3(0, -0.35 * V.hm, 0);
      d = 1.22 * V.size * V.zoom;
    }
    var cam = V.camera;
    cam.aspect = aspect;
    cam.updateProjectionMatrix();
    cam.position.set(cible.x + d * Math.sin(phi) * Math.cos(V.theta), cible.y + d * Math.cos(phi), cible.z + d * Math.sin(phi) * Math.sin(V.theta));
    cam.lookAt(cible);
  }

  function tailleAffichee() {
    var w = canvas.clientWidth, h = canvas.clientHeight;
    if (!w || !h) { w = 600; h = 375; }
    return [w, h];
  }

  // Frames are asked for only when something is to be drawn: a preview that
  // rests costs no frame at all (a frame loop running for nothing kept the
  // page's main thread and the compositor busy every 16 ms).
  var derniereTaille = '', trame = 0;
  function aDessiner() {
    V.dirty = true;
    if (!trame) trame = requestAnimationFrame(boucle);
  }
  function surveillerTaille() {
    var changee = function () { if (tailleAffichee().join('x') !== derniereTaille) aDessiner(); };
    if (typeof ResizeObserver === 'function') new ResizeObserver(changee).observe(canvas);
    else racine.addEventListener('resize', changee);
  }
  function boucle() {
    trame = 0;
    if (!V.ok || !V.ouvert) return;
    var t = tailleAffichee(), cle = t.join('x');
    if (cle !== derniereTaille) V.dirty = true;
    if (!V.dirty || !V.construit) return;
    derniereTaille = cle;
    renderer.setPixelRatio(Math.min(racine.devicePixelRatio || 1, 2));
    renderer.setSize(t[0], t[1], false);
    cadrer(t[0] / t[1]);
    renderer.render(V.scene, V.camera);
    dessine = true;
    V.dirty = false;
  }

  function interactions() {
    var pointeurs = new Map(), depart = null, pince = null;
    canvas.style.touchAction = 'none';
    canvas.addEventListener('pointerdown', function (e) {
      pointeurs.set(e.pointerId, [e.clientX, e.clientY]);
      try { canvas.setPointerCapture(e.pointerId); } catch (x) { /* capture refused */ }
      if (pointeurs.size === 1) {
        depart = { x: e.clientX, y: e.clientY, theta: V.theta, phi: V.phi };
        canvas.style.cursor = 'grabbing';
      } else if (pointeurs.size === 2) {
        var p = Array.from(pointeurs.values());
        pince = { d: Math.hypot(p[0][0] - p[1][0], p[0][1] - p[1][1]) || 1, zoom: V.zoom };
        depart = null;
      }
    });
    canvas.addEventListener('pointermove', function (e) {
      if (!pointeurs.has(e.pointerId)) return;
      pointeurs.set(e.pointerId, [e.clientX, e.clientY]);
      if (pince && pointeurs.size >= 2) {
        var p = Array.from(pointeurs.values());
        var d = Math.hypot(p[0][0] - p[1][0], p[0][1] - p[1][1]) || 1;
        V.zoom = borner(pince.zoom * pince.d / d, ZOOM_MIN, ZOOM_MAX);
        aDessiner();
      } else if (depart) {
        V.theta = depart.theta - 0.008 * (e.clientX - depart.x);
        V.phi = borner(depart.phi - 0.006 * (e.clientY - depart.y), PHI_MIN, PHI_MAX);
        aDessiner();
      }
    });
    function fin(e) {
      pointeurs.delete(e.pointerId);
      if (pointeurs.size < 2) pince = null;
      if (pointeurs.size === 0) { depart = null; canvas.style.cursor = ''; auRepos(); }
    }
    canvas.addEventListener('pointerup', fin);
    canvas.addEventListener('pointercancel', fin);
    canvas.addEventListener('wheel', function (e) {
      e.preventDefault();
      V.zoom = borner(V.zoom * (e.deltaY > 0 ? 1.08 : 0.93), ZOOM_MIN, ZOOM_MAX);
      aDessiner();
      auRepos();
    }, { passive: false });
  }

  function majBoutons() {
    var b = $('btnVueBassin'), e = $('btnVueElements');
    if (b) b.setAttribute('aria-pressed', String(!V.vueElements));
    if (e) {
      e.setAttribute('aria-pressed', String(V.vueElements));
      e.disabled = !V.cadrageElements;
    }
  }

  function choisirVue(elements) {
    V.vueElements = !!elements && !!V.cadrageElements;
    V.zoom = 1;
    aDessiner();
    if (V.eau) V.eau.visible = !V.vueElements;
    majBoutons();
    auRepos();
  }

  function boutons() {
    var b = $('btnVueBassin'), e = $('btnVueElements');
    if (b) b.addEventListener('click', function () { choisirVue(false); });
    if (e) e.addEventListener('click', function () { choisirVue(true); });
  }

  // ---------------------------------------------------------------- snapshot

  // The still picture of the documents is 1600 × 1000 pixels, which a
  // software-rendered context takes seconds to draw: the last picture of each
  // framing is kept while neither the scene nor the view changed, and a
  // picture asked for through photo() is read back through a fence (WebGL 2)
  // so that the page stays responsive while it is drawn.
  var LARGEUR_PHOTO = 1600, HAUTEUR_PHOTO = 1000;
  var photos = {};  // by framing: {cle, url} once made, {cle, attente} while drawn
  var photosDessinees = 0;

  function clePhoto(elements) { return [reconstructions, V.theta, V.phi, V.zoom, elements ? 1 : 0].join('|'); }

  // Draws the picture into the canvas at the document's size, runs `lire`
  // while it is there, and gives the preview its own view back.
  function poserPhoto(elements, lire) {
    var avant = V.vueElements, eauVisible = V.eau ? V.eau.visible : false;
    V.vueElements = !!elements;
    if (V.eau) V.eau.visible = !elements;
    try {
      renderer.setPixelRatio(1);
      renderer.setSize(LARGEUR_PHOTO, HAUTEUR_PHOTO, false);
      cadrer(LARGEUR_PHOTO / HAUTEUR_PHOTO, elements ? 0.9 : PHI_MAX);
      renderer.render(V.scene, V.camera);
      photosDessinees++;
      dessine = true;
      return lire();
    } finally {
      V.vueElements = avant;
      if (V.eau) V.eau.visible = eauVisible;
      derniereTaille = '';
      aDessiner();
    }
  }

  // A rebuild still waiting on its timer would leave the picture one edit behind.
  function aJour() {
    if (minuterie) { clearTimeout(minuterie); reconstruire(true); }
    return V.ok && V.construit;
  }

  // A software renderer takes a second or more over the picture: once the
  // scene and the view have rested for a moment, and the page says a document
  // may be asked for (QV_3D.photoVoulue, set by the documents), the picture of
  // the pool is drawn ahead so that the click finds it ready.
  var REPOS_PHOTO = 1000, minuterieRepos = null;
  function auRepos() {
    if (minuterieRepos) clearTimeout(minuterieRepos);
    minuterieRepos = setTimeout(function () {
      minuterieRepos = null;
      if (minuterie || !V.ok || !V.construit || document.hidden) return;
      var voulue = racine.QV_3D && racine.QV_3D.photoVoulue;
      try {
        if (typeof voulue === 'function' && voulue()) photo(false);
      } catch (e) { /* drawn on the click instead */ }
    }, REPOS_PHOTO);
  }

  function instantane(elements) {
    if (!V.ok || !V.construit) return null;
    if (elements && !V.cadrageElements) return null;
    var k = elements ? 'elements' : 'bassin', cle = clePhoto(elements), p = photos[k];
    if (p && p.cle === cle && p.url) return p.url;
    var url = poserPhoto(elements, function () { return canvas.toDataURL('image/jpeg', 0.9); });
    photos[k] = { cle: cle, url: url };
    return url;
  }

  function encoder(px) {
    return new Promise(function (resolve) {
      var c = document.createElement('canvas');
      c.width = LARGEUR_PHOTO;
      c.height = HAUTEUR_PHOTO;
      var g = c.getContext('2d'), img = g.createImageData(LARGEUR_PHOTO, HAUTEUR_PHOTO), rang = 4 * LARGEUR_PHOTO;
      // The pixels come bottom row first.
      for (var y = 0; y < HAUTEUR_PHOTO; y++) img.data.set(px.subarray((HAUTEUR_PHOTO - 1 - y) * rang, (HAUTEUR_PHOTO - y) * rang), y * rang);
      g.putImageData(img, 0, 0);
      if (typeof c.toBlob !== 'function' || typeof FileReader === 'undefined') { resolve(c.toDataURL('image/jpeg', 0.9)); return; }
      c.toBlob(function (b) {
        if (!b) { resolve(c.toDataURL('image/jpeg', 0.9)); return; }
        var r = new FileReader();
        r.onload = function () { resolve(String(r.result)); };
        r.onerror = function () { resolve(c.toDataURL('image/jpeg', 0.9)); };
        r.readAsDataURL(b);
      }, 'image/jpeg', 0.9);
    });
  }

  // The picture without blocking the page: resolves the JPEG data address, or null.
  function photo(elements) {
    if (!aJour()) return Promise.resolve(null);
    if (elements && !V.cadrageElements) return Promise.resolve(null);
    var k = elements ? 'elements' : 'bassin', cle = clePhoto(elements), p = photos[k];
    if (p && p.cle === cle) return p.url ? Promise.resolve(p.url) : p.attente;
    var gl = renderer.getContext();
    if (!renderer.capabilities.isWebGL2 || typeof gl.fenceSync !== 'function') {
      try { return Promise.resolve(instantane(elements)); } catch (e) { return Promise.resolve(null); }
    }
    var attente = new Promise(function (resolve) {
      var tampon = null, sync = null;
      try {
        tampon = gl.createBuffer();
        poserPhoto(elements, function () {
          gl.bindBuffer(gl.PIXEL_PACK_BUFFER, tampon);
          gl.bufferData(gl.PIXEL_PACK_BUFFER, 4 * LARGEUR_PHOTO * HAUTEUR_PHOTO, gl.STREAM_READ);
          gl.readPixels(0, 0, LARGEUR_PHOTO, HAUTEUR_PHOTO, gl.RGBA, gl.UNSIGNED_BYTE, 0);
          gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
        });
        sync = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
        gl.flush();
      } catch (e) {
        if (tampon) gl.deleteBuffer(tampon);
        resolve(null);
        return;
      }
      (function attendre() {
        var etat = gl.clientWaitSync(sync, 0, 0);
        if (etat === gl.TIMEOUT_EXPIRED) { setTimeout(attendre, 15); return; }
        gl.deleteSync(sync);
        var px = null;
        if (etat !== gl.WAIT_FAILED) {
          px = new Uint8Array(4 * LARGEUR_PHOTO * HAUTEUR_PHOTO);
          gl.bindBuffer(gl.PIXEL_PACK_BUFFER, tampon);
          gl.getBufferSubData(gl.PIXEL_PACK_BUFFER, 0, px);
          gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
        }
        gl.deleteBuffer(tampon);
        (px ? encoder(px) : Promise.resolve(null)).then(resolve, function () { resolve(null); });
      })();
    }).then(function (url) {
      if (photos[k] && photos[k].attente === attente) photos[k] = url ? { cle: cle, url: url } : null;
      return url;
    });
    photos[k] = { cle: cle, attente: attente };
    return attente;
  }

  racine.QV_3D = {
    planifier: planifier,
    reconstruire: reconstruire,
    redessiner: aDessiner,
    panneau: function (ouvert) { V.ouvert = !!ouvert; aDessiner(); },
    instantane: instantane,
    photo: photo,
    cadrage: choisirVue,
    photoVoulue: null,
    etat: function () {
      var info = renderer ? renderer.info.memory : { geometries: 0, textures: 0 };
      return { ok: V.ok, theta: V.theta, phi: V.phi, zoom: V.zoom, vueElements: V.vueElements, size: V.size, hm: V.hm,
        construit: V.construit, elements: !!V.cadrageElements, reconstructions: reconstructions,
        maillages: V.groupe ? V.groupe.children.length : 0, geometries: info.geometries, textures: info.textures,
        reliefs: propres.length,
        enAttente: !!minuterie, photoPrete: !!(photos.bassin && photos.bassin.url && photos.bassin.cle === clePhoto(false)),
        photosDessinees: photosDessinees };
    },
  };

  // The engine may be ready (and the first calculation done) before the
  // document has finished loading: set up at once when the canvas is there,
  // and build the pool that may already be described.
  function demarrer() {
    initialiser();
    if (V.ok && racine.QV_ECRAN && racine.QV_ECRAN.projet) planifier();
  }
  if (document.getElementById('c3d') || document.readyState !== 'loading') demarrer();
  else document.addEventListener('DOMContentLoaded', demarrer);
})(window);
