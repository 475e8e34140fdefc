// The Windows host under Wine beside the Linux host: time from start to the
// probe answering "ok" (median of 15 starts each, the probe asked every 5 ms,
// in a warm Wine prefix whose server keeps running between starts; under Wine
// also with its server stopped before each start, as at a first start), the time
// the executable takes to start and end without serving (--taille-fenetre),
// and the installer's size. Needs `make windows`; says so and stops otherwise.
import { spawn, spawnSync } from 'node:child_process';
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
const FOIS = 15;
const attendre = (ms) => new Promise((r) => setTimeout(r, ms));

async function mesurer(windows) {
  if (windows) process.env.QV_HOTE_WINDOWS = exe;
  else delete process.env.QV_HOTE_WINDOWS;
  // A fresh module instance reads the variable.
  const lib = await import(`../tests/browser/lib.mjs?${windows ? 'w' : 'l'}`);
  const { portLibre } = await import('../tests/host/outils.mjs');
  await portLibre(600000);
  const h0 = await lib.startHost();  // makes and warms the prefix and the Wine server
  await lib.stopHost(h0);
  const donnees = lib.dossierTemporaire('qv-bench-');
  const demarrer = async (froid) => {
    const d = [];
    for (let i = 0; i < FOIS; i++) {
      await portLibre();
      const c = lib.commandeHote(['--no-window'], { LOCALAPPDATA: donnees });
      if (froid) {
        spawnSync('/usr/lib/wine/wineserver', ['-k'], { env: c.env, stdio: 'ignore' });
        spawnSync('/usr/lib/wine/wineserver', ['-w'], { env: c.env, stdio: 'ignore' });
      }
      const debut = process.hrtime.bigint();
      const p = spawn(c.commande, c.args, { env: c.env, stdio: 'ignore' });
      const fini = new Promise((r) => p.on('exit', r));
      while (!(await lib.sonde())) {
        if (p.exitCode !== null) throw new Error('the host ended before answering');
        await attendre(5);
      }
      d.push(Number(process.hrtime.bigint() - debut) / 1e6);
      p.kill('SIGTERM');
      await fini;
    }
    return d.sort((a, b) => a - b);
  };
  const demarrage = await demarrer(false);
  const froid = windows ? await demarrer(true) : null;
  fs.rmSync(donnees, { recursive: true, force: true });
  const seul = [];
  for (let i = 0; i < FOIS; i++) {
    const c = lib.commandeHote(['--taille-fenetre=1920x1080']);
    const debut = process.hrtime.bigint();
    spawnSync(c.commande, c.args, { env: c.env, stdio: 'ignore' });
    seul.push(Number(process.hrtime.bigint() - debut) / 1e6);
  }
  return { demarrage, froid, seul: seul.sort((a, b) => a - b) };
}

const linux = await mesurer(false);
const windows = await mesurer(true);
const m = (d) => d[Math.floor(d.length / 2)];
const ligne = (titre, d, base) => console.log(`${titre.padEnd(44)} median ${m(d).toFixed(0).padStart(4)} ms   (min ${d[0].toFixed(0)}, max ${
  d.at(-1).toFixed(0)}, ${FOIS} runs)${base ? `   ratio ${(m(d) / m(base)).toFixed(1)}` : ''}`);
ligne('start to probe, Linux host', linux.demarrage);
ligne('start to probe, Windows host under Wine', windows.demarrage, linux.demarrage);
ligne('... with the Wine server stopped first', windows.froid, linux.demarrage);
ligne('process start and exit alone, Linux host', linux.seul);
ligne('process start and exit alone, Windows/Wine', windows.seul, linux.seul);
if (fs.existsSync(setup)) {
  console.log(`installer Tovelisk-Setup.exe ${(fs.statSync(setup).size / 1048576).toFixed(2)} MiB   (tovelisk.exe ${
    (fs.statSync(exe).size / 1048576).toFixed(2)} MiB, the staged page inside)`);
}
