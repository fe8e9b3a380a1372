'use strict';
// Scenarios of the installation progress page, against a front end whose
// stand-in backend answers the polls in turn. Each gets the page and the
// driver's helpers (front_end_scenarios.js).

let report;
let baseUrl;
let secret;
let screenshot;


// Polls sent and the size of the largest answer, counted as they happen.
function watchPolls(page) {
    const polls = { sent: 0, largest: 0 };
    page.on('request', (request) => {
        if (new URL(request.url()).pathname === '/percentage.html')
            polls.sent++;
    });
    page.on('response', async (response) => {
        if (new URL(response.url()).pathname !== '/percentage.html')
            return;
        try {
            polls.largest = Math.max(polls.largest, (await response.body()).length);
        } catch (ignored) {
            // The page went on before the body could be read.
        }
    });
    return polls;
}

function displayOf(page, id) {
    return page.evaluate((name) => {
        const element = document.getElementById(name);
        return element ? getComputedStyle(element).display : 'missing';
    }, id);
}

function shownOnceDisplayed(page, id, timeout) {
    return page.waitForFunction((name) => {
        const element = document.getElementById(name);
        return element && getComputedStyle(element).display !== 'none';
    }, id, { timeout: timeout || 20000 });
}

async function openProgressPage(page) {
    const errors = [];
    page.on('pageerror', (failure) => errors.push(failure.message));
    const dialogs = [];
    page.on('dialog', async (dialog) => {
        dialogs.push(dialog.message());
        await dialog.dismiss();
    });
    const response = await page.goto(baseUrl + '/?secret=' + encodeURIComponent(secret), { timeout: 60000 });
    report('path', new URL(page.url()).pathname);
    return { response, errors, dialogs };
}

function reportTrouble(seen) {
    report('page_errors', seen.errors.length + (seen.errors.length ? ': ' + seen.errors.join(' | ') : ''));
    report('dialogs', seen.dialogs.length + (seen.dialogs.length ? ': ' + seen.dialogs.join(' | ') : ''));
}

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

async function emptyAnswer(page) {
    const polls = watchPolls(page);
    const seen = await openProgressPage(page);
    report('successor_at_load', await displayOf(page, 'successor'));
    await page.waitForFunction(() => document.getElementById('successor').style.display === 'block');
    await pause(2500);
    report('polls', polls.sent);
    report('successor', await displayOf(page, 'successor'));
    report('row_note', await displayOf(page, 'a_inprogress'));
    report('success_box', await displayOf(page, 'msg_success'));
    report('error_note', await displayOf(page, 'error_note'));
    report('inactivity_note', await displayOf(page, 'inactivity_note'));
    report('console', await displayOf(page, 'console'));
    reportTrouble(seen);
}

async function failedProduct(page) {
    const polls = watchPolls(page);
    const seen = await openProgressPage(page);
    await shownOnceDisplayed(page, 'error_note');
    await pause(2500);
    report('polls', polls.sent);
    for (const id of ['error_note', 'console', 'msg_success', 'successor', 'inactivity_note', 'progress_indicator',
                      'a_error', 'a_progress', 'b_ok'])
        report(id, await displayOf(page, id));
    report('log_link', await page.getAttribute('#error_note a', 'href'));
    report('console_text', await page.locator('#console_content').innerText());
    report('xss_type', await page.evaluate(() => typeof window.__xss));
    report('injected_images', await page.locator('img[src="x"]').count());
    reportTrouble(seen);
}

async function fullGauge(page) {
    const id = 'it\'s "odd" </script>';
    const polls = watchPolls(page);
    const seen = await openProgressPage(page);
    report('row_name', await page.locator('table.product_summary th').innerText());
    await shownOnceDisplayed(page, id + '_end_image_filled');
    const gauge = await page.evaluate((prodId) => {
        const byId = (suffix) => document.getElementById(prodId + suffix);
        const shownOnes = ['_start_image_filled', '_filled_half1', '_filled_half2', '_end_image_filled']
            .filter((suffix) => getComputedStyle(byId(suffix)).display !== 'none');
        const hiddenOnes = ['_start_image_empty', '_empty_half1', '_empty_half2', '_end_image_empty']
            .filter((suffix) => getComputedStyle(byId(suffix)).display === 'none');
        return {
            filled: byId('_filled_part').getAttribute('width'),
            empty: byId('_empty_part').getAttribute('width'),
            shown: shownOnes.length,
            hidden: hiddenOnes.length,
            gauge: getComputedStyle(byId('_progress')).display,
        };
    }, id);
    report('filled_width', gauge.filled);
    report('empty_width', gauge.empty);
    report('filled_images_shown', gauge.shown);
    report('empty_images_hidden', gauge.hidden);
    report('gauge', gauge.gauge);
    report('success_while_full', await displayOf(page, 'msg_success'));
    await page.screenshot({ path: screenshot.replace(/\.png$/, '_while_full.png') });
    await shownOnceDisplayed(page, 'msg_success');
    await pause(2500);
    report('polls', polls.sent);
    report('row_ok', await displayOf(page, id + '_ok'));
    report('console', await displayOf(page, 'console'));
    report('successor', await displayOf(page, 'successor'));
    report('error_note', await displayOf(page, 'error_note'));
    reportTrouble(seen);
}

async function largeLog(page) {
    const polls = watchPolls(page);
    const seen = await openProgressPage(page);
    report('page_bytes', (await seen.response.body()).length);
    report('page_breaks', await page.evaluate(() => document.querySelectorAll('#console_content br').length));
    report('page_end', await page.evaluate(
        () => document.getElementById('console_content').textContent.includes('END OF PAGE')));
    await page.waitForFunction(
        () => document.getElementById('console_content').textContent.includes('END_OF_DELTA'), null,
        { timeout: 60000 });
    report('delta_blanks', await page.evaluate(
        () => (document.getElementById('console_content').textContent.match(/\u00a0/g) || []).length));
    await shownOnceDisplayed(page, 'msg_success', 30000);
    report('largest_answer', polls.largest);
    reportTrouble(seen);
}

// The session ends while the product waits: the poll meets the login page.
async function lostSession(page) {
    const polls = watchPolls(page);
    const seen = await openProgressPage(page);
    await page.waitForFunction(() => document.getElementById('console_content').textContent.includes('running'));
    // As after a restart of the web server: the browser's session is unknown there.
    await page.context().addCookies([{ name: 'sessionID', value: 'unknownunknownunknownunk', url: baseUrl }]);
    await shownOnceDisplayed(page, 'session_note', 15000).catch(() => {});
    const sentAtNote = polls.sent;
    await pause(2500);
    report('session_note', await displayOf(page, 'session_note'));
    report('polls_after_note', polls.sent - sentAtNote);
    for (const id of ['a_waiting', 'msg_success', 'error_note', 'successor', 'progress_indicator'])
        report(id, await displayOf(page, id));
    if (await displayOf(page, 'session_note') === 'block') {
        report('note_text', await page.locator('#session_note p').innerText());
        await page.click('#session_note a');
        await page.waitForSelector('#login');
        report('after_link', 'login page');
    }
    reportTrouble(seen);
}

let serverControl;

// Polls sent while the note says the installer cannot be reached.
async function pollsWhileUnreachable(page, polls, milliseconds) {
    await shownOnceDisplayed(page, 'unreachable_note', 15000).catch(() => {});
    const sentAtNote = polls.sent;
    await pause(milliseconds);
    report('unreachable_note', await displayOf(page, 'unreachable_note'));
    report('polls_while_unreachable', polls.sent - sentAtNote);
    if (await displayOf(page, 'unreachable_note') === 'block')
        report('unreachable_text', await page.locator('#unreachable_note p').innerText());
}

// The web server child is killed while the product runs: the page says it
// cannot reach the installer and keeps asking, ever less often.
async function webServerKilled(page) {
    const polls = watchPolls(page);
    const seen = await openProgressPage(page);
    await page.waitForFunction(() => document.getElementById('console_content').textContent.includes('running'));
    await serverControl('kill');
    await pollsWhileUnreachable(page, polls, 8000);
    for (const id of ['a_waiting', 'session_note', 'msg_success', 'error_note', 'successor'])
        report(id, await displayOf(page, id));
    reportTrouble(seen);
}

// The installer restarts: stopped, then started again on the same port; the
// new one knows no session, so the page leads to the login.
async function serverRestarted(page) {
    const polls = watchPolls(page);
    const seen = await openProgressPage(page);
    await page.waitForFunction(() => document.getElementById('console_content').textContent.includes('running'));
    await serverControl('kill');
    await pollsWhileUnreachable(page, polls, 4000);
    await serverControl('start');
    await shownOnceDisplayed(page, 'session_note', 30000).catch(() => {});
    report('session_note', await displayOf(page, 'session_note'));
    report('unreachable_note_after', await displayOf(page, 'unreachable_note'));
    report('progress_indicator', await displayOf(page, 'progress_indicator'));
    reportTrouble(seen);
}

// Polls that meet a refused connection, an empty body and a text without a
// type, then the installer's answers again: the polling goes on to the end.
async function answersAgain(page) {
    const polls = watchPolls(page);
    let spoilt = 0;
    await page.route((url) => url.pathname === '/percentage.html', async (route) => {
        spoilt++;
        if (spoilt == 1)
            await route.abort('connectionrefused');
        else if (spoilt == 2)
            await route.fulfill({ status: 200, contentType: 'text/plain', body: '' });
        else if (spoilt == 3)
            await route.fulfill({ status: 200, headers: {}, body: 'Service Unavailable' });
        else
            await route.fallback();
    });
    const seen = await openProgressPage(page);
    await shownOnceDisplayed(page, 'unreachable_note');
    report('unreachable_note', 'block');
    await shownOnceDisplayed(page, 'msg_success', 30000).catch(() => {});
    report('polls', polls.sent);
    for (const id of ['unreachable_note', 'msg_success', 'a_ok', 'successor', 'session_note', 'error_note'])
        report(id + '_after', await displayOf(page, id));
    report('console_text', await page.locator('#console_content').innerText());
    reportTrouble(seen);
}

// The product icons are not what is tested here.
function withHelpers(play) {
    return async (page, env) => {
        ({ report, baseUrl, secret, screenshot, serverControl } = env);
        await page.route((url) => url.pathname.endsWith('_product_icon'), (route) => route.abort());
        await play(page);
    };
}

module.exports = {
    progress_empty_answer: withHelpers(emptyAnswer),
    progress_failed_product: withHelpers(failedProduct),
    progress_full_gauge: withHelpers(fullGauge),
    progress_large_log: withHelpers(largeLog),
    progress_lost_session: withHelpers(lostSession),
    progress_web_server_killed: withHelpers(webServerKilled),
    progress_server_restarted: withHelpers(serverRestarted),
    progress_answers_again: withHelpers(answersAgain),
};
