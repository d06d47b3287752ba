// The page in a player's hand: sound after the first tap, one tab at a time, a page at rest.
// Imported by run.mjs; each test gets the server's url and a fresh profile folder.
import * as h from './harness.mjs';

function check(cond, what) { if (!cond) throw new Error(what); }
const noProblems = (problems) => check(problems.length === 0, problems.join('\n'));

// Chromium's default autoplay policy, said out loud: an audio context runs only after a user
// activation of the document.
const autoplayPolicy = ['--autoplay-policy=document-user-activation-required'];

// Every audio context the page makes is recorded before any page script runs, by the test and
// independently of the page's own bookkeeping.
const recordAudioContexts = () => {
  window.__testAudioContexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (typeof Original !== 'function') continue;
    window[name] = class extends Original {
      constructor(...args) { super(...args); window.__testAudioContexts.push(this); }
    };
  }
};

// A driver call that is not a user gesture: Runtime.evaluate with userGesture false (playwright's
// own evaluate counts as one in Chromium and would start the sound by itself).
async function quietEval(cdp, expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error('page script failed: ' + JSON.stringify(r.exceptionDetails));
  return r.result.value;
}

async function quietWait(cdp, expression, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await quietEval(cdp, expression)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + expression);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function tapWithTouch(cdp, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await new Promise((r) => setTimeout(r, 60));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

const contextStates = 'JSON.stringify((window.__testAudioContexts || []).map((c) => c.state))';

export const tests = {
  async 'sound starts on the first touch tap'({ url, profile }) {
    const ctx = await h.launch(profile, autoplayPolicy);
    try {
      await ctx.addInitScript(recordAudioContexts);
      const page = ctx.pages()[0] || (await ctx.newPage());
      const problems = h.watch(page);
      const cdp = await ctx.newCDPSession(page);
      await page.goto(url + '?nosw');
      await quietWait(cdp, 'window.vorland && window.vorland.ready === true');
      const before = JSON.parse(await quietEval(cdp, contextStates));
      check(before.length > 0, 'the page made no audio context');
      check(before.every((s) => s === 'suspended'), 'sound ran before any tap (so this test cannot tell): ' + before.join(', '));
      await tapWithTouch(cdp, 180, 500);
      await quietWait(cdp, `JSON.parse(${contextStates}).every((s) => s === 'running')`, 5000)
        .catch(() => null);
      const after = JSON.parse(await quietEval(cdp, contextStates));
      check(after.every((s) => s === 'running'), 'after one touch tap the audio contexts are ' + after.join(', '));
      // The OS takes the sound away (a call, a lock): the next tap brings it back.
      await quietEval(cdp, 'Promise.all(window.__testAudioContexts.map((c) => c.suspend())).then(() => true)');
      await tapWithTouch(cdp, 180, 500);
      await quietWait(cdp, `JSON.parse(${contextStates}).every((s) => s === 'running')`, 5000).catch(() => null);
      const again = JSON.parse(await quietEval(cdp, contextStates));
      check(again.every((s) => s === 'running'), 'after a suspension and another tap the audio contexts are ' + again.join(', '));
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },
};
