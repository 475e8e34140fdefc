// The build: once everything is built, `make build-only` finds nothing to do,
// so it neither restages the page as new nor embeds it again and relinks the host.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { BUILD, HOTE, HOTE_WINDOWS, RACINE } from '../browser/lib.mjs';
import { WWW, fichiersStages } from './outils.mjs';

function construire() {
  return execFileSync('make', ['--no-print-directory', 'build-only', `BUILD=${path.relative(RACINE, BUILD)}`],
    { cwd: RACINE, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 64 << 20 });
}

const dates = () => Object.fromEntries([HOTE, ...fichiersStages().map((f) => path.join(WWW, f))]
  .map((f) => [path.relative(BUILD, f), fs.statSync(f).mtimeMs]));

test('a build with nothing to do does nothing', { timeout: 900000, skip: Boolean(HOTE_WINDOWS) && 'the Linux build' }, () => {
  construire();  // whatever was left to do
  const avant = dates();
  const sortie = construire();
  assert.doesNotMatch(sortie, /Linking|Embedding|Building|emcc /, sortie);
  assert.deepEqual(dates(), avant);
});
