// The result sheet's rolls beside what the cutting plan needs: once the typing
// pauses, a pool whose strips cannot be cut from the zones' own count of rolls
// says so next to the figure, and a quote in whole rolls sells what the cut needs.
import test from 'node:test';
import assert from 'node:assert/strict';

import { banc, calcul } from './ecran-outils.mjs';

const b = banc();
test.before(b.demarrer);
test.after(b.arreter);

const membrane = (c) => (c.devis || []).find((l) => /^Fourniture membrane CGT/.test(l.lib));

test('13.86 × 5.57 m at 1.19 m with three steps needs 5 rolls to cut, not 4', async () => {
  const p = await b.page();
  // Whole rolls, as the quote card offers them.
  await p.$$eval('button[data-memb="rouleau"]', (bs) => { const v = bs.find((x) => x.offsetParent !== null) || bs[0]; v.click(); });
    await p.click('button[data-fond="plat"]');
  await p.fill('[data-k="L"]', '13,86');
    await p.fill('[data-k="l"]', '5,57');
    await p.fill('[data-k="h1"]', '1,19');
    await p.fill('#elements [data-el="0"] [data-f="n"]', '3');
    assert.equal(await p.textContent('#vRolls'), '4');
    await p.waitForSelector('#vRollsCalep:not([hidden])', { timeout: 5000 });
    assert.equal((await p.textContent('#vRollsCalep')).trim(), 'le calepinage demande 5 rouleaux');
    assert.equal(await p.textContent('#vRolls'), '4', 'the zone\'s own count stays');
    const c = await calcul(p);
    assert.equal(c.rollsCalepinage, 5);
    assert.match(membrane(c).lib, /, 5 rouleaux entiers de 1,65 × 25 m$/);
    assert.equal(membrane(c).qte, 206.25);

    // A pool that fits its count: nothing is said, at once and after the pause.
    await p.fill('[data-k="L"]', '8', { timeout: 30000 });
    assert.equal(await p.isHidden('#vRollsCalep'), true);
    await p.waitForTimeout(800);
    assert.equal(await p.isHidden('#vRollsCalep'), true);
    assert.equal((await calcul(p)).rollsCalepinage, (await calcul(p)).rollsN);
    assert.deepEqual(p.erreursPage, []);
    await p.close();
});
