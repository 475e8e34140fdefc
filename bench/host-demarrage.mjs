// Time from starting `tovelisk --no-window` to its probe answering "ok":
// median of 15 starts; beside it, the time the executable takes to start and
// end without serving (--taille-fenetre), which is mostly loading its shared
// libraries. Run by bench/host.sh.
import { spawnSync } from 'node:child_process';

import { startHost, stopHost, sonde, HOTE } from '../tests/browser/lib.mjs';

if (process.argv[1] && !process.argv[1].endsWith('host-demarrage.mjs')) process.exit(0);
// Tests of colleagues may hold the fixed port for a while.
for (let i = 0; await sonde(); i++) {
  if (i === 600) {
    console.log('host start: port 47321 stays in use by another copy');
    process.exit(1);
  }
  await new Promise((r) => setTimeout(r, 1000));
}
const durees = [];
for (let i = 0; i < 15; i++) {
  const debut = process.hrtime.bigint();
  const h = await startHost({ patienceMs: 0 });
  durees.push(Number(process.hrtime.bigint() - debut) / 1e6);
  await stopHost(h);
}
const seul = [];
for (let i = 0; i < 15; i++) {
  const debut = process.hrtime.bigint();
  spawnSync(HOTE, ['--taille-fenetre=1920x1080']);
  seul.push(Number(process.hrtime.bigint() - debut) / 1e6);
}
const resume = (d) => {
  d.sort((a, b) => a - b);
  return `median ${d[Math.floor(d.length / 2)].toFixed(1)} ms   (min ${d[0].toFixed(1)}, max ${d.at(-1).toFixed(1)}, 15 runs)`;
};
console.log(`start to probe answering       ${resume(durees)}`);
console.log(`process start and exit alone   ${resume(seul)}`);
