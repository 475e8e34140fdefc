// Surface textures of the membranes for the 3D preview and the swatches.
//
// The display colour and the relief of each zone come from the engine (entry
// "membrane": zones.murs/fond/ad .teinte and .motif); this file only paints
// them. A texture is a 512 × 512 canvas standing for 1.2 m of membrane, drawn
// with a fixed-seed generator so the same membrane always looks the same.
//
//   QV_TEXTURES.textureMotif(couleur, motif)      → canvas (cached, do not draw on it)
//   QV_TEXTURES.textureThree(THREE, couleur, motif) → THREE.CanvasTexture, repeating,
//       sRGB, anisotropy 4; the caller sets .repeat to the surface size / 1.2 m
//   QV_TEXTURES.dessinerMotif(ctx, couleur, motif) paints on any 2D context
//
// `motif` is null (plain), {type: "speckle"}, {type: "veins"} or
// {type: "tile", w, h} (tile size in metres).
(function (racine) {
  'use strict';

  var TAILLE = 512;
  var METRES = 1.2;
  var DEFAUT = '#3a7fa8';

  // Park–Miller minimal standard generator, restarted for every texture.
  function alea(graine) {
    var s = graine === undefined ? 7 : graine;
    return function () {
      s = (s * 16807) % 2147483647;
      return s / 2147483647;
    };
  }

  function canaux(couleur) {
    var m = /^#([0-9a-f]{6}|[0-9a-f]{3})$/i.exec(String(couleur || ''));
    var h = m ? m[1] : DEFAUT.slice(1);
    if (h.length === 3) h = h[0] + h[0] + h[1] + h[1] + h[2] + h[2];
    return [parseInt(h.slice(0, 2), 16), parseInt(h.slice(2, 4), 16), parseInt(h.slice(4, 6), 16)];
  }

  // Lightens towards white for t > 0, darkens towards black otherwise.
  function ombrer(couleur, t) {
    var c = canaux(couleur).map(function (v) {
      var r = Math.round(t > 0 ? v + (255 - v) * t : v * (1 + t));
      return Math.max(0, Math.min(255, r));
    });
    return 'rgb(' + c[0] + ',' + c[1] + ',' + c[2] + ')';
  }

  function dessinerMotif(ctx, couleur, motif) {
    var r = alea(7);
    var base = 'rgb(' + canaux(couleur).join(',') + ')';
    var type = motif && motif.type;
    var i;
    ctx.fillStyle = base;
    ctx.fillRect(0, 0, TAILLE, TAILLE);
    if (type === 'speckle') {
      for (i = 0; i < 9000; i++) {
        var t = r() < 0.5 ? -0.25 * r() : 0.35 * r();
        var cote = 1 + 2.2 * r();
        var x = TAILLE * r();
        var y = TAILLE * r();
        ctx.fillStyle = ombrer(couleur, t);
        ctx.fillRect(x, y, cote, cote);
      }
      return;
    }
    if (type === 'veins') {
      ctx.lineCap = 'round';
      for (i = 0; i < 14; i++) {
        ctx.strokeStyle = ombrer(couleur, -(0.12 + 0.12 * r()));
        ctx.lineWidth = 0.6 + 1.8 * r();
        var vx = TAILLE * r();
        var vy = TAILLE * r();
        ctx.beginPath();
        ctx.moveTo(vx, vy);
        for (var s = 0; s < 8; s++) {
          vx += 90 * (r() - 0.3);
          vy += 70 * (r() - 0.5);
          ctx.lineTo(vx, vy);
        }
        ctx.stroke();
      }
      return;
    }
    var tw = type === 'tile' ? (TAILLE * Number(motif.w)) / METRES : 0;
    var th = type === 'tile' ? (TAILLE * Number(motif.h)) / METRES : 0;
    // Tiles below two pixels (or unreadable sizes) could not be drawn and would
    // never end the loop: such a relief is painted plain.
    if (tw >= 2 && th >= 2 && isFinite(tw) && isFinite(th)) {
      var j, k;
      for (j = 0; j * th < TAILLE; j++) {
        for (k = 0; k * tw < TAILLE; k++) {
          ctx.fillStyle = ombrer(couleur, 0.16 * (r() - 0.5));
          ctx.fillRect(k * tw + 1, j * th + 1, tw - 2, th - 2);
        }
      }
      ctx.strokeStyle = ombrer(couleur, 0.45);
      ctx.lineWidth = 1.2;
      ctx.beginPath();
      for (k = 0; k * tw <= TAILLE + 1e-9; k++) {
        ctx.moveTo(k * tw, 0);
        ctx.lineTo(k * tw, TAILLE);
      }
      for (j = 0; j * th <= TAILLE + 1e-9; j++) {
        ctx.moveTo(0, j * th);
        ctx.lineTo(TAILLE, j * th);
      }
      ctx.stroke();
      return;
    }
    for (i = 0; i < 2500; i++) {
      ctx.fillStyle = ombrer(couleur, 0.06 * (r() - 0.5));
      ctx.fillRect(TAILLE * r(), TAILLE * r(), 2, 2);
    }
  }

  var cache = new Map();
  function cle(couleur, motif) {
    return String(couleur) + '|' + (motif ? [motif.type, motif.w, motif.h].join(',') : '');
  }

  function textureMotif(couleur, motif) {
    var k = cle(couleur, motif);
    var c = cache.get(k);
    if (c) return c;
    c = document.createElement('canvas');
    c.width = TAILLE;
    c.height = TAILLE;
    dessinerMotif(c.getContext('2d'), couleur, motif);
    if (cache.size >= 32) cache.delete(cache.keys().next().value);
    cache.set(k, c);
    return c;
  }

  function textureThree(THREE, couleur, motif) {
    var tex = new THREE.CanvasTexture(textureMotif(couleur, motif));
    tex.wrapS = tex.wrapT = THREE.RepeatWrapping;
    tex.encoding = THREE.sRGBEncoding;
    tex.anisotropy = 4;
    tex.needsUpdate = true;
    return tex;
  }

  var api = { TAILLE: TAILLE, METRES: METRES, alea: alea, ombrer: ombrer, dessinerMotif: dessinerMotif,
    textureMotif: textureMotif, textureThree: textureThree };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  racine.QV_TEXTURES = api;
})(typeof window !== 'undefined' ? window : globalThis);
