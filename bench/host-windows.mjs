// The Windows host under Wine beside the Linux host: time from start to the
// probe answering "ok" (median of 7 starts each, in a warm Wine prefix), and
// the installer's size. Needs `make windows`; says so and stops otherwise.
import fs from 'node:fs';
import path from 'node:path';

const racine = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const build = path.resolve(racine, process.env.QV_BUILD || 'build');
const exe = path.join(build, 'windows/bin/tovelisk.exe');
const setup = path.join(build, 'windows/Tovelisk-Setup.exe');
if (!fs.existsSync(exe) || !fs.existsSync('/usr/lib/wine/wine64')) {
  console.log('windows host: not built (make windows), no figures');
  process.exit(0);
}

async function mesurer(windows) {
  if (windows) process.env.QV_HOTE_WINDOWS = exe;
  else delete process.env.QV_HOTE_WINDOWS;
  // A fresh module instance reads the variable.
  const lib = await import(`../tests/browser/lib.mjs?${windows ? 'w' : 'l'}`);
  const { portLibre } = await import(`../tests/host/outils.mjs?${windows ? 'w' : 'l'}`);
  await portLibre(600000);
  const h0 = await lib.startHost();  // warms the prefix and the Wine server
  await lib.stopHost(h0);
  const d = [];
  for (let i = 0; i < 7; i++) {
    await portLibre();
    const debut = process.hrtime.bigint();
    const h = await lib.startHost({ patienceMs: 0 });
    d.push(Number(process.hrtime.bigint() - debut) / 1e6);
    await lib.stopHost(h);
  }
  d.sort((a, b) => a - b);
  return d;
}

const linux = await mesurer(false);
const windows = await mesurer(true);
const m = (d) => d[Math.floor(d.length / 2)];
console.log(`start to probe, Linux host        median ${m(linux).toFixed(0)} ms   (min ${linux[0].toFixed(0)}, max ${linux.at(-1).toFixed(0)}, 7 runs)`);
console.log(`start to probe, Windows host/Wine median ${m(windows).toFixed(0)} ms   (min ${windows[0].toFixed(0)}, max ${windows.at(-1).toFixed(0)}, 7 runs)   ratio ${(m(windows) / m(linux)).toFixed(1)}`);
if (fs.existsSync(setup)) {
  console.log(`installer Tovelisk-Setup.exe      ${(fs.statSync(setup).size / 1048576).toFixed(2)} MiB   (tovelisk.exe ${(fs.statSync(exe).size / 1048576).toFixed(2)} MiB)`);
}
