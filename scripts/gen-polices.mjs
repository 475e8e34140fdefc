// Copies the woff2 files of the three font families into polices/ and writes
// polices.css with the faces the page uses (latin and latin-ext subsets).
import fs from 'node:fs';
import path from 'node:path';
const out = process.argv[2];
const familles = [
  ['barlow', [400, 500, 600, 700]],
  ['barlow-condensed', [500, 600, 700]],
  ['ibm-plex-mono', [400, 500]],
];
fs.mkdirSync(path.join(out, 'polices'), { recursive: true });
let css = '';
for (const [fam, poids] of familles) {
  const dir = path.join('node_modules/@fontsource', fam);
  for (const p of poids) {
    const src = fs.readFileSync(path.join(dir, `${p}.css`), 'utf8');
    for (const bloc of src.match(/@font-face\s*{[^}]*}/g) || []) {
      const m = /url\(\.\/files\/([^)]+\.woff2)\)/.exec(bloc);
      if (!m || !/-(latin|latin-ext)-\d+-normal\.woff2$/.test(m[1])) continue;
      fs.copyFileSync(path.join(dir, 'files', m[1]), path.join(out, 'polices', m[1]));
      css += bloc
        .replace(/src:[^;]*;/, `src: url(polices/${m[1]}) format('woff2');`)
        .replace(/^\s*\/\*.*\*\/\s*$/gm, '') + '\n';
    }
  }
}
fs.writeFileSync(path.join(out, 'polices.css'), css);
